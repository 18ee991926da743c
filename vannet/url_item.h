// Vannet: a small program that keeps a list of web addresses (bookmarks)
// and lets the user drag them into other programs, and drop addresses from
// other programs into it. It includes nothing of Moldra but platform/.
//
// UrlItem: one bookmark, its title (`comment`) and its address (`HREF`).
#pragma once

#include <QString>
#include <QStringList>

namespace vannet {

class UrlItem {
public:
    // A null string stands for the empty one.
    UrlItem(const QString& href, const QString& comment)
        : href_(href.isNull() ? QString("") : href), comment_(comment.isNull() ? QString("") : comment)
    {
    }
    const QString& HREF() const { return href_; }
    const QString& comment() const { return comment_; }

private:
    QString href_;
    QString comment_;
};

// The bookmarks the list starts with, every time: 19 of them.
struct Bookmark {
    const char* title;
    const char* address;
};
inline constexpr int kBuiltInBookmarkCount = 19;
extern const Bookmark kBuiltInBookmarks[kBuiltInBookmarkCount];

// Whether the list of types holds the type.
bool IncludesType(const QStringList& types, const QString& type);

} // namespace vannet
