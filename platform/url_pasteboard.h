// Web addresses with their descriptive titles on a pasteboard, in the two
// types this program and Vannet share. The data of both is text in the
// NextStep encoding without a terminating zero byte. They travel as MIME
// types of their own: "text/uri-list" means files to the desktop.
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
// address, one holding a zero byte or line break, one longer than the bound,
// or one the NextStep encoding cannot hold. A title's characters outside the
// encoding become '?'; a title that breaks the bound is left out.
bool writeURLToPasteboard(Pasteboard& pasteboard, const QString& address, const QString& title);
// The address and title on the pasteboard; none when it offers no address
// or its data is empty, over the bound, or holds a zero byte or line break.
// A title failing the same checks is no title.
std::optional<PasteboardURL> readURLFromPasteboard(const Pasteboard& pasteboard);
// The types a view registers for to take dropped addresses, in order.
QStringList urlDropTypes();

} // namespace moldra
