// Web addresses with their descriptive titles on a pasteboard, in the two
// types this program and Vannet share. The data of both is text in the
// NextStep encoding without a terminating zero byte. They travel as MIME
// types of their own: "text/uri-list" means files to the desktop.
//
// Browsers drag a link as "text/uri-list" holding its web address, with the
// link's text beside it in "_NETSCAPE_URL" or "text/x-moz-url" (the address
// on the first line, the title on the second). A drop whose list holds
// exactly one address and no local file reads as that address with that
// title, so a link dragged from a browser drops as one from Vannet.
#pragma once

#include <QString>

#include <optional>

namespace moldra {

class Pasteboard;

inline constexpr const char* kURLPboardType = "Wevrin Universal Resource Identifier 1.0";
inline constexpr const char* kURLTitlePboardType = "Wevrin URI Descriptive Title 1.0";
// Longer data is no address (or no title).
inline constexpr int kMaxURLBytes = 8192;

struct PasteboardURL {
    QString address;
    std::optional<QString> title; // none when the pasteboard carries no title
};

// Declares the address alone when the title is empty, else the address and
// its title in that order. False, with nothing declared, for an empty
// address, one holding a control character, one longer than the bound, or
// one the NextStep encoding cannot hold. A title's characters outside the
// encoding become '?'; a title that breaks the bound is left out.
bool writeURLToPasteboard(Pasteboard& pasteboard, const QString& address, const QString& title);
// The address and title on the pasteboard, in the URL types or a browser's
// link; none when it offers no address or the address is empty, over the
// bound or holds a control character. A title that is empty, over the bound
// or holds a zero byte or line break is no title.
std::optional<PasteboardURL> readURLFromPasteboard(const Pasteboard& pasteboard);
// Whether the pasteboard offers an address or a title: one of the URL types,
// or a browser's link. Looks at the data only for the browser's list.
bool offersURL(const Pasteboard& pasteboard);
// The types a view registers for to take dropped addresses, in order.
QStringList urlDropTypes();

} // namespace moldra
