/*
 * Checks a layer's starting state and its archive form. Current layers go through an archiver and
 * back, or are encoded alone and decoded value by value to pin the order on disk. Older layouts
 * are built by hand with a fixture writer, because they hold C strings where the current one holds
 * objects. Truncated data and a layout that doesn't match its class version must raise the archive
 * error.
 */
#include "graphics/layer.h"

#include "platform/archive_error.h"
#include "platform/archive_fixture_writer.h"
#include "platform/archiver.h"
#include "platform/ps_encoding.h"
#include "platform/unarchiver.h"

#include <gtest/gtest.h>

#include <optional>

namespace moldra {
namespace {

// Answers null if the root that comes back is no Layer, so callers assert the result before using
// it.
std::shared_ptr<Layer> roundTrip(const std::shared_ptr<Layer>& layer)
{
    return std::dynamic_pointer_cast<Layer>(
        Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(layer)));
}

TEST(LayerTest, NewLayerIsShownUnlockedWithoutNote)
{
    Layer layer;
    layer.initNumName(3, QStringLiteral("Background"));
    EXPECT_EQ(layer.number(), 3);
    EXPECT_EQ(layer.layerName(), QStringLiteral("Background"));
    EXPECT_EQ(layer.layerNote(), QStringLiteral(""));
    // QString compares null and empty as equal, so the line above can't tell them apart; this one
    // can.
    EXPECT_FALSE(layer.layerNote().isNull());
    EXPECT_TRUE(layer.isVisible());
    EXPECT_FALSE(layer.isLocked());
    layer.setVisible(false);
    EXPECT_FALSE(layer.isVisible());
}

TEST(LayerTest, ArchiveKeepsEveryField)
{
    struct Case {
        int number;
        QString name, note;
        bool visible, locked;
    };
    // The numbers cover zero, a negative and 1 << 30, so a field stored too narrow or unsigned
    // would show.
    for (const Case& c : { Case { 0, "Base", {}, true, false }, Case { -4, "Ébauche", "line one\nline two", false, true },
             Case { 1 << 30, {}, "", false, false } }) {
        SCOPED_TRACE(c.number);
        auto layer = std::make_shared<Layer>();
        layer->initNumName(c.number, c.name);
        layer->setLayerNote(c.note);
        layer->setVisible(c.visible);
        layer->setLocked(c.locked);
        auto back = roundTrip(layer);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->number(), c.number);
        EXPECT_EQ(back->layerName(), c.name);
        EXPECT_EQ(back->layerNote(), c.note.isNull() ? QStringLiteral("") : c.note);
        EXPECT_EQ(back->isVisible(), c.visible);
        EXPECT_EQ(back->isLocked(), c.locked);
    }
}

TEST(LayerTest, WritesOneGroupOfHiddenLockedNumberNameAndNote)
{
    Layer layer;
    layer.initNumName(7, QStringLiteral("Top"));
    layer.setLocked(true);
    Archiver a;
    layer.encodeWithCoder(a);
    Unarchiver r(a.archiverData());
    char hidden, locked;
    std::int32_t number;
    ObjectPtr name, note;
    // The variables must match the codes in order and type: c is a char, i a 32-bit integer, @ an
    // object. The first flag is hidden, the inverse of isVisible(), so a new visible layer gives
    // 0. The note was never set and is written as a nil object, although layerNote() answers an
    // empty string.
    r.decodeValuesOfObjCTypes("cci@@", hidden, locked, number, name, note);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(number, 7);
    EXPECT_TRUE(name);
    EXPECT_FALSE(note);
    EXPECT_TRUE(r.isAtEnd());
}

// Writes char 1 for hidden, char 0 for locked and the number 5, then two C strings; std::nullopt
// writes a string that is absent.
std::shared_ptr<Layer> readOldLayer(int version, std::optional<QByteArray> name, std::optional<QByteArray> note)
{
    ArchiveFixtureWriter w;
    w.encodeRootObject(ArchiveFixtureWriter::legacyObject({ { "Layer", version } }, [=](Archiver& a) {
        a.encodeValuesOfObjCTypes("cci**", char(1), char(0), std::int32_t(5), name, note);
    }));
    Unarchiver r(w.archiverData());
    return r.decodeObject<Layer>();
}

TEST(LayerTest, OlderVersionsReadCStrings)
{
    // A lone byte 0xe9 would be é in Latin-1 and a broken sequence in UTF-8, so a wrong decoder
    // shows in the note.
    auto layer = readOldLayer(0, QByteArray("Sketch"), QByteArray("caf\xe9"));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->number(), 5);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(layer->isLocked());
    EXPECT_EQ(layer->layerName(), QStringLiteral("Sketch"));
    // The platform's 8-bit encoding, not Latin-1 or UTF-8.
    EXPECT_EQ(layer->layerNote(), QStringLiteral("caf") + QChar(char16_t(unicodeForCode(PSEncoding::NextStep, 0xe9))));

    auto empty = readOldLayer(399, QByteArray(""), std::nullopt);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->layerName().isNull());
    EXPECT_EQ(empty->layerNote(), QStringLiteral(""));
}

TEST(LayerTest, DamagedArchivesRaiseTheArchiveError)
{
    auto layer = std::make_shared<Layer>();
    layer->initNumName(2, QStringLiteral("Layer 2"));
    layer->setLayerNote(QStringLiteral("note"));
    const QByteArray data = Archiver::archivedDataWithRootObject(layer);
    // Tries each proper prefix, from no bytes to one byte short; a null result or another
    // exception type fails too.
    for (qsizetype length = 0; length < data.size(); ++length)
        EXPECT_THROW(Unarchiver::unarchiveObjectWithData(data.left(length)), ArchiveError) << length;
    // The current reader refuses the old layout's C strings.
    ArchiveFixtureWriter w;
    w.setClassVersion("Layer", 400);
    // These are the type codes that versions 0 and 399 read above; only the version, 400, makes
    // them wrong.
    w.encodeRootObject(ArchiveFixtureWriter::legacyObject({ { "Layer", 400 } }, [](Archiver& a) {
        a.encodeValuesOfObjCTypes("cci**", char(0), char(0), std::int32_t(1), std::optional<QByteArray>("x"),
            std::optional<QByteArray>());
    }));
    EXPECT_THROW(Unarchiver::unarchiveObjectWithData(w.archiverData()), ArchiveError);
}

} // namespace
} // namespace moldra
