// The block of graphics carried inside EPS: its exact encoding, the checks
// that refuse a damaged block, and an EPS of the page written with the
// default on and read back as the same graphics.
#include "canvas_fixture.h"

#include "canvas/embedded_graphics.h"
#include "canvas/graphic_view_kestrin.h"

#include "graphics/graphics_list.h"

#include "framework/defaults_helpers.h"

#include "platform/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Round-trips byte payloads through encodeEmbeddedBlock and decodeEmbeddedBlock, then carries real
// graphics the same way inside an EPS. The first tests pin the text of the block and where its
// lines break, the next damages a good block and expects no payload from it, and the last writes a
// page with dataForPS and reads it back through a temporary file. Embedding is steered by a stored
// default and a static switch, so the last test writes the default itself rather than rely on the
// value it finds.
class EmbeddedGraphicsTest : public CanvasTest {};

TEST_F(EmbeddedGraphicsTest, TheEncoderWritesTheFiveByteExampleExactly)
{
    // The four zero bytes shrink to the one letter z, while the lone 41 still takes a full group
    // of five characters, 5l^lb. The count after N is therefore what tells 5 bytes from the 8 that
    // two whole words would hold.
    const QByteArray payload = QByteArray::fromHex("0000000041");
    EXPECT_EQ(encodeEmbeddedBlock(payload),
        QByteArray("% Moldra(TM) Embedded Graphics\n"
                   "% z5l^lbx\n"
                   "% EndEmbeddedGraphics N 5 5 E 41 S 49 R 208\n"));
    EXPECT_EQ(decodeEmbeddedBlock(encodeEmbeddedBlock(payload)), payload);
}

TEST_F(EmbeddedGraphicsTest, AFullLastLineLeavesTheTerminatorALineOfItsOwn)
{
    // 14 words of five characters and two zero words: 72 characters.
    QByteArray payload;
    for (int i = 0; i < 14; ++i)
        payload += QByteArray::fromHex("01020304");
    payload += QByteArray(8, '\0');
    const QByteArray block = encodeEmbeddedBlock(payload);
    const QList<QByteArray> lines = block.split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[1].size(), 2 + 72);
    EXPECT_EQ(lines[2], "% x");
    // Found inside the comments of a longer file.
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n" + block + "%%BeginProlog\n";
    EXPECT_EQ(decodeEmbeddedBlock(eps), payload);
}

TEST_F(EmbeddedGraphicsTest, ADamagedBlockCountsAsNone)
{
    const QByteArray good = encodeEmbeddedBlock(QByteArray("graphics of the page, compressed"));
    ASSERT_TRUE(decodeEmbeddedBlock(good));
    QByteArray changed = good;
    // Past the newline come a percent sign and a space, so this is the third encoded character. It
    // becomes a quote if it is already an exclamation mark, so the block differs whatever the
    // encoder wrote.
    changed[good.indexOf('\n') + 5] = changed[good.indexOf('\n') + 5] == '!' ? '"' : '!';
    QByteArray counts = good;
    // The payload's 32 bytes are counted twice, as 32 and as hexadecimal 20; here the two
    // disagree.
    counts.replace(" N 32 20 ", " N 32 21 ");
    ASSERT_NE(counts, good);
    QByteArray noTrailer = good.left(good.lastIndexOf("% End"));
    const QByteArray inLongerLine = "%% Moldra(TM) Embedded Graphics\n" + good.mid(good.indexOf('\n') + 1);
    for (const QByteArray& damaged : { changed, counts, noTrailer, inLongerLine, QByteArray() })
        EXPECT_FALSE(decodeEmbeddedBlock(damaged)) << damaged.left(60).toStdString();
}

TEST_F(EmbeddedGraphicsTest, AnEPSWrittenWithEmbeddingOpensAsTheSameGraphics)
{
    auto page = makeCanvas(300, 300);
    page->insertGraphic(filledBox(Rect(20, 30, 40, 50), Color::red()));
    page->insertGraphic(filledBox(Rect(100, 60, 70, 20), Color::blue()));
    const GraphicList drawn = page->glist();

    KNWriteDefaultBoolValue(QStringLiteral("EmbedMoldraObjectsInEPS"), false);
    const QByteArray plain = page->dataForPS();
    EXPECT_FALSE(plain.contains(kEmbeddedGraphicsMarker));

    KNWriteDefaultBoolValue(QStringLiteral("EmbedMoldraObjectsInEPS"), true);
    const QByteArray eps = page->dataForPS();
    ASSERT_TRUE(eps.contains(kEmbeddedGraphicsMarker));
    // Right after the header comments.
    EXPECT_EQ(eps.indexOf(kEmbeddedGraphicsMarker), eps.indexOf("%%EndComments\n") + 14);
    // The switch wins over the default, which is still true here. It is static and outlives the
    // page, so it is set back before the block is read.
    GraphicViewKestrin::setShouldNotEmbed(true);
    EXPECT_FALSE(page->dataForPS().contains(kEmbeddedGraphicsMarker));
    GraphicViewKestrin::setShouldNotEmbed(false);

    QTemporaryDir temp;
    const QString path = temp.path() + "/page.eps";
    ASSERT_TRUE(writeFileAtomically(path, eps));
    const GraphicPtr read = GraphicViewKestrin::graphicForEmbeddedFile(path);
    ASSERT_TRUE(read && read->isKindOf("Group"));
    EXPECT_EQ(read->bounds(), GraphicView::getBBoxOfArray(drawn));
    EXPECT_EQ(page->graphicForImageFileIsLink(path, false)->bounds(), read->bounds());
    // The archive carried is the page's list, byte for byte.
    QByteArray list;
    GraphicView::writeMoldraListToDataForView(drawn, list, page.get());
    EXPECT_EQ(decodeEmbedded(eps, kLargestGraphicsList), list);

    ASSERT_TRUE(writeFileAtomically(path, plain));
    EXPECT_FALSE(GraphicViewKestrin::graphicForEmbeddedFile(path));
}

} // namespace
} // namespace moldra::test
