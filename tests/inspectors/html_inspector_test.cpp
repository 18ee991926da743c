// The URL inspector on a real page: the link switch, a page of the document
// or an address, the comment and the alternate image, each applied to the
// whole selection as one "URL change" and undone; the page field takes only
// pages the document has. And the page inspector's colour reaching the
// page's own HTML record when that record follows the page.
#include "page_inspector_fixture.h"

#include "support/typing.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_html.h"
#include "graphics/graphic.h"
#include "platform/button.h"
#include "platform/color.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/text_field.h"
#include "inspectors/view_inspector.h"
#include "webexport/html_inspector.h"
#include "webexport/html_record.h"
#include "webexport/page_html_record.h"

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class HTMLInspectorTest : public PageInspectorTest {
protected:
    // Looks a control up by name in the fixture's own inspector. A test that shows another
    // inspector calls controlOf with that one instead.
    template <class T>
    T* control(const char* name)
    {
        return controlOf<T>(inspector, name);
    }

    // Googletest builds a new fixture for each test, so nothing shown in one test carries over to
    // the next.
    HTMLInspector inspector;
};

TEST_F(HTMLInspectorTest, EveryControlLinksTheWholeSelectionAsOneStep)
{
    const GraphicPtr a = put("Rectangle", Rect(100, 100, 50, 50));
    const GraphicPtr b = put("Circle", Rect(200, 100, 50, 50));
    // Selected before the inspector is shown, so that it loads its controls from these two
    // graphics.
    select({ a, b });
    show(inspector);
    EXPECT_EQ(inspector.inspectorName(), QStringLiteral("URL Inspector"));
    EXPECT_EQ(control<Button>("hasHTMLRecordSwitch")->state(), 0);
    EXPECT_FALSE(control<TextField>("urlField")->isEnabled()) << "nothing in use without a link";

    // Switching on gives both graphics a record in one step. The new link starts as an address,
    // which is why the URL field becomes enabled and the page field stays disabled.
    click(control<Button>("hasHTMLRecordSwitch"));
    ASSERT_TRUE(a->htmlRecord() && b->htmlRecord());
    EXPECT_EQ(lastStep(), "URL change");
    EXPECT_TRUE(control<TextField>("urlField")->isEnabled());
    EXPECT_FALSE(control<NumberField>("pageNumField")->isEnabled());

    // Taken after the switch's own step. Three fields typed for two graphics must add 3 steps, not
    // 6.
    const int before = steps();
    // The ampersand and the quotes must come back from the record exactly as typed, with no HTML
    // escaping applied to the stored address.
    typeAndReturn(control<TextField>("urlField"), QStringLiteral("http://example.com/a?b=1&c=\"2\""));
    typeAndReturn(control<TextField>("commentField"), QStringLiteral("The shop"));
    typeAndReturn(control<TextField>("altImageURLField"), QStringLiteral("gifs/shop.gif"));
    EXPECT_EQ(steps(), before + 3);
    for (const GraphicPtr& g : { a, b }) {
        ASSERT_TRUE(g->htmlRecord());
        EXPECT_EQ(g->htmlRecord()->HREF(), QStringLiteral("http://example.com/a?b=1&c=\"2\""));
        EXPECT_EQ(g->htmlRecord()->comment(), QStringLiteral("The shop"));
        EXPECT_EQ(g->htmlRecord()->altImageURL(), QStringLiteral("gifs/shop.gif"));
        EXPECT_FALSE(g->htmlRecord()->linksToThisDoc());
    }
    // This compares the records themselves, not their contents, which are equal by now. With a
    // shared record, a later edit to one graphic would change the other as well.
    EXPECT_NE(a->htmlRecord(), b->htmlRecord()) << "each graphic its own record";
    // Only the last of the three steps goes: the alternate image is empty again while the comment
    // typed before it stays.
    undo();
    EXPECT_TRUE(a->htmlRecord()->altImageURL().isEmpty());
    EXPECT_EQ(a->htmlRecord()->comment(), QStringLiteral("The shop"));
    redo();
    EXPECT_EQ(b->htmlRecord()->altImageURL(), QStringLiteral("gifs/shop.gif"));

    // A page of this document: only pages it has (one here).
    clickCell(control<Matrix>("thisDocOrURLMatrix"), 0, 0);
    EXPECT_TRUE(control<NumberField>("pageNumField")->isEnabled());
    EXPECT_FALSE(control<TextField>("urlField")->isEnabled());
    ASSERT_TRUE(a->htmlRecord()->linksToThisDoc());
    EXPECT_EQ(a->htmlRecord()->pageNumber(), 1);
    // With one page in the document, 0 lies just below the valid range and 2 just above it. A
    // refused number makes no step, and the field returns to 1.
    for (const char* refused : { "0", "2", "-1" }) {
        SCOPED_TRACE(refused);
        const int was = steps();
        typeAndReturn(control<NumberField>("pageNumField"), QString::fromLatin1(refused));
        EXPECT_EQ(steps(), was) << "no page has that number";
        EXPECT_EQ(control<NumberField>("pageNumField")->intValue(), 1);
        EXPECT_EQ(a->htmlRecord()->pageNumber(), 1);
    }

    // Off: the links go from every selected graphic; undo brings them back.
    click(control<Button>("hasHTMLRecordSwitch"));
    EXPECT_FALSE(a->htmlRecord());
    EXPECT_FALSE(b->htmlRecord());
    undo();
    ASSERT_TRUE(a->htmlRecord() && b->htmlRecord());
    // A record newly made by the switch would hold an address. Still linking to this document
    // shows that undo brought back the earlier link.
    EXPECT_TRUE(b->htmlRecord()->linksToThisDoc());
}

TEST_F(HTMLInspectorTest, ALinkToPageZeroShowsPageOne)
{
    const GraphicPtr a = put("Rectangle", Rect(100, 100, 50, 50));
    auto record = std::make_shared<HTMLRecord>();
    // The record is built by hand because the page field refuses 0. The last two arguments make it
    // a link to a page of this document, with page number 0.
    record->initForHREFAndCommentIsLocalPageNumber(QStringLiteral("This document"), QString(), true, 0);
    a->setHtmlRecord(record);
    select({ a });
    show(inspector);
    EXPECT_EQ(control<Button>("hasHTMLRecordSwitch")->state(), 1);
    EXPECT_EQ(control<Matrix>("thisDocOrURLMatrix")->selectedTag(), 0);
    // The record's 0 is shown as 1, the lowest number the field accepts.
    EXPECT_EQ(control<NumberField>("pageNumField")->intValue(), 1);
}

TEST_F(HTMLInspectorTest, ThePageColourReachesOnlyAPageRecordThatFollowsThePage)
{
    ASSERT_TRUE(document->isHTML());
    ViewInspector view;
    show(view);
    PageHtmlManager* manager = document->pageHtmlManager();
    // Both the record and its body text are kept, so the loop can tell a replaced master from one
    // edited in place.
    const std::shared_ptr<PageHtmlRecord> master = manager->masterRecord();
    const QString masterBody = master->bodyString();
    // A missing colour gives -1, which is outside the range of whites and so can't be mistaken for
    // black.
    const auto grey = [](const std::optional<Color>& c) {
        return c ? c->usingColorSpace(ColorSpace::CalibratedWhite).whiteComponent() : -1.0f;
    };

    // The first three flags set up the page's record. recordTakesColour is the result expected
    // after the page colour is changed.
    struct Case {
        const char* what;
        bool ownRecord;
        bool follows;
        bool useMaster;
        bool recordTakesColour;
    };
    // The record takes the colour only if it exists, follows the page and does not defer to the
    // master. The third row follows the page too, but deferring to the master wins.
    for (const Case& c : { Case { "a page record that follows the page", true, true, false, true },
             Case { "a page record of its own colour", true, false, false, false },
             Case { "a page record that defers to the master", true, true, true, false },
             Case { "no page record", false, false, false, false } }) {
        SCOPED_TRACE(c.what);
        // Stays null in the last row, so that setting it below also removes the record left by the
        // row before.
        std::shared_ptr<PageHtmlRecord> own;
        if (c.ownRecord) {
            own = std::make_shared<PageHtmlRecord>();
            PageHtmlRecord::Settings settings;
            // Starting from white makes 1.0 mean untouched, well apart from the 1/3 grey that the
            // click applies.
            settings.bgColor = Color::white();
            settings.bgColorIsFromView = c.follows;
            own->initWithSettings(settings);
            own->setUseMaster(c.useMaster);
        }
        page->html().setPageHtmlRecord(own);
        clickCell(controlOf<Matrix>(view, "bgGrayMatrix"), 0, 1);
        EXPECT_EQ(lastStep(), "Page Color");
        if (own)
            EXPECT_NEAR(grey(own->bgColor()), c.recordTakesColour ? 1.0f / 3 : 1.0f, 1e-6);
        EXPECT_EQ(manager->masterRecord(), master);
        EXPECT_EQ(master->bodyString(), masterBody) << "the master never follows a page";
        undo();
        // The page is white again, so the next row's click is once more a real change of colour.
        EXPECT_NEAR(grey(page->bgColor()), 1.0f, 1e-6);
        if (own)
            EXPECT_NEAR(grey(own->bgColor()), 1.0f, 1e-6) << "undo takes both back";
    }
}

} // namespace
} // namespace moldra::test
