// GraphicView: the text of the page in reading order, as RTF or plain text:
// from the top of the page down, equal tops from left to right, the texts
// inside groups taken out in their own order.

#include "canvas/graphic_view.h"
#include "canvas/graphic_text_export.h"

#include "graphics/graphic.h"
#include "graphics/group.h"
#include "graphics/text_export_role.h"
#include "graphics/text_graphic.h"

#include "platform/rich_text.h"
#include "platform/rtf.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace moldra {

namespace {

// Page coordinates grow upwards, so the top edge is the largest y.
float topOf(const Graphic& graphic)
{
    return graphic.bounds().maxY();
}

} // namespace

// Accepts null, which has no text. Static, so it can be handed over as the graphic test below.
bool GraphicView::hasText(const Graphic* graphic)
{
    return graphic && graphic->hasText();
}

bool GraphicView::textGraphicIn(const GraphicList& list)
{
    return std::any_of(list.begin(), list.end(), [](const GraphicPtr& g) { return hasText(g.get()); });
}

// Insertion sort: each graphic goes before the first one that is lower, or equally high and
// further right. With (top, left) of (700, 300), (700, 50), (720, 10) the result is (720, 10),
// (700, 50), (700, 300). Graphics equal in both keep their list order. Tops are compared exactly,
// so 700.5 precedes 700 whatever their left edges.
GraphicList GraphicView::sort(const GraphicList& list)
{
    if (list.size() < 2)
        return list;
    GraphicList sorted;
    for (const GraphicPtr& graphic : list) {
        auto at = std::find_if(sorted.begin(), sorted.end(), [&graphic](const GraphicPtr& e) {
            return topOf(*e) < topOf(*graphic)
                || (topOf(*e) == topOf(*graphic) && graphic->bounds().minX() < e->bounds().minX());
        });
        sorted.insert(at, graphic);
    }
    return sorted;
}

// Filters and sorts one level, then replaces each group by its members, treated the same way. With
// a group G of c and d, the sorted list A, G, B becomes A, c, d, B. Members are not merged with
// the outer texts: d precedes B even if it lies lower. A group that fails graphicTest is dropped
// unopened.
void GraphicView::groupSortIntoUsingGraphicTestAndListTest(const GraphicList& list, GraphicList& out,
    const std::function<bool(const Graphic*)>& graphicTest, const std::function<bool(const GraphicList&)>& listTest)
{
    GraphicList passing;
    for (const GraphicPtr& graphic : list)
        if (graphicTest(graphic.get()))
            passing.push_back(graphic);
    if (!passing.empty()) {
        const GraphicList sorted = sort(passing);
        out.insert(out.begin(), sorted.begin(), sorted.end());
    }
    // Runs backwards because a group may give way to none or many graphics; the indexes still to
    // be visited lie before it and don't shift.
    for (std::size_t i = out.size(); i-- > 0;) {
        auto* group = dynamic_cast<Group*>(out[i].get());
        if (!group)
            continue;
        // Stays empty when the list test fails, and the group then disappears without a
        // replacement.
        GraphicList members;
        if (listTest(group->subGraphics()))
            groupSortIntoUsingGraphicTestAndListTest(group->subGraphics(), members, graphicTest, listTest);
        out.erase(out.begin() + std::ptrdiff_t(i));
        out.insert(out.begin() + std::ptrdiff_t(i), members.begin(), members.end());
    }
}

GraphicList GraphicView::textGraphicsInReadingOrder() const
{
    GraphicList texts;
    groupSortIntoUsingGraphicTestAndListTest(glist_, texts, &GraphicView::hasText, &GraphicView::textGraphicIn);
    return texts;
}

void writeGraphicRTFToText(Graphic& graphic, QTextDocument& text)
{
    // Paragraph texts are tried first; a graphic that is neither a paragraph text nor a
    // TextExportRole adds nothing.
    if (auto* paragraph = dynamic_cast<TextGraphic*>(&graphic)) {
        paragraph->writeRTFToText(text);
    } else if (auto* role = dynamic_cast<TextExportRole*>(&graphic)) {
        // Text without runs of its own (Super Text) goes in as it reads.
        QByteArray plain;
        role->writeASCIIToData(plain);
        QTextCursor cursor(&text);
        // A new cursor stands at the start of the document, so without this move the text would
        // land before what earlier graphics wrote. The line separator ends the line without
        // starting a new paragraph.
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString::fromLatin1(plain) + QChar::LineSeparator);
    }
}

void appendGraphicASCIIToData(Graphic& graphic, QByteArray& data)
{
    if (auto* paragraph = dynamic_cast<TextGraphic*>(&graphic))
        paragraph->writeASCIIToData(data);
    else if (auto* role = dynamic_cast<TextExportRole*>(&graphic))
        role->writeASCIIToData(data);
}

bool GraphicView::writeRTFToText(QTextDocument& text)
{
    for (const GraphicPtr& graphic : textGraphicsInReadingOrder())
        writeGraphicRTFToText(*graphic, text);
    return true;
}

void GraphicView::appendRTFToData(QByteArray& data)
{
    // The texts are gathered in a temporary document, which must be prepared before they are
    // written. The finished RTF is added after whatever data already holds.
    QTextDocument text;
    prepareRichTextDocument(text);
    writeRTFToText(text);
    data.append(writeRTF(text));
}

void GraphicView::appendASCIIToData(QByteArray& data)
{
    for (const GraphicPtr& graphic : textGraphicsInReadingOrder())
        appendGraphicASCIIToData(*graphic, data);
}

} // namespace moldra
