/*
 * Takes a web address and its optional title through a pasteboard and back, and pins down which
 * data count as no address. The first test writes to the general pasteboard and looks at the
 * result both there and through Qt's clipboard. The second sets raw bytes itself, past the writer,
 * so that the reader's own checks are met, and then tries the writer with bad addresses. The third
 * wraps a QMimeData laid out as a browser's drag and compares what is offered with what can be
 * read.
 */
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
    // Both accented letters fit in one byte each, so the 23 characters of the address become 23
    // bytes; UTF-8 would take 24.
    ASSERT_TRUE(writeURLToPasteboard(pasteboard, address, QStringLiteral("Caf\u00e9 \u00e0 la carte")));
    // The list comparison is sensitive to order: the address is declared before its title.
    EXPECT_EQ(pasteboard.types(), QStringList({ kURL, kTitle }));
    // One byte a character, no terminating zero.
    EXPECT_EQ(pasteboard.dataForType(kURL).size(), address.size());
    // Ask Qt's clipboard directly, because the pasteboard's own answers would not show the MIME
    // names.
    const QMimeData* onClipboard = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(onClipboard);
    EXPECT_FALSE(onClipboard->hasFormat(QStringLiteral("text/uri-list")));
    EXPECT_TRUE(onClipboard->hasFormat(pasteboardMimeType(kURL)));
    // A type and its MIME name are different strings, so a lookup on the clipboard has to go
    // through pasteboardMimeType.
    EXPECT_NE(pasteboardMimeType(kURL), kURL);

    std::optional<PasteboardURL> read = readURLFromPasteboard(pasteboard);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->address, address);
    EXPECT_EQ(read->title, QStringLiteral("Caf\u00e9 \u00e0 la carte"));

    // An empty title declares the address alone, and is read as no title.
    ASSERT_TRUE(writeURLToPasteboard(pasteboard, QStringLiteral("http://example.org/"), QString()));
    // The title type of the first write must be gone too: a write replaces the declared types and
    // does not add to them.
    EXPECT_EQ(pasteboard.types(), QStringList({ kURL }));
    read = readURLFromPasteboard(pasteboard);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->title);
}

TEST(URLPasteboard, DataThatIsNoAddressIsRefused)
{
    Pasteboard& pasteboard = Pasteboard::pasteboardWithName(QStringLiteral("URLPasteboardTest"));
    // A null QByteArray, written as {}, leaves a declared type without data, while "" sets data of
    // length zero. withTitle is compared only where an address is found.
    struct Case {
        const char* what;
        QStringList types;
        QByteArray address, title;
        bool found, withTitle;
    };
    // One byte past the bound. It serves as raw data for the reader and, further down, as text for
    // the writer.
    const QByteArray overBound(kMaxURLBytes + 1, 'a');
    const Case cases[] = {
        { "a title alone", { kTitle }, {}, "Title", false, false },
        { "an empty address", { kURL }, "", {}, false, false },
        { "a zero byte", { kURL }, QByteArray("http://a/\0b", 11), {}, false, false },
        { "a line break", { kURL }, "http://a/\nhttp://b/", {}, false, false },
        { "a tab", { kURL }, "http://a/\tb", {}, false, false },
        { "an escape", { kURL }, "http://a/\x1b[2J", {}, false, false },
        { "over the bound", { kURL }, overBound, {}, false, false },
        { "a bad title", { kURL, kTitle }, "http://a/", QByteArray("T\0", 2), true, false },
        { "a title without data", { kURL, kTitle }, "http://a/", {}, true, false },
    };
    for (const Case& c : cases) {
        // Types are declared before their data is set, and each case declares its own list.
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
    // A null string, a control character at the very end, too great a length, and U+4E16, which
    // does not fit in one byte. The title is a good one, so the refusal comes from the address.
    for (const QString& bad : { QString(), QStringLiteral("http://a/\r"), QString::fromLatin1(overBound),
             QStringLiteral("http://\u4e16/") })
        EXPECT_FALSE(writeURLToPasteboard(pasteboard, bad, QStringLiteral("t")));
    // The writer has to check the address before it declares types; declaring first would already
    // have lost the kept one.
    EXPECT_EQ(readURLFromPasteboard(pasteboard)->address, QStringLiteral("http://kept/"));
}

// A browser drags a link as a list of one web address, with the link's text
// beside it.
TEST(URLPasteboard, ABrowsersLinkReadsAsItsAddressAndText)
{
    // The list goes in as text/uri-list; a null netscape or mozilla leaves that format out. No
    // expected address means that nothing may be offered or read.
    struct Case {
        const char* what;
        QByteArray list, netscape;
        QString mozilla;
        std::optional<QString> address, title;
    };
    const QString a = QStringLiteral("https://a.example/x?y=1");
    // The text formats hold the address, a line feed and then the text. The text counts only if
    // its address is the one in the list, so "The B" is dropped while a.example is still read. Two
    // addresses give none, not the first of them.
    const Case cases[] = {
        { "with its text", "https://a.example/x?y=1\r\n", "https://a.example/x?y=1\nThe A", {}, a, "The A" },
        { "text in UTF-16", "https://a.example/x?y=1", {}, "https://a.example/x?y=1\nCaf\u00e9 A", a, "Caf\u00e9 A" },
        { "after a comment line", "# dragged\r\nhttps://a.example/x?y=1\r\n", {}, {}, a, std::nullopt },
        { "text of another address", "https://a.example/x?y=1", "https://b.example/\nThe B", {}, a, std::nullopt },
        { "a local file", "file:///etc/hosts\r\n", {}, {}, std::nullopt, std::nullopt },
        { "two addresses", "https://a.example/\r\nhttps://b.example/\r\n", {}, {}, std::nullopt, std::nullopt },
        { "no scheme", "a.example/x\r\n", {}, {}, std::nullopt, std::nullopt },
        { "comments alone", "# nothing\r\n", {}, {}, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), c.list);
        if (!c.netscape.isNull())
            data.setData(QStringLiteral("_NETSCAPE_URL"), c.netscape);
        // The bytes are the string's own UTF-16 units in the machine's byte order, two bytes each:
        // 23 for the address, 1 for the line feed and 6 for the text make 30 units, or 60 bytes.
        if (!c.mozilla.isNull())
            data.setData(QStringLiteral("text/x-moz-url"),
                QByteArray(reinterpret_cast<const char*>(c.mozilla.utf16()), c.mozilla.size() * 2));
        // data is declared before the pasteboard that refers to it and so outlives it.
        const std::unique_ptr<Pasteboard> dropped = Pasteboard::pasteboardForData(&data);
        const std::optional<PasteboardURL> read = readURLFromPasteboard(*dropped);
        EXPECT_EQ(offersURL(*dropped), c.address.has_value()) << c.what;
        // A fatal check, since the lines below dereference both optionals.
        ASSERT_EQ(read.has_value(), c.address.has_value()) << c.what;
        if (!read)
            continue;
        EXPECT_EQ(read->address, *c.address) << c.what;
        // Compared as optionals, so an empty title would not pass for a missing one.
        EXPECT_EQ(read->title, c.title) << c.what;
    }
    // The URL types themselves are offered even with only a title.
    QMimeData titleOnly;
    // An offer goes by the type alone and is no promise of an address: the reader finds nothing in
    // a lone title, as the table of the second test shows.
    titleOnly.setData(pasteboardMimeType(kTitle), "Only a title");
    EXPECT_TRUE(offersURL(*Pasteboard::pasteboardForData(&titleOnly)));
    QMimeData text;
    // Plain text is not taken for a link, even when it reads like one.
    text.setText(QStringLiteral("https://a.example/"));
    EXPECT_FALSE(offersURL(*Pasteboard::pasteboardForData(&text)));
}

} // namespace
} // namespace moldra
