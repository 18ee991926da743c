// DocumentTyphra: the text of the document written as RTF or plain text
// (the export well's "Ascii" and "RTF" types).

#include "product/document_typhra.h"

#include "canvas/graphic_text_export.h"
#include "canvas/graphic_view_kestrin.h"
#include "graphics/graphic.h"

#include "platform/files.h"
#include "platform/logging.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"

#include <QTextDocument>

#include <algorithm>

namespace moldra {

bool hasText(const GraphicList& list)
{
    return std::any_of(list.begin(), list.end(), [](const GraphicPtr& g) { return g && g->hasText(); });
}

QString makePath(const QString& directory, const QString& name)
{
    return directory + u'/' + name;
}

std::unique_ptr<QTextDocument> DocumentTyphra::textObj()
{
    auto text = std::make_unique<QTextDocument>();
    prepareRichTextDocument(*text);
    text->setTextWidth(400);
    return text;
}

bool DocumentTyphra::saveRTForAsciiToFile(bool rtf, const QString& path)
{
    std::unique_ptr<QTextDocument> text = rtf ? textObj() : nullptr;
    QByteArray data;
    bool found = false;
    GraphicViewKestrin* current = currentPage();
    const GraphicList selection = current ? current->selectedGraphics() : GraphicList();
    if (hasText(selection)) {
        // The selected texts in the order they were selected.
        for (const GraphicPtr& graphic : selection) {
            if (!graphic->hasText())
                continue;
            if (rtf)
                writeGraphicRTFToText(*graphic, *text);
            else
                appendGraphicASCIIToData(*graphic, data);
        }
        found = true;
    } else {
        // Every page with text, in page order, each in reading order.
        for (int index = 0; index < numberPages(); ++index) {
            GraphicViewKestrin* page = pageAt(index);
            if (!page || !hasText(page->glist()))
                continue;
            if (rtf)
                page->writeRTFToText(*text);
            else
                page->appendASCIIToData(data);
            found = true;
        }
    }
    if (!found)
        return false;
    if (rtf)
        data = writeRTF(*text);
    QString why;
    if (writeFileAtomically(path, data, &why))
        return true;
    qCWarning(lcDocuments).noquote() << why;
    return false;
}

} // namespace moldra
