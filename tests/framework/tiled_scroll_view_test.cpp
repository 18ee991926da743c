// The tiled scroll view on a real window: its layout with rulers shown and
// hidden, the sizes it asks for, the corner button pressed with real clicks,
// position marks sent up a canvas's responder chain, scrolling in step,
// zoom, the zoom accessory, dragging, and the return button of
// QZETiledScrollView.
#include "framework/tiled_scroll_view.h"
#include "graphics/kn_rect.h"

#include "framework/ruler_fixture.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace moldra {
namespace {

using test::RulerWindow;

int sw() { return TiledScrollView::scrollerWidth(); }

// --- Layout ---------------------------------------------------------------------------

TEST(TiledScrollView, TilesRulersCornerAndContent)
{
    RulerWindow w;
    TiledScrollView& s = *w.scrollView;
    ASSERT_EQ(s.size(), QSize(500, 400));
    EXPECT_FALSE(s.rulersMade());
    EXPECT_EQ(s.contentView()->geometry(), QRect(0, 0, 500 - sw(), 400 - sw()));
    EXPECT_EQ(s.verticalScroller()->geometry(), QRect(500 - sw(), 0, sw(), 400 - sw()));
    EXPECT_EQ(s.horizontalScroller()->geometry(), QRect(0, 400 - sw(), 500 - sw(), sw()));

    s.showHideRulers(nullptr);
    ASSERT_TRUE(s.bothRulersAreVisible());
    EXPECT_TRUE(s.rulersMade());
    EXPECT_TRUE(w.canvas->hasMouseTracking()) << "the canvas follows the mouse while rulers show";
    EXPECT_EQ(s.hClipRuler()->geometry(), QRect(0, 0, 500 - sw(), 19));
    EXPECT_EQ(s.vClipRuler()->geometry(), QRect(0, 19, 19, 400 - sw() - 19));
    EXPECT_EQ(s.contentView()->geometry(), QRect(19, 19, 500 - sw() - 19, 400 - sw() - 19));
    // The horizontal ruler runs on beside the vertical one; the vertical
    // ruler is as tall as the canvas.
    EXPECT_EQ(w.hRuler()->size(), QSize(600 + 19, 19));
    EXPECT_EQ(w.vRuler()->size(), QSize(19, 800));
    EXPECT_TRUE(w.vRuler()->flipped()) << "ruler origin 2";
    EXPECT_FALSE(w.hRuler()->flipped());
    EXPECT_EQ(s.cornerView()->geometry(), QRect(0, 0, 19, 18));
    EXPECT_FALSE(s.cornerView()->isHidden());

    // Asking again for what is shown changes nothing.
    EXPECT_FALSE(s.showRuler(true, true));
    EXPECT_FALSE(s.showRuler(true, false));

    // Only the vertical ruler: the content starts beside it, at the top.
    EXPECT_TRUE(s.showRuler(false, true));
    s.tile();
    EXPECT_TRUE(s.hClipRuler()->isHidden());
    EXPECT_EQ(s.vClipRuler()->geometry(), QRect(0, 0, 19, 400 - sw()));
    EXPECT_EQ(s.contentView()->geometry(), QRect(19, 0, 500 - sw() - 19, 400 - sw()));
    EXPECT_TRUE(s.cornerView()->isHidden());

    // Both hidden: the rulers are kept, out of sight.
    s.showHideRulers(nullptr); // shows the horizontal one again
    ASSERT_TRUE(s.bothRulersAreVisible());
    s.showHideRulers(nullptr);
    EXPECT_FALSE(s.eitherRulerIsVisible());
    EXPECT_FALSE(w.canvas->hasMouseTracking());
    EXPECT_TRUE(s.hClipRuler()->isHidden());
    EXPECT_TRUE(s.vClipRuler()->isHidden());
    EXPECT_TRUE(s.cornerView()->isHidden());
    EXPECT_EQ(s.contentView()->geometry(), QRect(0, 0, 500 - sw(), 400 - sw()));
    EXPECT_NE(w.hRuler(), nullptr);
}

TEST(TiledScrollView, ShowsItsDocumentViewWithoutOwningIt)
{
    QWidget first, second;
    {
        TiledScrollView s(Rect(0, 0, 300, 200));
        s.setDocumentView(&first);
        EXPECT_EQ(first.parentWidget(), s.contentView());
        s.setDocumentView(&second);
        EXPECT_EQ(first.parentWidget(), nullptr);
        EXPECT_TRUE(first.isHidden());
    }
    EXPECT_EQ(second.parentWidget(), nullptr);
}

TEST(TiledScrollView, MakesNoRulersWithoutAClassOrAThickness)
{
    RulerWindow w;
    w.scrollView->setRulerClass(nullptr);
    EXPECT_FALSE(w.scrollView->showRuler(true, true));
    EXPECT_FALSE(w.scrollView->rulersMade());
    w.scrollView->setRulerClass(&RulerView::make);
    w.scrollView->setRulerWidths(0, 0);
    EXPECT_FALSE(w.scrollView->makeRulers());
    // Only a horizontal thickness: no vertical ruler and no corner.
    w.scrollView->setRulerWidths(19, 0);
    EXPECT_TRUE(w.scrollView->showRuler(true, true));
    EXPECT_NE(w.hRuler(), nullptr);
    EXPECT_EQ(w.vRuler(), nullptr);
    EXPECT_EQ(w.scrollView->cornerView(), nullptr);
    EXPECT_FALSE(w.scrollView->showRuler(true, false));
}

TEST(TiledScrollView, FrameSizeGrowsByEachVisibleRuler)
{
    RulerWindow w;
    TiledScrollView& s = *w.scrollView;
    const Size content(500, 400);
    const Size plain = TiledScrollView::scrollFrameSizeForContentSize(content, true, true, 0);
    EXPECT_EQ(plain, Size(500 + sw(), 400 + sw()));
    EXPECT_EQ(TiledScrollView::scrollFrameSizeForContentSize(content, false, false, TiledScrollView::BezelBorder),
        Size(504, 404));
    EXPECT_EQ(s.frameSizeForContentSizeHasHorizontalScrollerHasVerticalScrollerBorderType(content, true, true, 0), plain);

    s.showHideRulers(nullptr);
    EXPECT_EQ(s.frameSizeForContentSizeHasHorizontalScrollerHasVerticalScrollerBorderType(content, true, true, 0),
        Size(plain.width + 19, plain.height + 19));
    s.showHorizontalRuler(false);
    EXPECT_EQ(s.frameSizeForContentSizeHasHorizontalScrollerHasVerticalScrollerBorderType(content, true, true, 0),
        Size(plain.width + 19, plain.height));
}

TEST(TiledScrollView, RefusesARulerOriginAboveThree)
{
    RulerWindow w;
    TiledScrollView& s = *w.scrollView;
    EXPECT_EQ(s.rulerOrigin(), 2);
    s.setRulerOrigin(5);
    EXPECT_EQ(s.rulerOrigin(), 2);
    s.setRulerOrigin(-1);
    EXPECT_EQ(s.rulerOrigin(), 2);
    s.showHideRulers(nullptr);
    s.setRulerOrigin(1);
    EXPECT_TRUE(w.hRuler()->flipped());
    EXPECT_TRUE(w.vRuler()->flipped()) << "nothing flips a ruler back";
    s.setRulerOrigin(0);
    EXPECT_TRUE(w.hRuler()->flipped());
}

TEST(TiledScrollView, ShowingARulerAsksTheDelegateToFitTheWindow)
{
    RulerWindow w;
    w.document.fitTo = Size(420, 330);
    const Rect before = w.window.frame();
    w.scrollView->showVerticalRuler(true);
    EXPECT_EQ(w.document.resizeQuestions, 1);
    EXPECT_EQ(w.window.frame(), Rect(before.origin, Size(420, 330)));
    // Nothing changed: nothing is asked.
    w.scrollView->showVerticalRuler(true);
    EXPECT_EQ(w.document.resizeQuestions, 1);
}

// --- Units and zoom -----------------------------------------------------------------

TEST(TiledScrollView, TheCornerButtonCyclesTheUnits)
{
    RulerWindow w;
    w.scrollView->showHideRulers(nullptr);
    QApplication::processEvents();
    QPushButton* corner = w.scrollView->cornerView();
    ASSERT_NE(corner, nullptr);
    ASSERT_TRUE(corner->isVisible());
    const int expected[] = { 1, 2, 3, 0 };
    for (int units : expected) {
        SCOPED_TRACE(units);
        QTest::mouseClick(corner, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
        EXPECT_EQ(w.canvas->units(), units);
        EXPECT_EQ(w.hRuler()->metric(), units);
        EXPECT_EQ(w.vRuler()->metric(), units);
    }
    EXPECT_EQ(std::count(w.document.performed.begin(), w.document.performed.end(), "updateInspector"), 4);

    // Units the cycle does not know start it again at inches.
    w.canvas->unitCode = 3;
    w.scrollView->cornerViewAction(nullptr);
    EXPECT_EQ(w.canvas->units(), 0);
}

TEST(TiledScrollView, RulersAreMadeInTheCanvasUnitsAndFollowItsZoom)
{
    RulerWindow w(QSize(600, 800), 2.0f);
    w.canvas->unitCode = 1;
    w.scrollView->showHideRulers(nullptr);
    EXPECT_EQ(w.hRuler()->metric(), 1);
    EXPECT_EQ(w.hRuler()->zoom(), 2.0f);

    w.scrollView->synchToZoom(1.0f);
    EXPECT_EQ(w.hRuler()->zoom(), 1.0f);
    EXPECT_EQ(w.vRuler()->zoom(), 1.0f);
    EXPECT_EQ(w.vRuler()->size(), QSize(19, 400));
    // The canvas then takes its new size; the rulers take its length.
    w.canvas->resize(300, 400);
    EXPECT_EQ(w.hRuler()->size(), QSize(300 + 19, 19));
    EXPECT_EQ(w.vRuler()->size(), QSize(19, 400));

    w.scrollView->resizeRulersUnits(1.0f, 3);
    EXPECT_EQ(w.hRuler()->metric(), 3);
    EXPECT_EQ(w.vRuler()->metric(), 3);
}

// A zoom accessory 80 pixels wide that remembers what it was told.
class FakeAccessory : public ZoomAccessoryRole {
public:
    explicit FakeAccessory(TiledScrollView*)
    {
        widget = new QWidget;
        widget->resize(80, 16);
    }
    QWidget* view() const override { return widget; }
    void synchToZoom(float zoom) override { zooms.push_back(zoom); }
    void freeThings() override { ++freed; }

    static std::shared_ptr<ZoomAccessoryRole> newForView(TiledScrollView* scrollView)
    {
        last = std::make_shared<FakeAccessory>(scrollView);
        return last;
    }

    QPointer<QWidget> widget;
    std::vector<float> zooms;
    int freed = 0;
    static inline std::shared_ptr<FakeAccessory> last;
};

TEST(TiledScrollView, TheZoomAccessorySitsAtTheEndOfTheHorizontalScroller)
{
    std::shared_ptr<FakeAccessory> accessory;
    {
        RulerWindow w;
        w.scrollView->addZoomAccessoryOfClass(&FakeAccessory::newForView);
        accessory = FakeAccessory::last;
        ASSERT_EQ(w.scrollView->zoomAccessory(), accessory.get());
        EXPECT_EQ(accessory->widget->parentWidget(), w.scrollView);
        const QRect scroller = w.scrollView->horizontalScroller()->geometry();
        EXPECT_EQ(scroller, QRect(0, 400 - sw(), 500 - sw() - 80, sw()));
        EXPECT_EQ(accessory->widget->geometry(), QRect(scroller.right() + 1, scroller.top(), 80, 16));

        w.scrollView->synchToZoom(2.0f);
        w.scrollView->synchPopupToZoom(0.5f);
        w.scrollView->synchRulers(3.0f);
        EXPECT_EQ(accessory->zooms, (std::vector<float> { 2.0f, 0.5f }));
        // Without the framework's own accessory class nothing is added.
        TiledScrollView::setStandardZoomAccessoryClass(nullptr);
        w.scrollView->addZoomAccessory();
        EXPECT_EQ(w.scrollView->zoomAccessory(), accessory.get());
    }
    EXPECT_EQ(accessory->freed, 1);
    EXPECT_TRUE(accessory->widget.isNull()) << "the view went with the scroll view";
    FakeAccessory::last.reset();
}

// --- Position marks and scrolling ------------------------------------------------------

TEST(TiledScrollView, UpdateRulersComesUpTheCanvasResponderChain)
{
    RulerWindow w;
    // No ruler shown: nothing happens either way.
    auto mark = KNRect::rect(Rect(10, 20, 30, 40));
    EXPECT_TRUE(w.canvas->tryToPerform("updateRulers:", mark.get()));
    EXPECT_TRUE(w.canvas->tryToPerform("updateRulers:", nullptr));

    w.scrollView->showHideRulers(nullptr);
    EXPECT_TRUE(w.canvas->tryToPerform("updateRulers:", mark.get()));
    // The horizontal ruler marks left, right and middle after startX; the
    // vertical one bottom, top and middle, a pixel lower.
    EXPECT_EQ(w.hRuler()->highlights(),
        (std::vector<Rect> { Rect(29, 0, 1, 19), Rect(59, 0, 1, 19), Rect(44, 0, 1, 19) }));
    EXPECT_EQ(w.vRuler()->highlights(),
        (std::vector<Rect> { Rect(0, 19, 19, 1), Rect(0, 59, 19, 1), Rect(0, 39, 19, 1) }));

    EXPECT_TRUE(w.canvas->tryToPerform("updateRulers:", nullptr));
    EXPECT_FALSE(w.hRuler()->notHidden());
    EXPECT_TRUE(w.hRuler()->highlights().empty());
    EXPECT_TRUE(w.vRuler()->highlights().empty());
}

TEST(TiledScrollView, RulersScrollInStepWithTheDocument)
{
    RulerWindow w;
    TiledScrollView& s = *w.scrollView;
    s.showHideRulers(nullptr);
    const QSize clip = s.contentView()->size();
    EXPECT_EQ(s.horizontalScroller()->maximum(), 600 - clip.width());
    EXPECT_EQ(s.verticalScroller()->maximum(), 800 - clip.height());

    s.horizontalScroller()->setValue(40);
    s.verticalScroller()->setValue(100);
    EXPECT_EQ(s.contentView()->boundsOrigin(), QPoint(40, 100));
    EXPECT_EQ(w.canvas->pos(), QPoint(-40, -100));
    EXPECT_EQ(s.hClipRuler()->boundsOrigin(), QPoint(40, 0));
    EXPECT_EQ(s.vClipRuler()->boundsOrigin(), QPoint(0, 100));
    // Document x and ruler scale line up on screen.
    EXPECT_EQ(w.canvas->mapTo(&s, QPoint(100, 0)).x(), w.hRuler()->mapTo(&s, QPoint(100 + 19, 0)).x());
    EXPECT_EQ(w.canvas->mapTo(&s, QPoint(0, 300)).y(), w.vRuler()->mapTo(&s, QPoint(0, 300)).y());

    // Scrolling through the clip view keeps the scrollers in step; a point
    // beyond the end is held at the end.
    s.contentView()->scrollToPoint(QPoint(5000, 7));
    EXPECT_EQ(s.contentView()->boundsOrigin(), QPoint(600 - clip.width(), 7));
    EXPECT_EQ(s.horizontalScroller()->value(), 600 - clip.width());
    EXPECT_EQ(s.verticalScroller()->value(), 7);
    EXPECT_EQ(s.hClipRuler()->boundsOrigin().x(), 600 - clip.width());

    // A ruler shown again lines up with where the document is now.
    s.showHideRulers(nullptr);
    s.verticalScroller()->setValue(50);
    s.showHideRulers(nullptr);
    EXPECT_EQ(s.vClipRuler()->boundsOrigin(), QPoint(0, 50));

    // A document that shrinks leaves no room beyond its end.
    w.canvas->resize(200, 200);
    EXPECT_EQ(s.contentView()->boundsOrigin(), QPoint(0, 0));
    EXPECT_EQ(s.verticalScroller()->maximum(), 0);
}

// --- Dragging ----------------------------------------------------------------------------

// Sends a drag step to the widget as Qt delivers it; answers whether it was
// accepted and with which action.
template <class E>
std::pair<bool, Qt::DropAction> sendDrag(QWidget* widget, QMimeData* data)
{
    E event(QPoint(50, 50), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    event.ignore();
    QApplication::sendEvent(widget, &event);
    return { event.isAccepted(), event.dropAction() };
}
std::pair<bool, Qt::DropAction> enter(QWidget* w, QMimeData* d) { return sendDrag<QDragEnterEvent>(w, d); }
std::pair<bool, Qt::DropAction> update(QWidget* w, QMimeData* d) { return sendDrag<QDragMoveEvent>(w, d); }
// A drop comes after an entry (Qt delivers it to the widget that took the
// drag); a drag refused at the entry is never dropped.
std::pair<bool, Qt::DropAction> drop(QWidget* w, QMimeData* d)
{
    if (!enter(w, d).first)
        return { false, Qt::IgnoreAction };
    return sendDrag<QDropEvent>(w, d);
}

// A document view that takes dragged data.
class DropCanvas : public QWidget, public Object, public DraggingDestinationRole {
public:
    unsigned draggingEntered(const QDropEvent&) override { return entered; }
    unsigned draggingUpdated(const QDropEvent&) override { return 2; }
    bool prepareForDragOperation(const QDropEvent&) override { return true; }
    bool performDragOperation(const QDropEvent& info) override
    {
        dropped = info.mimeData()->data(TiledScrollView::mimeTypeForPasteboardType("Colors"));
        return true;
    }
    unsigned entered = 1;
    QByteArray dropped;
};

TEST(TiledScrollView, ForwardsDragsOfItsTypeToTheDocumentView)
{
    DropCanvas canvasOwner;
    DropCanvas* canvas = &canvasOwner;
    TiledScrollView s(Rect(0, 0, 300, 200));
    canvas->resize(400, 400);
    s.setDocumentView(canvas);
    QMimeData colors, other;
    colors.setData(TiledScrollView::mimeTypeForPasteboardType("Colors"), "red");
    other.setData(TiledScrollView::mimeTypeForPasteboardType("Files"), "x");

    // Not registered: nothing is taken.
    EXPECT_FALSE(enter(&s, &colors).first);
    s.registerForType("Colors");
    EXPECT_TRUE(s.acceptDrops());
    EXPECT_EQ(s.registeredTypes(), QStringList { "Colors" });
    EXPECT_EQ(enter(&s, &colors), std::make_pair(true, Qt::CopyAction));
    EXPECT_EQ(update(&s, &colors), std::make_pair(true, Qt::LinkAction));
    EXPECT_FALSE(enter(&s, &other).first);
    EXPECT_TRUE(drop(&s, &colors).first);
    EXPECT_EQ(canvas->dropped, QByteArray("red"));
    // The document view refuses: so does the scroll view.
    canvas->entered = 0;
    EXPECT_FALSE(enter(&s, &colors).first);

    // A document view that takes no drags: none.
    QWidget nothing;
    TiledScrollView plain(Rect(0, 0, 300, 200));
    plain.setDocumentView(&nothing);
    plain.registerForType("Colors");
    EXPECT_FALSE(enter(&plain, &colors).first);
    EXPECT_FALSE(drop(&plain, &colors).first);
}

// The pattern palette and its matrix view.
class FakePalette : public Object, public PatternPaletteRole {
public:
    QString pasteboardType() const override { return AcceptingScrollView::NEW_PATTERN_DRAG_PBTYPE; }
    void addPatternImage(std::shared_ptr<Object> pattern, const QImage& image) override
    {
        added.emplace_back(std::move(pattern), image);
    }
    std::vector<std::pair<std::shared_ptr<Object>, QImage>> added;
};
class PaletteMatrix : public QWidget, public Object, public ViewDelegateRole {
public:
    Object* delegate() const override { return palette; }
    FakePalette* palette = nullptr;
};

TEST(AcceptingScrollView, TakesPatternsDroppedOnThePalette)
{
    FakePalette palette;
    PaletteMatrix matrixOwner;
    PaletteMatrix* matrix = &matrixOwner;
    AcceptingScrollView s(Rect(0, 0, 200, 200));
    matrix->palette = &palette;
    matrix->resize(200, 400);
    s.setDocumentView(matrix);
    EXPECT_EQ(s.registeredTypes(), QStringList { AcceptingScrollView::NEW_PATTERN_DRAG_PBTYPE });
    EXPECT_EQ(TiledScrollView::mimeTypeForPasteboardType(AcceptingScrollView::NEW_PATTERN_DRAG_PBTYPE),
        QStringLiteral("application/x-moldra-kestrin-pattern-drag-and-drop-type"));

    QMimeData pattern, text;
    pattern.setData(TiledScrollView::mimeTypeForPasteboardType(AcceptingScrollView::NEW_PATTERN_DRAG_PBTYPE), "P1");
    QImage dragged(4, 4, QImage::Format_ARGB32);
    dragged.fill(Qt::green);
    pattern.setImageData(dragged);
    text.setText("hello");
    EXPECT_EQ(enter(&s, &pattern), std::make_pair(true, Qt::CopyAction));
    EXPECT_EQ(update(&s, &pattern), std::make_pair(true, Qt::CopyAction));
    EXPECT_FALSE(enter(&s, &text).first);

    // Data that holds no readable pattern is refused and nothing is added,
    // also while no reader is installed.
    EXPECT_FALSE(drop(&s, &pattern).first);
    AcceptingScrollView::setPatternReader([](const QMimeData& data) -> std::shared_ptr<Object> {
        const QByteArray bytes = data.data(
            TiledScrollView::mimeTypeForPasteboardType(AcceptingScrollView::NEW_PATTERN_DRAG_PBTYPE));
        return bytes == "P1" ? std::make_shared<Object>() : nullptr;
    });
    QMimeData damaged;
    damaged.setData(TiledScrollView::mimeTypeForPasteboardType(AcceptingScrollView::NEW_PATTERN_DRAG_PBTYPE), "??");
    EXPECT_FALSE(drop(&s, &damaged).first);
    EXPECT_TRUE(palette.added.empty());

    EXPECT_TRUE(drop(&s, &pattern).first);
    ASSERT_EQ(palette.added.size(), 1u);
    EXPECT_NE(palette.added[0].first, nullptr);
    EXPECT_EQ(palette.added[0].second.pixel(1, 1), QColor(Qt::green).rgba());
    AcceptingScrollView::setPatternReader(nullptr);
}

// --- The return button ----------------------------------------------------------------

TEST(QZETiledScrollView, TheReturnButtonTakesTheTopOfTheVerticalScroller)
{
    QZETiledScrollView s(Rect(0, 0, 300, 200));
    const QRect scroller = s.verticalScroller()->geometry();
    EXPECT_FALSE(s.buttonIsVisible());
    s.addButton();
    ASSERT_TRUE(s.buttonIsVisible());
    ASSERT_NE(s.theQZEButton(), nullptr);
    EXPECT_EQ(s.theQZEButton()->geometry(), QRect(scroller.left() + 1, scroller.top(), 16, 16));
    EXPECT_EQ(s.verticalScroller()->geometry(), scroller.adjusted(0, 16, 0, 0));
    Pilvo_ScrollViewButton* made = s.theQZEButton();
    s.removeButton();
    EXPECT_TRUE(made->isHidden());
    EXPECT_EQ(s.verticalScroller()->geometry(), scroller);
    s.addButton();
    EXPECT_EQ(s.theQZEButton(), made) << "made once";
}

TEST(QZETiledScrollView, TheReturnButtonSavesOrReturnsAndCloses)
{
    RulerWindow w;
    auto* s = new QZETiledScrollView(Rect(0, 0, 500, 400));
    w.window.setContentView(s);
    s->addButton();
    QApplication::processEvents();
    Pilvo_ScrollViewButton* button = s->theQZEButton();

    // Changes are saved; the save worked, so the window closes.
    w.window.setDocumentEdited(true);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_EQ(w.document.performed, std::vector<std::string> { "save:" });
    EXPECT_FALSE(w.window.isVisible());

    // A save that leaves the changes keeps the window.
    w.window.orderFront();
    w.window.setDocumentEdited(true);
    w.document.saveClearsEdits = false;
    w.document.performed.clear();
    button->selected(nullptr);
    EXPECT_EQ(w.document.performed, std::vector<std::string> { "save:" });
    EXPECT_TRUE(w.window.isVisible());

    // Unchanged: back to the client's document; Alternate keeps the window.
    w.window.setDocumentEdited(false);
    w.document.performed.clear();
    QTest::mouseClick(button, Qt::LeftButton, Qt::AltModifier, QPoint(8, 8));
    EXPECT_EQ(w.document.performed, std::vector<std::string> { "orderClientDocumentFront:" });
    EXPECT_TRUE(w.window.isVisible());
}

} // namespace
} // namespace moldra
