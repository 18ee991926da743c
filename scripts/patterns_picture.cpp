// Draws the picture docs/pictures/patterns.png: the pattern palette holding a
// small library, the pattern editor on one of its patterns, and a document
// window whose page has shapes filled with those patterns, side by side, as
// the program shows them. scripts/patterns_picture.sh runs it under a real X
// server; the only argument is the file to write.
#include "effects/effect_shapes.h"
#include "effects/pattern.h"
#include "inspectors/pattern_palette.h"
#include "product/app_typhra.h"
#include "product/document_typhra.h"
#include "product/make_pattern.h"

#include "platform/color.h"
#include "platform/panel.h"
#include "platform/window.h"

#include "scripts/picture_program.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <array>

using namespace moldra;

namespace {

// An effect shape filled with a colour (or, given a name, a pattern), outlined
// in black when `outlined`.
template <class T>
std::shared_ptr<MetaGraphic> effectShape(const Rect& r, const Color& fill, const QString& pattern = {},
    bool outlined = false)
{
    auto g = std::make_shared<T>();
    g->init();
    g->setDrawRect(r);
    g->setBounds(r);
    g->changeUseFill(true);
    g->changeFillStartColor(fill);
    g->changeFillEndColor(fill);
    if (!pattern.isEmpty()) {
        g->setPatternName(pattern);
        g->changeUsePattern(true);
    }
    if (outlined) {
        g->changeUseOutline(true);
        g->changeBorderColor(Color::black());
    }
    g->getReadyToDisplay();
    g->deselect();
    return g;
}

std::shared_ptr<Pattern> pattern(const char* name, float width, float height, GraphicList tile)
{
    return std::make_shared<Pattern>(QString::fromLatin1(name), std::array<float, 4> { 0, 0, width, height }, 1,
        width, height, std::move(tile));
}

// A small library: bars, dots, checks, bricks and leaves.
std::vector<std::shared_ptr<Pattern>> library()
{
    const Color red = Color::calibratedRGB(0.85f, 0.2f, 0.15f);
    const Color blue = Color::calibratedRGB(0.15f, 0.35f, 0.8f);
    const Color brick = Color::calibratedRGB(0.7f, 0.3f, 0.2f);
    const Color green = Color::calibratedRGB(0.2f, 0.6f, 0.3f);
    return {
        pattern("Bars", 12, 12, { effectShape<MRectangle>(Rect(0, 0, 4, 12), red) }),
        pattern("Dots", 12, 12, { effectShape<MCircle>(Rect(3, 3, 6, 6), blue) }),
        pattern("Checks", 16, 16,
            { effectShape<MRectangle>(Rect(0, 0, 8, 8), Color::black()),
                effectShape<MRectangle>(Rect(8, 8, 8, 8), Color::black()) }),
        pattern("Bricks", 24, 16,
            { effectShape<MRectangle>(Rect(0, 1, 22, 6), brick), effectShape<MRectangle>(Rect(12, 9, 12, 6), brick),
                effectShape<MRectangle>(Rect(0, 9, 10, 6), brick) }),
        pattern("Leaves", 20, 20,
            { effectShape<MCircle>(Rect(2, 2, 10, 6), green), effectShape<MCircle>(Rect(10, 11, 8, 7), green) }),
    };
}

// Dots inside rings: a tile that uses another pattern, made once that one
// is in the library (the tile's procedure is built when it is made).
std::shared_ptr<Pattern> ringedDots()
{
    return pattern("Ringed_Dots", 24, 24, { effectShape<MCircle>(Rect(2, 2, 20, 20), Color::white(), "Dots", true) });
}

} // namespace

int main(int argc, char** argv)
{
    pictures::PictureProgram program("patterns_picture", argc, argv);
    if (!program.started())
        return 1;
    AppTyphra application;
    if (!application.init())
        return program.fail("the application did not start");
    program.saveInScratch();
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Library"));

    // The palette, then the patterns added to it as Save in the editor adds
    // them (each written to the user's folder).
    PatternPalette* palette = PatternPalette::palette();
    if (!palette || !palette->window())
        return program.fail("the pattern palette could not be made");
    for (const std::shared_ptr<Pattern>& p : library())
        if (!palette->addPatternAndImage(p, QImage()))
            return program.fail("a pattern could not be added");
    if (!palette->addPatternAndImage(ringedDots(), QImage()))
        return program.fail("a pattern could not be added");
    palette->window()->setContentSize(Size(7 * PatternPalette::kCellSide + 19 + 2, 3 * PatternPalette::kCellSide));

    std::shared_ptr<DocumentTyphra> document = DocumentTyphra::newDocument();
    GraphicViewKestrin* page = document->currentPage();
    if (!page)
        return program.fail("no page");
    page->insertGraphic(effectShape<MRectangle>(Rect(40, 520, 240, 200), Color::white(), "Bricks", true));
    page->insertGraphic(effectShape<MCircle>(Rect(300, 500, 220, 220), Color::white(), "Ringed_Dots", true));
    page->insertGraphic(effectShape<MRoundBox>(Rect(60, 330, 460, 140), Color::white(), "Bars", true));
    page->insertGraphic(effectShape<MRectangle>(Rect(80, 380, 120, 60), Color::white(), "Checks", true));
    page->insertGraphic(effectShape<MCircle>(Rect(340, 350, 150, 100), Color::white(), "Leaves", true));
    page->deselectAll(nullptr);
    Window& window = *document->window();
    window.makeKeyAndOrderFront();
    if (!QTest::qWaitForWindowExposed(window.widget()))
        return program.fail("the window was not shown");
    window.setContentSize(Size(600, 520));
    page->scrollPointToVisible(Point(40, 720));

    MakePattern* editor = MakePattern::new_();
    if (!editor)
        return program.fail("the pattern editor could not be made");
    editor->editPattern(Pattern::patternForName(QStringLiteral("Bricks")));
    editor->orderFront(nullptr);
    palette->orderFront(nullptr);
    // The palette from its first row (adding scrolled it to the last).
    if (auto* scroll = palette->window()->widget()->findChild<QScrollArea*>(QStringLiteral("PatternScrollView")))
        scroll->verticalScrollBar()->setValue(0);
    QTest::qWait(1000);

    const QImage sheet = pictures::sideBySide({ pictures::grabbed(palette->window()), pictures::grabbed(editor->window()), pictures::grabbed(&window) });
    if (sheet.isNull())
        return program.fail("a window could not be grabbed");
    const int status = program.write(sheet);
    document->window()->close();
    return status;
}
