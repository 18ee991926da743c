// The framework layer of the page canvas: stepping the selection, attributes
// read across a selection and the text commands, the zoom tool's rectangle,
// the guides (finding, snapping points and drag steps, following the page's
// size), messages to every graphic, the rulers, mouse-moved and windows.

#include "canvas/graphic_view_kestrin.h"
#include "canvas/flipped_view.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/guide.h"

#include "graphics/graphic.h"
#include "graphics/group.h"
#include "graphics/kn_rect.h"
#include "graphics/rectangle.h"

#include "framework/change_manager.h"
#include "framework/ruler_view.h"
#include "framework/tiled_scroll_view.h"

#include "platform/application.h"
#include "platform/archiver.h"
#include "platform/event.h"
#include "platform/event_pump.h"
#include "platform/screen.h"
#include "platform/unarchiver.h"
#include "platform/window.h"

#include "platform/modal_driver.h"
#include "support/ps_interpreter.h"
#include "support/private_defaults.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace moldra {
namespace {

// A graphic with text attributes of its own, which notes every message
// that reaches it by name.
class TextLike : public Rectangle {
public:
    // The attribute hooks store plain values a test can set or read directly. The colour and
    // border setters and flipH also note the tag in the log, while setTextAlignment leaves no
    // note, so alignment is checked by its value.
    Color textColor() const override { return text; }
    void setTextColor(const Color& color) override
    {
        text = color;
        log->push_back(tag);
    }
    int textAlignment() const override { return alignment; }
    void setTextAlignment(int value) override { alignment = value; }
    int textBorder() const override { return border; }
    void setTextBorder(int value) override
    {
        border = value;
        log->push_back(tag);
    }
    Color backgroundColor() const override { return background; }
    void flipH() override { log->push_back(tag); }

    // Black text on a white background are the values the page's colour readers count as no colour
    // set, so a fresh TextLike adds nothing to a common colour.
    Color text = Color::black();
    Color background = Color::white();
    int alignment = 0;
    int border = 0;
    std::string tag;
    // Each graphic starts with a log of its own. A test that wants the order across several
    // graphics gives them one shared log, since separate logs could not show who came first.
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

// A bare change manager set as the window's delegate; the text commands record their undo steps
// with it, and the test undoes them from there.
class Document : public ChangeManager { };

// Gives each test private defaults, a PostScript server pool and a neutral current event. The pool
// and the event pump are shared by the whole process, so both are put back in TearDown and cannot
// leak into the next test.
class GraphicViewKestrinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaults.setUp();
        GraphicView::setServerPool(&test::testServerPool());
        // The canvas reads the modifiers of the current event, for example to switch snapping off
        // under Command. Flags 0 make sure a test starts without a key left held by an earlier
        // one.
        setCurrentEvent(0);
    }
    void TearDown() override
    {
        setCurrentEvent(0);
        GraphicView::setServerPool(nullptr);
        defaults.tearDown();
    }

    // Builds in two steps, constructor then initWithFrame, and hands over a shared pointer. The
    // canvas starts at zoom 1, so page points and pixels have the same size until a test zooms.
    static std::shared_ptr<GraphicViewKestrin> makeCanvas(float width, float height)
    {
        auto view = std::make_shared<GraphicViewKestrin>();
        view->initWithFrame(Rect(0, 0, width, height));
        return view;
    }

    // A small graphic at x (graphics are 10 points wide), not selected.
    template <class T = Rectangle>
    static std::shared_ptr<T> shape(float x, float y = 10)
    {
        auto g = std::make_shared<T>();
        g->init();
        g->setBounds(Rect(x, y, 10, 10));
        // insertGraphic takes a graphic that is already selected into the page's selection, as the
        // drag test uses on purpose. Clearing the flag here leaves the selection empty after fill.
        g->deselect();
        return g;
    }

    // The graphics in the page's order (index 0 frontmost).
    static void fill(GraphicViewKestrin& view, const GraphicList& frontToBack)
    {
        // insertGraphic puts each graphic in front of those before it, so the list is walked from
        // its back: for { a, b, c } the order of insertion is c, b, a.
        for (auto it = frontToBack.rbegin(); it != frontToBack.rend(); ++it)
            view.insertGraphic(*it);
        // A failed ASSERT in a helper returns from the helper only; the test itself would go on,
        // with the failure recorded.
        ASSERT_EQ(view.glist(), frontToBack);
    }

    // The window's current event: an application-defined event with the
    // modifiers, or a periodic one.
    static void setCurrentEvent(ModifierFlags flags, EventType type = EventType::ApplicationDefined)
    {
        Event e;
        e.type = type;
        e.modifierFlags = flags;
        EventPump& pump = EventPump::shared();
        // Posting alone would leave the event waiting. Taking it off the queue again is what makes
        // it the pump's current event, and the mask limits that to the type just posted.
        pump.postEvent(e, true);
        pump.nextEventMatchingMask(eventMaskFromType(type), 0);
    }

    test::PrivateDefaults defaults;
};

// Shows the canvas as the window's content while it lives; gives it back
// before the window could delete it.
struct Shown {
    // The window gets a plain pointer while the test keeps the shared one. Declare a Shown after
    // both the window and the canvas: locals are destroyed in reverse order, so the canvas is
    // taken back while both still exist.
    Shown(Window& w, GraphicViewKestrin& view) : window(w) { window.setContentView(&view); }
    ~Shown() { window.takeContentView(); }
    Window& window;
};

// --- Stepping the selection ---------------------------------------------------------

TEST_F(GraphicViewKestrinTest, SelectNextAndPreviousStepOverLockedAndHiddenGraphicsAndWrap)
{
    auto view = makeCanvas(200, 150);
    const GraphicList g = { shape(0), shape(20), shape(40), shape(60), shape(80) };
    g[0]->setLocked(true);
    g[4]->setVisible(false);
    fill(*view, g);
    // Answers null unless exactly one graphic is selected, so each check below also shows that the
    // step dropped the graphic selected before.
    auto selected = [&] { return view->slist().size() == 1 ? view->slist().front() : nullptr; };

    // Nothing selected: the frontmost, and the backmost, that qualify.
    view->selectNext(nullptr);
    // Index 0 is locked and index 4 is hidden, which leaves 1, 2 and 3 to step among: forward
    // begins at 1, backward at 3.
    EXPECT_EQ(selected(), g[1]);
    view->deselectAll(nullptr);
    view->selectPrev(nullptr);
    EXPECT_EQ(selected(), g[3]);

    // Forward and backward from a selection.
    view->selectNext(nullptr);
    EXPECT_EQ(selected(), g[1]) << "past the hidden last one and the locked first one";
    view->selectNext(nullptr);
    EXPECT_EQ(selected(), g[2]);
    view->selectPrev(nullptr);
    EXPECT_EQ(selected(), g[1]);
    view->selectPrev(nullptr);
    // Going back from 1 meets the locked 0, wraps to the hidden 4 and stops at 3.
    EXPECT_EQ(selected(), g[3]) << "back from the front wraps to the back";

    // From the last graphic of the list, forward starts at the front.
    view->selection().selectGraphic(g[4]);
    view->selectNext(nullptr);
    EXPECT_EQ(selected(), g[1]);

    // The answers themselves, for any start.
    EXPECT_EQ(view->nextGraphicFromNext(2, true), g[2].get());
    EXPECT_EQ(view->nextGraphicFromNext(4, true), g[1].get());
    EXPECT_EQ(view->nextGraphicFromNext(0, false), g[3].get());
    // With five graphics 17 wraps to 17 mod 5 = 2, which qualifies and is answered at once.
    EXPECT_EQ(view->nextGraphicFromNext(17, true), g[2].get()) << "a stale index wraps into the list";
}

TEST_F(GraphicViewKestrinTest, SteppingWithNothingToStepToChangesNothing)
{
    // With no graphics there is no index to wrap into, so an empty list has to be handled before
    // any wrapping.
    auto empty = makeCanvas(100, 100);
    empty->selectNext(nullptr);
    empty->selectPrev(nullptr);
    EXPECT_TRUE(empty->slist().empty());
    EXPECT_EQ(empty->nextGraphicFromNext(0, true), nullptr);

    auto view = makeCanvas(100, 100);
    const GraphicList g = { shape(0), shape(20) };
    fill(*view, g);
    g[0]->setLocked(true);
    g[1]->setVisible(false);
    // The search has to end after one round of the list even though no graphic qualifies;
    // otherwise it would circle for ever.
    view->selectNext(nullptr); // beeps
    EXPECT_TRUE(view->slist().empty());
    EXPECT_EQ(view->nextGraphicFromNext(0, true), nullptr);
    // One graphic qualifies again, so a start of 2 wrapped to 0 would have found g[1]. The empty
    // selection therefore shows that selectGraphicAtNext turns such a start away, unlike
    // nextGraphicFromNext, which wraps it.
    g[1]->setVisible(true);
    view->selectGraphicAtNext(2, true);
    view->selectGraphicAtNext(-1, true);
    EXPECT_TRUE(view->slist().empty()) << "a start outside the list does nothing";
}

// --- Attributes across the selection ----------------------------------------------

TEST_F(GraphicViewKestrinTest, ReadersAnswerTheCommonValueOrTheMixedMark)
{
    auto view = makeCanvas(200, 150);
    auto a = shape<TextLike>(0);
    auto b = shape<TextLike>(20);
    auto c = shape<TextLike>(40);
    fill(*view, { a, b, c });
    // An empty selection and a mixed one give the same mark: -1 from the integer reader and -1/3
    // from the float reader. A caller cannot tell the two cases apart by the answer.
    EXPECT_EQ(view->readIntAttribute("textAlignment"), -1) << "empty selection";
    EXPECT_FLOAT_EQ(view->readFloatAttribute("lineWidth"), -1.0f / 3);

    a->alignment = b->alignment = 2;
    float w = 3;
    a->setLineWidth(&w);
    b->setLineWidth(&w);
    view->selection().selectGraphic(a);
    // select() sets just the graphic's own flag; getSelection then rebuilds the page's list from
    // the flags. Without that call slist() would still hold a alone. c stays out with alignment 0,
    // so the answer 2 also shows that unselected graphics are not read.
    b->select();
    view->getSelection();
    ASSERT_EQ(view->slist().size(), 2u);
    EXPECT_EQ(view->textAlignment(), 2);
    EXPECT_FLOAT_EQ(view->readFloatAttribute("lineWidth"), 3);
    b->alignment = 1;
    EXPECT_EQ(view->textAlignment(), -1);
    w = 1;
    b->setLineWidth(&w);
    EXPECT_FLOAT_EQ(view->readFloatAttribute("lineWidth"), -1.0f / 3);
    // An unknown getter gives the mixed mark as well, rather than an error.
    EXPECT_EQ(view->readIntAttribute("noSuchGetter"), -1);
}

TEST_F(GraphicViewKestrinTest, TextColoursTreatBlackAndWhiteAsNoValue)
{
    auto view = makeCanvas(200, 150);
    auto a = shape<TextLike>(0);
    auto b = shape<TextLike>(20);
    auto c = shape<TextLike>(40);
    fill(*view, { a, b, c });
    EXPECT_EQ(view->textColor(), Color::black()) << "empty selection";
    EXPECT_EQ(view->textBgColor(), Color::white());

    // One row of the table: the text colours of a, b and c, front to back, and the one colour the
    // page should answer for all three.
    struct Case {
        Color first, second, third, answer;
        const char* what;
    };
    const Color red = Color::red(), blue = Color::blue(), black = Color::black();
    // Black gives way to any other colour, so black, black, red answers red. Once two other
    // colours disagree the answer stays black: in the last row yellow and blue clash first, and
    // the red read after them must not be taken as a fresh common colour.
    const Case cases[] = {
        // Read from the back (third) to the front (first).
        { red, black, black, red, "black and red: red" },
        { red, red, black, red, "red, red and black: red" },
        { red, blue, black, black, "red and blue: black" },
        { red, blue, Color::yellow(), black, "three colours: black, not the last one read" },
    };
    for (const GraphicPtr& g : view->glist())
        g->select();
    view->getSelection();
    for (const Case& k : cases) {
        a->text = k.first;
        b->text = k.second;
        c->text = k.third;
        EXPECT_EQ(view->textColor(), k.answer) << k.what;
    }
    // The background works the same way with white as the neutral value: red beside two whites is
    // red, and red beside blue falls back to white.
    a->background = Color::red();
    EXPECT_EQ(view->textBgColor(), Color::red());
    b->background = Color::blue();
    EXPECT_EQ(view->textBgColor(), Color::white());
}

TEST_F(GraphicViewKestrinTest, TextCommandsAreOneUndoStepEachAndTheEditorTakesTheAlignment)
{
    // The commands need a main window whose delegate keeps the changes, so the application, the
    // window and the document are all joined before the canvas is shown.
    Application app;
    Window window(Rect(100, 100, 300, 200), TitledWindowMask);
    Document document;
    window.setDelegate(&document);
    app.setMainWindow(&window);
    auto view = makeCanvas(200, 150);
    Shown shown(window, *view);

    auto a = shape<TextLike>(0);
    auto b = shape<TextLike>(20);
    fill(*view, { a, b });
    a->select();
    b->select();
    view->getSelection();

    view->setTextColor(Color::red());
    EXPECT_EQ(a->text, Color::red());
    EXPECT_EQ(b->text, Color::red());
    view->setTextBorder(2);
    view->setTextAlignment(3);
    EXPECT_EQ(a->border, 2);
    EXPECT_EQ(b->alignment, 3);
    // Steps come off in reverse order: alignment, border, then colour. Each was applied to two
    // graphics, yet three undos empty the stack, so a command is one step however many graphics it
    // touches.
    document.undoChange();
    EXPECT_EQ(a->alignment, 0);
    document.undoChange();
    EXPECT_EQ(b->border, 0);
    document.undoChange();
    EXPECT_EQ(a->text, Color::black());
    EXPECT_FALSE(document.canUndo());

    // While a text is being edited the alignment goes to the editor only.
    QTextEdit* editor = window.fieldEditor(true, &app);
    ASSERT_NE(editor, nullptr);
    // A field editor placed inside the canvas's edit view is how the canvas knows that a text is
    // being edited, and from here on setTextAlignment acts on it instead of the selection.
    editor->setParent(view->editView());
    editor->show();
    editor->setPlainText(QStringLiteral("text"));
    // Alignment 1 is right in the editor. The value 7 afterwards has no counterpart, so right
    // stays, where falling back to a default would have changed it.
    view->setTextAlignment(1);
    EXPECT_EQ(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    view->setTextAlignment(7);
    EXPECT_EQ(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight) << "an unknown alignment does nothing";
    EXPECT_EQ(a->alignment, 0);
    EXPECT_FALSE(document.canUndo()) << "no undo step for the editor";

    // Deleting a QObject takes it out of its parent's children, so the edit view does not delete
    // it a second time.
    delete editor;
    // The document is declared after the window and so is destroyed before it; the window must not
    // keep a pointer to it.
    window.setDelegate(nullptr);
}

// --- Messages to every graphic -----------------------------------------------------

TEST_F(GraphicViewKestrinTest, GlistPerformsReachEveryGraphicFromTheBack)
{
    auto view = makeCanvas(200, 150);
    // One log for the three graphics records the order in which the message reached them.
    auto log = std::make_shared<std::vector<std::string>>();
    GraphicList g;
    for (const char* tag : { "front", "middle", "back" }) {
        // The size of the list before the push sets the place: x = 0, 20 and 40 for front, middle
        // and back.
        auto t = shape<TextLike>(float(g.size()) * 20);
        t->tag = tag;
        t->log = log;
        g.push_back(t);
    }
    fill(*view, g);

    // The selector is matched by name, with a colon for its one argument, and the value arrives as
    // the int of setTextBorder.
    view->glistTryToPerformWith("setTextBorder:", AttributeValue(3));
    EXPECT_EQ(*log, (std::vector<std::string> { "back", "middle", "front" }));
    for (const GraphicPtr& t : g)
        EXPECT_EQ(t->textBorder(), 3);

    // A message without an argument; a selector no graphic answers is
    // passed over.
    log->clear();
    view->glistTryToPerform("flipH");
    EXPECT_EQ(*log, (std::vector<std::string> { "back", "middle", "front" }));
    view->glistTryToPerform("noSuchMessage:");
    view->glistTryToPerformWith("noSuchMessage:", AttributeValue(1));
}

// --- Zoom tool -----------------------------------------------------------------------

TEST_F(GraphicViewKestrinTest, ZoomToRectFillsTheVisibleAreaWithTheRectangle)
{
    // The canvas seen through a 640 by 480 frame, as in a window.
    QWidget frame;
    frame.resize(640, 480);
    auto view = makeCanvas(640, 480);
    view->QWidget::setParent(&frame);

    // One side short of 64 is enough to refuse: 63 by 200 fails although the height is ample, and
    // 64 by 64 below is taken. A refusal leaves the zoom at 1.
    Rect small(100, 100, 63, 200);
    EXPECT_FALSE(view->zoomToRect(&small));
    EXPECT_FALSE(view->zoomToRect(nullptr));
    EXPECT_FLOAT_EQ(view->zoom(), 1);

    Rect r(100, 100, 64, 64);
    EXPECT_TRUE(view->zoomToRect(&r));
    // The width would allow 640/64 = 10 and the height 480/64 = 7.5. Taking the smaller keeps the
    // whole rectangle in view; 10 would push part of its height out.
    EXPECT_FLOAT_EQ(view->zoom(), 7.5f) << "the smaller of 640/64 and 480/64";
    EXPECT_TRUE(view->tooBigToCache()) << "above FastZoomAbove 6";
    EXPECT_TRUE(view->dontCache());
    // The shared pointer owns the canvas, and a QWidget also deletes its children, so the two are
    // parted before either goes.
    view->QWidget::setParent(nullptr);
}

// --- Guides ---------------------------------------------------------------------------

TEST_F(GraphicViewKestrinTest, GuidesNearAPointWithinSevenPointsTheLastAddedFirst)
{
    auto view = makeCanvas(200, 150);
    EXPECT_FALSE(view->hasGuides());
    view->guideInsertedAtIsVertical(100, true);
    view->guideInsertedAtIsVertical(50, false);
    view->guideInsertedAtIsVertical(104, true);
    ASSERT_EQ(view->guideList().size(), 3u);
    EXPECT_TRUE(view->hasGuides());
    EXPECT_FLOAT_EQ(view->guideList()[0]->length(), 150) << "a vertical guide spans the page's height";
    EXPECT_FLOAT_EQ(view->guideList()[1]->length(), 200);

    // x = 107 is 3 from the guide at 104 and 7 from the one at 100, so both are near and the later
    // one is chosen. At 93 the guide at 104 is 11 away, which leaves 100; at 111.5 even 104 is 7.5
    // away.
    EXPECT_EQ(view->verticalGuideNear(Point(107, 0)), view->guideList()[2].get()) << "the last added first";
    EXPECT_EQ(view->verticalGuideNear(Point(93, 0)), view->guideList()[0].get()) << "7 is near";
    EXPECT_EQ(view->verticalGuideNear(Point(111.5f, 0)), nullptr);
    // A horizontal guide lies at 50, but verticalGuideNear compares x with vertical guides alone,
    // and those are 50 and 54 points away.
    EXPECT_EQ(view->verticalGuideNear(Point(50, 50)), nullptr) << "only vertical guides";
    EXPECT_EQ(view->horizontalGuideNear(Point(0, 57)), view->guideList()[1].get());
    EXPECT_EQ(view->horizontalGuideNear(Point(0, 57.5f)), nullptr);

    // Comparisons with NaN are false, so a guide placed there could never be found near a point
    // again; it is refused on insertion.
    view->guideInsertedAtIsVertical(std::nanf(""), true);
    EXPECT_EQ(view->guideList().size(), 3u) << "no guide at no place";
}

TEST_F(GraphicViewKestrinTest, AGuideIsHitOnTheKnobsTwelvePointsFromEachEnd)
{
    auto view = makeCanvas(200, 150);
    view->guideInsertedAtIsVertical(100, true);
    view->guideInsertedAtIsVertical(40, false);
    // Builds a mouse-down from a page point. Events carry widget coordinates, so the point is
    // converted first and guideHit has to convert it back.
    auto at = [&](Point p) {
        Event e;
        e.type = EventType::LeftMouseDown;
        const QPointF w = view->widgetPointFromPage(p);
        e.location = Point(float(w.x()), float(w.y()));
        return e;
    };
    const float k = Graphic::knobWidth();
    const Guide* vertical = view->guideList()[0].get();
    const Guide* horizontal = view->guideList()[1].get();
    // The points lie half a knob width beyond the knob's place, 12 from one end and 150 - 12 = 138
    // at the other, so they fall inside the knob rather than on its edge.
    EXPECT_EQ(view->guideHit(at(Point(100, 12 + k / 2))), vertical);
    EXPECT_EQ(view->guideHit(at(Point(100, 150 - 12 + k / 2))), vertical);
    EXPECT_EQ(view->guideHit(at(Point(100, 75))), nullptr) << "the line between the knobs is no knob";
    EXPECT_EQ(view->guideHit(at(Point(12 + k / 2, 40))), horizontal);
    EXPECT_EQ(view->guideHit(at(Point(200 - 12 + k / 2, 40))), horizontal);
}

TEST_F(GraphicViewKestrinTest, GuidesFollowThePageSizeInPagePointsAtAnyZoom)
{
    auto view = makeCanvas(200, 150);
    view->guideInsertedAtIsVertical(100, true);
    view->guideInsertedAtIsVertical(40, false);
    view->setFrameSize(Size(300, 250));
    // A vertical guide takes the page's height, 250, and a horizontal one its width, 300.
    EXPECT_FLOAT_EQ(view->guideList()[0]->length(), 250);
    EXPECT_FLOAT_EQ(view->guideList()[1]->length(), 300);

    // Zooming keeps the page's size; a frame change at zoom 2 is in pixels,
    // the guides' lengths stay in points.
    view->setZoom(2);
    EXPECT_FLOAT_EQ(view->guideList()[0]->length(), 250);
    // 800 by 600 pixels at zoom 2 are 400 by 300 points, hence 300 for the vertical guide and 400
    // for the horizontal one.
    view->setFrameSize(Size(800, 600));
    EXPECT_FLOAT_EQ(view->guideList()[0]->length(), 300);
    EXPECT_FLOAT_EQ(view->guideList()[1]->length(), 400);
}

// A page in a scroll view with both rulers shown.
struct RuledPage {
    // The scroll view becomes the canvas's next responder as well as holding it as document, so
    // what the canvas passes up the responder chain arrives at the view that has the rulers.
    explicit RuledPage(std::shared_ptr<GraphicViewKestrin> page) : view(std::move(page))
    {
        scrollView = std::make_unique<TiledScrollView>(Rect(0, 0, 400, 300));
        scrollView->setRulerClass(&RulerView::make);
        scrollView->setRulerWidths(RulerView::width(), RulerView::width());
        scrollView->setDocumentView(view.get());
        view->setNextResponder(scrollView.get());
    }
    ~RuledPage()
    {
        // Undoes the constructor before the members go. The scroll view is destroyed first, being
        // declared last, and a canvas still inside it would be deleted as a child widget although
        // the shared pointer owns it.
        view->setNextResponder(nullptr);
        scrollView->setDocumentView(nullptr);
        view->QWidget::setParent(nullptr);
    }
    std::shared_ptr<GraphicViewKestrin> view;
    std::unique_ptr<TiledScrollView> scrollView;
};

TEST_F(GraphicViewKestrinTest, PointsSnapToGuidesOnlyWhileARulerShows)
{
    RuledPage page(makeCanvas(200, 150));
    GraphicViewKestrin& view = *page.view;
    view.guideInsertedAtIsVertical(100, true);
    view.guideInsertedAtIsVertical(50, false);
    view.setGridEnabled(true);

    EXPECT_FALSE(view.eitherRulerIsVisible());
    // Without rulers both coordinates go to the nearest multiple of 10: 103 to 100 and 57 to 60.
    // The guide at 50, exactly 7 away, has no say yet.
    EXPECT_EQ(view.gridOrGuide(Point(103, 57)), Point(100, 60)) << "no ruler: the grid";

    ASSERT_TRUE(page.scrollView->showRuler(true, true));
    EXPECT_TRUE(view.eitherRulerIsVisible());
    // Both guides catch: 103 is 3 from 100, and 57 is 7 from 50. The 50 here against 60 before
    // shows that the guide comes ahead of the grid.
    EXPECT_EQ(view.gridOrGuide(Point(103, 57)), Point(100, 50));
    // 77.3 is too far from 50 to be caught, and since x was caught the grid is left out for y as
    // well. It takes over only when neither coordinate finds a guide, as at 133.
    EXPECT_EQ(view.gridOrGuide(Point(103, 77.3f)), Point(100, 77.3f)) << "what no guide caught is not gridded";
    EXPECT_EQ(view.gridOrGuide(Point(133, 77.3f)), Point(130, 80)) << "no guide near: the grid";
    setCurrentEvent(CommandKeyFlag);
    EXPECT_EQ(view.gridOrGuide(Point(103, 57)), Point(103, 57)) << "Command: neither";
}

TEST_F(GraphicViewKestrinTest, GuidesAreDrawnOverTheGroundOnlyWhileARulerShows)
{
    RuledPage page(makeCanvas(200, 150));
    GraphicViewKestrin& view = *page.view;
    // A red pixel on row y between columns x0 and x1 of the page cache.
    auto redOn = [&](int x0, int x1, int y) {
        for (int x = x0; x <= x1; ++x) {
            const QColor c = view.cacheImage().pixelColor(x, y);
            if (c.red() > 200 && c.red() - c.green() > 60 && c.red() - c.blue() > 60)
                return true;
        }
        return false;
    };
    view.guideInsertedAtIsVertical(100, true);
    EXPECT_FALSE(redOn(97, 103, 75)) << "no ruler shown";
    ASSERT_TRUE(page.scrollView->showRuler(true, true));
    // Brings the page cache up to date, since the pixels are read from the cache and not from the
    // screen.
    view.cleanUpDirt(nullptr);
    // At zoom 1 the guide at x = 100 falls near column 100, with three columns to spare on either
    // side. Row 75 is the middle of the page, away from the knobs.
    EXPECT_TRUE(redOn(97, 103, 75));
    EXPECT_FALSE(redOn(0, 90, 75));
}

TEST_F(GraphicViewKestrinTest, ADragStepSnapsTheFirstSelectedGraphicToTheGuides)
{
    RuledPage page(makeCanvas(300, 200));
    GraphicViewKestrin& view = *page.view;
    auto g = shape(50, 20);
    g->setBounds(Rect(50, 20, 30, 20));
    // Selected before it is inserted, so the page takes it into its selection without a further
    // call.
    g->select();
    view.insertGraphic(g);
    ASSERT_EQ(view.slist().size(), 1u);
    view.guideInsertedAtIsVertical(100, true);
    view.guideInsertedAtIsVertical(80, false);
    // One ruler is enough: horizontal and vertical guides both catch below.
    ASSERT_TRUE(page.scrollView->showRuler(true, false));

    // ox and oy are how far the drag has already come, dx and dy the next step. The step is
    // rewritten in place so that an edge or the centre lands on the guide.
    struct Case {
        float ox, oy, dx, dy, wantDx, wantDy;
        const char* what;
    };
    // The corrected step completes the sum: 50 + 40 + 10 = 100 for the left edge, 50 + 15 + 5 + 30
    // = 100 for the right. In the centre case the edges lie at 84 and 114, both more than 7 from
    // the guide, so just the centre can catch.
    const Case cases[] = {
        // Left edge at 50 + 40 + 6 = 96: pulled onto 100.
        { 40, 0, 6, 0, 10, 0, "left edge to the vertical guide" },
        // Right edge at 50 + 15 + 2 + 30 = 97.
        { 15, 0, 2, 0, 5, 0, "right edge" },
        // Centre at 50 + 33 + 1 + 15 = 99, floor(50 + 15) = 65: dx = 100 - 98.
        { 33, 0, 1, 0, 2, 0, "centre" },
        // Bottom at 20 + 55 + 2 = 77 pulled onto 80; top at 20 + 35 + 2 + 20 = 77.
        { 0, 55, 0, 2, 0, 5, "bottom edge to the horizontal guide" },
        { 0, 35, 0, 2, 0, 5, "top edge" },
        { 0, 0, 3, 4, 3, 4, "nothing near: unchanged" },
    };
    for (const Case& k : cases) {
        float dx = k.dx, dy = k.dy;
        view.validateOffset(&dx, &dy, k.ox, k.oy);
        EXPECT_FLOAT_EQ(dx, k.wantDx) << k.what;
        EXPECT_FLOAT_EQ(dy, k.wantDy) << k.what;
    }

    // Repeats the first case, which snaps from 6 to 10 when snapping is on, so a 6 that comes back
    // shows that the condition named switched it off.
    auto unchanged = [&](const char* what) {
        float dx = 6, dy = 0;
        view.validateOffset(&dx, &dy, 40, 0);
        EXPECT_FLOAT_EQ(dx, 6) << what;
    };
    setCurrentEvent(CommandKeyFlag);
    unchanged("Command held");
    setCurrentEvent(0, EventType::Periodic);
    unchanged("a periodic event");
    // Back to a neutral event, or the checks below would pass because of the periodic event and
    // prove nothing of their own.
    setCurrentEvent(0);
    view.deselectAll(nullptr);
    unchanged("nothing selected");
    page.scrollView->showRuler(false, false);
    // Selected again so that the hidden rulers are the one reason left for not snapping.
    g->select();
    view.getSelection();
    unchanged("no ruler shown");
}

// --- Rulers, windows, image lists ---------------------------------------------------

// Notes what reaches "updateRulers:".
class RulerListener : public Responder {
public:
    bool respondsToAction(std::string_view action) const override { return action == "updateRulers:"; }
    bool performAction(std::string_view action, Object* sender) override
    {
        if (action != "updateRulers:")
            return false;
        auto* rect = dynamic_cast<KNRect*>(sender);
        // A sender that is no KNRect is noted as a rectangle of -1s, so a wrong sender shows up as
        // a wrong mark instead of going unseen.
        marks.push_back(rect ? rect->rect() : Rect(-1, -1, -1, -1));
        return true;
    }
    std::vector<Rect> marks;
};

TEST_F(GraphicViewKestrinTest, MouseMovedMarksThePointOnTheRulersOnlyInTheMainWindow)
{
    Application app;
    Window window(Rect(100, 100, 300, 200), TitledWindowMask);
    Window other;
    auto view = makeCanvas(200, 150);
    Shown shown(window, *view);
    RulerListener rulers;
    view->setNextResponder(&rulers);

    Event moved;
    moved.type = EventType::MouseMoved;
    // The event carries widget coordinates, while the mark is expected in page points: 30, 40 must
    // come back as a rectangle of no size at that point.
    const QPointF w = view->widgetPointFromPage(Point(30, 40));
    moved.location = Point(float(w.x()), float(w.y()));
    app.setMainWindow(&other);
    view->mouseMoved(moved);
    EXPECT_TRUE(rulers.marks.empty());

    app.setMainWindow(&window);
    view->mouseMoved(moved);
    ASSERT_EQ(rulers.marks.size(), 1u);
    EXPECT_EQ(rulers.marks[0], Rect(30, 40, 0, 0));

    // The listener is declared after the canvas and is destroyed first, so the canvas must let go
    // of it here.
    view->setNextResponder(nullptr);
}

TEST_F(GraphicViewKestrinTest, MoveWindowToFitBringsTheTopDownAndCentres)
{
    const Rect screen = mainScreenFrame();
    ASSERT_FALSE(isEmptyRect(screen));
    auto view = makeCanvas(100, 100);
    Window window;
    // With y growing upwards, the window's top is at height - 50 + 100, which is 50 above the
    // screen. It is brought down to 4 below the screen's top edge, so minY becomes height - 100 -
    // 4.
    window.setFrame(Rect(10, screen.height() - 50, 200, 100));
    view->moveWindowToFit(&window);
    EXPECT_FLOAT_EQ(window.frame().minY(), screen.height() - 100 - 4);
    EXPECT_FLOAT_EQ(window.frame().minX(), (screen.width() - 200) / 2);

    window.setFrame(Rect(10, 20, 200, 100));
    view->moveWindowToFit(&window);
    EXPECT_FLOAT_EQ(window.frame().minY(), 20) << "a window below the top keeps its height";
    // A null window is accepted and ignored.
    view->moveWindowToFit(nullptr);
}

TEST_F(GraphicViewKestrinTest, ANewImageListIsPlacedAsOneGraphic)
{
    auto view = makeCanvas(300, 200);
    view->readNewImageList({});
    // A list holding nothing but null counts as empty and adds no graphic.
    view->readNewImageList({ nullptr });
    EXPECT_TRUE(view->glist().empty());

    auto one = shape(50, 50);
    view->readNewImageList({ one });
    ASSERT_EQ(view->glist().size(), 1u);
    EXPECT_EQ(view->glist()[0], one);

    // The null is passed over and the other two are put into one Group, which goes in front at
    // index 0 and pushes the earlier graphic to index 1. A single graphic, as above, gets no group
    // around it.
    view->readNewImageList({ shape(10, 10), nullptr, shape(40, 30) });
    ASSERT_EQ(view->glist().size(), 2u);
    auto group = std::dynamic_pointer_cast<Group>(view->glist()[0]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(view->slist(), GraphicList { group }) << "only the new graphic is selected";
    EXPECT_FALSE(one->isSelected());
}

TEST_F(GraphicViewKestrinTest, ANewImageListThatWouldNestTooDeepIsRefusedWithAMessage)
{
    auto view = makeCanvas(300, 200);
    // A graphic as deep in groups as groups may go.
    GraphicPtr deepest = shape(10, 10);
    // Each pass wraps the result of the last in one more group, so the graphic ends up at the
    // deepest level that initListBounds still accepts.
    for (int level = 0; level < Group::maximumNesting; ++level) {
        auto group = std::make_shared<Group>();
        ASSERT_TRUE(group->initListBounds({ deepest }, deepest->bounds()));
        deepest = group;
    }
    // Alone it is placed as it is; with another it would need one group
    // more.
    QString message;
    // Set up before the call that opens the alert, because that call does not return until the
    // alert is closed. The handler reads the text and then clicks the default button to let it go
    // on.
    test::whenModal([&](QWidget* alert) {
        if (auto* label = alert->findChild<QLabel*>(QStringLiteral("AlertMessage")))
            message = label->text();
        QTest::mouseClick(alert->findChild<QPushButton*>(QStringLiteral("AlertDefaultButton")), Qt::LeftButton);
    });
    view->readNewImageList({ shape(40, 30), deepest });
    EXPECT_EQ(message, QStringLiteral("Groups can be nested at most 64 deep: this group would be deeper."));
    EXPECT_TRUE(view->glist().empty());
    // The refusal comes before anything is changed: the graphic belongs to no group, which is why
    // it can be placed on its own right after.
    EXPECT_EQ(deepest->group(), nullptr);

    view->readNewImageList({ deepest });
    ASSERT_EQ(view->glist().size(), 1u);
    EXPECT_EQ(view->glist()[0], deepest);
}

TEST(Guide, NearnessMovesSizesAndItsArchive)
{
    Guide guide(123.5f, 792, true);
    // 130.5 - 123.5 is exactly 7 and still near; 131 is 7.5 away and is not.
    EXPECT_TRUE(guide.graphicIsNear(Point(130.5f, 0)));
    EXPECT_FALSE(guide.graphicIsNear(Point(131, 0)));
    // Only the coordinate across the guide counts: the vertical guide takes x = 40 and the
    // horizontal one y = 90 from the same point.
    guide.moveGuideTo(Point(40, 90));
    EXPECT_FLOAT_EQ(guide.location(), 40);
    Guide horizontal(10, 612, false);
    horizontal.moveGuideTo(Point(40, 90));
    EXPECT_FLOAT_EQ(horizontal.location(), 90);
    Size page(500, 700);
    horizontal.updateSize(&page);
    EXPECT_FLOAT_EQ(horizontal.length(), 500);

    // "ffc": location, length, orientation.
    Archiver written;
    horizontal.encodeWithCoder(written);
    Archiver expected;
    expected.encodeValuesOfObjCTypes("ffc", 90.0f, 500.0f, char(0));
    // Compares the bytes, so a change in the order or the type of the three values fails here even
    // if reading back would still work.
    EXPECT_EQ(written.archiverData(), expected.archiverData());
    auto back = std::dynamic_pointer_cast<Guide>(
        Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(std::make_shared<Guide>(guide))));
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->location(), 40);
    EXPECT_FLOAT_EQ(back->length(), 792);
    EXPECT_TRUE(back->isVertical());
}

} // namespace
} // namespace moldra
