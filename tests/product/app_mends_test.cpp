// Commands a user reaches that once answered a fixed value, driven end to
// end: the ruler from the menu (following the pointer, giving a guide), a
// multiple click while another responder is first, the page layout made
// the default, the current folder after Open, the end of the desktop
// session, links to pages, and the page of an older document.
#include "product/app_fixture.h"

#include "product/app_delegate_moldra.h"

#include "canvas/graphic_view_typhra.h"
#include "framework/draw_page_layout.h"
#include "framework/tiled_scroll_view.h"
#include "framework/ruler_view.h"
#include "graphics/group.h"
#include "platform/event.h"
#include "platform/file_panels.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/notification_center.h"
#include "platform/print_info.h"
#include "platform/qt_application.h"
#include "platform/unarchiver.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "tests/platform/modal_driver.h"
#include "webexport/html_record.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

void postMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
    quint64 time)
{
    auto* e = new QMouseEvent(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    e->setTimestamp(time);
    QCoreApplication::postEvent(target, e);
}

class AppMendsTest : public AppTyphraTest {
protected:
    std::shared_ptr<DocumentTyphra> shownDocument()
    {
        std::shared_ptr<DocumentTyphra> document = newDocument();
        document->window()->makeKeyAndOrderFront();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
        QApplication::processEvents();
        return document;
    }
    // Chooses the item of the Tools menu as the menu bar does.
    void chooseTool(const QString& title)
    {
        Menu* tools = typhra->mainMenu()->submenuOfItem(typhra->mainMenu()->itemWithTitle(QStringLiteral("Tools")));
        ASSERT_TRUE(tools);
        tools->update();
        MenuItem* item = tools->itemWithTitle(title);
        ASSERT_TRUE(item) << title.toStdString();
        ASSERT_TRUE(item->isEnabled());
        tools->actionForItem(item)->trigger();
        QApplication::processEvents();
    }
};

TEST_F(AppMendsTest, TheRulerFromTheMenuFollowsThePointerAndGivesAGuide)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument();
    TiledScrollView* scroll = document->scrollView();
    ASSERT_TRUE(scroll);
    GraphicViewKestrin* page = document->currentPage();
    ASSERT_FALSE(scroll->verticalRulerIsVisible());

    chooseTool(QStringLiteral("Show Ruler"));
    ASSERT_TRUE(scroll->verticalRulerIsVisible());
    ASSERT_TRUE(scroll->horizontalRulerIsVisible());
    EXPECT_TRUE(document->acceptsMouseMovedEvents());
    QApplication::processEvents();

    // The pointer moving over the page, no button down: both rulers mark it.
    RulerView* horizontal = scroll->horizontalRuler();
    RulerView* vertical = scroll->verticalRuler();
    const float before = horizontal->lastlp();
    postMouse(page, QEvent::MouseMove, QPointF(150, 120), Qt::NoButton, Qt::NoButton, time += 1000);
    QApplication::processEvents();
    EXPECT_TRUE(horizontal->notHidden());
    EXPECT_NE(horizontal->lastlp(), before);
    const float movedTo = horizontal->lastlp();
    postMouse(page, QEvent::MouseMove, QPointF(200, 160), Qt::NoButton, Qt::NoButton, time += 1000);
    QApplication::processEvents();
    EXPECT_NEAR(horizontal->lastlp() - movedTo, 50, 1);
    EXPECT_TRUE(vertical->notHidden());

    // A guide dragged out of the horizontal ruler onto the page.
    QWidget* top = page->QWidget::window();
    const auto onRuler = [&](QPointF canvasPixel) { return horizontal->mapFrom(top, page->mapTo(top, canvasPixel)); };
    postMouse(horizontal, QEvent::MouseButtonPress, QPointF(100, 8), Qt::LeftButton, Qt::LeftButton, time += 1000);
    postMouse(horizontal, QEvent::MouseMove, onRuler(QPointF(110, 60)), Qt::NoButton, Qt::LeftButton, time += 100);
    postMouse(horizontal, QEvent::MouseMove, onRuler(QPointF(120, 100)), Qt::NoButton, Qt::LeftButton, time += 100);
    postMouse(horizontal, QEvent::MouseButtonRelease, onRuler(QPointF(120, 100)), Qt::LeftButton, Qt::NoButton,
        time += 100);
    QTest::qWait(50);
    QApplication::processEvents();
    ASSERT_EQ(page->guideList().size(), 1u);

    // The item now hides the rulers, and the page stops hearing the pointer.
    Menu* tools = typhra->mainMenu()->submenuOfItem(typhra->mainMenu()->itemWithTitle(QStringLiteral("Tools")));
    tools->update();
    EXPECT_TRUE(tools->itemWithTitle(QStringLiteral("Hide Ruler")));
    chooseTool(QStringLiteral("Hide Ruler"));
    EXPECT_FALSE(scroll->verticalRulerIsVisible());
    EXPECT_FALSE(document->acceptsMouseMovedEvents());
}

// A responder that stands for the text being edited.
class ClickTaker : public Responder {
public:
    void mouseDown(const Event& event) override { clicks.push_back(event.clickCount); }
    std::vector<int> clicks;
};

TEST_F(AppMendsTest, AMultipleClickGoesToTheFirstResponder)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument();
    GraphicViewKestrin* page = document->currentPage();
    page->insertGraphic(rectangle(Rect(50, 50, 100, 100)));
    const QPointF at = page->widgetPointFromPage(Point(100, 100));
    ClickTaker taker;
    taker.setNextResponder(page);
    // The window gives the page the keys when it becomes key, and again a
    // moment later when it sets its cursor (an arrow): both pass before the
    // clicks, or on a busy machine they land between them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(document->window()->widget()));
    QTest::qWait(300);

    // The first click makes the page first responder and selects; the text
    // takes over again before the second click of a double click.
    postMouse(page, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, time += 10'000);
    postMouse(page, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, time += 50);
    QApplication::processEvents();
    page->deselectAll(nullptr);
    document->window()->makeFirstResponder(&taker);
    postMouse(page, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, time += 50);
    postMouse(page, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, time += 50);
    QApplication::processEvents();
    EXPECT_EQ(taker.clicks, std::vector<int> { 2 });
    EXPECT_TRUE(page->selectedGraphics().empty()) << "the page leaves the click alone";
    EXPECT_EQ(document->window()->firstResponder(), &taker);
    document->window()->makeFirstResponder(page);
}

TEST_F(AppMendsTest, MakeThisTheDefaultKeepsTheLayoutShownForNewDocuments)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument();
    const float before = document->printInfo()->leftMargin();
    whenModal([](QWidget* panel) {
        auto* left = panel->findChild<QLineEdit*>(QStringLiteral("LeftMargin"));
        left->selectAll();
        QTest::keyClicks(left, QStringLiteral("144"));
        // Points, so that the typed number is the margin.
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("MakeThisDefaultButton")), Qt::LeftButton);
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
    });
    document->currentPage()->setUnits(DrawPageLayout::Points);
    document->performAction("changeLayout:", nullptr);
    // The document keeps its own settings (the panel was cancelled) ...
    EXPECT_EQ(document->printInfo()->leftMargin(), before);
    // ... and the default is what the panel showed.
    QFile file(typhra->printInfoPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto saved = std::dynamic_pointer_cast<PrintInfo>(Unarchiver::unarchiveObjectWithData(file.readAll()));
    ASSERT_TRUE(saved);
    EXPECT_NEAR(saved->leftMargin(), 144, 1e-3);
    EXPECT_NEAR(typhra->defaultPrintInfo()->leftMargin(), 144, 1e-3);
}

TEST_F(AppMendsTest, AfterOpenTheCurrentFolderIsTheOneOpenedFrom)
{
    const QString folder = path(QStringLiteral("Letters"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ArchiveSpec spec;
    writeDocument(QStringLiteral("Letters/Note"), archive(spec));
    EXPECT_EQ(typhra->currentDirectory(), QDir::homePath());

    // The panel starts in the folder, as the default folder says.
    UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), folder);
    whenModal([](QWidget* dialog) { typeIntoSavePanel(dialog, QStringLiteral("Note.moldra")); });
    typhra->open(nullptr);
    UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), temp.path());
    std::vector<DocumentTyphra*> open = openDocuments();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(typhra->haveOpenedDocument());
    open.front()->close(nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(openDocuments().empty());
    // New documents and save panels start where the user opened from.
    EXPECT_EQ(QDir(typhra->currentDirectory()), QDir(folder));
}

TEST_F(AppMendsTest, TheEndOfTheSessionAsksAboutUnsavedDocumentsOrSavesThem)
{
    // The launch registers the application for the end of the session.
    auto* delegate = dynamic_cast<AppDelegateKestrin*>(typhra->delegate());
    ASSERT_TRUE(delegate);
    delegate->AppDelegateKestrin::applicationDidFinishLaunching(Notification { QString(), typhra, {} });
    QtApplication* qt = QtApplication::instance();
    ASSERT_TRUE(qt);

    std::shared_ptr<DocumentTyphra> document = shownDocument();
    document->currentPage()->insertGraphic(rectangle(Rect(10, 10, 20, 20)));
    document->dirty();

    // With questions allowed: the quit question; Cancel keeps the session.
    answerAlert("AlertOtherButton");
    EXPECT_FALSE(qt->commitSession(true));
    EXPECT_EQ(alertMessage, QStringLiteral("There are unsaved documents"));
    EXPECT_TRUE(document->window());
    EXPECT_TRUE(document->isDirty());

    // Without: the unsaved document is saved in the home folder.
    const int before = DocumentTyphra::emergencyCounter();
    EXPECT_TRUE(qt->commitSession(false));
    EXPECT_EQ(DocumentTyphra::emergencyCounter(), before + 1);
    const QString saved = QDir(QDir::homePath()).filePath(QStringLiteral("SAVED_%1.moldra").arg(before + 1));
    EXPECT_TRUE(QFileInfo(QDir(saved).filePath(QStringLiteral("document.moldra"))).isFile()) << saved.toStdString();
    EXPECT_TRUE(document->window()) << "nothing was discarded or closed";

    // A clean document is left alone.
    document->clean();
    EXPECT_TRUE(qt->commitSession(false));
    EXPECT_EQ(DocumentTyphra::emergencyCounter(), before + 1);
    qt->setSessionEndHandler({});
}

TEST_F(AppMendsTest, ALinkToAPageIsTheAddressOfThatPage)
{
    ArchiveSpec spec;
    spec.pages = { PageSpec(), PageSpec(), PageSpec() };
    std::shared_ptr<DocumentTyphra> letter = open(writeDocument(QStringLiteral("Letter"), archive(spec)));
    ASSERT_TRUE(letter);
    auto link = std::make_shared<HTMLRecord>();
    link->initForHREFAndCommentIsLocalPageNumber(QStringLiteral("This document"), QString(), true, 3);
    EXPECT_EQ(link->HREFForDoc(letter.get()), QStringLiteral("Letter_3.html"));

    spec.pages[2].title = QStringLiteral("Price List");
    std::shared_ptr<DocumentTyphra> titled = open(writeDocument(QStringLiteral("Titled"), archive(spec)));
    ASSERT_TRUE(titled);
    EXPECT_EQ(link->HREFForDoc(titled.get()), QStringLiteral("Price_List.html"));
}

} // namespace
} // namespace moldra::test
