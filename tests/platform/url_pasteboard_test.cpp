#include "platform/url_pasteboard.h"

#include "platform/pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace moldra {
namespace {

const QString kURL = QString::fromLatin1(kURLPboardType);
const QString kTitle = QString::fromLatin1(kURLTitlePboardType);

// The system clipboard: the types travel as the MIME types other programs see.
TEST(URLPasteboard, AnAddressAndItsTitleTravelInTheirOwnTypes)
{
    Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    // Accented letters go through the 8-bit encoding and come back.
    const QString address = QStringLiteral("http://example.org/caf\u00e9");
    ASSERT_TRUE(writeURLToPasteboard(pasteboard, address, QStringLiteral("Caf\u00e9 \u00e0 la carte")));
    EXPECT_EQ(pasteboard.types(), QStringList({ kURL, kTitle }));
    // One byte a character, no terminating zero.
    EXPECT_EQ(pasteboard.dataForType(kURL).size(), address.size());
    const QMimeData* onClipboard = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(onClipboard);
    EXPECT_FALSE(onClipboard->hasFormat(QStringLiteral("text/uri-list")));
    EXPECT_TRUE(onClipboard->hasFormat(pasteboardMimeType(kURL)));
    EXPECT_NE(pasteboardMimeType(kURL), kURL);

    std::optional<PasteboardURL> read = readURLFromPasteboard(pasteboard);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->address, address);
    EXPECT_EQ(read->title, QStringLiteral("Caf\u00e9 \u00e0 la carte"));

    // An empty title declares the address alone, and is read as no title.
    ASSERT_TRUE(writeURLToPasteboard(pasteboard, QStringLiteral("http://example.org/"), QString()));
    EXPECT_EQ(pasteboard.types(), QStringList({ kURL }));
    read = readURLFromPasteboard(pasteboard);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->title);
}

TEST(URLPasteboard, DataThatIsNoAddressIsRefused)
{
    Pasteboard& pasteboard = Pasteboard::pasteboardWithName(QStringLiteral("URLPasteboardTest"));
    struct Case {
        const char* what;
        QStringList types;
        QByteArray address, title;
        bool found, withTitle;
    };
    const QByteArray overBound(kMaxURLBytes + 1, 'a');
    const Case cases[] = {
        { "a title alone", { kTitle }, {}, "Title", false, false },
        { "an empty address", { kURL }, "", {}, false, false },
        { "a zero byte", { kURL }, QByteArray("http://a/\0b", 11), {}, false, false },
        { "a line break", { kURL }, "http://a/\nhttp://b/", {}, false, false },
        { "over the bound", { kURL }, overBound, {}, false, false },
        { "a bad title", { kURL, kTitle }, "http://a/", QByteArray("T\0", 2), true, false },
        { "a title without data", { kURL, kTitle }, "http://a/", {}, true, false },
    };
    for (const Case& c : cases) {
        pasteboard.declareTypesOwner(c.types);
        if (c.types.contains(kURL) && !c.address.isNull())
            pasteboard.setDataForType(c.address, kURL);
        if (c.types.contains(kTitle) && !c.title.isNull())
            pasteboard.setDataForType(c.title, kTitle);
        const std::optional<PasteboardURL> read = readURLFromPasteboard(pasteboard);
        EXPECT_EQ(bool(read), c.found) << c.what;
        if (read)
            EXPECT_EQ(bool(read->title), c.withTitle) << c.what;
    }

    // Nor is such an address written: what was there stays.
    ASSERT_TRUE(writeURLToPasteboard(pasteboard, QStringLiteral("http://kept/"), QString()));
    for (const QString& bad : { QString(), QStringLiteral("http://a/\r"), QString::fromLatin1(overBound),
             QStringLiteral("http://\u4e16/") })
        EXPECT_FALSE(writeURLToPasteboard(pasteboard, bad, QStringLiteral("t")));
    EXPECT_EQ(readURLFromPasteboard(pasteboard)->address, QStringLiteral("http://kept/"));
}

} // namespace
} // namespace moldra
