/*
 * Gives the document tests a small document that can be clicked, undone, saved and read back, and
 * runs each test with its own application object and defaults file. A click raises the view's mark
 * count inside a change; a save writes print settings, window rectangle and view into one archive.
 * The answering methods leave a callback that acts once a modal panel is up, so they are called
 * before the step that opens it. TearDown ends by putting back the application that was shared
 * before.
 */
#include "document_fixture.h"

#include "framework/defaults_kn.h"
#include "platform/archiver.h"
#include "platform/files.h"
#include "platform/modal_driver.h"
#include "platform/print_info.h"
#include "platform/unarchiver.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace moldra::test {

MOLDRA_DEFINE_CLASS(MarkView, Responder, 1)
MOLDRA_DEFINE_CLASS(SavingDocument, DocumentKestrin, 0)

// --- The view ------------------------------------------------------------------------

MarkView::MarkView()
{
    setObjectName(QStringLiteral("MarkView"));
    setAutoFillBackground(true);
}

void MarkView::encodeWithCoder(Archiver& coder) const
{
    Responder::encodeWithCoder(coder);
    // The order width, height, marks is the stored format; initWithCoder has to read the same
    // three integers in the same order.
    coder.encodeValuesOfObjCTypes("iii", width(), height(), marks);
}

void MarkView::initWithCoder(Unarchiver& coder)
{
    Responder::initWithCoder(coder);
    int w = 0, h = 0;
    coder.decodeValuesOfObjCTypes("iii", w, h, marks);
    // Checked before resize, so a damaged archive ends in an ArchiveError and not in an absurd
    // widget: 1 to 20000 passes, 0 or 20001 throws.
    if (w <= 0 || h <= 0 || w > 20000 || h > 20000)
        throw ArchiveError(ArchiveErrorKind::Malformed, "bad view size");
    resize(w, h);
    // The flag is static and nothing here sets it back, so it stays true for views read later.
    if (AppKestrin* app = AppKestrin::shared(); app && app->isLoadingDocument())
        loadingSeen = true;
}

void MarkView::mousePressEvent(QMouseEvent*)
{
    auto change = std::make_shared<AddMarkChange>(*this);
    // The count changes between start and end, so the step belongs to this change; undoChange and
    // redoChange then move the count directly and record no new change.
    change->startChangeIn(this);
    ++marks;
    change->endChange();
}

void AddMarkChange::undoChange()
{
    --view_->marks;
    Change::undoChange();
}

void AddMarkChange::redoChange()
{
    ++view_->marks;
    Change::redoChange();
}

// --- The document ----------------------------------------------------------------------

QByteArray baseArchive(const Object& view, const PrintInfo& printInfo, const Rect& windowRect)
{
    // The order is the layout: version 1, print settings, window rectangle, view. Both objects
    // must already be owned by a shared_ptr, or shared_from_this throws.
    Archiver coder;
    coder.encodeValuesOfObjCTypes("i", 1);
    coder.encodeObject(std::static_pointer_cast<const Object>(printInfo.shared_from_this()));
    coder.encodeRect(windowRect);
    coder.encodeObject(std::static_pointer_cast<const Object>(view.shared_from_this()));
    return coder.archiverData();
}

const ClassInfo* SavingDocument::viewClass() const
{
    return &MarkView::staticClassInfo();
}

bool SavingDocument::saveDocument()
{
    // Counts attempts, failed ones included, so the successful saves are saves minus failedSaves.
    ++saves;
    const QString folder = filename();
    QString error;
    // An existing folder is reused. Otherwise mkdir makes just the last component, so the parent
    // must exist; if it fails, the write is not tried.
    const bool saved = (QFileInfo(folder).isDir() || QDir().mkdir(folder))
        && writeFileAtomically(QDir(folder).filePath(QString::fromLatin1(documentFileName)),
            baseArchive(*viewObject(), *printInfo(), window()->contentRect()), &error);
    if (!saved)
        ++failedSaves;
    haveSavedDocument_ = saved;
    return saved;
}

// --- The fixture -------------------------------------------------------------------------

void DocumentTest::SetUp()
{
    ASSERT_TRUE(temp.isValid());
    // The storage moves into the temporary folder before any default is registered or set, which
    // keeps the test's values out of the previous file.
    UserDefaults::useStorageFile(temp.filePath(QStringLiteral("defaults.ini")));
    DefaultsDictionary table;
    DefaultsKN::loadDictionary(table);
    UserDefaults::standard().registerDefaults(table.toVariantMap());
    // Untitled documents start in the temporary folder.
    UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), temp.path());
    watchdog = std::make_unique<QTimer>();
    watchdog->setInterval(100);
    QObject::connect(watchdog.get(), &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        // A panel seen for the first time starts again from zero, so two panels in a row do not
        // add up their waits. The 100 ms ticks after that count up: the hundredth reaches 10000
        // and fails the test.
        if (!modal || !modal->isVisible() || modal != waitingModal) {
            waitingModal = modal;
            waitedMs = 0;
            return;
        }
        waitedMs += 100;
        if (waitedMs < 10000)
            return;
        ADD_FAILURE() << "nobody answered the modal panel \"" << modal->windowTitle().toStdString() << "\"";
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(0);
        else
            modal->close();
    });
    watchdog->start();
    previous = Application::shared();
    // The shared slot is emptied before the new application is built, and TearDown fills it again
    // from previous.
    Application::setShared(nullptr);
    app = std::make_unique<AppKestrin>();
    app->init();
}

void DocumentTest::TearDown()
{
    watchdog.reset();
    // Every document still open closes and is released.
    for (Window* window : std::vector<Window*>(app->windows()))
        if (documentInWindow(window))
            window->close();
    // Runs the event loop briefly while the application still exists, so that work the closing
    // windows left queued can finish before app is destroyed.
    QTest::qWait(20);
    app.reset();
    Application::setShared(previous);
    DefaultsKN::resetForTests();
    UserDefaults::useStorageFile(temp.filePath(QStringLiteral("unused.ini")));
}

QString DocumentTest::path(const QString& name) const
{
    return QDir(temp.path()).filePath(name);
}

void DocumentTest::clickView(SavingDocument& document)
{
    QWidget* view = document.viewWidget();
    // A fatal assertion leaves just this function; the calling test runs on unless it checks for
    // the failure itself.
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
}

std::vector<QString> alertButtonTitles(QWidget* alert)
{
    std::vector<QString> titles;
    // The fixed order of names puts the default button first; a button that is absent or hidden
    // adds no entry.
    for (const char* name : { "AlertDefaultButton", "AlertAlternateButton", "AlertOtherButton" })
        if (auto* button = alert->findChild<QAbstractButton*>(QLatin1String(name)); button && button->isVisible())
            titles.push_back(button->text());
    return titles;
}

QString alertText(QWidget* alert)
{
    auto* label = alert->findChild<QLabel*>(QStringLiteral("AlertMessage"));
    return label ? label->text() : QString();
}

void DocumentTest::answerAlert(const char* buttonName)
{
    answerAlerts({ buttonName });
}

void DocumentTest::answerAlerts(std::vector<const char*> buttonNames)
{
    // Ends the chain: each answered alert passes on the list without its first name, so two names
    // give two waits and then an empty list.
    if (buttonNames.empty())
        return;
    // The vector is copied into the callback but the strings are not, so the names must outlive
    // the wait, as literals do.
    whenModal([this, buttonNames](QWidget* alert) {
        // What the alert shows is read before the click, since the click may close it. The count
        // goes up even when the named button turns out to be missing.
        alertTitle = alert->windowTitle();
        alertMessage = alertText(alert);
        alertButtons = alertButtonTitles(alert);
        ++alertsAnswered;
        auto* button = alert->findChild<QAbstractButton*>(QLatin1String(buttonNames.front()));
        // Rejecting the alert lets the code that opened it go on; the remaining names are dropped.
        if (!button) {
            ADD_FAILURE() << "no button " << buttonNames.front() << " in " << alert->objectName().toStdString();
            static_cast<QDialog*>(alert)->reject();
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        // The next alert comes once this one has gone.
        answerAlerts(std::vector<const char*>(buttonNames.begin() + 1, buttonNames.end()));
    }, 5000, &modalWaits);
}

void typeIntoSavePanel(QWidget* dialog, const QString& name)
{
    // A whole path: the panel goes to its folder and takes its last
    // component, as a user who picks the folder first (the name field turns
    // a typed folder into a change of folder and drops it from the name).
    if (auto* files = qobject_cast<QFileDialog*>(dialog); files && QDir::isAbsolutePath(name)) {
        // For "/tmp/a/doc" the folder is "/tmp/a" and the name "doc". For "/doc" the slash is at
        // 0, and the minimum of 1 keeps "/" as the folder. The remainder has no slash, so the call
        // below does not recurse again.
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        files->setDirectory(name.left(std::max<qsizetype>(slash, 1)));
        typeIntoSavePanel(dialog, name.mid(slash + 1));
        return;
    }
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit) {
        ADD_FAILURE() << "no name field in the save panel";
        static_cast<QDialog*>(dialog)->reject();
        return;
    }
    // A file the proposed name picked in the list stays picked while the
    // name field has no keyboard focus, which no window gets offscreen; with
    // the focus, typing would let go of it.
    for (auto* list : dialog->findChildren<QAbstractItemView*>())
        list->clearSelection();
    // The name field completes paths from a list that fills in the
    // background; a list that pops up late would take the Return key.
    edit->setCompleter(nullptr);
    // The proposed name is deleted explicitly, so an empty name leaves an empty field; typing
    // nothing over a selection would keep the proposal.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

void DocumentTest::answerSavePanel(const QString& name)
{
    whenModal([name](QWidget* dialog) { typeIntoSavePanel(dialog, name); }, 5000, &modalWaits);
}

void DocumentTest::cancelSavePanel()
{
    whenModal([](QWidget* dialog) {
        // Without a button box the dialog is rejected directly, which ends it as a cancel too.
        auto* box = dialog->findChild<QDialogButtonBox*>();
        if (!box) {
            static_cast<QDialog*>(dialog)->reject();
            return;
        }
        QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    }, 5000, &modalWaits);
}

} // namespace moldra::test
