#include "product/defaults_mx.h"

#include "framework/defaults_helpers.h"

#include "platform/color.h"
#include "platform/user_defaults.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(DefaultsMX, DefaultsKN, 0)

void DefaultsMX::loadDictionary(DefaultsDictionary& d)
{
    DefaultsKN::loadDictionary(d);

    auto text = [&d](const char* key, const QString& value) { d.setObjectForKey(value, QString::fromLatin1(key)); };
    auto colour = [&d](const char* key, const Color& value) {
        d.setObjectForKey(archivedColorData(value), QString::fromLatin1(key));
    };

    text("GroupArtDirectory", QStringLiteral("/LocalLibrary/Moldra/MoldraImages"));
    text("GroupFXDirectory", QStringLiteral("/LocalLibrary/Moldra/MoldraFXs"));
    text("JPEG_Compression", QString::number(75));
    text("SuperTextFontSize", QStringLiteral("24"));
    text("SuperTextFontName", QStringLiteral(""));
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
}

void DefaultsMX::registerDefaults()
{
    DefaultsDictionary dictionary;
    loadDictionary(dictionary);
    UserDefaults::standard().registerDefaults(dictionary.toVariantMap());
    Color::setIgnoresAlpha(!KNGetDefaultBoolValue(QStringLiteral("AllowAlpha")));
}

} // namespace moldra
