// The graphics list as data and clip-art files: round trips, the older root
// form written by the test-only writer, one graphic or a group, and damaged
// or hostile lists refused with a reason.
#include "canvas_fixture.h"

#include "canvas/graphic_view.h"

#include "graphics/graphics_list.h"
#include "graphics/group.h"
#include "graphics/rectangle.h"

#include "platform/archive_error.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"

#include "tests/platform/archive_fixture_writer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class GraphicsListTest : public CanvasTest {
protected:
    // The boxes start at x 10, 50 and 90 and are 30, 40 and 50 high. No two have equal bounds, so
    // a swapped or lost graphic shows up in the comparisons.
    GraphicList three()
    {
        GraphicList list;
        for (int i = 0; i < 3; ++i)
            list.push_back(filledBox(Rect(10 + 40 * i, 20, 30, 30 + 10 * i), Color::calibratedRGB(0.2f * i, 0, 1)));
        return list;
    }
    // Each test gets its own directory, which is removed with its contents when the fixture is
    // destroyed.
    QTemporaryDir temp;
};

TEST_F(GraphicsListTest, ListsRoundTripAsOneGraphicOrAGroupOfThemAll)
{
    GraphicList list = three();
    // One graphic is locked before writing, so the checks for unlocked results below have
    // something to prove.
    list[1]->lockGraphic();
    QByteArray data;
    ASSERT_TRUE(GraphicView::writeMoldraListToDataForView(list, data, nullptr));
    const GraphicsListContents contents = graphicsListFromData(data);
    EXPECT_TRUE(contents.patterns.empty());
    ASSERT_EQ(contents.graphics.size(), 3u);
    // Graphics must come back in the order they were written, each with its own bounds.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(contents.graphics[i]->bounds(), list[i]->bounds());

    // Three graphics come back as one new group spanning their boxes, each
    // unlocked.
    const GraphicPtr group = GraphicView::loadMoldraListFromData(data);
    // This must stop the test on failure, because the static_cast below relies on the result being
    // a group.
    ASSERT_TRUE(group && group->isKindOf("Group"));
    // For the three boxes that is x 10 to 120 and y 20 to 70, the plain box without any extension.
    EXPECT_EQ(group->bounds(), GraphicView::getBBoxOfArray(list));
    for (const GraphicPtr& member : static_cast<Group&>(*group).subGraphics())
        EXPECT_FALSE(member->isLocked());

    // One graphic comes back as itself, unlocked.
    QByteArray one;
    // This is the graphic locked above. It must come back without a group around it, and its lock
    // must not survive the trip.
    GraphicView::writeMoldraListToDataForView({ list[1] }, one, nullptr);
    const GraphicPtr alone = GraphicView::loadMoldraListFromData(one);
    ASSERT_TRUE(alone);
    EXPECT_TRUE(alone->isKindOf("Rectangle"));
    EXPECT_FALSE(alone->isLocked());
    EXPECT_EQ(alone->bounds(), list[1]->bounds());
    // An empty list gives null, not an empty group.
    EXPECT_FALSE(GraphicView::graphicFromList({}));

    // A clip-art file holds exactly that archive.
    const QString path = temp.path() + "/Art.moldraImage";
    ASSERT_TRUE(GraphicView::writeMoldraListToFileForView(list, path, nullptr));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is compared byte for byte with the data written earlier, so writing the same list
    // twice must give identical archives.
    EXPECT_EQ(file.readAll(), data);
    const GraphicPtr fromFile = GraphicView::graphicFromFile(path);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->bounds(), group->bounds());
}

TEST_F(GraphicsListTest, TheOlderRootFormReadsWithOrWithoutItsPatternList)
{
    const GraphicList list = three();
    // The writer takes plain object pointers. These share the graphics with the list rather than
    // copying them.
    const std::vector<ObjectPtr> objects(list.begin(), list.end());
    struct Case {
        const char* what;
        bool patternsFirst;
    };
    for (const Case& c : { Case { "the graphics list alone", false }, Case { "an empty pattern list first", true } }) {
        SCOPED_TRACE(c.what);
        ArchiveFixtureWriter writer;
        // In this form the pattern list is a separate root object ahead of the graphics list,
        // whereas the current form has one root array holding both. The reader has to tell from
        // what follows whether the first list holds patterns or graphics.
        if (c.patternsFirst)
            writer.encodeObject(ArchiveFixtureWriter::legacyList({}));
        writer.encodeObject(ArchiveFixtureWriter::legacyList(objects));
        const GraphicsListContents contents = graphicsListFromData(writer.archiverData());
        ASSERT_EQ(contents.graphics.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(contents.graphics[i]->bounds(), list[i]->bounds());
        // The same archive also goes through the loader, which must group the three graphics just
        // as it does for the current form.
        const GraphicPtr group = GraphicView::loadMoldraListFromData(writer.archiverData());
        ASSERT_TRUE(group);
        EXPECT_EQ(group->bounds(), GraphicView::getBBoxOfArray(list));
    }
}

TEST_F(GraphicsListTest, DamagedAndHostileListsAreRefusedWithAReason)
{
    QByteArray good;
    GraphicView::writeMoldraListToDataForView(three(), good, nullptr);
    // Builds a list that claims 2147483647 elements and then holds none. The reader must reject
    // the count itself with BadLength.
    const auto hugeCount = [] {
        ArchiveFixtureWriter writer;
        writer.encodeObject(ArchiveFixtureWriter::legacyObject({ { "List", 0 } }, [](Archiver& a) {
            a.encodeValuesOfObjCTypes("i", std::int32_t(0x7fffffff));
        }));
        return writer.archiverData();
    };
    const auto rootOf = [](ObjectPtr root) { return Archiver::archivedDataWithRootObject(root); };
    // The class is named but its body writes nothing, so reading the first field fails on type.
    const auto pattern = ArchiveFixtureWriter::legacyObject({ { "Pattern", 400 } }, [](Archiver&) { });
    struct Case {
        const char* what;
        QByteArray data;
        ArchiveErrorKind kind;
    };
    // A valid root is an array of two arrays, patterns first and graphics second. The cases break
    // that shape one step at a time, then damage the bytes: cut in half, given an impossible
    // count, followed by a second copy, or not an archive at all.
    const Case cases[] = {
        { "a string as the root", rootOf(std::make_shared<StringObject>(QStringLiteral("x"))),
            ArchiveErrorKind::UnexpectedClass },
        { "one array instead of two", rootOf(std::make_shared<ArrayObject>()), ArchiveErrorKind::Malformed },
        { "a string among the graphics",
            rootOf(std::make_shared<ArrayObject>(std::vector<ObjectPtr> { std::make_shared<ArrayObject>(),
                std::make_shared<ArrayObject>(std::vector<ObjectPtr> { std::make_shared<StringObject>() }) })),
            ArchiveErrorKind::Malformed },
        { "a pattern without its fields",
            rootOf(std::make_shared<ArrayObject>(std::vector<ObjectPtr> {
                std::make_shared<ArrayObject>(std::vector<ObjectPtr> { pattern }), std::make_shared<ArrayObject>() })),
            ArchiveErrorKind::TypeMismatch },
        { "a truncated archive", good.left(good.size() / 2), ArchiveErrorKind::Truncated },
        { "a huge count", hugeCount(), ArchiveErrorKind::BadLength },
        { "bytes after the list", good + good, ArchiveErrorKind::Malformed },
        { "no archive", QByteArray("%!PS-Adobe-3.0\n"), ArchiveErrorKind::NotAnArchive },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            graphicsListFromData(c.data);
            // Reached only if the read did not throw, so accepting bad data fails the case.
            ADD_FAILURE() << "read";
        } catch (const ArchiveError& e) {
            // The kind is checked as well as the throw, so a list refused for the wrong reason
            // also fails. The message is printed to help find out why.
            EXPECT_EQ(int(e.kind()), int(c.kind)) << e.what();
        }
        // Declared inside the loop so that a reason left by the previous case cannot satisfy the
        // check. The loader reports the same failures through a null result and this text instead
        // of throwing.
        QString why;
        EXPECT_FALSE(GraphicView::loadMoldraListFromData(c.data, &why));
        EXPECT_FALSE(why.isEmpty());
    }

    // Files: only regular files of a sane size are read.
    QString why;
    EXPECT_FALSE(GraphicView::graphicFromFile(temp.path() + "/missing.moldraImage", &why));
    EXPECT_EQ(why, "no such file");
    // The directory itself is given as the path: it exists, so it must be refused for its type and
    // not as missing.
    EXPECT_FALSE(GraphicView::graphicFromFile(temp.path(), &why));
    EXPECT_EQ(why, "not a regular file");
}

} // namespace
} // namespace moldra::test
