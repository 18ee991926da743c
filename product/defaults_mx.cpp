/*
 * Fills the product's table of default values and binds the names of its preference actions to
 * their handlers. loadDictionary lets the framework write its keys first, sets the product's keys
 * over them, and registers the ranges that certain numbers are held to. registerDefaults hands the
 * finished table to UserDefaults and only then reads a setting back from it. The preference pages
 * read and write the same keys, so a key renamed here has to be renamed there too.
 */
#include "product/defaults_mx.h"

#include "effects/ty_graphic.h"
#include "framework/build_variant.h"
#include "framework/defaults_helpers.h"
#include "graphics/finite_geometry.h"

#include "platform/color.h"
#include "platform/user_defaults.h"

namespace moldra {

// Turns a method name into its action string: changeGamma is registered as "changeGamma:" and
// bound to DefaultsMX::changeGamma. The preference pages name their actions by these strings,
// colon included, so a new handler needs its entry below.
#define MOLDRA_PANE_ACTION(name) info.addAction(#name ":", actionOf(&DefaultsMX::name));

MOLDRA_DEFINE_CLASS(DefaultsMX, DefaultsKN, 0,
    MOLDRA_PANE_ACTION(changeStartWithLayers)
    MOLDRA_PANE_ACTION(changeFloatPanels)
    MOLDRA_PANE_ACTION(changeEmbedMoldraInEPS)
    MOLDRA_PANE_ACTION(changePrintZoomed)
    MOLDRA_PANE_ACTION(changeGamma)
    MOLDRA_PANE_ACTION(changeJPEGQuality)
    MOLDRA_PANE_ACTION(changeUseGifs)
    MOLDRA_PANE_ACTION(changeCompactHTML)
    MOLDRA_PANE_ACTION(changeGroupArt)
    MOLDRA_PANE_ACTION(changeGroupArtPath)
    MOLDRA_PANE_ACTION(changeBlobby)
    MOLDRA_PANE_ACTION(changeBrushCycles)
    MOLDRA_PANE_ACTION(changeStartSmall)
    MOLDRA_PANE_ACTION(changeMinWidth)
    MOLDRA_PANE_ACTION(changeMaxWidth)
    MOLDRA_PANE_ACTION(changeSteps)
    MOLDRA_PANE_ACTION(changeGridInPS)
    MOLDRA_PANE_ACTION(changeBGTransparency)
    MOLDRA_PANE_ACTION(changeCompression)
    MOLDRA_PANE_ACTION(changeFactor)
    MOLDRA_PANE_ACTION(changeBitDepth)
    MOLDRA_PANE_ACTION(changeTiffHasAlpha)
    MOLDRA_PANE_ACTION(changeExportAllReps)
    MOLDRA_PANE_ACTION(changeDefOutline)
    MOLDRA_PANE_ACTION(changeDefFill)
    MOLDRA_PANE_ACTION(changeDefNeon)
    MOLDRA_PANE_ACTION(changeDefShadow)
    MOLDRA_PANE_ACTION(changeDefMultStart)
    MOLDRA_PANE_ACTION(changeDefMultEnd)
    MOLDRA_PANE_ACTION(changeDefFillStart)
    MOLDRA_PANE_ACTION(changeDefFillEnd)
    MOLDRA_PANE_ACTION(changeDemoInterval)
    MOLDRA_PANE_ACTION(changeCacheLinks))

#undef MOLDRA_PANE_ACTION

DefaultsMX::DefaultsMX() = default;

DefaultsMX::~DefaultsMX() = default;

void DefaultsMX::loadDictionary(DefaultsDictionary& d)
{
    // Has to run first: called later, it would write the framework's values over the product's for
    // keys that both set.
    DefaultsKN::loadDictionary(d);

    // Both helpers take the key first, while setObjectForKey takes the value first.
    auto text = [&d](const char* key, const QString& value) { d.setObjectForKey(value, QString::fromLatin1(key)); };
    auto colour = [&d](const char* key, const Color& value) {
        d.setObjectForKey(archivedColorData(value), QString::fromLatin1(key));
    };

    // The Windows build registers no group folders and no save folder of
    // the framework's.
    const bool windows = buildVariant().isWindows();
    // This key is set in both builds. Of the two below, GroupFXDirectory is set only outside
    // Windows and DefaultSavePath only on it.
    text("GroupArtDirectory", windows ? QString() : QStringLiteral("/usr/local/share/Moldra/MoldraImages"));
    // The effects a group shares: where Linux keeps data an administrator
    // installs for every user.
    if (!windows)
        text("GroupFXDirectory", QStringLiteral("/usr/local/share/Moldra/MoldraFXs"));
    else
        text("DefaultSavePath", QString());
    // 75 lies inside the range of 20 to 100 registered below, and configureJpegSliders gives the
    // quality slider the same default.
    text("JPEG_Compression", QString::number(75));
    text("SuperTextFontSize", QStringLiteral("24"));
    text("SuperTextFontName", QStringLiteral(""));
    // Starts as "yes", but changeGridInPS later writes a number, so whatever reads this key must
    // accept both forms.
    text("GridShownInUserPS", QStringLiteral("yes"));
    text("LoadLayersPanelOnLaunch", QStringLiteral("no"));
    text("DemoTimeInterval", QStringLiteral("2"));
    text("CopyLinkLocally", QStringLiteral("yes"));
    text("AllowImagesInPatterns", QStringLiteral("no"));
    text("BrushIsBlobby", QStringLiteral("yes"));
    text("BrushStartsSmall", QStringLiteral("yes"));
    text("BrushMinWidth", QStringLiteral("1"));
    text("BrushMaxWidth", QStringLiteral("50"));
    text("BrushDelta", QStringLiteral("1"));
    text("BrushCycles", QStringLiteral("yes"));
    text("NewLayerAddsSelection", QStringLiteral("yes"));
    text("EmbedMoldraObjectsInEPS", QStringLiteral("no"));
    text("AutotraceMaxVariation", QStringLiteral("15"));
    text("AutotraceMinCurveHeight", QStringLiteral("4"));
    // The eight Initial keys are spelled again in the initialColours table and in the changeDef
    // handlers, which show and write them.
    colour("InitialOutlineColor", Color::black());
    colour("InitialFillColor", Color::black());
    colour("InitialNeonColor", Color::orange());
    colour("InitialShadowColor", Color::lightGray());
    colour("InitialMultipleStartColor", Color::magenta());
    colour("InitialMultipleEndColor", Color::cyan());
    colour("InitialFillStartColor", Color::magenta());
    colour("InitialFillEndColor", Color::yellow());
    text("HTMLHardSpace", QStringLiteral("3"));
    text("HTMLTableCoalesce", QStringLiteral("3"));
    text("OmniVerticalBug", QStringLiteral("0"));
    text("HTMLEncoding", QStringLiteral("2"));
    text("HTMLUseNavigationBarBelow", QStringLiteral("yes"));
    text("HTMLUseNavigationBar", QStringLiteral("no"));
    text("HTMLTOCIsText", QStringLiteral("0"));
    text("HTMLUseDocHTMLInfo", QStringLiteral("yes"));
    text("HTMLBColorIsFromView", QStringLiteral("yes"));
    text("HTMLCompactOutput", QStringLiteral("no"));
    text("HTMLCenterTable", QStringLiteral("yes"));
    text("HTMLStyle", QStringLiteral("2"));
    text("HTMLHeader", QStringLiteral(""));
    text("HTMLFooter", QStringLiteral(""));
    text("HTMLTitle", QStringLiteral(""));
    text("HTMLTopTableMargin", QStringLiteral("8"));
    text("HTMLLeftTableMargin", QStringLiteral("8"));
    text("HTMLGridSize", QStringLiteral("8"));
    colour("HTMLLinkColor", Color::red());
    colour("HTMLTextColor", Color::black());
    colour("HTMLBgColor", Color::white());
    colour("HTMLVlinkColor", Color::blue());
    colour("HTMLAlinkColor", Color::yellow());

    // What the controls allow (for the Super Text size, its inspector's
    // size control), held on every read too.
    registerDefaultRange(QStringLiteral("SuperTextFontSize"), { TYGraphic::smallestPointSize, TYGraphic::largestPointSize });
    // The interval counts seconds, so the upper limit is one day: 24 * 60 * 60 = 86400. The number
    // field on the preference page takes its bounds from this range.
    registerDefaultRange(QStringLiteral("DemoTimeInterval"), { 0, 86400 });
    // The same limits as the quality slider's; change both together, or the slider offers values
    // that are not kept as chosen.
    registerDefaultRange(QStringLiteral("JPEG_Compression"), { 20, 100 });
    // The width step shares the range of the widths. Its slider spans only 0 to 3, but larger
    // steps are allowed up to this limit.
    for (const char* key : { "BrushMinWidth", "BrushMaxWidth", "BrushDelta" })
        registerDefaultRange(QString::fromLatin1(key), { 0, largestCoordinate });
}

void DefaultsMX::registerDefaults()
{
    DefaultsDictionary dictionary;
    loadDictionary(dictionary);
    UserDefaults::standard().registerDefaults(dictionary.toVariantMap());
    // Read after registration, so that a value from the table counts when the user has set none.
    // The sense is inverted: AllowAlpha true means that alpha is not ignored.
    Color::setIgnoresAlpha(!KNGetDefaultBoolValue(QStringLiteral("AllowAlpha")));
}

} // namespace moldra
