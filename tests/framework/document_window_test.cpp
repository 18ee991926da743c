// Document windows: where new ones go, how they fit their page and the
// screen, how far the user may resize them, and the zones of documents.
#include "support/document_fixture.h"

#include "framework/ruler_view.h"
#include "platform/menu_item.h"
#include "platform/modal_driver.h"
#include "platform/print_info.h"
#include "platform/user_defaults.h"
#include "platform/screen.h"
#include "platform/window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace moldra::test {
namespace {

// A document on a page of `pageSize` points.
class SmallPageDocument : public SavingDocument {
public:
    using SavingDocument::SavingDocument;
    // Static because new_ builds the document without a way to pass a size along. A test that
    // wants another page sets it before it creates the document, and SetUp puts it back to 300 by
    // 200.
    static inline Size pageSize { 300, 200 };
    // The base class's version runs first, so that the paper size set here is the one that stays.
    void getPI() override
    {
        SavingDocument::getPI();
        printInfo_->setPaperSize(pageSize);
    }
};

class DocumentWindow : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        screen = mainScreenFrame();
        // A fatal failure in SetUp keeps the test body from running. The expected positions are
        // worked out from this rectangle and would mean nothing on an empty screen.
        ASSERT_FALSE(isEmptyRect(screen));
        SmallPageDocument::pageSize = Size(300, 200);
    }

    std::shared_ptr<SmallPageDocument> shown()
    {
        auto document = DocumentKestrin::new_<SmallPageDocument>();
        document->window()->makeKeyAndOrderFront();
        // userResize needs the native window behind the widget, and windowHandle() returns null
        // until that has been created.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
        return document;
    }

    // The user drags the window's edge to `size` (the window manager's way).
    void userResize(Window& window, QSize size)
    {
        // Resizing the native window goes past Window::setFrame, so the limits have to be applied
        // when the resize arrives as an event. The short wait lets that happen before a test looks
        // at the frame.
        window.widget()->windowHandle()->resize(size);
        QTest::qWait(30);
    }

    Rect screen;
};

TEST_F(DocumentWindow, NewWindowsCascadeFromTheTopRightInFiveSteps)
{
    std::vector<std::shared_ptr<SmallPageDocument>> documents;
    for (int i = 0; i < 6; ++i)
        documents.push_back(DocumentKestrin::new_<SmallPageDocument>());
    const int steps[] = { 0, 1, 2, 3, 4, 0 };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const float c = float(steps[i]);
        // Each step goes 20 points left and 3 down from the top right corner. On a 1280 by 1024
        // screen the first window is at (980, 802) and the second at (960, 799); the sixth is back
        // at (980, 802).
        EXPECT_EQ(documents[i]->window()->contentRect(),
            Rect(screen.width() - 300 - 20 * c, std::floor(screen.height() - 200 - 22) - 3 * c, 300, 200));
    }

    // With every document window closed the next one starts again.
    for (auto& document : documents)
        document->window()->performClose();
    documents.clear();
    // The closed documents are let go in the event loop, so it has to run before the layout count
    // can be 0. The cascade starts over only from there.
    QTest::qWait(10);
    EXPECT_EQ(app->layoutCount(), 0);
    auto next = DocumentKestrin::new_<SmallPageDocument>();
    EXPECT_EQ(next->window()->contentRect().origin, Point(screen.width() - 300, std::floor(screen.height() - 222)));
}

TEST_F(DocumentWindow, TheUserMayResizeBetweenTheMinimumAndThePage)
{
    auto document = shown();
    Window& window = *document->window();
    ASSERT_EQ(window.frame().size, Size(300, 200));

    userResize(window, QSize(100, 40));
    // Both sides were asked for below the minimum, so each is raised on its own: 100 to 278 and 40
    // to 98.
    EXPECT_EQ(window.frame().size, Size(278, 98));
    EXPECT_EQ(window.widget()->size(), QSize(278, 98));

    userResize(window, QSize(900, 700));
    EXPECT_EQ(window.frame().size, Size(300, 200)) << "no larger than the page";

    // In between the window keeps the size, with scrollers where the page
    // does not fit.
    userResize(window, QSize(290, 150));
    EXPECT_EQ(window.frame().size, Size(290, 150));
    EXPECT_EQ(document->scrollView()->hasHorizontalScroller(), true);
    EXPECT_EQ(document->scrollView()->hasVerticalScroller(), true);
}

TEST_F(DocumentWindow, AWindowLargerThanItsPageShrinksToIt)
{
    auto document = shown();
    Window& window = *document->window();
    // A frame set by the program is fitted at once, top left kept.
    window.setFrame(Rect(50, 50, 500, 400));
    // Frames count upwards from the bottom, so keeping the top edge changes y. The top was at 50 +
    // 400 = 450, and a height of 200 puts the bottom at 250.
    EXPECT_EQ(window.frame(), Rect(50, 250, 300, 200));
    document->resetScrollers();
    EXPECT_EQ(window.frame(), Rect(50, 250, 300, 200));
    EXPECT_EQ(document->scrollView()->hasHorizontalScroller(), false);
    EXPECT_EQ(document->scrollView()->hasVerticalScroller(), false);
}

TEST_F(DocumentWindow, APageLargerThanTheScreenKeepsTheWindowOnIt)
{
    // Has to come before the document is created, since the page size is read while it is being
    // built.
    SmallPageDocument::pageSize = Size(screen.width() * 2, screen.height() * 2);
    auto document = DocumentKestrin::new_<SmallPageDocument>();
    const Rect frame = document->window()->frame();
    EXPECT_EQ(frame.origin, Point(0, 0));
    EXPECT_EQ(frame.size, Size(screen.width() - 68, screen.height()));

    // The rule on its own, with the edge cases on each side.
    struct Case {
        Rect in, out;
    };
    const float w = screen.width(), h = screen.height();
    // A width of 68 points is kept free at the right of the screen. A window at w - 50 that is 100
    // wide moves to w - 68 - 100 = w - 168; one as wide as the screen is cut to w - 68 and starts
    // at 0. Heights may use the full screen, so h + 5 becomes h. A rectangle that already fits is
    // not touched.
    const Case cases[] = {
        { Rect(10, 10, 100, 100), Rect(10, 10, 100, 100) },
        { Rect(10, h - 50, 100, 100), Rect(10, h - 100, 100, 100) },
        { Rect(10, -30, 100, 100), Rect(10, 0, 100, 100) },
        { Rect(10, -30, 100, h + 5), Rect(10, 0, 100, h) },
        { Rect(w - 50, 10, 100, 100), Rect(w - 168, 10, 100, 100) },
        { Rect(-20, 10, 100, 100), Rect(0, 10, 100, 100) },
        { Rect(-20, 10, w, 100), Rect(0, 10, w - 68, 100) },
        { Rect(30, 10, w, 100), Rect(0, 10, w - 68, 100) },
    };
    for (const Case& c : cases) {
        // The rectangle is adjusted in place, so a copy is handed over and the case keeps its
        // input for the message.
        Rect r = c.in;
        document->validateRectForWindow(&r, *document->window());
        EXPECT_EQ(r, c.out) << c.in.origin.x << "," << c.in.origin.y;
    }
}

TEST_F(DocumentWindow, ANewDocumentsPageIsTheWholePaper)
{
    PrintInfo info;
    info.setPaperSize(Size(612, 792));
    info.setLeftMargin(72);
    info.setRightMargin(72);
    info.setTopMargin(90);
    info.setBottomMargin(90);
    // The margins are taken off the paper: 612 - 72 - 72 = 468 across and 792 - 90 - 90 = 612 up.
    EXPECT_EQ(calcFrame(info), Rect(0, 0, 468, 612));
    info.setLeftMargin(600);
    // Margins wider than the paper give a negative width, 612 - 600 - 72 = -60; calcFrame does not
    // stop at zero.
    EXPECT_EQ(calcFrame(info).width(), -60.0f);

    auto document = DocumentKestrin::new_<SmallPageDocument>();
    // With no margins the same calculation gives the full 300 by 200 for the page.
    EXPECT_EQ(document->printInfo()->leftMargin(), 0.0f);
    EXPECT_EQ(document->viewWidget()->size(), QSize(300, 200));
    EXPECT_EQ(document->window()->delegate(), document.get());
    EXPECT_EQ(document->window()->firstResponder(), document->markView());
}

TEST_F(DocumentWindow, AFreedDocumentsZoneIsTakenByTheNextOne)
{
    std::weak_ptr<MemoryZone> firstZone;
    {
        auto first = DocumentKestrin::new_<SmallPageDocument>();
        firstZone = first->zone();
        first->window()->performClose();
    }
    QTest::qWait(10);
    // No document holds the zone any more, so it is still alive only because it was parked for
    // reuse.
    ASSERT_FALSE(firstZone.expired());
    EXPECT_TRUE(firstZone.lock()->name.startsWith(QStringLiteral("Doc_Unused_")));
    auto second = DocumentKestrin::newNoWindow<SmallPageDocument>();
    EXPECT_EQ(second->zone(), firstZone.lock());

    // Two parked: the one parked last comes back first.
    auto a = std::make_shared<MemoryZone>();
    auto b = std::make_shared<MemoryZone>();
    // Zones parked by earlier documents may still be waiting, so the numbers in the names are
    // checked relative to this count. With none parked they are 1 and 2.
    const std::size_t parked = DocumentKestrin::parkedZoneCount();
    DocumentKestrin::reuseZone(a);
    DocumentKestrin::reuseZone(b);
    EXPECT_EQ(a->name, QStringLiteral("Doc_Unused_%1").arg(parked + 1));
    EXPECT_EQ(b->name, QStringLiteral("Doc_Unused_%1").arg(parked + 2));
    EXPECT_EQ(DocumentKestrin::newZone(), b);
    EXPECT_EQ(b->name, QStringLiteral("Reused"));
    EXPECT_EQ(DocumentKestrin::newZone(), a);
}

TEST_F(DocumentWindow, TheRulersShowAndHideWithTheMenuItemAndTheWindowFitsThem)
{
    auto document = shown();
    Window& window = *document->window();
    TiledScrollView* scroll = document->scrollView();
    ASSERT_NE(scroll, nullptr);
    const float ruler = RulerView::width();
    ASSERT_EQ(window.contentSize(), Size(300, 200));
    MenuItem item(QStringLiteral("Show Ruler"), "hideRuler:");

    // The menu's command travels the responder chain to the document. The
    // window keeps its size; the page no longer fits beside the rulers, so
    // both scrollers come on.
    ASSERT_TRUE(app->sendAction("hideRuler:", nullptr, &item));
    EXPECT_TRUE(scroll->verticalRulerIsVisible());
    EXPECT_TRUE(scroll->horizontalRulerIsVisible());
    EXPECT_EQ(window.contentSize(), Size(300, 200));
    EXPECT_TRUE(scroll->hasHorizontalScroller());
    EXPECT_TRUE(scroll->hasVerticalScroller());
    ASSERT_NE(scroll->zoomAccessory(), nullptr);
    QWidget* zoomControl = scroll->zoomAccessory()->view();
    EXPECT_TRUE(zoomControl->isVisible()) << "the zoom control stands beside the horizontal scroller";
    EXPECT_TRUE(document->acceptsMouseMovedEvents());
    EXPECT_TRUE(document->viewWidget()->hasMouseTracking());
    document->validateMenuItem(item);
    EXPECT_EQ(item.title(), QStringLiteral("Hide Ruler"));
    // The rulers lie along the top and the left of the page.
    ASSERT_NE(scroll->horizontalRuler(), nullptr);
    ASSERT_NE(scroll->verticalRuler(), nullptr);
    EXPECT_TRUE(scroll->hClipRuler()->isVisible());
    EXPECT_TRUE(scroll->vClipRuler()->isVisible());
    EXPECT_EQ(scroll->hClipRuler()->geometry().height(), int(ruler));
    EXPECT_EQ(scroll->vClipRuler()->geometry().width(), int(ruler));
    EXPECT_EQ(scroll->contentView()->geometry().topLeft(), QPoint(int(ruler), int(ruler)));
    EXPECT_EQ(scroll->verticalRuler()->QWidget::height(), 200);
    EXPECT_TRUE(scroll->verticalRuler()->flipped()) << "the vertical ruler counts from the top";

    // The user may now make the window as large as page and rulers, where
    // the scrollers go.
    userResize(window, QSize(600, 500));
    // The 600 by 500 asked for is cut to the page plus one ruler's width in each direction. That
    // leaves the page its full 300 by 200, so neither scroller is needed.
    EXPECT_EQ(window.contentSize(), Size(300 + ruler, 200 + ruler));
    EXPECT_FALSE(scroll->hasHorizontalScroller());
    EXPECT_FALSE(scroll->hasVerticalScroller());
    EXPECT_FALSE(zoomControl->isVisible()) << "no scroller, so no zoom control over the page";

    // The same command hides them again: back to the page alone.
    ASSERT_TRUE(app->sendAction("hideRuler:", nullptr, &item));
    EXPECT_FALSE(scroll->eitherRulerIsVisible());
    EXPECT_EQ(window.contentSize(), Size(300, 200));
    EXPECT_FALSE(document->acceptsMouseMovedEvents());
    EXPECT_FALSE(document->viewWidget()->hasMouseTracking());
    document->validateMenuItem(item);
    EXPECT_EQ(item.title(), QStringLiteral("Show Ruler"));

    // A text object giving the place back with no rulers shown changes
    // nothing.
    document->hideRuler(nullptr);
    EXPECT_FALSE(scroll->eitherRulerIsVisible());
    EXPECT_EQ(window.contentSize(), Size(300, 200));
}

TEST_F(DocumentWindow, ATextRulerTakesTheHorizontalRulersPlace)
{
    auto document = shown();
    document->hideRuler(document.get());
    TiledScrollView* scroll = document->scrollView();
    ASSERT_TRUE(scroll->bothRulersAreVisible());
    // Only the horizontal ruler gives way. The vertical one stays, which is why
    // bothRulersAreVisible() cannot be used for the check here.
    document->showTextRuler(document.get());
    EXPECT_TRUE(scroll->verticalRulerIsVisible());
    EXPECT_FALSE(scroll->horizontalRulerIsVisible());
    // Editing ends: the horizontal ruler comes back.
    document->hideRuler(nullptr);
    // The null sender brings the horizontal ruler back here, where a call with a sender would
    // switch the rulers.
    EXPECT_TRUE(scroll->bothRulersAreVisible());
}

TEST_F(DocumentWindow, WithTheStartWithRulersDefaultNewWindowsShowThem)
{
    // Set before the document is created, because the default is looked at while the window is
    // being built. No hideRuler call follows, so the rulers can only come from it.
    UserDefaults::standard().setObject(QStringLiteral("StartWithRulers"), QStringLiteral("YES"));
    auto document = DocumentKestrin::new_<SmallPageDocument>();
    EXPECT_TRUE(document->scrollView()->bothRulersAreVisible());
    EXPECT_TRUE(document->acceptsMouseMovedEvents());
    // The window is built with the zoom control beside where the horizontal
    // scroller goes.
    EXPECT_NE(document->scrollView()->zoomAccessory(), nullptr);
}

TEST_F(DocumentWindow, ThePageLayoutChangesPageAndUnitsOnlyOnOK)
{
    auto document = shown();
    // The rulers are shown first so that they exist and their unit can be compared before and
    // after the panel.
    document->hideRuler(document.get());
    TiledScrollView* scroll = document->scrollView();
    ASSERT_NE(scroll->horizontalRuler(), nullptr);
    ASSERT_EQ(scroll->horizontalRuler()->metric(), 0);

    // Cancel: nothing changes, and the document is not marked.
    whenModal([](QWidget* panel) {
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
    });
    document->changeLayout(nullptr);
    EXPECT_EQ(document->printInfo()->paperSize(), Size(300, 200));
    EXPECT_FALSE(document->isDirty());

    // Points, a wider paper, OK.
    whenModal([](QWidget* panel) {
        auto* units = panel->findChild<QComboBox*>(QStringLiteral("UnitsPopUp"));
        // Two steps down from the first entry reach index 2, the same number both rulers report as
        // their metric after OK.
        QTest::keyClick(units, Qt::Key_Down); // centimetres
        QTest::keyClick(units, Qt::Key_Down); // points
        auto* width = panel->findChild<QLineEdit*>(QStringLiteral("PaperWidthField"));
        // The field already shows the width in the newly chosen unit, so the 400 typed next is
        // taken as points.
        EXPECT_NEAR(width->text().toDouble(), 300.0, 0.01);
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("400"));
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    document->changeLayout(nullptr);
    EXPECT_EQ(document->printInfo()->paperSize().width, 400.0f);
    EXPECT_EQ(document->viewWidget()->width(), 400) << "the page is the paper";
    EXPECT_EQ(scroll->horizontalRuler()->metric(), 2);
    EXPECT_EQ(scroll->verticalRuler()->metric(), 2);
    EXPECT_TRUE(document->isDirty()) << "layout changes are not undoable";
    EXPECT_TRUE(document->window()->isDocumentEdited());
}

} // namespace
} // namespace moldra::test
