// The framework's application object: the one shared application of the
// process (the product's application class derives from it), with the
// answers every graphic asks for while it draws (zoom, current layer, bit
// depth, lock drawing, default font, inspector, cursors) and the services of
// the framework: directories, cursors, units, mail, error texts and typed
// default readers.
//
// It keeps no list of documents: a document is the delegate of its window,
// and every question about documents walks the application's windows.
//
// Objects that later layers make are reached in two ways. Those that answer
// with a value take a role of app_roles.h (documents, canvases, the
// inspector controller, the tool palette and its matrix). The rest receive
// actions by name, which go nowhere while no object answers them:
//   document (window delegate) "resetCursor", "moveTools"
//   canvas                     "tellAllGraphicsToRedisplay", "cleanUpDirt:"
//   tool palette               "editMetaText:", "editParaText:"
//   inspector controller       "orderFront:"
//   preferences object         "showPanel:"
//   exploding menu                   "explodeMenus:"
// Objects made here by class name, once those classes are registered:
// "InspectorController", "Tools", "ExplodingMenu".
#pragma once

#include "platform/application.h"
#include "platform/color.h"
#include "platform/event.h"
#include "platform/font_metrics.h"

#include <QString>
#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QInputEvent;
class QObject;

namespace moldra {

class AppDelegateKestrin;
class Cursor;
class DefaultsKN;
class PrintInfo;
class Window;

class AppKestrin : public Application {
    MOLDRA_OBJECT(AppKestrin)
public:
    // Temporary cursor chosen with modifier keys (cursorPushed).
    enum : std::uint8_t {
        CursorNotPushed = 0,
        CursorArrowPushed = 1,  // Control held while a tool is chosen
        CursorToolPushed = 253, // behaves as CursorNotPushed
        CursorZoomOutPushed = 254,
        CursorZoomInPushed = 255,
    };

    AppKestrin();
    ~AppKestrin() override;

    // The shared application when it is an AppKestrin (or a subclass), else
    // none. Graphics reach the application through this.
    static AppKestrin* shared();

    // --- Start-up ------------------------------------------------------------
    // Run once after construction (hooks cannot be dispatched from a
    // constructor): initStuff. A subclass calls this first from its own init.
    // Answers this object.
    virtual AppKestrin* init();
    // getDelegate; the procedure set into the current PostScript context;
    // loadZoom 1. Also makes the application the receiver of the defaults
    // object's request for a first untitled document (`new_`), and watches
    // the modifier keys of every mouse and key event (sendEvent).
    void initStuff();
    // Hook: installs an AppDelegateKestrin as the delegate.
    virtual void getDelegate();
    // Hook: 0.
    virtual int appNumber() const { return 0; }

    // --- What graphics ask while they draw -----------------------------------
    // loadZoom while a document is loading (or every document is walked);
    // otherwise the zoom of the canvas of the main window's delegate; 1 when
    // there is none or its zoom is 0.
    float zoom() const;
    bool isLoadingDocument() const { return isLoadingDocument_; }
    void setIsLoadingDocument(bool loading) { isLoadingDocument_ = loading; }
    void setLoadZoom(float zoom) { loadZoom_ = zoom; }
    float loadZoom() const { return loadZoom_; }
    // Hook: the layer new graphics go to; 0 here.
    virtual int currentLayer() const { return 0; }
    // Hook: the user's font at its default size (Helvetica 12).
    virtual Font defaultFont() const;
    // Hook: window depth for TIFF output (default "TIFFBitDepth").
    virtual int bitDepth() const;
    // Hook: whether TIFF output keeps alpha (default "TIFFHasAlpha").
    virtual bool wantsAlpha() const;
    // Hook: whether a picture for a web page (a GIF or a JPEG) is being
    // drawn; none here.
    virtual bool isMakingWebPicture() const { return false; }
    // Default "LockDrawsMinimum".
    static bool lockDrawsMinimum();
    // The inspector controller, or none before one is made or registered.
    // Not owned by callers.
    virtual Object* inspector() const { return inspector_.get(); }
    virtual void setInspector(std::shared_ptr<Object> controller) { inspector_ = std::move(controller); }
    // The graphic class the current tool creates; none for the selection tool.
    virtual const ClassInfo* currentGraphic() const { return currentGraphic_; }
    // A graphic whose creation gave no valid shape answers this from its
    // validity test: back to the selection tool, answers false.
    bool graphicNotValid();

    // --- Documents -----------------------------------------------------------
    // Hook: documentInWindow of the main window.
    virtual Object* currentDocument() const;
    // Hook: how many windows have a document as delegate.
    virtual int layoutCount() const;
    // The main window's delegate when it answers "resetCursor", else none.
    Object* currentDelegate() const;
    // Every document's canvas rebuilds its graphics' cached drawings and
    // redraws, each at its own zoom.
    void redrawWindows();
    // Asks every document's canvas; false at the first that refuses.
    bool okToDeletePatternNamed(const QString& name);
    // Set by the product when the open panel opened a file.
    bool haveOpenedDocument() const { return haveOpenedDocument_; }
    void setHaveOpenedDocument(bool opened) { haveOpenedDocument_ = opened; }

    // --- Inspector -----------------------------------------------------------
    // Hook: the controller's panel (InspectorRole); none while there is no
    // controller.
    virtual Window* inspectorPanel() const;
    // Hook: makes the controller on first use, then "orderFront:" to it.
    virtual void orderFrontInspectorPanel(Object* sender);

    // --- Tools ---------------------------------------------------------------
    // The tool palette, made on first use (none while no class "Tools" exists).
    Object* tools();
    // Hook: makes sure the palette exists, moves it beside the main document
    // ("moveTools") and brings its window to the front.
    virtual void showTools(Object* sender);
    void orderFrontTools(Object* sender) { showTools(sender); }
    // Hook. `sender` is the tool matrix (a ToolMatrixRole) or none for the
    // selection tool. Ends text editing in the main window, makes the
    // document's canvas first responder, takes the graphic class named by the
    // selected cell's image and resets the document's cursor. When that names
    // no class ("pointer", no image, an unknown name) the selection tool's
    // cell 0, 0 is selected. A sender without a selected cell (or that is no
    // tool matrix) changes no tool.
    virtual void setCurrentGraphic(Object* sender);
    // Hook: the selection tool.
    virtual void select(Object* sender);
    // Hook: non-zero "editMetaText:", 0 "editParaText:" to the tool palette.
    virtual void startEditMode(short type);
    void endEditMode();
    int cursorMode() const { return cursorMode_; }
    void setCursorMode(int mode) { cursorMode_ = mode; }
    std::uint8_t cursorPushed() const { return cursorPushed_; }

    // --- Quitting ------------------------------------------------------------
    // Hook: asked before quitting; false keeps the program running.
    virtual bool cleanUpWorld() { return true; }
    // Asks cleanUpWorld; when it agrees, records that quitting was accepted
    // and ends the event loop.
    void terminate(Object* sender);
    static bool isTerminating();

    // --- Menus and preferences -----------------------------------------------
    // Hook: "saveAll:" is enabled while some window shows a document; every
    // other item is enabled.
    bool validateMenuItem(MenuItem& item) override;
    std::shared_ptr<DefaultsKN> defaults() const { return defaults_; }
    void setDefaults(std::shared_ptr<DefaultsKN> defaults) { defaults_ = std::move(defaults); }
    void runDefaultsPanelFor(Object* sender);
    void explodeMenus(Object* sender);

    // --- Hooks with neutral framework answers --------------------------------
    virtual void help(Object*) { }
    virtual void doHelp(Object*) { }
    // The `new:` operation (a new untitled document; the product opens one).
    virtual void new_(Object*) { }
    virtual bool applicationOpenFile(Object* application, const QString& filename);
    virtual Object* screenTransferPanel() const { return nullptr; }
    Object* littleTextObj() const { return nullptr; }
    bool watchDrawing() const { return false; }
    virtual void setIsMakingJPEG(bool) { }
    virtual void saveDefaultPrintInfo() { }
    // New print settings with the platform's defaults.
    virtual std::shared_ptr<PrintInfo> defaultPrintInfo();

    // --- Directories ---------------------------------------------------------
    // The application's private folder for temporary files:
    // <private temporary folder>/<process name>, mode 0700, owned by the
    // user and not a link. When that cannot be had, the private temporary
    // folder itself (logged); empty only when no private folder can be made.
    static QString temporaryDirectory();
    // <home>/Library/Kestrin/<process name> (levels below "Library" made
    // 0700); empty when the home folder is the root or a level fails.
    static QString defaultLibraryDirectory();
    // With `consultDefault`, "DefaultSavePath" when it names an existing
    // folder; otherwise defaultLibraryDirectory.
    static QString libraryDirectory(bool consultDefault);
    static QString libraryDirectory() { return libraryDirectory(true); }
    // Where open and save panels start.
    QString currentDirectory() const;

    // --- Cursors (each the same object on every call) -------------------------
    // Made from the images of resources/cursors.
    static const Cursor* crossCursor();
    static const Cursor* zoomInCursor();
    static const Cursor* zoomOutCursor();
    static const Cursor* handCursor();
    static const Cursor* pencilCursor();
    static const Cursor* autoTraceCursor();
    static const Cursor* questionCursor();
    static const Cursor* horizCursor();
    static const Cursor* vertCursor();
    // No rotate cursor is ever made: none.
    static const Cursor* rotateCursor() { return nullptr; }
    static const Cursor* arrowCursor();
    // Hook: the cursor of the document view: the current tool's cursor, the
    // zoom cursors while Control+Shift (+Alternate) are held, the arrow while
    // Control alone is held or no tool gives one.
    virtual const Cursor* cursor() const;
    // The graphics layer installs how a graphic class answers its class
    // operation `cursor`; none (no tool cursor, so the arrow) until then.
    using GraphicClassCursor = std::function<const Cursor*(const ClassInfo&)>;
    static void setGraphicClassCursor(GraphicClassCursor lookup);
    // The modifier-key cursors for a mouse or key event as the Qt
    // application dispatches it (init() installs this on every event that
    // reaches a top-level window).
    void sendEvent(const QInputEvent& event);
    // The same for the modifier keys now held (ControlKeyFlag, ShiftKeyFlag,
    // AlternateKeyFlag of platform/event.h).
    void modifiersChanged(ModifierFlags modifiers);

    // --- Units (points per unit of "RulerUnits") ------------------------------
    // 0 inches 72, 1 centimetres 28.346457, 2 points 1, 3 picas 12; any other
    // value 72.
    static float conversion();
    static int defaultUnits();

    // --- Mail ------------------------------------------------------------------
    // The mail program of the default "MailProgram"; empty (the default)
    // for the user's own mail program, reached through the desktop.
    static QString mailProgram();
    // Hands the message over for mailing. With no mail program set it opens
    // "mailto:address?subject=...&body=..." (each part percent-encoded, the
    // body's line breaks as CR LF) with the desktop opener, as its one
    // argument; the recipient must then be one plain address (none of ",",
    // "?", "&", blanks or control characters, and no leading '-'). With a
    // mail program set, the program runs with "-s", the subject and the
    // recipient as arguments (no shell), the body on its standard input
    // from a file made exclusively in the private temporary folder and
    // removed afterwards; a recipient that starts with '-' is refused (it
    // would read as an option). Answers whether the message was handed
    // over (the opener or the program started and ended with status 0); on
    // failure shows the alert "Could not mail '%s' to '%s'.".
    bool sendMailToSubjectBody(const QString& recipient, const QString& subject, const QString& body);
    // An empty body.
    bool sendMailToSubject(const QString& recipient, const QString& subject);
    // The plain characters of the body (sendMail:to:subject: and the rich
    // variants all end here; the MIME flag has no effect).
    bool alternateMailToSubject(const QString& body, const QString& recipient, const QString& subject);
    bool sendRichMailToSubjectIsMIME(const QString& body, const QString& recipient, const QString& subject, bool isMIME);
    bool sendRichMailToSubject(const QString& body, const QString& recipient, const QString& subject);
    bool sendMailToSubject(const QString& body, const QString& recipient, const QString& subject);
    // The one bug-report form (framework/suggestion.h), brought to the front.
    void bugReport(Object* sender);

    // --- Error texts ------------------------------------------------------------
    // The text for a system error number (errno), from table "kestrinLib".
    static QString unixError(int errorNumber);

    // --- Interfaces ----------------------------------------------------------
    // Interfaces are built in code. An interface registers a builder under
    // its name; loadNibSection runs it for the owner and answers the
    // application when it succeeded, none when no such interface exists or
    // building failed.
    using InterfaceBuilder = std::function<bool(Object* owner)>;
    static void registerInterface(const QString& name, InterfaceBuilder builder);
    Object* loadNibSectionOwnerWithNamesFromZone(const QString& name, Object* owner, bool withNames = true);
    // Memory zones are not modelled: nothing to return.
    static void destroyZone(void*) { }

    // --- Typed readers of frequent defaults -------------------------------------
    static int undoLevels();
    static bool drawBorder();
    static bool startWithRulers();
    static Color pageBorderColor();
    static bool printFileName();

protected:
    // Keeps the delegate alive and installs it (for getDelegate overrides).
    void installDelegate(std::shared_ptr<Object> delegate);
    // The alert panel of the mail failure; a subclass or test may replace it.
    virtual void mailFailed(const QString& subject, const QString& recipient);

private:
    void walkDocuments(const std::function<bool(Object& canvas)>& perCanvas);
    void installModifierCursorFilter();

    std::shared_ptr<Object> inspector_;
    std::shared_ptr<DefaultsKN> defaults_;
    std::shared_ptr<Object> tools_;
    const ClassInfo* currentGraphic_ = nullptr;
    int cursorMode_ = 0;
    std::uint8_t cursorPushed_ = CursorNotPushed;
    bool isLoadingDocument_ = false;
    bool haveOpenedDocument_ = false;
    float loadZoom_ = 1.0f;

    std::shared_ptr<Object> delegateObject_;
    std::shared_ptr<Object> explodingMenu_;
    std::unique_ptr<QObject> eventFilter_;
};

// The window's delegate when it is a document (a "DocumentKestrin" or a
// subclass), else none.
Object* documentInWindow(const Window* window);
// The window's delegate when it is an instance of the class or a subclass.
Object* delegateOfWindowWithClass(const Window* window, const ClassInfo* cls);
// The last window (walking from the end of the application's list) whose
// delegate is of the class and, when `name` is not null, answers isSameAs
// with it (DocumentRole). None when nothing matches or there is no class.
Window* windowForNameAndClass(const QString& name, const ClassInfo* cls);

// True when `path` is a folder; otherwise makes that one folder (not its
// parents), mode 0700, and answers whether that worked. A plain file gives
// false.
bool directoryOK(const QString& path);

// Between ruler units and points, through AppKestrin::conversion.
int convertToPoints(float units); // floor(units * factor + 0.5), held in int range
float convertToUnits(int points);
float fconvertToPoints(float units);
float fconvertToUnits(float points);

} // namespace moldra
