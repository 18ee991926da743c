/*
 * Gives each test a fresh product application and drives it through mouse events, tool bar clicks
 * and menu choices. SetUp calls installProductApplication, and a test can call it again to imitate
 * a new start; app owns the application and typhra points into it. The mouse gestures share the
 * member time, which moves forward with each one so that separate gestures keep apart in their
 * timestamps. The menu helpers go through submenu, which updates a menu before its items are read
 * or triggered.
 */
#include "product/app_fixture.h"
#include "product/document_pages.h"

#include "canvas/graphic_view_kestrin.h"
#include "framework/defaults_kn.h"
#include "framework/font_manager.h"
#include "inspectors/tool_matrix.h"
#include "platform/matrix.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/window.h"
#include "product/app_delegate_moldra.h"
#include "product/make_pattern.h"
#include "product/tool_bar.h"
#include "product/yap_control.h"

#include "platform/modal_driver.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QDir>
#include <QMouseEvent>
#include <QTest>

namespace moldra::test {

void AppTyphraTest::SetUp()
{
    TyphraDocumentTest::SetUp();
    // The font panel's font is the program's: a test that chose one must
    // not hand it to the next.
    FontManager::shared()->resetForTests();
    installProductApplication();
}

// The old application goes and the static state is reset before the new one is made, so the new
// one does not start from leftovers. A copy of typhra, or a document pointer, taken before this
// call must not be used after it.
void AppTyphraTest::installProductApplication()
{
    // The application there goes; a new product application takes its place.
    app.reset();
    Application::setShared(nullptr);
    AppDelegateMoldra::resetForTests();
    DefaultsKN::resetForTests();
    auto product = std::make_unique<AppTyphra>();
    ASSERT_TRUE(product->init());
    // Taken before the move below, which leaves product empty.
    typhra = product.get();
    app = std::move(product);
    // A window that becomes active would start the launch; only the tests
    // about the launch want it (they reset the flags again).
    AppDelegateMoldra::setLaunchedForTests();
}

void AppTyphraTest::TearDown()
{
    // The PostScript windows belong to the application that goes.
    YapControl::resetForTests();
    MakePattern::resetForTests();
    TyphraDocumentTest::TearDown();
    // Undoes the launched flag set by installProductApplication, so that it does not reach a test
    // with another fixture.
    AppDelegateMoldra::resetForTests();
    typhra = nullptr;
}

// Walks the windows from last to first: with document windows A, B, C the result is C, B, A, and
// front() is C. Hidden windows and windows without a document are left out.
std::vector<DocumentTyphra*> AppTyphraTest::openDocuments() const
{
    std::vector<DocumentTyphra*> documents;
    const std::vector<Window*> windows = app->windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (DocumentTyphra* document = documentTYInWindow(*it); document && (*it)->isVisible())
            documents.push_back(document);
    return documents;
}

QString AppTyphraTest::savedDocument(const QString& name)
{
    return writeDocument(name, archive(ArchiveSpec()));
}

void AppTyphraTest::clickTool(DocumentTyphra& document, const QString& image)
{
    Matrix* matrix = document.tools() ? document.tools()->tools() : nullptr;
    ASSERT_TRUE(matrix);
    // The pointer is in column 0; another name gives its index in builtInToolNames, so the columns
    // must follow that list. An unknown name gives -1, which the next line stops before a click is
    // made.
    const int column = image == u"pointer" ? 0 : int(ToolMatrix::builtInToolNames().indexOf(image));
    ASSERT_GE(column, 0) << image.toStdString();
    QTest::mouseClick(matrix, Qt::LeftButton, Qt::NoModifier, matrix->cellFrameAtRowColumn(0, column).center());
}

// Posts a press, five moves and a release, with i running from 0 to 6. From (100, 100) to (220,
// 180), the first move is at t = 0.2, or (124, 116), and the fifth reaches the end, where the
// release follows.
void AppTyphraTest::drag(DocumentTyphra& document, Point from, Point to)
{
    GraphicViewKestrin* page = document.currentPage();
    ASSERT_TRUE(page);
    // Timestamps are in milliseconds, so ten seconds lie between gestures and a press is not taken
    // for the second half of a double click.
    time += 10'000;
    const int steps = 5;
    for (int i = 0; i <= steps + 1; ++i) {
        const bool press = i == 0;
        const bool release = i == steps + 1;
        const float t = release ? 1.0f : float(i) / float(steps);
        const Point at(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        const QPointF widgetPoint = page->widgetPointFromPage(at);
        const QEvent::Type type = press ? QEvent::MouseButtonPress : release ? QEvent::MouseButtonRelease : QEvent::MouseMove;
        // The event is made on the heap because postEvent takes ownership. A move has no button of
        // its own but reports the left one as held; a release reports none held.
        auto* event = new QMouseEvent(type, widgetPoint, page->mapToGlobal(widgetPoint),
            press || release ? Qt::LeftButton : Qt::NoButton, release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        event->setTimestamp(time + quint64(i) * 100);
        QCoreApplication::postEvent(page, event);
    }
    QApplication::processEvents();
    QApplication::processEvents();
}

// Each entry needs at least one point, and presses must not be empty when doubleClickAtEnd is set,
// because front and back are taken without a check.
void AppTyphraTest::post(DocumentTyphra& document, const std::vector<Press>& presses, bool doubleClickAtEnd)
{
    GraphicViewKestrin* page = document.currentPage();
    ASSERT_TRUE(page);
    time += 100'000;
    quint64 ms = 0;
    auto send = [&](QEvent::Type type, Point at, Qt::KeyboardModifiers keys) {
        const QPointF where = page->widgetPointFromPage(at);
        const bool button = type != QEvent::MouseMove;
        auto* e = new QMouseEvent(type, where, page->mapToGlobal(where), button ? Qt::LeftButton : Qt::NoButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, keys);
        e->setTimestamp(time + ms);
        QCoreApplication::postEvent(page, e);
    };
    for (const Press& p : presses) {
        send(QEvent::MouseButtonPress, p.points.front(), p.keys);
        for (std::size_t i = 1; i < p.points.size(); ++i) {
            ms += 20;
            send(QEvent::MouseMove, p.points[i], p.keys);
        }
        ms += 20;
        send(QEvent::MouseButtonRelease, p.points.back(), p.keys);
        ms += 300;
    }
    if (doubleClickAtEnd) {
        const Press& last = presses.back();
        // Goes back into the 300 ms pause just added. For a single press with one point, the
        // release is at 20 and ms is 320, so the second press comes at 50, 30 ms after that
        // release, and its own release at 80.
        ms -= 270;
        // An ordinary press, not a double-click event, so the receiver has to recognise the pair
        // by time and place.
        send(QEvent::MouseButtonPress, last.points.back(), last.keys);
        ms += 30;
        send(QEvent::MouseButtonRelease, last.points.back(), last.keys);
    }
    time += ms;
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace moldra::test

namespace moldra::test {

std::shared_ptr<DocumentTyphra> AppTyphraTest::shownDocument(int pages)
{
    std::shared_ptr<DocumentTyphra> document = newDocument();
    document->window()->makeKeyAndOrderFront();
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
    // Starts at 2 because a new document already has its first page; for three pages the loop adds
    // two.
    for (int k = 2; k <= pages; ++k)
        document->pages().addAPage(-1);
    for (int k = 1; k <= pages; ++k) {
        GraphicViewKestrin* page = document->pageAt(k - 1);
        // Each page gets its rectangle at another x, 20 on the first and 60 on the third, so a
        // test can tell the pages apart by their contents.
        page->insertGraphic(rectangle(Rect(k * 20.0f, 500, 60, 40)));
        page->deselectAll(nullptr);
    }
    document->pages().goToPage(1);
    document->currentPage()->cleanUpDirt(nullptr);
    document->reset();
    QApplication::processEvents();
    return document;
}

Menu* AppTyphraTest::submenu(const char* title)
{
    Menu* menu = typhra->mainMenu()->submenuOfItem(typhra->mainMenu()->itemWithTitle(QString::fromLatin1(title)));
    EXPECT_TRUE(menu) << title;
    if (menu)
        menu->update();
    return menu;
}

// Also false when the menu has no item of that title, so a misspelt title looks the same as a
// disabled item.
bool AppTyphraTest::enabled(const char* menu, const char* title)
{
    Menu* m = submenu(menu);
    MenuItem* item = m ? m->itemWithTitle(QString::fromLatin1(title)) : nullptr;
    return item && item->isEnabled();
}

void AppTyphraTest::choose(const char* menu, const char* title)
{
    Menu* m = submenu(menu);
    ASSERT_TRUE(m);
    MenuItem* item = m->itemWithTitle(QString::fromLatin1(title));
    ASSERT_TRUE(item) << title;
    ASSERT_TRUE(item->isEnabled()) << title;
    m->actionForItem(item)->trigger();
    QApplication::processEvents();
}

// Searches by action, because the title of an item such as undo can change with the document's
// state. The result is null when no item has the action.
MenuItem* AppTyphraTest::editItem(const char* action)
{
    Menu* edit = submenu("Edit");
    for (const auto& item : edit->itemArray())
        if (item->action() == action)
            return item.get();
    return nullptr;
}

QString AppTyphraTest::undoTitle()
{
    return editItem("undoChange:")->title();
}

void AppTyphraTest::undo()
{
    MenuItem* item = editItem("undoChange:");
    ASSERT_TRUE(item->isEnabled());
    submenu("Edit")->actionForItem(item)->trigger();
    QApplication::processEvents();
}

void AppTyphraTest::redo()
{
    MenuItem* item = editItem("redoChange:");
    ASSERT_TRUE(item->isEnabled());
    submenu("Edit")->actionForItem(item)->trigger();
    QApplication::processEvents();
}

} // namespace moldra::test

namespace moldra::test {

void AppTyphraTest::importThroughTheMenu(const QString& folder, const QStringList& files, bool link,
    const char* alertButton)
{
    whenModal([this, files, link, folder, alertButton](QWidget* dialog) {
        auto* choice = dialog->findChild<QRadioButton*>(link ? QStringLiteral("ImportLink")
                                                             : QStringLiteral("ImportCopy"));
        ASSERT_TRUE(choice);
        // Clicks near the left edge, on the button's indicator, as the middle of a wide radio
        // button can lie beyond its label, where a click does nothing.
        QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, QPoint(4, choice->height() / 2));
        EXPECT_TRUE(choice->isChecked());
        // The names in the panel's folder, each in quotes, typed once
        // the folder is listed (the Open button waits for that).
        static_cast<QFileDialog*>(dialog)->setDirectory(folder);
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_TRUE(list);
        // Waits in steps of 20 ms, for 5 seconds at most, until the list has at least as many rows
        // as there are files. The root index is read each time, as it can change while the folder
        // loads.
        for (int waited = 0; list->model()->rowCount(list->rootIndex()) < files.size() && waited < 5000; waited += 20)
            QTest::qWait(20);
        QStringList quoted;
        for (const QString& f : files)
            quoted << QLatin1Char('"') + QFileInfo(f).fileName() + QLatin1Char('"');
        // (Typed whole: the dialog's list takes a leading quote typed
        // key by key as a search.)
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(edit);
        // Without a completer no list of suggestions can open and take the Return key meant for
        // the dialog.
        edit->setCompleter(nullptr);
        edit->setText(quoted.join(QLatin1Char(' ')));
        // Arranged before Return is pressed, since that accepts the dialog and lets the import go
        // on to its alert. Null means that no alert is expected.
        if (alertButton)
            answerAlert(alertButton);
        QTest::keyClick(edit, Qt::Key_Return);
    }, 5000, &modalWaits);
    Menu* fileMenu = submenu("File");
    ASSERT_TRUE(fileMenu);
    MenuItem* item = fileMenu->itemWithTitle(QStringLiteral("Import..."));
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    // The dialog opens here, and the handler arranged at the top runs while it is up.
    fileMenu->actionForItem(item)->trigger();
    QApplication::processEvents();
}

} // namespace moldra::test
