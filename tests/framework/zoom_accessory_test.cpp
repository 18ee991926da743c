// The zoom control of a document window: the pop-up zooms the canvas, zooms
// join the list in order and are remembered in "ExtraZooms", the custom zoom
// panel runs modally, and Command + "Set…" forgets. Real widgets and real
// events; the canvas, its document and the scroll view are small stand-ins.
#include "framework/app_kestrin.h"
#include "framework/app_roles.h"
#include "framework/zoom_scroller_accessory.h"
#include "platform/modal_session.h"
#include "platform/panel.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "tests/framework/ruler_fixture.h"
#include "tests/platform/modal_driver.h"

#include "support/popup_choice.h"
#include "support/private_defaults.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace moldra {
namespace {

// The canvas: it takes a zoom and, as the real one does through its scroll
// view, shows it in the zoom control.
class ZoomTestCanvas : public Responder, public CanvasRole, public ZoomTargetRole {
public:
    float zoom() const override { return zoom_; }
    bool okToDeletePatternNamed(const QString&) override { return true; }
    void setZoom(float zoom) override
    {
        zoom_ = zoom;
        zooms.push_back(zoom);
        if (accessory)
            accessory->synchToZoom(zoom);
    }
    Window* window() const override { return shownIn; }

    float zoom_ = 1.0f;
    std::vector<float> zooms;
    ZoomScrollerAccessory* accessory = nullptr;
    Window* shownIn = nullptr;
};

class ZoomTestDocument : public Responder, public DocumentRole {
public:
    Object* view() const override { return canvas; }
    bool isSameAs(const QString&) const override { return false; }
    QString directory() const override { return {}; }
    Object* canvas = nullptr;
};

// The scroll view: a view of the window.
class ZoomTestScrollView : public Responder {
public:
    Window* window() const override { return shownIn; }
    Window* shownIn = nullptr;
};

// A document window whose content holds the zoom control.
struct ZoomWindow {
    ZoomWindow()
        : window(Rect(80, 80, 400, 120), TitledWindowMask | ResizableWindowMask)
    {
        canvas.shownIn = &window;
        scrollView.shownIn = &window;
        document.canvas = &canvas;
        window.setDelegate(&document);
        accessory = ZoomScrollerAccessory::newForView(&scrollView);
        canvas.accessory = accessory.get();
        auto* content = new QWidget;
        auto* layout = new QHBoxLayout(content);
        layout->addStretch();
        layout->addWidget(accessory->accessoryView());
        window.setContentView(content);
        window.makeKeyAndOrderFront();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
    }
    ~ZoomWindow() { canvas.accessory = nullptr; }

    QComboBox* popup() const { return accessory->zoomPopup(); }
    QStringList titles() const
    {
        QStringList list;
        for (int i = 0; i < popup()->count(); ++i)
            list << popup()->itemText(i);
        return list;
    }
    QToolButton* button(const char* name) const
    {
        return accessory->accessoryView()->findChild<QToolButton*>(QString::fromLatin1(name));
    }

    // Opens the pop-up with the mouse and clicks the item.
    void choose(const QString& title, Qt::KeyboardModifiers modifiers = {})
    {
        test::clickPopUpItem(popup(), title, modifiers);
    }

    ZoomTestCanvas canvas;
    ZoomTestDocument document;
    ZoomTestScrollView scrollView;
    Window window;
    std::shared_ptr<ZoomScrollerAccessory> accessory;
};

// Types into the custom zoom panel once it runs, then presses a button
// ("OKButton", "CancelButton") or Return; records what the field showed.
struct PanelAnswer {
    QString shown, selected;
    bool ran = false;
};

std::shared_ptr<PanelAnswer> answerPanel(const QString& text, const char* press)
{
    auto answer = std::make_shared<PanelAnswer>();
    test::whenModal([answer, text, press](QWidget* modal) {
        answer->ran = modal->objectName() == QLatin1String("ZoomScrollerCustom");
        auto* field = modal->findChild<QLineEdit*>(QStringLiteral("ScaleField"));
        if (!field) {
            abortModal();
            return;
        }
        answer->shown = field->text();
        answer->selected = field->selectedText();
        if (!text.isNull())
            QTest::keyClicks(field, text);
        if (QLatin1String(press) == QLatin1String("Return"))
            QTest::keyClick(field, Qt::Key_Return);
        else
            QTest::mouseClick(modal->findChild<QPushButton*>(QString::fromLatin1(press)), Qt::LeftButton);
    });
    return answer;
}

class ZoomAccessoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaults.setUp(test::PrivateDefaults::Table::Framework);
        previous = Application::shared();
        Application::setShared(nullptr);
        app = std::make_unique<AppKestrin>();
    }
    void TearDown() override
    {
        app.reset();
        Application::setShared(previous);
        defaults.tearDown();
    }

    QString storage() const { return temp.filePath(QStringLiteral("defaults.ini")); }
    static void remember(const QStringList& zooms)
    {
        UserDefaults::standard().setObject(ZoomScrollerAccessory::extraZoomsKey(), zooms);
    }
    static QVariant remembered() { return UserDefaults::standard().objectForKey(ZoomScrollerAccessory::extraZoomsKey()); }
    // What another process would read from the file.
    QVariant storedOnDisk() const
    {
        UserDefaults other(storage());
        return other.objectForKey(ZoomScrollerAccessory::extraZoomsKey());
    }

    test::PrivateDefaults defaults;
    QTemporaryDir& temp = defaults.dir;
    Application* previous = nullptr;
    std::unique_ptr<AppKestrin> app;
};

const QStringList standardList { "25%", "50%", "75%", "100%", "200%", "400%", "800%", "Set\u2026" };

TEST_F(ZoomAccessoryTest, ANewWindowShowsTheStandardZoomsAndTheRememberedOnesInOrderAt100)
{
    {
        ZoomWindow plain;
        EXPECT_EQ(plain.titles(), standardList);
        EXPECT_EQ(plain.popup()->currentText(), "100%");
    }
    // Hand-edited entries that are no sensible percentage stay out.
    remember({ "150", "33", "abc", "0", "-20", "150", "1000000", "12.7" });
    ZoomWindow w;
    EXPECT_EQ(w.titles(),
        QStringList({ "12%", "25%", "33%", "50%", "75%", "100%", "150%", "200%", "400%", "800%", "Set\u2026" }));
    EXPECT_EQ(w.popup()->currentText(), "100%");
    EXPECT_TRUE(w.canvas.zooms.empty());
}

TEST_F(ZoomAccessoryTest, ChoosingAnItemWithTheMouseZoomsTheCanvasAndGivesItTheKeyboard)
{
    ZoomWindow w;
    w.choose(QStringLiteral("200%"));
    ASSERT_EQ(w.canvas.zooms, std::vector<float> { 2.0f });
    EXPECT_EQ(w.popup()->currentText(), "200%");
    EXPECT_EQ(w.window.firstResponder(), &w.canvas);
    // A standard zoom is not remembered.
    EXPECT_EQ(remembered(), QVariant(QStringLiteral("")));

    w.choose(QStringLiteral("25%"));
    EXPECT_EQ(w.canvas.zooms.back(), 0.25f);
}

TEST_F(ZoomAccessoryTest, ZoomButtonsStepThroughTheListAndOpenThePanelPastEitherEnd)
{
    ZoomWindow w;
    QTest::mouseClick(w.button("ZoomInButton"), Qt::LeftButton);
    EXPECT_EQ(w.canvas.zooms, std::vector<float> { 2.0f });
    QTest::mouseClick(w.button("ZoomOutButton"), Qt::LeftButton);
    QTest::mouseClick(w.button("ZoomOutButton"), Qt::LeftButton);
    EXPECT_EQ(w.canvas.zooms, (std::vector<float> { 2.0f, 1.0f, 0.75f }));

    // Past the largest zoom and before the first: the panel, here cancelled.
    for (const char* button : { "ZoomInButton", "ZoomOutButton" }) {
        w.popup()->setCurrentIndex(std::string(button) == "ZoomInButton" ? w.popup()->count() - 2 : 0);
        const size_t before = w.canvas.zooms.size();
        auto answer = answerPanel({}, "CancelButton");
        QTest::mouseClick(w.button(button), Qt::LeftButton);
        EXPECT_TRUE(answer->ran) << button;
        EXPECT_EQ(w.canvas.zooms.size(), before) << button;
        EXPECT_EQ(w.popup()->currentText(), "75%") << button;
    }
}

TEST_F(ZoomAccessoryTest, EveryZoomTheCanvasTakesIsInsertedInOrderAndRememberedOnce)
{
    ZoomWindow w;
    for (int i = 0; i < 3; ++i)
        w.canvas.setZoom(0.333f);
    EXPECT_EQ(w.popup()->currentText(), "33%");
    EXPECT_EQ(w.popup()->itemText(1), "33%");
    EXPECT_EQ(remembered(), QVariant(QStringList { "33" }));
    EXPECT_EQ(storedOnDisk(), QVariant(QStringList { "33" }));

    // Larger than everything: just before "Set…".
    w.canvas.setZoom(12.5f);
    EXPECT_EQ(w.popup()->itemText(w.popup()->count() - 2), "1250%");
    EXPECT_EQ(w.popup()->itemText(w.popup()->count() - 1), "Set\u2026");
    // Float rounding does not turn 53 % into 52 %.
    w.canvas.setZoom(53 / 100.0f);
    EXPECT_EQ(w.popup()->currentText(), "53%");
    EXPECT_EQ(storedOnDisk(), QVariant(QStringList({ "33", "1250", "53" })));

    // A new window brings them back.
    ZoomWindow next;
    EXPECT_EQ(next.titles(),
        QStringList({ "25%", "33%", "50%", "53%", "75%", "100%", "200%", "400%", "800%", "1250%", "Set\u2026" }));
}

TEST_F(ZoomAccessoryTest, TheCustomPanelShowsTheZoomSelectedAndOKAppliesTheTypedOne)
{
    ZoomWindow w;
    w.canvas.setZoom(2.0f);
    w.canvas.zooms.clear();
    auto answer = answerPanel(QStringLiteral("150"), "OKButton");
    w.choose(QStringLiteral("Set\u2026"));
    ASSERT_TRUE(answer->ran);
    EXPECT_EQ(answer->shown, "200");
    EXPECT_EQ(answer->selected, "200");
    EXPECT_EQ(w.canvas.zooms, std::vector<float> { 1.5f });
    EXPECT_EQ(w.popup()->currentText(), "150%");
    EXPECT_EQ(w.popup()->itemText(4), "150%");
    EXPECT_EQ(remembered(), QVariant(QStringList { "150" }));
    EXPECT_FALSE(w.accessory->customPanel()->isVisible());
    EXPECT_EQ(w.window.firstResponder(), &w.canvas);

    // Return in the field is OK too.
    answer = answerPanel(QStringLiteral("37.5"), "Return");
    w.choose(QStringLiteral("Set\u2026"));
    EXPECT_EQ(answer->shown, "150");
    EXPECT_EQ(w.canvas.zooms.back(), 0.37f);
    EXPECT_EQ(w.popup()->currentText(), "37%");
    EXPECT_EQ(modalWindow(), nullptr);
}

TEST_F(ZoomAccessoryTest, CancelOrAValueThatIsNoZoomChangesNothingAndShowsTheCurrentZoom)
{
    struct Case {
        const char* typed;
        const char* press;
    };
    const Case cases[] = {
        { "300", "CancelButton" },
        { "abc", "OKButton" },
        { "abc", "Return" },
        { "0", "OKButton" },
        { "-50", "OKButton" },
        { "1e9", "OKButton" },
    };
    ZoomWindow w;
    w.choose(QStringLiteral("200%"));
    w.canvas.zooms.clear();
    for (const Case& c : cases) {
        auto answer = answerPanel(QString::fromLatin1(c.typed), c.press);
        w.choose(QStringLiteral("Set\u2026"));
        EXPECT_TRUE(answer->ran) << c.typed;
        EXPECT_TRUE(w.canvas.zooms.empty()) << c.typed;
        EXPECT_EQ(w.popup()->currentText(), "200%") << c.typed;
        EXPECT_EQ(w.titles(), standardList) << c.typed;
        EXPECT_EQ(remembered(), QVariant(QStringLiteral(""))) << c.typed;
    }
}

TEST_F(ZoomAccessoryTest, WithoutA75ItemCustomZoomsBelow100Become100)
{
    ZoomWindow w;
    w.accessory->removeSeventyFive();
    EXPECT_EQ(w.popup()->findText(QStringLiteral("75%")), -1);
    w.choose(QStringLiteral("200%"));
    auto answer = answerPanel(QStringLiteral("40"), "OKButton");
    w.choose(QStringLiteral("Set\u2026"));
    EXPECT_EQ(w.canvas.zooms.back(), 1.0f);
    EXPECT_EQ(w.popup()->currentText(), "100%");
}

TEST_F(ZoomAccessoryTest, CommandSetForgetsTheRememberedZoomsWithoutThePanel)
{
    remember({ "150", "33" });
    ZoomWindow w;
    w.choose(QStringLiteral("200%"));
    // The canvas is this window's and the window is main: its zoom is the
    // application's.
    ASSERT_EQ(app->mainWindow(), &w.window);

    bool panelRan = false;
    test::whenModal([&](QWidget*) { panelRan = true; abortModal(); }, 600);
    w.choose(QStringLiteral("Set\u2026"), Qt::ControlModifier);
    QTest::qWait(700);
    EXPECT_FALSE(panelRan);
    EXPECT_EQ(remembered(), QVariant(QStringLiteral("")));
    // This pop-up keeps its items and shows the current zoom.
    EXPECT_EQ(w.popup()->currentText(), "200%");
    EXPECT_NE(w.popup()->findText(QStringLiteral("150%")), -1);

    ZoomWindow next;
    EXPECT_EQ(next.titles(), standardList);
}

TEST_F(ZoomAccessoryTest, AnAccessoryOfAnotherClassOrWithoutWindowAsksNobody)
{
    EXPECT_EQ(ZoomScrollerAccessory::newForView(nullptr, Object::staticClassInfo()), nullptr);
    // No scroll view, no window: the list works, zooming reaches nobody.
    auto lonely = ZoomScrollerAccessory::newForView(nullptr);
    ASSERT_TRUE(lonely);
    lonely->synchToZoom(3.0f);
    EXPECT_EQ(lonely->zoomPopup()->currentText(), "300%");
    lonely->setZoom();
    lonely->makeGraphicViewFirstResponder();
    // A zoom below 1 % has no item.
    lonely->synchToZoom(0.001f);
    EXPECT_EQ(lonely->zoomPopup()->currentIndex(), -1);
    EXPECT_EQ(lonely->zoomPopup()->findText(QStringLiteral("0%")), -1);
}

// --- In a document window's tiled scroll view ------------------------------------------

// The canvas as the scroll view holds it: its zoom goes to its scroll view,
// which shows it on the rulers and in the zoom control.
class ScrolledZoomCanvas : public test::FakeCanvas, public ZoomTargetRole {
public:
    using FakeCanvas::FakeCanvas;
    void setZoom(float zoom) override
    {
        zoomFactor = zoom;
        zooms.push_back(zoom);
        if (auto* scrollView = dynamic_cast<TiledScrollView*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
            scrollView->synchToZoom(zoom);
    }
    std::vector<float> zooms;
};

TEST_F(ZoomAccessoryTest, TheScrollViewOfADocumentWindowZoomsItsCanvasFromThePopUp)
{
    remember({ "150" });
    std::shared_ptr<ZoomScrollerAccessory> kept;
    {
        test::RulerWindow w;
        auto canvas = std::make_unique<ScrolledZoomCanvas>(QSize(600, 800));
        w.document.canvas = canvas.get();
        w.scrollView->setDocumentView(canvas.get());
        auto* zooming = canvas.get();
        w.canvas = zooming;
        w.ownCanvas = std::move(canvas);
        w.scrollView->showHorizontalRuler(true);

        // The scroll view's standard accessory is this class.
        TiledScrollView::setStandardZoomAccessoryClass(&ZoomScrollerAccessory::newForScrollView);
        w.scrollView->addZoomAccessory();
        auto* accessory = dynamic_cast<ZoomScrollerAccessory*>(w.scrollView->zoomAccessory());
        ASSERT_NE(accessory, nullptr);
        EXPECT_EQ(accessory->scrollView(), w.scrollView);
        QComboBox* popup = accessory->zoomPopup();
        EXPECT_EQ(accessory->accessoryView()->parentWidget(), w.scrollView);
        EXPECT_EQ(popup->currentText(), "100%");
        EXPECT_NE(popup->findText(QStringLiteral("150%")), -1);
        w.window.makeKeyAndOrderFront();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.widget()));

        // The pop-up chosen with the mouse: the canvas zooms and the ruler
        // follows.
        test::clickPopUpItem(popup, QStringLiteral("150%"));
        EXPECT_EQ(zooming->zooms, std::vector<float> { 1.5f });
        EXPECT_EQ(popup->currentText(), "150%");
        EXPECT_FLOAT_EQ(w.hRuler()->zoom(), 1.5f);
        EXPECT_EQ(w.window.firstResponder(), zooming);

        // The zoom-in button beside it, then a zoom the canvas takes by
        // itself (the zoom tool): shown, inserted and remembered.
        QTest::mouseClick(accessory->accessoryView()->findChild<QToolButton*>(QStringLiteral("ZoomInButton")),
            Qt::LeftButton);
        EXPECT_EQ(zooming->zooms.back(), 2.0f);
        zooming->setZoom(0.333f);
        EXPECT_EQ(popup->currentText(), "33%");
        EXPECT_EQ(remembered(), QVariant(QStringList({ "150", "33" })));

        kept = std::dynamic_pointer_cast<ZoomScrollerAccessory>(accessory->shared_from_this());
        ASSERT_TRUE(kept);
    }
    // The window and its scroll view are gone; the accessory is asked
    // nothing of them, and its controls went with them.
    EXPECT_EQ(kept->scrollView(), nullptr);
    EXPECT_EQ(kept->zoomPopup(), nullptr);
    kept->synchToZoom(3.0f);
    kept->zoomIn(nullptr);
    kept->zoomOut(nullptr);
    kept->setZoom();
    kept->makeGraphicViewFirstResponder();
    EXPECT_EQ(modalWindow(), nullptr);
}

TEST(ZoomAccessoryNumbers, LeadingNumbersAndWholePercentages)
{
    EXPECT_EQ(ZoomScrollerAccessory::leadingNumber(QStringLiteral("75%")), 75.0);
    EXPECT_EQ(ZoomScrollerAccessory::leadingNumber(QStringLiteral(" 12.5 %")), 12.5);
    EXPECT_EQ(ZoomScrollerAccessory::leadingNumber(QStringLiteral(".5")), 0.5);
    EXPECT_EQ(ZoomScrollerAccessory::leadingNumber(QStringLiteral("Set\u2026")), std::nullopt);
    EXPECT_EQ(ZoomScrollerAccessory::leadingNumber(QStringLiteral("1e999")), std::nullopt);
    EXPECT_EQ(ZoomScrollerAccessory::leadingNumber(QString()), std::nullopt);

    for (int percent = 1; percent <= ZoomScrollerAccessory::MaximumZoomPercent; ++percent)
        ASSERT_EQ(ZoomScrollerAccessory::wholePercentOfZoom(float(percent / 100.0)), percent);
    EXPECT_EQ(ZoomScrollerAccessory::wholePercentOfZoom(0.333f), 33);
    EXPECT_EQ(ZoomScrollerAccessory::wholePercentOfZoom(0.9999f), 99);
    EXPECT_EQ(ZoomScrollerAccessory::wholePercentOfZoom(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(ZoomScrollerAccessory::wholePercentOfZoom(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(ZoomScrollerAccessory::wholePercentOfZoom(1e30f), INT_MAX);
}

} // namespace
} // namespace moldra
