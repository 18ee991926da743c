// Where a document window and the panels it opens stand on the screen. The
// frames are read in screen coordinates (y up from the bottom left corner of
// the main screen), on a screen whose desktop panels leave a smaller visible
// area: 28 points at the top, 40 at the bottom.
#include "product/document_typhra_fixture.h"

#include "framework/draw_page_layout.h"
#include "platform/matrix.h"
#include "platform/menu_item.h"
#include "platform/modal_driver.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "product/tool_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class WindowPlacementTest : public TyphraDocumentTest {
protected:
    void SetUp() override
    {
        TyphraDocumentTest::SetUp();
        const Rect screen = mainScreenFrame();
        ASSERT_FALSE(isEmptyRect(screen));
        visible = Rect(screen.minX(), screen.minY() + 40, screen.width(), screen.height() - 68);
        setMainScreenVisibleFrameForTests(visible);
        document = newDocument();
        document->window()->makeKeyAndOrderFront();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
        // Once on screen the window manager's title bar is known, and the
        // window is kept below the visible area's top with it.
        document->resetScrollers();
    }

    void TearDown() override
    {
        document.reset();
        setMainScreenVisibleFrameForTests(std::nullopt);
        TyphraDocumentTest::TearDown();
    }

    Window& window() { return *document->window(); }
    // The window's top left corner, where the user sees it stand.
    Point topLeft() { return Point(window().frame().minX(), window().frame().maxY()); }
    // A widget's area in its window's widget.
    static QRect inWindow(const QWidget* widget)
    {
        return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    }
    // The frame of the modal panel on screen.
    static Rect frameOf(const QWidget* panel) { return screenRectFromQt(panel->geometry()); }

    void expectInTheMiddle(const Rect& frame)
    {
        EXPECT_TRUE(containsRect(visible, frame)) << frame.minX() << "," << frame.minY();
        EXPECT_NEAR(frame.midX(), visible.midX(), 1.0f);
        // A little above the middle, never below it.
        EXPECT_GE(frame.midY(), visible.midY() - 1.0f);
        EXPECT_LE(frame.midY(), visible.midY() + visible.height() / 4);
    }

    Rect visible;
    std::shared_ptr<DocumentTyphra> document;
};

TEST_F(WindowPlacementTest, ANewWindowStandsInTheVisibleAreaWithItsControlsWhole)
{
    const Rect frame = window().frame();
    EXPECT_TRUE(containsRect(visible, frame)) << frame.minX() << "," << frame.minY() << " " << frame.width() << "x"
                                              << frame.height();
    EXPECT_LE(frame.maxX(), visible.maxX());

    // The zoom control sits in the horizontal scroller's row, inside the
    // scroll view, as high as the scroller.
    TiledScrollView* scroller = document->scrollView();
    ASSERT_TRUE(scroller->zoomAccessory());
    QWidget* zoom = scroller->zoomAccessory()->view();
    ASSERT_TRUE(zoom && zoom->isVisible());
    const QRect zoomArea(zoom->mapTo(scroller, QPoint(0, 0)), zoom->size());
    EXPECT_TRUE(scroller->rect().contains(zoomArea)) << zoomArea.y() << "+" << zoomArea.height() << " in "
                                                     << scroller->height();
    EXPECT_EQ(zoomArea.height(), TiledScrollView::scrollerWidth());
    EXPECT_EQ(zoomArea.bottom(), scroller->rect().bottom());
    for (QWidget* control : zoom->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(zoom->rect().contains(QRect(control->pos(), control->size())))
            << control->objectName().toStdString();

    // Every tool shows.
    Matrix* tools = document->tools()->tools();
    EXPECT_LE(inWindow(tools).right(), window().widget()->width() - 1);
}

TEST_F(WindowPlacementTest, HidingToolsAndPageLayoutKeepTheTopLeftCornerAndThePanelOpensInTheMiddle)
{
    const Point corner = topLeft();
    MenuItem item(QStringLiteral("Hide Tools"), "showOrHideTools:");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(document->performAction("showOrHideTools:", &item));
        QApplication::processEvents();
        EXPECT_EQ(topLeft(), corner) << "after " << i + 1 << " changes";
    }
    EXPECT_TRUE(document->toolsHidden());
    EXPECT_TRUE(containsRect(visible, window().frame()));

    // Landscape with the real panel.
    Rect panelFrame;
    whenModal([&panelFrame](QWidget* panel) {
        panelFrame = frameOf(panel);
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("LandscapeButton")), Qt::LeftButton);
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    ASSERT_TRUE(document->performAction("changeLayout:", nullptr));
    QApplication::processEvents();
    ASSERT_GT(document->currentPage()->bounds().width(), document->currentPage()->bounds().height());
    expectInTheMiddle(panelFrame);
    EXPECT_EQ(topLeft(), corner);
    EXPECT_TRUE(containsRect(visible, window().frame()));
}

TEST_F(WindowPlacementTest, AtHalfSizeTheToolBarShowsWholeAndTheZoomPanelOpensInTheMiddle)
{
    QComboBox* zoom = document->scrollView()->findChild<QComboBox*>(QStringLiteral("ZoomPopup"));
    ASSERT_TRUE(zoom);
    const int half = zoom->findText(QStringLiteral("50%"));
    ASSERT_GE(half, 0);
    while (zoom->currentIndex() > half)
        QTest::keyClick(zoom, Qt::Key_Up);
    QApplication::processEvents();
    ASSERT_FLOAT_EQ(document->currentPage()->zoom(), 0.5f);

    Matrix* tools = document->tools()->tools();
    EXPECT_GE(window().contentSize().width, ToolBar::width());
    EXPECT_LE(inWindow(tools).right(), window().widget()->width() - 1);
    EXPECT_TRUE(containsRect(visible, window().frame()));

    // Hidden, the tools let the window fit the small page; shown again,
    // they widen it, and the user cannot make it narrower than they are.
    document->showOrHideTools();
    QApplication::processEvents();
    EXPECT_LT(window().contentSize().width, ToolBar::width());
    document->showOrHideTools();
    QApplication::processEvents();
    EXPECT_LE(inWindow(tools).right(), window().widget()->width() - 1);
    window().widget()->windowHandle()->resize(QSize(150, 300));
    QTest::qWait(30);
    EXPECT_GE(window().frame().width(), ToolBar::width());
    EXPECT_LE(inWindow(tools).right(), window().widget()->width() - 1);

    // "Set…", the last item, opens the custom zoom panel.
    Rect panelFrame;
    whenModal([&panelFrame](QWidget* panel) {
        panelFrame = frameOf(panel);
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
    });
    QTest::keyClick(zoom, Qt::Key_End);
    expectInTheMiddle(panelFrame);
    EXPECT_FLOAT_EQ(document->currentPage()->zoom(), 0.5f);
}

} // namespace
} // namespace moldra::test
