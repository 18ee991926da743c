// Vannet's window with real events: rows pressed, the data its drags offer,
// addresses dropped on its well the way another program's drag delivers them.
#include "vannet/url_delegate.h"

#include "platform/pasteboard.h"
#include "platform/url_pasteboard.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace vannet {
namespace {

const QString kAddressMime = moldra::pasteboardMimeType(QString::fromLatin1(moldra::kURLPboardType));
const QString kTitleMime = moldra::pasteboardMimeType(QString::fromLatin1(moldra::kURLTitlePboardType));

// Data as another program's drag carries it: these MIME types and bytes.
std::unique_ptr<QMimeData> foreignData(const std::vector<std::pair<QString, QByteArray>>& formats)
{
    auto data = std::make_unique<QMimeData>();
    for (const auto& [mime, bytes] : formats)
        data->setData(mime, bytes);
    return data;
}

// The data dropped on the well as a drag brings it in: entered, then
// dropped when the well took the drag. Answers whether the drop was taken.
bool dropOn(QWidget* well, const QMimeData* data)
{
    const QPointF centre(well->width() / 2.0, well->height() / 2.0);
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(well, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(centre, Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(well, &drop);
    return drop.isAccepted();
}

class VannetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        delegate = std::make_unique<UrlDelegate>();
        delegate->window()->show();
    }
    void pressRow(int row)
    {
        DragMatrix* list = delegate->matrix();
        const QPoint at = list->cellFrameAtRowColumn(row, 0).center();
        QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, at);
    }
    std::unique_ptr<UrlDelegate> delegate;
};

TEST_F(VannetTest, StartsWithTheBuiltInBookmarksAndAPressedRowShowsItsBookmark)
{
    ASSERT_EQ(delegate->urlList().size(), 19u);
    EXPECT_EQ(delegate->matrix()->numberOfRows(), 19);
    EXPECT_EQ(delegate->urlField()->text(), QString::fromUtf8(kBuiltInBookmarks[0].address));
    EXPECT_EQ(delegate->dragWell()->urlItem(), delegate->urlList().front().get());
    for (int row : { 4, 18 }) {
        pressRow(row);
        EXPECT_EQ(delegate->matrix()->selectedRow(), row);
        EXPECT_EQ(delegate->matrix()->cellAtRowColumn(row, 0)->title(), QString::fromUtf8(kBuiltInBookmarks[row].title));
        EXPECT_EQ(delegate->urlField()->text(), QString::fromUtf8(kBuiltInBookmarks[row].address));
        EXPECT_EQ(delegate->titleField()->text(), QString::fromUtf8(kBuiltInBookmarks[row].title));
        EXPECT_EQ(delegate->dragWell()->urlItem(), delegate->urlList()[std::size_t(row)].get());
    }
}

TEST_F(VannetTest, DragDataOffersTheAddressThenItsTitleWithoutAZeroByte)
{
    struct Case {
        QString address, title;
        QStringList formats;
    };
    const Case cases[] = {
        { "https://www.debian.org/", "Debian", { kAddressMime, kTitleMime } },
        { "https://www.debian.org/", "", { kAddressMime } },
        { "https://example.org/caf\u00e9", "Caf\u00e9 \u00e0 la carte", { kAddressMime, kTitleMime } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const std::unique_ptr<QMimeData> data = dragDataFor(UrlItem(c.address, c.title));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->formats(), c.formats);
        for (const QString& format : data->formats())
            EXPECT_FALSE(data->data(format).contains('\0'));
        // Read back as the drawing program reads a drop.
        std::unique_ptr<moldra::Pasteboard> board = moldra::Pasteboard::pasteboardForData(data.get());
        const std::optional<moldra::PasteboardURL> read = moldra::readURLFromPasteboard(*board);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->address, c.address);
        EXPECT_EQ(read->title.value_or(QString()), c.title);
    }
    // The well offers the current bookmark, and nothing without one.
    pressRow(2);
    const std::unique_ptr<QMimeData> well = delegate->dragWell()->copyData();
    ASSERT_TRUE(well);
    EXPECT_EQ(well->data(kAddressMime), QByteArray(kBuiltInBookmarks[2].address));
    delegate->setUrlItem(nullptr);
    EXPECT_FALSE(delegate->dragWell()->copyData());
    EXPECT_TRUE(delegate->urlField()->text().isEmpty());
}

TEST_F(VannetTest, DroppedAddressesBecomeRowsAndEmptyOrTitleOnlyDropsAreRefused)
{
    QWidget* well = delegate->dragWell();
    // Refused, changing nothing: plain text, a title alone, an empty address,
    // a file from a file manager.
    const std::unique_ptr<QMimeData> refused[] = {
        foreignData({ { "text/plain", "https://www.debian.org/" } }),
        foreignData({ { "text/uri-list", "file:///etc/hosts\r\n" } }),
        foreignData({ { kTitleMime, "Only a title" } }),
        foreignData({ { kAddressMime, "" }, { kTitleMime, "Nothing" } }),
    };
    for (const auto& data : refused) {
        EXPECT_FALSE(dropOn(well, data.get())) << data->formats().join(',').toStdString();
        EXPECT_EQ(delegate->urlList().size(), 19u);
    }

    // With a title, then without one: a new last row each, selected and shown.
    const std::unique_ptr<QMimeData> titled
        = foreignData({ { kAddressMime, "https://www.w3.org/TR/" }, { kTitleMime, "W3C Reports" } });
    ASSERT_TRUE(dropOn(well, titled.get()));
    ASSERT_EQ(delegate->urlList().size(), 20u);
    EXPECT_EQ(delegate->matrix()->numberOfRows(), 20);
    EXPECT_EQ(delegate->matrix()->selectedRow(), 19);
    EXPECT_EQ(delegate->matrix()->cellAtRowColumn(19, 0)->title(), QStringLiteral("W3C Reports"));
    EXPECT_EQ(delegate->urlField()->text(), QStringLiteral("https://www.w3.org/TR/"));
    EXPECT_EQ(delegate->titleField()->text(), QStringLiteral("W3C Reports"));

    const std::unique_ptr<QMimeData> bare = foreignData({ { kAddressMime, "https://www.ietf.org/rfc/" } });
    ASSERT_TRUE(dropOn(well, bare.get()));
    ASSERT_EQ(delegate->urlList().size(), 21u);
    EXPECT_EQ(delegate->titleField()->text(), QString());

    // A link dragged from a browser: its address, and its text as the title.
    const QString mozURL = QStringLiteral("https://www.kernel.org/\nThe Linux Kernel");
    const std::unique_ptr<QMimeData> browser = foreignData({ { "text/uri-list", "https://www.kernel.org/\r\n" },
        { "text/x-moz-url",
            QByteArray(reinterpret_cast<const char*>(mozURL.utf16()), mozURL.size() * 2) } });
    ASSERT_TRUE(dropOn(well, browser.get()));
    ASSERT_EQ(delegate->urlList().size(), 22u);
    EXPECT_EQ(delegate->urlField()->text(), QStringLiteral("https://www.kernel.org/"));
    EXPECT_EQ(delegate->titleField()->text(), QStringLiteral("The Linux Kernel"));

    // Dragged out again: the same address and title, the bare one alone.
    pressRow(19);
    std::unique_ptr<QMimeData> again = dragDataFor(*delegate->itemAtRow(19));
    EXPECT_EQ(again->data(kAddressMime), QByteArray("https://www.w3.org/TR/"));
    EXPECT_EQ(again->data(kTitleMime), QByteArray("W3C Reports"));
    pressRow(20);
    again = dragDataFor(*delegate->itemAtRow(20));
    EXPECT_EQ(again->formats(), QStringList { kAddressMime });
}

} // namespace
} // namespace vannet
