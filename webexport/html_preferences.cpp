/*
 * Gathers the stored defaults into one Settings value, initialises a fresh record from it, then
 * applies the master flag and the body tag through the record's own setters. Each call reads the
 * defaults again and returns a separate record, so changing one result leaves the others alone.
 */
#include "webexport/html_preferences.h"

#include "webexport/page_html_record.h"

#include "framework/defaults_helpers.h"

namespace moldra {

std::shared_ptr<PageHtmlRecord> HTMLPreferences::defaultPageRecord()
{
    auto text = [](const char* key) { return KNGetDefaultStringValue(QString::fromLatin1(key)); };
    // The optional is filled for all five colours, so none reaches the record as unset.
    auto colour = [](const char* key) { return std::optional<Color>(KNGetDefaultColorValue(QString::fromLatin1(key))); };
    auto flag = [](const char* key) { return KNGetDefaultBoolValue(QString::fromLatin1(key)); };
    auto number = [](const char* key) { return KNGetDefaultIntValue(QString::fromLatin1(key)); };
    PageHtmlRecord::Settings s;
    s.header = text("HTMLHeader");
    s.footer = text("HTMLFooter");
    s.titlePrefix = text("HTMLTitle");
    s.imageURL = text("HTMLBackgroundImageURL");
    s.bgColor = colour("HTMLBgColor");
    s.textColor = colour("HTMLTextColor");
    s.linkColor = colour("HTMLLinkColor");
    s.alinkColor = colour("HTMLAlinkColor");
    s.vlinkColor = colour("HTMLVlinkColor");
    // Read as a number although the key sounds like a yes or no, unlike the flags below it.
    s.textTOC = number("HTMLTOCIsText");
    s.navigationBar = flag("HTMLUseNavigationBar");
    s.navigationBarBelow = flag("HTMLUseNavigationBarBelow");
    s.bgColorIsFromView = flag("HTMLBColorIsFromView");
    s.gifsAlpha = flag("TIFFHasAlpha");
    s.leftMargin = number("HTMLLeftTableMargin");
    s.topMargin = number("HTMLTopTableMargin");
    s.gridSize = number("HTMLTableCoalesce");
    s.factor = number("JPEG_Compression");
    auto record = std::make_shared<PageHtmlRecord>();
    record->initWithSettings(s);
    record->setUseMaster(flag("HTMLUseDocHTMLInfo"));
    const QString body = text("HTMLBodyString");
    // With an empty default neither setter is called, so the record keeps the body and the user
    // mark that initWithSettings left it.
    if (!body.isEmpty()) {
        record->setBodyString(body);
        record->setUserSetBody(true);
    }
    return record;
}

} // namespace moldra
