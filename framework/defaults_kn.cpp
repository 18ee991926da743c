/*
 * Supplies the built-in defaults with their numeric ranges, registers the preference actions by
 * name, and keeps the process-wide state behind the preferences object. That state is one lazily
 * made instance, a start-up flag and a hook that opens a new document, all under a single mutex.
 * At launch finalInit weighs the flag, the platform and a stored default, then runs the hook
 * outside the lock. For this to work the hook must be set beforehand, and dontNeedOne must come
 * before finalInit to suppress the document. Reads of defaults go straight to the helper functions
 * and use nothing of the instance.
 */
#include "framework/defaults_kn.h"

#include "framework/build_variant.h"
#include "framework/defaults_helpers.h"
#include "framework/library_directory.h"
#include "graphics/finite_geometry.h"

#include "platform/panel.h"

#include <mutex>

namespace moldra {

// Builds the action's text and its method pointer from one word, so showPanel is registered as
// "showPanel:" and a misspelt name doesn't compile. Renaming a method therefore changes the
// registered text as well. It expects a variable called info where it is expanded, and brings its
// own semicolon, which is why the list below has no separators.
#define MOLDRA_DEFAULTS_ACTION(name) info.addAction(#name ":", actionOf(&DefaultsKN::name));

MOLDRA_DEFINE_CLASS(DefaultsKN, Object, 0,
    MOLDRA_DEFAULTS_ACTION(showPanel)
    MOLDRA_DEFAULTS_ACTION(runDefaultsPanelFor)
    MOLDRA_DEFAULTS_ACTION(loadSwapView)
    MOLDRA_DEFAULTS_ACTION(changeStartWithColorPanel)
    MOLDRA_DEFAULTS_ACTION(changeStartWithDoc)
    MOLDRA_DEFAULTS_ACTION(changeStartWithInspector)
    MOLDRA_DEFAULTS_ACTION(changeStartWithPattern)
    MOLDRA_DEFAULTS_ACTION(changeActivateOnLaunch)
    MOLDRA_DEFAULTS_ACTION(changeXPlatform)
    MOLDRA_DEFAULTS_ACTION(changeUnits)
    MOLDRA_DEFAULTS_ACTION(changeSaveBackUp)
    MOLDRA_DEFAULTS_ACTION(changeUndoLevels)
    MOLDRA_DEFAULTS_ACTION(changeDefaultSavePath)
    MOLDRA_DEFAULTS_ACTION(changeDefaultSave)
    MOLDRA_DEFAULTS_ACTION(changeStartWithRulers)
    MOLDRA_DEFAULTS_ACTION(changeHideBorder)
    MOLDRA_DEFAULTS_ACTION(changeBorderColor)
    MOLDRA_DEFAULTS_ACTION(changeDrawLockedOutlines)
    MOLDRA_DEFAULTS_ACTION(changeDrawCenterMarks)
    MOLDRA_DEFAULTS_ACTION(changeHandleSize)
    MOLDRA_DEFAULTS_ACTION(changeDefaultLineWidth)
    MOLDRA_DEFAULTS_ACTION(changeHandleSelColor)
    MOLDRA_DEFAULTS_ACTION(changeExtraPrecise)
    MOLDRA_DEFAULTS_ACTION(changeDontUseCache)
    MOLDRA_DEFAULTS_ACTION(changeToolsFollow)
    MOLDRA_DEFAULTS_ACTION(changeInspectorFollows)
    MOLDRA_DEFAULTS_ACTION(changeShowAlpha)
    MOLDRA_DEFAULTS_ACTION(changeUseScreenFonts)
    MOLDRA_DEFAULTS_ACTION(changePrintFileName))

#undef MOLDRA_DEFAULTS_ACTION

DefaultsKN::DefaultsKN() = default;

DefaultsKN::~DefaultsKN() = default;

// Keeps the keys in order of first insertion. Setting a key again replaces its value but leaves
// its place, and the key is not listed twice.
void DefaultsDictionary::setObjectForKey(const QVariant& value, const QString& key)
{
    if (!values_.contains(key))
        keys_.append(key);
    values_.insert(key, value);
}

// Fills the dictionary and, as a side effect, registers the ranges; until this has run, numeric
// reads of these keys are not held to any range. Running it again stores the same keys and ranges
// over the old ones. Most values are texts that the typed readers convert, so each must be in a
// form its reader accepts: "yes" for true, a leading decimal number for int and float.
void DefaultsKN::loadDictionary(DefaultsDictionary& d)
{
    d.setObjectForKey(QStringLiteral("1.0"), QStringLiteral("JpegGamma"));
    d.setObjectForKey(QStringLiteral("yes"), QStringLiteral("StartWithDoc"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("DontActivate"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("StartWithColorPanel"));
    d.setObjectForKey(QStringLiteral("yes"), QStringLiteral("StartWithInspector"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("StartWithPatternPanel"));
    d.setObjectForKey(QStringLiteral("10"), QStringLiteral("MoveDebounceTime"));
    // Worked out when the dictionary is filled, not a fixed text like its neighbours.
    d.setObjectForKey(userLibraryDirectory(), QStringLiteral("DefaultSavePath"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("CrossPlatformCompatibility"));
    d.setObjectForKey(QStringLiteral("0"), QStringLiteral("RulerUnits"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("StartWithRulers"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("DontDrawPageBorder"));
    // Colours are stored as archive bytes, because the colour reader asks for data and would
    // answer black for a text.
    d.setObjectForKey(archivedColorData(Color::lightGray()), QStringLiteral("PageBorderColor"));
    d.setObjectForKey(QStringLiteral("15"), QStringLiteral("UndoLevels"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("SaveBackUpFile"));
    d.setObjectForKey(QStringLiteral("6."), QStringLiteral("FastZoomAbove"));
    d.setObjectForKey(QStringLiteral("5"), QStringLiteral("KnobSize"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("LockDrawsMinimum"));
    d.setObjectForKey(archivedColorData(Color::blue()), QStringLiteral("SelectionHandleColor"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("DrawCenterMarks"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("Extra_Precise"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("Dont_Cache_Graphics"));
    d.setObjectForKey(QStringLiteral(".5"), QStringLiteral("LineWidth"));
    d.setObjectForKey(QStringLiteral("yes"), QStringLiteral("AllowAlpha"));
    d.setObjectForKey(QStringLiteral("yes"), QStringLiteral("useGifs"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("PrintFileNameAndDate"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("InspectorFollowsDoc"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("PaletteDoesntFollow"));
    d.setObjectForKey(QStringLiteral("5"), QStringLiteral("TIFFCompressionMethod"));
    d.setObjectForKey(QStringLiteral("10.0"), QStringLiteral("TIFFCompressionFactor"));
    d.setObjectForKey(QStringLiteral("yes"), QStringLiteral("TIFFHasAlpha"));
    d.setObjectForKey(QStringLiteral("yes"), QStringLiteral("TIFFExportAllReps"));
    d.setObjectForKey(QStringLiteral("520"), QStringLiteral("TIFFBitDepth"));
    d.setObjectForKey(QStringLiteral("1.0"), QStringLiteral("TIFFLockedPercent"));
    d.setObjectForKey(QStringLiteral("0"), QStringLiteral("LastLoadedPreferences"));
    d.setObjectForKey(QStringLiteral("yes"), QStringLiteral("UseScreenFonts"));
    d.setObjectForKey(QStringLiteral("no"), QStringLiteral("PrintVisibleWhenZoomed"));
    d.setObjectForKey(QStringLiteral("yes"), QStringLiteral("DontFloatPanels"));
    d.setObjectForKey(QStringLiteral(""), QStringLiteral("ExtraZooms"));

    // What the preference pages' controls allow, held on every read too.
    registerDefaultRange(QStringLiteral("UndoLevels"), { 1, 10000 });
    // Ranges are found by exact key, so the spelling must match the entry above. The lower limit
    // also decides what unreadable text gives: "abc" parses as 0 and reads as 5 here.
    registerDefaultRange(QStringLiteral("KnobSize"), { 5, 999 });
    registerDefaultRange(QStringLiteral("LineWidth"), { 0, largestCoordinate });
    // The lower limit above zero means that a missing or unreadable value comes out as 0.05, never
    // as 0.
    registerDefaultRange(QStringLiteral("JpegGamma"), { 0.05, 100 });
    registerDefaultRange(QStringLiteral("TIFFCompressionFactor"), { 0, 255 });
    // The value is a fraction, not a figure out of a hundred: a stored "50" reads as 1.
    registerDefaultRange(QStringLiteral("TIFFLockedPercent"), { 0, 1 });
}

namespace {

// The mutex guards the other three fields; take it before touching any of them.
struct Shared {
    std::mutex mutex;
    std::shared_ptr<DefaultsKN> instance;
    bool startUp = true;
    DefaultsKN::NewDocumentHook newDocument;
};

Shared& shared()
{
    // Never destroyed: the instance owns the preferences panel, which must
    // not go after the platform's own objects at exit.
    static Shared* s = new Shared;
    return *s;
}

} // namespace

// Runs make under the lock, so threads arriving together get the same object and it is made once.
// The mutex is not recursive: make must not call back into any function here that locks it, such
// as startUpFlag. If make answers null, nothing is kept and the next call tries again.
std::shared_ptr<DefaultsKN> DefaultsKN::sharedInstanceWith(const std::function<std::shared_ptr<DefaultsKN>()>& make)
{
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.instance)
        s.instance = make();
    return s.instance;
}

// These five forward to the helpers; only the int and float versions apply a registered range.
bool DefaultsKN::boolDefaultFor(const QString& key) const { return KNGetDefaultBoolValue(key); }
int DefaultsKN::intDefaultFor(const QString& key) const { return KNGetDefaultIntValue(key); }
float DefaultsKN::floatDefaultFor(const QString& key) const { return KNGetDefaultFloatValue(key); }
QString DefaultsKN::stringDefaultFor(const QString& key) const { return KNGetDefaultStringValue(key); }
Color DefaultsKN::colorDefaultFor(const QString& key) const { return KNGetDefaultColorValue(key); }

// Does nothing without a sender or once the start-up flag is down. It doesn't lower the flag
// itself, so a second call would run the hook again.
void DefaultsKN::finalInit(Object* sender)
{
    // The Windows build opens one whatever "StartWithDoc" says.
    if (!sender || !startUpFlag()
        || (!buildVariant().isWindows() && !KNGetDefaultBoolValue(QStringLiteral("StartWithDoc"))))
        return;
    // The hook is copied under the lock and called after its release, so it may itself use
    // functions such as dontNeedOne or sharedInstanceWith without deadlock.
    NewDocumentHook hook;
    {
        Shared& s = shared();
        std::lock_guard lock(s.mutex);
        hook = s.newDocument;
    }
    if (hook)
        hook(*sender, this);
}

// Lowers the flag for good as far as normal running goes; only resetForTests raises it again.
void DefaultsKN::dontNeedOne()
{
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    s.startUp = false;
}

bool DefaultsKN::startUpFlag()
{
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    return s.startUp;
}

// Replaces any earlier hook. An empty one is accepted, and finalInit then opens nothing.
void DefaultsKN::setNewDocumentHook(NewDocumentHook hook)
{
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    s.newDocument = std::move(hook);
}

// Drops the shared reference and raises the flag, so the next sharedInstanceWith makes a new
// object; holders of the old one keep it alive. The new-document hook stays set.
void DefaultsKN::resetForTests()
{
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    s.instance.reset();
    s.startUp = true;
}

} // namespace moldra
