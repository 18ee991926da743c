// The page canvas in a document window's tiled scroll view: the zoom pop-up
// beside the horizontal scroller zooms it, and every zoom it takes comes back
// to the pop-up, is inserted in order and remembered in "ExtraZooms".

#include "canvas_fixture.h"

#include "framework/app_roles.h"
#include "framework/tiled_scroll_view.h"
#include "framework/zoom_scroller_accessory.h"

#include "platform/user_defaults.h"
#include "platform/window.h"

#include "tests/support/popup_choice.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QToolButton>

namespace moldra::test {
namespace {

// The document as the accessory sees it: the window's delegate, whose view
// is the canvas.
class ZoomDocument : public Responder, public DocumentRole {
public:
    Object* view() const override { return canvas; }
    bool isSameAs(const QString&) const override { return false; }
    QString directory() const override { return {}; }
    Object* canvas = nullptr;
};

class ZoomPopupTest : public CanvasTest { };

TEST_F(ZoomPopupTest, ThePopUpZoomsTheCanvasAndTheCanvasZoomComesBackToIt)
{
    auto canvas = makeCanvas(300, 200);
    ZoomDocument document;
    document.canvas = canvas.get();
    Window window(Rect(80, 80, 400, 300), TitledWindowMask | ResizableWindowMask);
    auto* scrollView = new TiledScrollView(Rect(0, 0, 400, 300));
    scrollView->setDocumentView(canvas.get());
    scrollView->addZoomAccessoryOfClass(&ZoomScrollerAccessory::newForScrollView);
    auto* accessory = dynamic_cast<ZoomScrollerAccessory*>(scrollView->zoomAccessory());
    ASSERT_NE(accessory, nullptr);
    window.setContentView(scrollView);
    window.setDelegate(&document);
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));

    // "200%" chosen with the mouse.
    QComboBox* popup = accessory->zoomPopup();
    test::clickPopUpItem(popup, QStringLiteral("200%"));
    EXPECT_EQ(canvas->zoom(), 2.0f);
    EXPECT_EQ(canvas->QWidget::width(), 600);
    EXPECT_EQ(popup->currentText(), "200%");

    // The zoom-out button steps down the list.
    QTest::mouseClick(accessory->accessoryView()->findChild<QToolButton*>(QStringLiteral("ZoomOutButton")),
        Qt::LeftButton);
    EXPECT_EQ(canvas->zoom(), 1.0f);

    // A zoom the canvas takes by itself shows, joins the list in order and
    // is remembered.
    canvas->setZoom(0.333f);
    EXPECT_EQ(popup->currentText(), "33%");
    EXPECT_EQ(popup->itemText(popup->currentIndex() + 1), "50%");
    EXPECT_EQ(UserDefaults::standard().objectForKey(ZoomScrollerAccessory::extraZoomsKey()),
        QVariant(QStringList { "33" }));

    window.setDelegate(nullptr);
    scrollView->setDocumentView(nullptr);
}

} // namespace
} // namespace moldra::test
