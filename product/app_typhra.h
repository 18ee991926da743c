// The product's application object: the start-up behind the splash window,
// the command line, opening files by their kind, the save panels the
// documents ask for, the answers the framework and the menus ask of the
// application, quitting with unsaved documents, and the main menu.
//
// Documents are the delegates of their windows (DocumentTyphra); every
// question about "the document" is answered from the main window's delegate
// or by walking the window list from its last element to its first.
//
// Subsystems that do not exist yet (the services, the data-link panel) are
// reached by class name or by action name: while nothing answers, the call
// does nothing and the menu item that sends it is disabled.
#pragma once

#include "framework/app_kestrin.h"
#include "platform/service_provider.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QWidget;

namespace moldra {

class DocumentTyphra;
class Effects;
class Info;
class Menu;
class OpenPanel;
class Pasteboard;
class SavePanel;
class SplashTimeMonitor;

// The text type a service takes from `types`: RTF, else tabular text, else
// plain text, else the empty string.
QString newTextType(const QStringList& types);

class AppTyphra : public AppKestrin {
    MOLDRA_OBJECT(AppTyphra)
public:
    AppTyphra();
    ~AppTyphra() override;

    // The shared application when it is an AppTyphra, else none.
    static AppTyphra* shared();

    // --- Start-up ------------------------------------------------------------
    // The framework's init (the delegate, the procedure set), then the
    // defaults object, the main menu and the menu bar of document windows.
    AppKestrin* init() override;
    // DefaultsMX: registers the product's defaults and becomes the
    // application's defaults object.
    void getDefaults();
    // An AppDelegateMoldra.
    void getDelegate() override;
    // The heavy launch behind the splash window. Only the delegate's initApp
    // sends it, at most once per process.
    void applicationDidFinishLaunching(Object* notification);
    // Fills the five art-library menus from their folders: the application's
    // clip art, tutorials and manual, the user's art and the group's art
    // (app_typhra_art.cpp). The splash steps twice, and `progress` grows by
    // 0.05 at each step.
    void buildEffectsListsDone(SplashTimeMonitor* splash, float* progress);
    // Opens every path of the process's arguments (Qt's own options taken
    // out) that names a file or folder, except the program itself.
    void openCommandLineFiles();
    // The same for a given argument list (the first entry is the program).
    void openCommandLineFiles(const QStringList& arguments);
    // The absolute paths that openCommandLineFiles opens, in order.
    QStringList commandLineFilePaths() const;
    static QStringList commandLineFilePaths(const QStringList& arguments);
    // Arguments that stand for the process's own (the program first).
    void setCommandLineArgumentsForTests(const QStringList& arguments) { argumentsForTests_ = arguments; }

    // --- Opening files by kind -------------------------------------------------
    // The document opened (or found open) for `path`, or none. Document
    // folders and their archive open; clip art goes into the front
    // document; a document of the earlier product opens converted; any
    // other file into a new document's page. Patterns, which open with
    // later work, are refused with an alert.
    ObjectPtr documentFromFile(const QString& path);
    // An image file of the earlier product: its Super Text goes into the
    // front document at (50, 50) as a new graphic; a file that cannot be
    // read is said so. Answers the document (app_typhra_old_images.cpp).
    ObjectPtr readOldImageFromFileIntoNew(const QString& path);
    // A clip-art file's graphics placed in the front document (a new
    // untitled one when none is open), its window key and in front.
    ObjectPtr readImageFromFile(const QString& path);
    ObjectPtr readImageFromFileIntoNew(const QString& path) { return readImageFromFile(path); }
    // A file of any other kind: a new untitled document whose page imports
    // it (a text file, an EPS carrying graphics), even when it cannot.
    ObjectPtr importIntoNewDocument(const QString& path);
    bool applicationOpenFile(Object* application, const QString& filename) override;
    // documentFromFile of the file `name` in `directory`.
    ObjectPtr openFile(const QString& directory, const QString& name);
    // A new untitled document; answers its window.
    Window* newDocument(Object* sender);
    void new_(Object* sender) override;
    // Opens the document at `path` as a new untitled copy: never saved,
    // named and placed as a new document is, so that its first save asks
    // where it goes and its window's title is a new one.
    ObjectPtr cloneFile(const QString& path);
    ObjectPtr openDocFromFile(const QString& path) { return cloneFile(path); }
    // cloneFile of `name` in the application's "Tutorials" resources.
    ObjectPtr openTutorial(const QString& name);
    // The HTML documents that ship (app_typhra_html.cpp): `name` is a path in
    // the resources without ".moldra". Found: an untitled copy that takes
    // part in the web export, in front. Not found: the "Online Manual"
    // alert, and none.
    ObjectPtr loadHTMLFile(const QString& name);
    // The HTML template, help and sample documents.
    void newHTML(Object* sender);
    void HTMLHelp(Object* sender);
    void HTMLSample(Object* sender);
    // "Open...": the open panel (several files at once) for documents.
    void open(Object* sender);
    // "New From Template...": an open panel on the template folder its
    // accessory chooses (OpenTemplateAccessory); the chosen template opens
    // as an untitled copy, the accessory's plain choice as a new document.
    void newOrTemplate(Object* sender);
    // The template accessory's "empty document" choice.
    void noFileSelected() { none_ = true; }
    // "Templates" in the user's library folder (shared false), or the
    // shared template folder (shared true, see sharedLibraryDirectory).
    // Made when missing ("Couldn't create %@" logged on failure), the
    // shared one only inside the user's home: elsewhere it is answered when
    // it exists, else empty. Each computed once. Always an absolute path:
    // without a library folder (or with a relative one) the user's answer
    // is empty, never a folder relative to where the program started.
    QString templateDirectory(bool shared);
    // The user's answer of templateDirectory, computed (and the folder made)
    // anew on every call.
    static QString userTemplateFolder();
    // Where the shared folder /LocalLibrary/Kestrin/Moldra/Templates lives
    // on this system: "Kestrin/Moldra/Templates" below the system data
    // folder of the environment variable MOLDRA_SHARED_LIBRARY, else below
    // /usr/local/share.
    static QString sharedLibraryDirectory();

    // --- Art-library menus (app_typhra_art.cpp) --------------------------------
    // The user's art folder: "MoldraImages" in the library folder, made when
    // missing; empty without an absolute library folder or when it cannot
    // be made. Computed once.
    QString imageDirectory();
    // The group's art folder: the "GroupArtDirectory" setting when something
    // is there; else "Kestrin/Moldra/MoldraImages" in the shared library
    // folder when it exists; else empty.
    static QString localDirectory();
    Effects* userEffects() const { return userEffects_.get(); }
    void setUserEffects(std::shared_ptr<Effects> effects);
    Effects* cannedEffects() const { return cannedEffects_.get(); }
    void setCannedEffects(std::shared_ptr<Effects> effects);
    Effects* tutorialEffects() const { return tutorialEffects_.get(); }
    Effects* manualEffects() const { return manualEffects_.get(); }
    Effects* groupEffects() const { return groupEffects_.get(); }
    // The demo: "Demo.moldra" of the application's art as a slide show, or
    // without it every clip art of the application in a new document.
    void autoLoadEffects(Object* sender);
    // The Info panel, made once, in front.
    void info(Object* sender);

    // --- Services (app_typhra_services.cpp) -------------------------------------
    // The services offered to the user's other programs, as the property
    // list of the program declares them: the message, the services menu's
    // title, the types taken and the user data (textEffect's is the Super
    // Text layout it makes).
    static const std::vector<services::ServiceDeclaration>& serviceDeclarations();
    // The name they are offered under on the session bus.
    static QString servicesBusName();
    // Offers them (the launch's last step); without a session bus the
    // program runs without them, one line logged.
    services::Registration registerServicesProvider();
    // registerServicesProvider, unless this application tried already.
    void offerServicesOnce();
    // The service of that message (its declaration's user data given).
    services::ServiceAnswer performServiceUserData(const QString& message, Pasteboard& pasteboard, const QString& userData);
    // The services. Each runs the launch first when it has not run; each
    // does nothing and makes no document when the pasteboard holds nothing
    // it can use. The result goes into the front document (a new untitled
    // one when none is open) as one undoable step. Nothing they do waits on
    // the user: a picture too large for the page is scaled to fit.
    // A text block of the pasteboard's text ("New Text"), whole in view;
    // a text holds as many characters as a dropped one.
    services::ServiceAnswer createTextBlockUserDataError(Pasteboard& pasteboard, const QString& userData);
    // A Super Text of the pasteboard's string in the layout `userData` names
    // (a number), as the Super Text panel makes one.
    services::ServiceAnswer textEffectUserDataError(Pasteboard& pasteboard, const QString& userData);
    // The pasteboard's graphics or picture pasted as the page's selection
    // ("Service Call").
    services::ServiceAnswer getEPSUserDataError(Pasteboard& pasteboard, const QString& userData);
    // The picture placed, then traced: one "Autotrace" step. While there is
    // no tracer, or when the trace places no path, it answers why and
    // leaves nothing (product/service_tracer.h).
    services::ServiceAnswer autotraceUserDataError(Pasteboard& pasteboard, const QString& userData);

    // --- Save panels -----------------------------------------------------------
    // The shared save panel titled "Save", no accessory, type "moldra".
    SavePanel& saveAsPanel();
    // The shared save panel titled "Save To" with the type and
    // whole-document/selection choices; its type follows the type choice
    // (tags 0 "moldra", 1 "eps", 2 "tiff", 3 "moldraImage").
    SavePanel& saveToPanel();
    // The selection choice of the Save To panel is "Selection".
    bool saveSelection() const;
    // The shared save panel titled "Save Image", type "moldraImage", with
    // the switch that adds the file to the user art menu.
    SavePanel& saveToPanelEff();
    bool autoAddImage() const;
    // The Save To accessory's type choice (tests and the accessory).
    QButtonGroup* saveTypeMatrix() const { return spaMatrix_; }
    QButtonGroup* docSelectionMatrix() const { return docSelectionMatrix_; }

    // --- Document lookups ------------------------------------------------------
    // The main window's delegate when it is a DocumentKestrin.
    Object* currentDocument() const override;
    // The main window when its delegate is a DocumentTyphra; else the last
    // such window in the window list; else the window of a new untitled
    // document.
    Window* topDocument();
    // The window's DocumentTyphra (or user-code document), else none.
    Object* anyInWindow(const Window* window) const;
    // Windows whose delegate is a DocumentTyphra.
    int layoutCount() const override;
    // The main window's DocumentTyphra edits text on its current page.
    bool mainWindowEditing() const;

    // --- Tools, layers, text editing -------------------------------------------
    const ClassInfo* currentGraphic() const override;
    // Passes the tool to the main window's DocumentTyphra.
    void setCurrentGraphic(Object* sender) override;
    int currentLayer() const override;
    // The main window's DocumentTyphra shows or hides its tool bar.
    void showTools(Object* sender) override;
    void editMetaText(Object* sender);
    void editParaText(Object* sender);
    // 0 editParaText, any other value editMetaText.
    void startEditMode(short type) override;
    void setMode(int mode) { setCursorMode(mode); }

    // --- Export state ------------------------------------------------------------
    bool isMakingGIF() const { return makingGIF_; }
    void setIsMakingGIF(bool flag) { makingGIF_ = flag; }
    bool isMakingJPEG() const { return isMakingJPEG_; }
    void setIsMakingJPEG(bool flag) override { isMakingJPEG_ = flag; }
    bool isExportingHTML() const { return isExportingHTML_; }
    void setIsExportingHTML(bool flag) { isExportingHTML_ = flag; }
    void setWantsAlpha(bool flag) { wantsAlpha_ = flag; }
    bool isMakingWebPicture() const override { return makingGIF_ || isMakingJPEG_; }
    // While a GIF or JPEG is made: the flag; else "TIFFHasAlpha".
    bool wantsAlpha() const override;
    // 520 while a GIF or JPEG is made or HTML exported; else "TIFFBitDepth".
    int bitDepth() const override;

    // --- Inspector -----------------------------------------------------------------
    // The inspector controller, made on first use when the launch has not
    // made it (no progress steps then).
    Object* typhraController();
    void orderFrontInspectorPanel(Object* sender) override;
    void orderFrontNewInspector(Object* sender);
    void loadTransfer(Object* sender);
    void loadScreenInspector(Object* sender);
    void resetDefaults(Object* sender);
    // The pattern palette, made on first use ("Loading Patterns..." on its
    // title while its swatches are made); none when its panel cannot be made.
    Object* patternPalette();
    // "Patterns...": the pattern palette in front.
    void orderFrontPatternPalette(Object* sender);
    // "Links...": the links panel with its accessory, showing the main
    // document's selection.
    void orderFrontDataLinkPanel(Object* sender);

    // --- Panel commands --------------------------------------------------------------
    // The alert "Help" with the manual's whereabouts.
    void showHelp(Object* sender);
    // The Animator panel from the module "Animator.bundle" beside the
    // program (product/animator_plugin.h), checked before any of its code
    // runs; while it cannot be loaded: logged, and a beep. Tried again on
    // every call until it loads once.
    void loadAnimator(Object* sender);
    // Whether there is an Animator to open: "Animator..." stays disabled
    // until its module is beside the program.
    bool animatorAvailable() const;
    // The folder that holds "Animator.bundle": the folder of the executable,
    // or for the program's own use (tests) another (none: back to that).
    static QString animatorFolder();
    static void setAnimatorFolder(const QString& folder);
    // Each document window to the front, then "moveTools" to the main
    // window's delegate.
    void arrangeInFront(Object* sender);
    // The effects panel (FXManager), brought to the front
    // (document_typhra_effects.cpp).
    void loadFX(Object* sender);
    // The Autotrace panel (TracerControl), brought to the front; enabled
    // while the front document has a picture to trace or the panel's image
    // window holds one.
    void autoTrace(Object* sender);
    // The user-code document's find-selection, else the selection tool.
    void select(Object* sender) override;

    bool validateMenuItem(MenuItem& item) override;

    // --- Cursor, font, print settings ---------------------------------------------------
    const Cursor* cursor() const override;
    // Cached once found; a font that cannot be found is asked for again.
    Font defaultFont() const override;
    int appNumber() const override { return 86; }
    // "OS_PrintInfo" in the library folder.
    QString printInfoPath() const;
    // The saved print settings, else new default ones.
    std::shared_ptr<PrintInfo> defaultPrintInfo() override;
    // Archives the shared print settings to printInfoPath.
    void saveDefaultPrintInfo() override;

    // --- Broadcasts to the documents ---------------------------------------------------
    void updateUnits(int units);
    void updateUseCache(bool useCache);
    void updateBGTransparency();
    void freeUndoBuffers(Object* sender);
    bool canUndo() const;

    // --- Quitting -----------------------------------------------------------------------
    // Some document window holds unsaved changes.
    bool anyDirtyDocs() const;
    // With unsaved documents: "Review Unsaved" asks each document,
    // "Quit Anyway" goes on, "Cancel" stops. Then the temporary folder goes.
    bool cleanUpWorld() override;
    // Saves every document, last window first.
    void saveAll(Object* sender);
    // For a fatal-error handler: every document saved, a never-saved one
    // as SAVED_<n>.moldra in the home folder; an alert names each file
    // written and each document that could not be. Always false. Nothing
    // in the program calls it: after an unexpected error a document's state
    // is not to be trusted over the file the user saved.
    bool emergencySave();

    // --- Main menu --------------------------------------------------------------------
    // The product's main menu, made by init; each document window shows it
    // as its menu bar, and the menu's own window shows it while no document
    // is open.
    Menu* mainMenu() const { return mainMenu_.get(); }
    Window* mainMenuWindow() const { return menuWindow_.get(); }
    // Gives a document window its menu bar when it has none, keeping the
    // size of its contents.
    void attachMenuBar(Window& window);
    // Orders the menu's own window out while a document window is on
    // screen, and front again once none is.
    void showMenuWindowWhileNoDocument();
    // The panel with the colours, with its opacity control as "AllowAlpha"
    // says.
    void orderFrontColorPicker(Object* sender);
    // Tools ▸ Font Panel...: the first time, the panel is made floating (unless
    // "DontFloatPanels") and shows the Super Text font or the selection's.
    void orderFrontFontPanel(Object* sender);
    // Tools ▸ PostScript Window...: the output window in front and a new
    // source window (product/yap_control.cpp).
    void orderFrontUserCodeWindow(Object* sender);

private:
    // The front document for a service: its window key and in front, its
    // page deselected when asked, the selection tool chosen. `made` tells
    // whether it is a new untitled one, made for the request.
    DocumentTyphra* serviceDocument(bool deselect, bool* made = nullptr);
    void buildMainMenu();
    // The art-library submenus of the main menu and their Effects.
    std::shared_ptr<Menu> artMenu(const char* title, std::shared_ptr<Effects>& effects, bool addsAndDeletes,
        bool opensAll);
    void installMenuBarFilter();
    SavePanel& sharedSavePanel();
    void buildSaveAccessory();
    void buildEffectSaveAccessory();
    QStringList commandLineArguments() const;

    std::optional<QStringList> argumentsForTests_;
    bool makingGIF_ = false;
    bool wantsAlpha_ = false;
    bool isMakingJPEG_ = false;
    bool isExportingHTML_ = false;
    bool none_ = false;
    bool offersServices_ = false;
    bool servicesTried_ = false;

    std::unique_ptr<QWidget> savePanelAccessory_;
    QButtonGroup* spaMatrix_ = nullptr;
    QButtonGroup* docSelectionMatrix_ = nullptr;
    std::unique_ptr<QWidget> savePanelAccessoryEff_;
    QCheckBox* spaAddImageToMenuSwitch_ = nullptr;
    bool saveToPanelReady_ = false;

    OpenPanel* openPanel_ = nullptr; // the shared open panel, set up on first use
    std::unique_ptr<OpenPanel> templatePanel_;
    std::optional<QString> userTemplates_;
    std::optional<QString> sharedTemplates_;

    mutable std::optional<Font> defaultFont_;
    ObjectPtr animator_;

    std::shared_ptr<Effects> userEffects_;
    std::shared_ptr<Effects> cannedEffects_;
    std::shared_ptr<Effects> tutorialEffects_;
    std::shared_ptr<Effects> groupEffects_;
    std::shared_ptr<Effects> manualEffects_;
    std::optional<QString> imageDirectory_;
    std::shared_ptr<Info> info_;

    std::shared_ptr<Menu> mainMenu_;
    std::unique_ptr<Window> menuWindow_;
    std::unique_ptr<QObject> menuBarFilter_;
};

} // namespace moldra
