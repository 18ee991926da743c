// The framework's defaults object: the registration table of the framework's
// keys, the shared instance, reader wrappers and the launch hook that opens
// the first untitled document; and the preferences panel, where the user
// changes the settings.
//
// The panel is one window with a pop-up of eight pages above the area that
// shows the chosen page. A page is built the first time it is shown
// (buildPage, which the product's subclass extends with its own controls)
// and kept; each time it is shown its controls are loaded again from the
// defaults (the update operations). Every control writes its setting the
// moment the user changes it (the change actions).
#pragma once

#include "platform/color.h"
#include "platform/object.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>

class QStackedLayout;
class QWidget;

namespace moldra {

class Button;
class ColorWell;
class Matrix;
class NumberField;
class Panel;
class PopUpButton;
class PreferencePage;
class TextField;

// Key/value pairs in the order they were first set; setting a key again
// replaces its value in place. The registration tables are built in one.
class DefaultsDictionary {
public:
    void setObjectForKey(const QVariant& value, const QString& key);
    QVariant objectForKey(const QString& key) const { return values_.value(key); }
    bool contains(const QString& key) const { return values_.contains(key); }
    const QStringList& keys() const { return keys_; }
    qsizetype count() const { return keys_.size(); }
    const QVariantMap& toVariantMap() const { return values_; }

private:
    QStringList keys_;
    QVariantMap values_;
};

class DefaultsKN : public Object {
    MOLDRA_OBJECT(DefaultsKN)
public:
    // Use sharedInstance(); a plain instance is for tests.
    DefaultsKN();
    ~DefaultsKN() override;

    // Adds the framework's 39 keys with their registered values, in table
    // order. Registers nothing: the product's defaults class calls this from
    // its own loadDictionary, adds its keys (replacing any of these) and
    // registers the result with UserDefaults::standard().registerDefaults.
    static void loadDictionary(DefaultsDictionary& dictionary);

    // The one instance of the process, shared by this class and its
    // subclasses; made by the first call. A subclass hides this with
    //   static std::shared_ptr<DefaultsKN> sharedInstance() { return sharedInstanceOf<DefaultsMX>(); }
    // so that when it asks first the instance is of the subclass.
    static std::shared_ptr<DefaultsKN> sharedInstance() { return sharedInstanceOf<DefaultsKN>(); }
    template <class T>
    static std::shared_ptr<DefaultsKN> sharedInstanceOf()
    {
        return sharedInstanceWith([] { return std::static_pointer_cast<DefaultsKN>(std::make_shared<T>()); });
    }
    static std::shared_ptr<DefaultsKN> sharedInstanceWith(const std::function<std::shared_ptr<DefaultsKN>()>& make);

    bool boolDefaultFor(const QString& key) const;
    int intDefaultFor(const QString& key) const;
    float floatDefaultFor(const QString& key) const;
    QString stringDefaultFor(const QString& key) const; // null QString when none
    Color colorDefaultFor(const QString& key) const;

    // End of launch: when "StartWithDoc" reads true, the start-up flag is set
    // and there is a sender (the application object), asks the application
    // for a new untitled document through the new-document hook, with this
    // object as the sender. Otherwise does nothing.
    void finalInit(Object* sender);
    // Clears the start-up flag for good: the launch opened a file, so no
    // untitled document is wanted.
    void dontNeedOne();
    static bool startUpFlag();

    // The application's `new:` operation as finalInit reaches it: called
    // with the application object and the defaults object as sender. Empty
    // (so finalInit's request goes nowhere) until the application installs it.
    using NewDocumentHook = std::function<void(Object& application, Object* sender)>;
    static void setNewDocumentHook(NewDocumentHook hook);

    // Tests only: forgets the shared instance and sets the start-up flag again.
    static void resetForTests();

    // --- The preferences panel ------------------------------------------------

    // The pages, in the order of the pop-up.
    enum PageNumber : int {
        LaunchPage = 0,
        DocumentPage = 1,
        ObjectPage = 2,
        ToolsPage = 3,
        PrintingPage = 4,
        Expert1Page = 5,
        Expert2Page = 6,
        Expert3Page = 7,
        PageCount = 8,
    };

    // Builds the panel on first use, then makes it key and brings it to the
    // front. runDefaultsPanelFor does the same.
    void showPanel(Object* sender);
    void runDefaultsPanelFor(Object* sender) { showPanel(sender); }
    // Builds the panel (once, and only in a widget application) and shows
    // the page of startNib in it; the panel keeps its frame under the
    // class's name.
    void loadNib();
    // The page shown last ("LastLoadedPreferences"); the launch page when
    // the stored number names no page.
    int startNib() const;
    // The pop-up's action: shows the chosen page and remembers its number.
    void loadSwapView(Object* sender);
    // Puts the page into the panel, in place of the one shown, whose colour
    // wells let go of the colour panel. Nothing changes for a number that
    // names no page or for the page shown already (whose controls are
    // loaded again all the same).
    void loadSwapNumber(int n);
    // The page, built when needed (with the panel that holds it), with its
    // controls loaded from the defaults; none outside 0 to 7.
    QWidget* contentViewForNumber(int n);
    // Builds the page (buildPage) in the panel and keeps it.
    void loadNibNumber(int n);
    static void deactivateWellsInView(QWidget* view);
    // Selects the first unit of the units pop-up; once, when the document
    // page is built.
    void attachLists();
    // The knob size field shows whole numbers of up to three digits.
    void setKnobSizeField(NumberField* field);

    Panel* preferencePanel() const { return preferencePanel_.get(); }
    PopUpButton* popUpButton() const;
    // The page shown; none before the panel is built.
    QWidget* currentPage() const;
    // Page n once built; none before.
    PreferencePage* pageView(int n) const;
    bool haveLoaded(int n) const { return n >= 0 && n < int(haveLoaded_.size()) && haveLoaded_[std::size_t(n)]; }

    // Controls from the defaults, one operation per page.
    virtual void updateLaunchView();
    virtual void updateDocumentView();
    virtual void updateObjectView();
    virtual void updateToolsView();
    virtual void updatePrintingView();
    // The expert pages hold only the product's controls.
    virtual void updateExpert1View() { }
    virtual void updateExpert2View() { }
    virtual void updateExpert3View() { }

    // The change actions; the sender is the control.
    void changeStartWithColorPanel(Object* sender);
    void changeStartWithDoc(Object* sender);
    void changeStartWithInspector(Object* sender);
    void changeStartWithPattern(Object* sender);
    void changeActivateOnLaunch(Object* sender);
    void changeXPlatform(Object* sender);
    // "RulerUnits" = the units pop-up's index, 0 for one outside 0 to 3.
    virtual void changeUnits(Object* sender);
    void changeSaveBackUp(Object* sender);
    // "UndoLevels" = the field's whole number, 1 for 0 or less.
    void changeUndoLevels(Object* sender);
    // The folder chooser for "DefaultSavePath"; Cancel changes nothing.
    void changeDefaultSavePath(Object* sender);
    // "DefaultSavePath" = the text of the save folder field.
    void changeDefaultSave(Object* sender);
    void changeStartWithRulers(Object* sender);
    void changeHideBorder(Object* sender);
    void changeBorderColor(Object* sender);
    void changeDrawLockedOutlines(Object* sender);
    void changeDrawCenterMarks(Object* sender);
    // Knobs take the size at once; 4 or less becomes 5; an empty field
    // changes nothing.
    void changeHandleSize(Object* sender);
    // "LineWidth" = the field's value, 0 for a negative one.
    void changeDefaultLineWidth(Object* sender);
    // Knobs take the colour at once.
    void changeHandleSelColor(Object* sender);
    void changeExtraPrecise(Object* sender);
    virtual void changeDontUseCache(Object* sender);
    // Writes nothing.
    void changeToolsFollow(Object* sender);
    void changeInspectorFollows(Object* sender);
    // Switching transparent colours on asks first ("Cancel" switches it off
    // again); the colour panel's opacity control follows the switch.
    void changeShowAlpha(Object* sender);
    void changeUseScreenFonts(Object* sender);
    void changePrintFileName(Object* sender);

protected:
    // Adds the page's controls; a subclass adds its own after the
    // framework's.
    virtual void buildPage(PreferencePage& page);

    // Runs the shared open panel for one folder, titled `title`, starting
    // in the field's folder, else in `fallback`, else where it opens by
    // itself. OK shows the chosen folder in the field and answers true;
    // Cancel leaves the field as it was and answers false.
    static bool chooseFolderInto(TextField* field, const QString& title, const QString& fallback);

    // The outlets of the framework's controls.
    QPointer<Button> activateOnLaunchSwitch, colorPanelSwitch, inspectorSwitch, newDocSwitch, patternSwitch;
    QPointer<PopUpButton> metricPopUp;
    QPointer<Button> startWithRulersSwitch, showPageBorderSwitch;
    QPointer<ColorWell> borderColorWell;
    QPointer<NumberField> undoLevelsField;
    QPointer<Button> backUpSwitch;
    QPointer<TextField> saveDocsField;
    QPointer<Button> xPlatformSwitch;
    QPointer<NumberField> knobSizeField, lineWidthField;
    QPointer<Button> lockDrawsMinimumSwitch, showCenterMarksSwitch, extraPreciseSwitch, dontUseCacheSwitch;
    QPointer<ColorWell> selectionHandleWell;
    QPointer<Button> inspectorFollowsSwitch, toolsFollowSwitch;
    QPointer<Button> allowAlphaSwitch, printFileNameSwitch;
    QPointer<Matrix> useScreenFontsMatrix;

private:
    void buildLaunchPage(PreferencePage& page);
    void buildDocumentPage(PreferencePage& page);
    void buildObjectPage(PreferencePage& page);
    void buildToolsPage(PreferencePage& page);
    void buildPrintingPage(PreferencePage& page);

    std::unique_ptr<Panel> preferencePanel_;
    QPointer<QWidget> swapView_;
    QStackedLayout* swapLayout_ = nullptr;
    QPointer<PopUpButton> popUpButton_;
    // Page n's view, once built.
    std::array<QPointer<PreferencePage>, PageCount> pageViews_;
    std::array<bool, 10> haveLoaded_ {};
};

} // namespace moldra
