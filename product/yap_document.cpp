// YapDocument: the source window, its naming and placement, running its
// code, the Find panel, menu validation and closing.
#include "product/yap_document.h"

#include "framework/app_kestrin.h"
#include "framework/text_finder.h"
#include "platform/alert.h"
#include "platform/application.h"
#include "platform/button.h"
#include "platform/format.h"
#include "platform/menu_item.h"
#include "platform/pasteboard.h"
#include "platform/ps_encoding.h"
#include "platform/run_loop.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "product/app_typhra.h"
#include "product/app_typhra_texts.h"
#include "product/ps_text.h"
#include "product/user_code_server.h"
#include "product/yap_control.h"
#include "product/yap_output.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace moldra {

// Opens PostScript source windows, names and cascades them, runs their code and closes them with a
// question about unsaved edits. Commands arrive by action name through this table, from the
// buttons built here or from menus. new_ builds the window and stores the document in a shared
// list, whose reference keeps it alive until windowWillClose takes it out. Execute encodes the
// text as NextStep bytes and hands them to the controller's output view. Typing reaches
// textChanged, which sets the window's edited mark; mayLoseEdits and the quit checks read that
// mark. One file-wide placement serves all windows.
MOLDRA_DEFINE_CLASS(YapDocument, Object, 0,
    info.addAction("anotherWindow:", actionOf(&YapDocument::anotherWindow));
    info.addAction("pasteIn:", actionOf(&YapDocument::pasteIn));
    info.addAction("orderCodeWindowFront:", actionOf(&YapDocument::orderCodeWindowFront));
    info.addAction("openPS:", actionOf(&YapDocument::openPS));
    info.addAction("savePS:", actionOf(&YapDocument::savePS));
    info.addAction("savePSAs:", actionOf(&YapDocument::savePSAs));
    // File ▸ Save and Save As... of the main menu save the code too.
    info.addAction("save:", actionOf(&YapDocument::savePS));
    info.addAction("saveAs:", actionOf(&YapDocument::savePSAs));
    info.addAction("close:", actionOf(&YapDocument::close));
    info.addAction("clearAndExecute:", actionOf(&YapDocument::clearAndExecute));
    info.addAction("execute:", actionOf(&YapDocument::execute));
    info.addAction("copyToPS:", actionOf(&YapDocument::copyToPS));
    info.addAction("emitHeader:", actionOf(&YapDocument::emitHeader));
    info.addAction("makeGraphic:", actionOf(&YapDocument::makeGraphic));
    info.addAction("findPanel:", actionOf(&YapDocument::findPanel));
    info.addAction("orderFrontFindPanel:", actionOf(&YapDocument::orderFrontFindPanel));
    info.addAction("findNext:", actionOf(&YapDocument::findNext));
    info.addAction("findPrevious:", actionOf(&YapDocument::findPrevious));
    info.addAction("enterSelection:", actionOf(&YapDocument::enterSelection));
    info.addAction("doFindSelection:", actionOf(&YapDocument::doFindSelection));
    info.addAction("jumpToSelection:", actionOf(&YapDocument::jumpToSelection));
    info.addAction("resetCursor", actionOf(&YapDocument::resetCursor));)

namespace {

constexpr float kFirstX = 453.0f;
constexpr float kFirstY = 1.0f;
constexpr float kCascadeStep = 5.0f;

// Where the next source window goes, and the number of the last untitled
// one.
struct Placement {
    float x = kFirstX;
    float y = kFirstY;
    // Only counts up, apart from resetForTests, so closing "PS untitled 2" does not free its
    // number for the next window.
    int untitled = 0;
};
Placement placement;

// Returned by reference because new_ appends to this list and windowWillClose erases from it. Code
// that closes windows while looping must walk a copy.
std::vector<std::shared_ptr<YapDocument>>& liveYapDocuments()
{
    // Never destroyed: at exit the platform's objects a window needs are
    // gone already.
    static auto* documents = new std::vector<std::shared_ptr<YapDocument>>;
    return *documents;
}

QString untitledName()
{
    return appTexts::moldra("PS untitled");
}

// The action must be spelled exactly as in the class table above, colon included, since the button
// finds its command by that name. The button has no parent yet; the layout it is added to gives it
// one.
Button* commandButton(const QString& title, const char* name, YapDocument* target, const char* action)
{
    auto* button = new Button(MomentaryPushButton, title);
    button->setObjectName(QString::fromLatin1(name));
    button->setTargetAndAction(target, action);
    return button;
}

} // namespace

YapDocument::YapDocument() = default;

// Defined here, where Window is a complete type: the header only declares it, and the unique_ptr
// in window_ needs the full class to delete it.
YapDocument::~YapDocument() = default;

// Makes the window and its contents, then places, names and shows it. Kept apart from the
// constructor so that it can fail: false makes new_ drop the document before it enters the live
// list.
bool YapDocument::build()
{
    // Widgets need a QApplication. With no application object, or only a QCoreApplication,
    // creating one would abort the program, so this test comes before the first widget.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const Rect content(0, 0, 480, 380);
    window_ = std::make_unique<Window>(content, TitledWindowMask | ClosableWindowMask | MiniaturizableWindowMask
                                                    | ResizableWindowMask);
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget;
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 4, 6, 4);
    barLayout->addWidget(commandButton(appTexts::moldra("Execute"), "ExecuteButton", this, "execute:"));
    barLayout->addWidget(
        commandButton(appTexts::moldra("Clear & Execute"), "ClearAndExecuteButton", this, "clearAndExecute:"));
    barLayout->addWidget(commandButton(appTexts::moldra("Header"), "HeaderButton", this, "emitHeader:"));
    Button* graphic = commandButton(appTexts::moldra("Make Graphic"), "MakeGraphicButton", this, "makeGraphic:");
    // A graphic is made only by a command that is there (see validateMenuItem).
    graphic->setEnabled(respondsToAction("makeGraphic:"));
    barLayout->addWidget(graphic);
    barLayout->addStretch();
    layout->addWidget(bar);
    // text_ is a plain pointer because the widget tree owns the text: addWidget makes it a child
    // of view. Do not delete it here.
    text_ = new PSText;
    layout->addWidget(text_, 1);
    window_->setContentView(view);

    // setDocument: the text grows with the window and marks it edited.
    QObject::connect(text_->QTextEdit::document(), &QTextDocument::contentsChanged, text_, [this] { textChanged(); });
    text_->registerForDragging();

    // The menu bar first: it takes room in the window, which is placed
    // with it.
    if (AppTyphra* app = AppTyphra::shared())
        app->attachMenuBar(*window_);

    // Cascade: from x 453 leftwards in steps of 5, back to 453 where the
    // window would no longer fit beside it on the screen.
    const Rect screen = mainScreenVisibleFrame();
    const Rect frame = window_->frame();
    if (screen.size.width - frame.size.width < placement.x)
        placement.x = kFirstX;
    if (placement.y < 0)
        placement.y = kFirstY;
    window_->setFrameOrigin(Point(placement.x, placement.y));
    // placement already holds the next window's x when this one is shown. On a wide screen the
    // first three windows stand at x 453, 448 and 443.
    placement.x -= kCascadeStep;

    ++placement.untitled;
    // This name has no slash, so setName passes an empty directory on and a new document gets the
    // application's current directory. The window exists by now, so its title is set in the same
    // call.
    setName(stringWithFormat(QStringLiteral("%@ %d"), untitledName(), placement.untitled));
    // From here on the window reports closing to this document. Without the delegate there would
    // be no question about edits, and windowWillClose would not take the document out of the live
    // list.
    window_->setDelegate(this);
    window_->makeKeyAndOrderFront();
    return true;
}

std::shared_ptr<YapDocument> YapDocument::new_()
{
    // The document must be held by a shared_ptr: makeGraphic takes weak_from_this() to find out
    // whether it still exists when a run ends.
    auto document = std::make_shared<YapDocument>();
    if (!document->build())
        return nullptr;
    document->controller_ = YapControl::sharedInstance();
    // This reference keeps the window open even when the caller ignores the result, as
    // anotherWindow does. It is added only after build succeeded, so listed documents have a
    // window.
    liveYapDocuments().push_back(document);
    // The first Execute should not wait for the interpreter to load.
    const Size page = document->controller_ && document->controller_->outputView()
        ? document->controller_->outputView()->frameSize()
        : Size();
    UserCodeServer::shared().startAhead(YapOutput::serverStartTimeoutMs(), QSizeF(page.width, page.height));
    return document;
}

std::shared_ptr<YapDocument> YapDocument::initForController(YapControl* controller)
{
    std::shared_ptr<YapDocument> document = new_();
    if (!document)
        return nullptr;
    // A null controller leaves the shared one that new_ has set.
    if (controller)
        document->controller_ = controller;
    document->makeDocFirstResponder();
    return document;
}

std::shared_ptr<YapDocument> YapDocument::newFromFile(const QString& path)
{
    std::shared_ptr<YapDocument> document = new_();
    if (!document || !document->loadTextFromFile(path))
        return nullptr;
    return document;
}

std::vector<std::shared_ptr<YapDocument>> YapDocument::openDocuments()
{
    // Returns a copy, so a caller may close windows while looping, and the documents it holds
    // outlive their closing.
    return liveYapDocuments();
}

bool YapDocument::anyEdited()
{
    // An edited window that is not visible does not count here.
    for (const std::shared_ptr<YapDocument>& document : liveYapDocuments())
        if (document->window_ && document->window_->isDocumentEdited() && document->window_->isVisible())
            return true;
    return false;
}

bool YapDocument::reviewEditedBeforeQuit()
{
    // The last window first, as documents are; the list changes as they close.
    const std::vector<std::shared_ptr<YapDocument>> documents = liveYapDocuments();
    for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
        Window* window = (*it)->window();
        if (!window || !window->isDocumentEdited())
            continue;
        // False covers Cancel and also a Save that did not succeed. The review stops there:
        // windows already closed stay closed, the rest stay open.
        if (!(*it)->windowShouldClose(*window))
            return false;
        window->close();
    }
    return true;
}

void YapDocument::resetForTests()
{
    // A copy again, since each close erases an entry from the live list through windowWillClose.
    const std::vector<std::shared_ptr<YapDocument>> documents = liveYapDocuments();
    for (const std::shared_ptr<YapDocument>& document : documents)
        if (document->window_)
            document->window_->close();
    liveYapDocuments().clear();
    // The next window is number 1 again, at x 453.
    placement = Placement();
}

YapControl* YapDocument::controller() const
{
    // Looked up at each call, so a document made before the shared controller existed still finds
    // it later.
    return controller_ ? controller_ : YapControl::sharedInstance();
}

QString YapDocument::string() const
{
    return text_ ? text_->plainString() : QString();
}

void YapDocument::textChanged()
{
    // While loading_ is set the program is replacing the text, and that must not mark the window
    // as edited.
    if (loading_ || !window_)
        return;
    if (!window_->isDocumentEdited())
        window_->setDocumentEdited(true);
}

// --- Names --------------------------------------------------------------------------

QString YapDocument::filename()
{
    // Null means never set, which differs from empty. Only a document with neither name nor
    // directory gets the defaults here.
    if (name_.isNull() && directory_.isNull())
        setNameAndDirectory(QString(), QString());
    if (name_.isEmpty())
        return QString(QLatin1String(""));
    return QDir(directory_).filePath(name_);
}

// Empty arguments keep what is there, and defaults are filled in only where a value is still null.
// The name and the directory can therefore be changed independently.
bool YapDocument::setNameAndDirectory(const QString& name, const QString& directory)
{
    if (!name.isEmpty()) {
        name_ = name;
    } else if (name_.isNull()) {
        // Uses the same counter as build, so the two ways of naming do not hand out the same
        // number.
        ++placement.untitled;
        name_ = stringWithFormat(QStringLiteral("%@%d"), untitledName(), placement.untitled);
    }
    // Only an absolute directory is accepted. For "drawings/a.ps" setName passes "drawings", which
    // is ignored, and the document keeps its current directory.
    if (!directory.isEmpty() && directory.startsWith(QLatin1Char('/'))) {
        directory_ = directory;
    } else if (directory_.isNull()) {
        AppKestrin* app = AppKestrin::shared();
        directory_ = app ? app->currentDirectory() : QDir::homePath();
    }
    // filename() calls back into this method only while name and directory are both null. The name
    // is set by this point, so the two cannot call each other endlessly.
    if (window_)
        window_->setTitleWithRepresentedFilename(filename());
    return true;
}

bool YapDocument::setName(const QString& path)
{
    if (path.isNull())
        return true;
    // For "/tmp/a.ps" the slash is at 4, giving name "a.ps" and directory "/tmp". For "/a.ps" it
    // is at 0, and the max with 1 keeps "/" as the directory instead of an empty string. Without a
    // slash the index is -1, and the whole path is the name.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString last = path.mid(slash + 1);
    if (!last.isEmpty())
        return setNameAndDirectory(last, slash < 0 ? QString(QLatin1String("")) : path.left(std::max<qsizetype>(slash, 1)));
    return setNameAndDirectory(path, QString());
}

// --- Commands --------------------------------------------------------------------------

void YapDocument::anotherWindow(Object*)
{
    YapDocument::initForController(controller());
}

void YapDocument::pasteIn(Object*)
{
    Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    if (text_) {
        const QString type = QString::fromLatin1(kPostScriptPboardType);
        // PostScript data is preferred and decoded as NextStep, the encoding in which the code is
        // also run. insertText replaces the selection, as a paste does. Other contents go through
        // the text view's own paste.
        if (pasteboard.includesType(type))
            text_->textCursor().insertText(decodeText(PSEncoding::NextStep, pasteboard.dataForType(type)));
        else
            text_->paste(this);
    }
    if (window_)
        window_->orderFront();
    makeDocFirstResponder();
}

void YapDocument::orderCodeWindowFront(Object*)
{
    if (window_)
        window_->makeKeyAndOrderFront();
    makeDocFirstResponder();
}

void YapDocument::makeDocFirstResponder()
{
    if (!window_ || !text_)
        return;
    // Sets both the window's first responder and, below, Qt's keyboard focus.
    window_->makeFirstResponder(text_);
    text_->setFocus();
}

void YapDocument::close(Object*)
{
    if (window_)
        window_->performClose();
}

void YapDocument::clearAndExecute(Object*)
{
    // The output window comes forward before the run. executeWithClear then ends by making the
    // code first responder again.
    if (YapControl* control = controller(); control && control->outputWindow())
        control->outputWindow()->orderFront();
    executeWithClear(true);
}

void YapDocument::execute(Object*)
{
    executeWithClear(true);
}

void YapDocument::executeWithClear(bool)
{
    YapControl* control = controller();
    YapOutput* output = control ? control->outputView() : nullptr;
    if (output) {
        const QString code = string();
        // Encoding is all or nothing: one character outside NextStep gives no data, and none of
        // the code is run.
        if (const std::optional<QByteArray> data = encodeText(PSEncoding::NextStep, code)) {
            output->executePostScriptData(*data);
        } else if (Window* outputWindow = control->outputWindow()) {
            // Said, not silently refused: the first character that cannot go.
            QString refused;
            // The failed encoding does not say where it failed, so characters are tried singly.
            // For "(Я) show" the bracket passes and the loop stops at "Я", which the title then
            // shows.
            for (const QChar c : code)
                if (!encodeText(PSEncoding::NextStep, QString(c))) {
                    refused = c;
                    break;
                }
            outputWindow->setTitle(stringWithFormat(
                appTexts::moldra("Not run: the code holds \"%@\", which PostScript text cannot hold"), refused));
            outputWindow->orderFront();
        }
    }
    makeDocFirstResponder();
}

// --- Find ----------------------------------------------------------------------------------

void YapDocument::findPanel(Object*)
{
    TextFinder::sharedInstance()->orderFrontFindPanel(this);
    makeDocFirstResponder();
}

// Unlike findPanel, this does not make the code first responder afterwards.
void YapDocument::orderFrontFindPanel(Object*)
{
    TextFinder::sharedInstance()->orderFrontFindPanel(this);
}

void YapDocument::findNext(Object*)
{
    TextFinder::sharedInstance()->findNext(this);
}

void YapDocument::findPrevious(Object*)
{
    TextFinder::sharedInstance()->findPrevious(this);
}

void YapDocument::enterSelection(Object* sender)
{
    if (text_)
        text_->doFindSelection(sender);
}

void YapDocument::jumpToSelection(Object*)
{
    if (text_)
        text_->ensureCursorVisible();
}

// --- Menus --------------------------------------------------------------------------------------

bool YapDocument::validateMenuItem(MenuItem& item)
{
    static const char* const sourceCommands[] = {"makeGraphic:", "anotherWindow:", "pasteIn:", "emitHeader:",
                                                 "openPS:", "clearAndExecute:", "execute:"};
    const std::string& action = item.action();
    // Commands outside the list, such as "savePS:" or "findNext:", are enabled whatever window is
    // key.
    if (std::none_of(std::begin(sourceCommands), std::end(sourceCommands),
                     [&](const char* name) { return action == name; }))
        return true;
    Application* app = Application::shared();
    Window* key = app ? app->keyWindow() : nullptr;
    // The key window's delegate tells its kind: build makes each source window's document its
    // delegate. The listed commands need a source window or the controller's window to be key.
    Object* delegate = key ? key->delegate() : nullptr;
    if (!delegate || !(delegate->isKindOf(staticClassInfo()) || delegate->isKindOf(YapControl::staticClassInfo())))
        return false;
    // One run at a time.
    if ((action == "execute:" || action == "clearAndExecute:") && YapOutput::isExecuting())
        return false;
    return true;
}

// --- Closing ------------------------------------------------------------------------------------

bool YapDocument::mayLoseEdits(const QString& title)
{
    if (!window_ || !window_->isDocumentEdited())
        return true;
    // Typing and then deleting everything leaves the edited mark set, but an empty untitled window
    // has nothing to lose, so no question is asked.
    if (name_.startsWith(untitledName()) && string().isEmpty())
        return true;
    const int answer = runAlert(title, stringWithFormat(appTexts::kestrinLib(QStringLiteral("%@ has changes. Save them?")), name_),
                                appTexts::kestrinLib(QStringLiteral("Save")),
                                appTexts::kestrinLib(QStringLiteral("Don't Save")),
                                appTexts::kestrinLib(QStringLiteral("Cancel")));
    // Save lets the caller go on only if the code was really saved; otherwise the window stays
    // open with its edits.
    if (answer == AlertDefaultReturn)
        return saveThroughPanelOrName(false);
    // Only Don't Save gives true here. Cancel, or any other answer, keeps the edits.
    return answer == AlertAlternateReturn;
}

bool YapDocument::windowShouldClose(Window&)
{
    return mayLoseEdits(appTexts::kestrinLib(QStringLiteral("Close")));
}

void YapDocument::windowWillClose(Window& sender)
{
    // The window may still send events before it is destroyed; without a delegate they no longer
    // reach this document.
    sender.setDelegate(nullptr);
    auto& live = liveYapDocuments();
    // Finds the list's own reference to this document. If there is none, as when the entry was
    // removed before, nothing is left to release.
    auto it = std::find_if(live.begin(), live.end(), [this](const auto& d) { return d.get() == this; });
    if (it == live.end())
        return;
    // The window is closing: the document (and the window it owns) goes
    // once the event is over.
    std::shared_ptr<YapDocument> self = std::move(*it);
    // The entry was moved into self first, so erasing it does not destroy the document, and with
    // it the window, inside the window's own closing call.
    live.erase(it);
    // With the last source window goes the server waiting for its runs.
    if (live.empty())
        UserCodeServer::shared().endAhead();
    releaseSoon(std::move(self));
}

void YapDocument::windowDidResignKey(Window&)
{
    // Resets the first responder as the window loses key status, so that typing goes to the code
    // when the user comes back.
    if (window_ && text_)
        window_->makeFirstResponder(text_);
}

} // namespace moldra
