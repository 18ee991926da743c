// The application's HTML preferences: the defaults every new document's
// master page record is made from.
#pragma once

#include <memory>

namespace moldra {

class PageHtmlRecord;

class HTMLPreferences {
public:
    // A new record from the defaults "HTMLHeader", "HTMLFooter",
    // "HTMLTitle", "HTMLBackgroundImageURL", the five "HTML...Color"s,
    // "HTMLTOCIsText", "HTMLUseNavigationBar", "HTMLUseNavigationBarBelow",
    // "HTMLBColorIsFromView", "TIFFHasAlpha", the table margins,
    // "HTMLTableCoalesce" and "JPEG_Compression"; it uses the master as
    // "HTMLUseDocHTMLInfo" says, and a non-empty "HTMLBodyString" becomes its
    // BODY tag, typed by the user.
    static std::shared_ptr<PageHtmlRecord> defaultPageRecord();
};

} // namespace moldra
