// The page archive: the current layout read back equal, every older layout
// from fixtures written the way older versions wrote them, damaged input,
// and the PostScript page output hooks.

#include "canvas/eps_operation.h"
#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_layers.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/guide.h"

#include "framework/app_kestrin.h"
#include "graphics/circle.h"
#include "graphics/graphic.h"
#include "graphics/group.h"
#include "graphics/layer.h"
#include "graphics/ps_init.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"

#include "platform/application.h"
#include "platform/archive_error.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/ps_context.h"
#include "platform/unarchiver.h"

#include "support/ps_interpreter.h"
#include "tests/platform/archive_fixture_writer.h"
#include "support/private_defaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace moldra {
namespace {

using C = unsigned char;
using Body = ArchiveFixtureWriter::Body;

// The server pool is handed over as a raw pointer after the defaults are set up, and TearDown
// undoes the two steps in the opposite order, so GraphicView no longer holds the pool once the
// defaults are gone. A test that needs either one must use this fixture.
class PageArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaults.setUp();
        GraphicView::setServerPool(&test::testServerPool());
    }
    void TearDown() override
    {
        GraphicView::setServerPool(nullptr);
        defaults.tearDown();
    }

    test::PrivateDefaults defaults;
};

// The graphic is deselected last because the reader rebuilds a page's selection from the flag each
// graphic carries. Only graphics that a test selects afterwards then count as selected in what it
// reads back.
template <class T>
std::shared_ptr<T> made(const Rect& bounds)
{
    auto g = std::make_shared<T>();
    g->init();
    g->setBounds(bounds);
    g->deselect();
    return g;
}

std::shared_ptr<GraphicViewKestrin> newPage(float width = 300, float height = 200)
{
    auto page = std::make_shared<GraphicViewKestrin>();
    page->initWithFrame(Rect(0, 0, width, height));
    return page;
}

// An ArchiveError passes through to the caller. Any other root than a GraphicViewKestrin gives a
// recorded failure and a null pointer, since a function that returns a value cannot use
// ASSERT_TRUE; callers assert the result themselves before they go on.
std::shared_ptr<GraphicViewKestrin> readPage(const QByteArray& data)
{
    auto page = std::dynamic_pointer_cast<GraphicViewKestrin>(Unarchiver::unarchiveObjectWithData(data));
    EXPECT_TRUE(page);
    return page;
}

// The root has to be written by an ArchiveFixtureWriter and not by a plain Archiver: several page
// bodies cast the Archiver they are given to that class to write a legacy colour, and the cast
// holds only for this writer.
QByteArray fixture(const ObjectPtr& root)
{
    ArchiveFixtureWriter w;
    w.encodeRootObject(root);
    return w.archiverData();
}

// A page as an older version wrote it: the view state, then the base block
// and the framework block the test gives.
ObjectPtr oldPage(int version, Body base, Body framework = {})
{
    // The number stored for GraphicView picks the layout the reader follows, so it must agree with
    // what the two bodies write. The bodies are captured by value because they run later, when the
    // object is encoded, after this function has returned.
    return ArchiveFixtureWriter::legacyObject({ { "GraphicViewKestrin", 0 }, { "GraphicView", version }, { "Responder", 0 } },
        [base, framework](Archiver& a) {
            a.encodeValuesOfObjCTypes("R", Rect(0, 0, 400, 300));
            base(a);
            // An empty framework body writes nothing, which is how the cases without a framework
            // word are made.
            if (framework)
                framework(a);
        });
}

// The 16-bit flag word of versions 3 to 299, laid out as those versions
// did: fields from the most significant bit down.
std::int16_t oldBaseWord(bool groupInSlist, int grid, bool showGrid, bool locked, bool gridDisabled, bool readAnother)
{
    // The grid spacing takes bits 5 to 12 and is cut to 255 at most; bits 0, 13 and 14 stay clear.
    // A spacing of 12 with the grid shown and locked gives 12 << 5 = 384, plus 16, plus 8, so 408.
    return std::int16_t(groupInSlist << 15 | (grid & 0xff) << 5 | showGrid << 4 | locked << 3 | gridDisabled << 2
        | readAnother << 1);
}

std::int16_t oldFrameworkWord(bool useBgColor, bool displayDisabled, bool tooBigToCache, int units)
{
    // The units take bits 1 and 2, so they range from 0 to 3. Background colour and display
    // disabled with units 1 give 32 + 16 + 2 = 50; units 3 with the background colour alone give
    // 32 + 6 = 38.
    return std::int16_t(useBgColor << 5 | displayDisabled << 4 | tooBigToCache << 3 | (units & 3) << 1);
}

ObjectPtr oldList(std::vector<ObjectPtr> elements)
{
    // Pages up to version 300 in these tests hold their graphics in this older list class; those
    // from 409 on use the ArrayObject that array() makes. The reader has to accept each in its
    // place.
    return ArchiveFixtureWriter::legacyList(std::move(elements));
}

std::shared_ptr<ArrayObject> array(std::vector<ObjectPtr> elements = {})
{
    return std::make_shared<ArrayObject>(std::move(elements));
}

std::vector<QString> classNames(const GraphicList& list)
{
    // The names keep the order of the list, so comparing two results checks the classes and the
    // stacking order at once.
    std::vector<QString> names;
    for (const GraphicPtr& g : list)
        names.push_back(QString::fromStdString(g->classInfo().name()));
    return names;
}

// ---------------------------------------------------------------------------
// The current layout

TEST_F(PageArchiveTest, MixedPageReadsBackEqual)
{
    auto page = newPage(612, 792);
    // A group within a group makes the writer and the reader go down more than one level.
    auto inner = std::make_shared<Group>();
    inner->initListBounds({ made<Circle>(Rect(0, 0, 20, 20)), made<Rectangle>(Rect(25, 0, 10, 30)) }, Rect(0, 0, 35, 30));
    auto group = std::make_shared<Group>();
    group->initListBounds({ made<RoundBox>(Rect(100, 100, 40, 20)), inner }, Rect(100, 100, 40, 30));
    group->deselect();
    auto circle = made<Circle>(Rect(50, 60, 70, 40));
    circle->changeColor(Color::calibratedRGB(1, 0.5f, 0));
    // The circle is the one selected graphic on the page, so the selection read back must hold
    // exactly it.
    circle->select();
    // Each insertion goes to the front of the list. After the four below, index 0 is the group, 1
    // the round box, 2 the circle and 3 the rectangle, and the checks further down rely on these
    // positions.
    page->insertGraphic(made<Rectangle>(Rect(10, 20, 30, 40)));
    page->insertGraphic(circle);
    page->insertGraphic(made<RoundBox>(Rect(200, 200, 80, 50)));
    page->insertGraphic(group);
    page->setZoom(2);
    page->setBgColor(Color::calibratedRGB(0.9f, 0.9f, 0.7f));
    page->setUnits(3);
    page->setPageTitle("Cover");
    page->gvFlags().showGrid = 1;
    page->gvFlags().locked = 1;
    // The layer is pushed straight into the list below, so the flag that the page has layers is
    // set by hand. The guides go through a method of the page, and their flag is expected on
    // reading without being set here.
    page->gv3Flags().hasLayers = 1;
    auto layer = std::make_shared<Layer>();
    layer->initNumName(1, "Background");
    page->layers().layerList().push_back(layer);
    page->guideInsertedAtIsVertical(72, true);
    page->guideInsertedAtIsVertical(100, false);

    // Inserting the group marked the selection as possibly holding one; the
    // reader works the mark out from the selection, as this does.
    page->selection().resetGroupInSlist();

    const QByteArray data = Archiver::archivedDataWithRootObject(page);
    auto read = readPage(data);
    ASSERT_TRUE(read);
    // Written again, the page read back gives the same bytes.
    const QByteArray again = Archiver::archivedDataWithRootObject(read);
    // Counting the equal leading bytes lets a failure name the first place where the two archives
    // part, instead of printing both. If the second archive only had bytes added at its end, this
    // count would still reach the full size, so the sizes are compared as well.
    qsizetype same = 0;
    while (same < data.size() && same < again.size() && data[same] == again[same])
        ++same;
    EXPECT_EQ(same, data.size()) << "first difference at byte " << same << " of " << data.size();
    EXPECT_EQ(again.size(), data.size());

    EXPECT_EQ(classNames(read->glist()), classNames(page->glist()));
    for (std::size_t i = 0; i < page->glist().size(); ++i)
        EXPECT_EQ(read->glist()[i]->bounds(), page->glist()[i]->bounds()) << i;
    auto readGroup = std::dynamic_pointer_cast<Group>(read->glist()[0]);
    ASSERT_TRUE(readGroup);
    EXPECT_EQ(classNames(readGroup->subGraphics()), classNames(group->subGraphics()));
    EXPECT_EQ(read->glist()[2]->fillColor(), circle->fillColor());
    // The selection is rebuilt from the graphics' own flags.
    ASSERT_EQ(read->slist().size(), 1u);
    EXPECT_EQ(read->slist()[0], read->glist()[2]);
    EXPECT_FLOAT_EQ(read->zoom(), 2);
    EXPECT_EQ(read->bounds(), Rect(0, 0, 612, 792));
    EXPECT_EQ(read->bgColor(), page->bgColor());
    EXPECT_EQ(read->units(), 3);
    EXPECT_EQ(read->pageTitle(), "Cover");
    EXPECT_TRUE(read->gvFlags().showGrid);
    EXPECT_TRUE(read->gvFlags().locked);
    EXPECT_TRUE(read->gvFlags().readAnotherFlag);
    // The test never sets a spacing, so this is the one a new page starts with, carried through
    // the archive.
    EXPECT_FLOAT_EQ(read->gridSpacingRegardless(), 10);
    // The default layer, then the page's own.
    ASSERT_EQ(read->layers().layerList().size(), 2u);
    EXPECT_EQ(read->layers().layerList()[0]->number(), 0);
    EXPECT_EQ(read->layers().layerList()[1]->layerName(), "Background");
    ASSERT_EQ(read->guideList().size(), 2u);
    EXPECT_TRUE(read->gv3Flags().hasGuides);
    EXPECT_FLOAT_EQ(read->guideList()[0]->location(), 72);
    EXPECT_TRUE(read->guideList()[0]->isVertical());
    EXPECT_FLOAT_EQ(read->guideList()[1]->location(), 100);
    // Reading must leave a page that is ready for use, with a cache picture and an edit view, and
    // not only its stored values.
    EXPECT_FALSE(read->cacheImage().isNull());
    EXPECT_TRUE(read->editView());
}

TEST_F(PageArchiveTest, PlainPageWritesNoOptionalItems)
{
    // White background, no guides, no layers, no title: the optional items
    // are absent and the reader gives the defaults.
    auto page = newPage();
    // An empty title is stored as a null string, which stands for no title. The check after
    // reading asks for null again, so an empty string coming back in its place would fail.
    page->setPageTitle("");
    EXPECT_TRUE(page->pageTitle().isNull());
    auto read = readPage(Archiver::archivedDataWithRootObject(page));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->gvknFlags().useBgColor);
    EXPECT_EQ(read->bgColor(), Color::white());
    EXPECT_FALSE(read->gv3Flags().hasGuides);
    EXPECT_FALSE(read->gv3Flags().hasLayers);
    // Only the default layer, made when asked for.
    ASSERT_EQ(read->layers().layerList().size(), 1u);
    EXPECT_EQ(read->layers().layerList()[0]->number(), 0);
    EXPECT_TRUE(read->pageTitle().isNull());
    EXPECT_TRUE(read->glist().empty());
}

// ---------------------------------------------------------------------------
// Older layouts

struct OldCase {
    // The name goes into the trace of a failure, the root is encoded by fixture(), and the check
    // runs on the page read from it. Building the table encodes nothing: the bodies inside each
    // root run only when its turn comes in the loop.
    const char* name;
    ObjectPtr root;
    std::function<void(GraphicViewKestrin&)> check;
};

// The assertion on the size leaves only this helper, before the list is indexed. The check that
// called it carries on with its own expectations.
void expectTwoRectangles(GraphicViewKestrin& page)
{
    ASSERT_EQ(page.glist().size(), 2u);
    EXPECT_EQ(page.glist()[0]->bounds(), Rect(1, 2, 3, 4));
    EXPECT_EQ(page.glist()[1]->bounds(), Rect(5, 6, 7, 8));
}

TEST_F(PageArchiveTest, OlderLayoutsReadTheirFields)
{
    // A fresh pair is made on each call, when a body is encoded, so no case shares graphics with
    // another. The bodies hold this lambda by reference and are run before the test returns.
    auto twoRects = [] {
        return oldList({ made<Rectangle>(Rect(1, 2, 3, 4)), made<Rectangle>(Rect(5, 6, 7, 8)) });
    };
    const std::vector<OldCase> cases {
        { "0: today's bit order, grey grid colour, no edit view",
            oldPage(0,
                [&](Archiver& a) {
                    // Here the fields run from the least significant bit up, so each position is
                    // 15 minus the one in oldBaseWord: locked moves from 3 to 12 and gridDisabled
                    // from 2 to 13. The float after the word is the grey of the grid, which the
                    // reader turns into a calibrated white. Nothing follows, so background and
                    // zoom must come out as defaults.
                    a.encodeValuesOfObjCTypes("@sf", twoRects(), std::int16_t(1 << 12 | 1 << 13), 0.5f);
                }),
            [](GraphicViewKestrin& p) {
                expectTwoRectangles(p);
                EXPECT_TRUE(p.gvFlags().locked);
                EXPECT_EQ(p.gridColor(), Color::calibratedWhite(0.5f, 1));
                EXPECT_FALSE(p.gvFlags().readAnotherFlag);
                EXPECT_EQ(p.bgColor(), Color::white());
                EXPECT_FLOAT_EQ(p.zoom(), 1);
            } },
        { "2: edit view, and the framework word reversed",
            oldPage(2,
                [&](Archiver& a) {
                    // Still in the order of version 0: readAnother, at bit 1 in the later word,
                    // stands at 15 - 1 = 14. The null object after these values fills the place of
                    // the edit view.
                    a.encodeValuesOfObjCTypes("@sf", twoRects(), std::int16_t(1 << 14), 1.0f);
                    a.encodeObject(nullptr);
                },
                [](Archiver& a) {
                    // The word is 50. Its background flag is set, so a colour must follow; a
                    // reader that skipped it would leave the page white and fail the last check.
                    a.encodeValuesOfObjCTypes("s", oldFrameworkWord(true, true, false, 1));
                    static_cast<ArchiveFixtureWriter&>(a).encodeLegacyColor(0, 0, 1);
                }),
            [](GraphicViewKestrin& p) {
                expectTwoRectangles(p);
                EXPECT_TRUE(p.gvFlags().readAnotherFlag);
                EXPECT_TRUE(p.gvknFlags().useBgColor);
                EXPECT_TRUE(p.gvknFlags().displayDisabled);
                EXPECT_FALSE(p.gvknFlags().tooBigToCache);
                EXPECT_EQ(p.units(), 1);
                EXPECT_EQ(p.bgColor(), Color::calibratedRGB(0, 0, 1));
            } },
        { "4: zoom, reversed word with the grid field",
            oldPage(4,
                [&](Archiver& a) {
                    // The zoom stands in front of the graphic list in this version. The word after
                    // the list is 408, and the grid colour is now a full legacy colour where
                    // versions 0 and 2 had a single float.
                    a.encodeValuesOfObjCTypes("f", 2.0f);
                    a.encodeValuesOfObjCTypes("@s", twoRects(), oldBaseWord(false, 12, true, true, false, false));
                    static_cast<ArchiveFixtureWriter&>(a).encodeLegacyColor(0.5f, 0.5f, 0.5f);
                    a.encodeObject(nullptr);
                }),
            [](GraphicViewKestrin& p) {
                expectTwoRectangles(p);
                EXPECT_FLOAT_EQ(p.zoom(), 2);
                EXPECT_TRUE(p.gvFlags().showGrid);
                EXPECT_TRUE(p.gvFlags().locked);
                EXPECT_FALSE(p.gvFlags().gridDisabled);
                EXPECT_FLOAT_EQ(p.gridSpacingRegardless(), 12);
                EXPECT_EQ(p.gridColor(), Color::calibratedRGB(0.5f, 0.5f, 0.5f));
            } },
        { "5: pattern list and third word; guides follow as an old list, no layer list",
            oldPage(5,
                [&](Archiver& a) {
                    a.encodeValuesOfObjCTypes("f", 1.5f);
                    a.encodeValuesOfObjCTypes("@s", twoRects(), oldBaseWord(false, 8, false, true, true, true));
                    static_cast<ArchiveFixtureWriter&>(a).encodeLegacyColor(1, 1, 1);
                    // These two items come between the grid colour and the edit view. The list is
                    // empty and nothing is checked of it directly, but if the reader did not step
                    // over both, everything after them would be read out of place.
                    a.encodeValuesOfObjCTypes("@i", oldList({}), std::int32_t(3));
                    a.encodeObject(nullptr);
                },
                [](Archiver& a) {
                    // The word is 8 + 4 = 12, without the background flag, so no colour is written
                    // and the guide list comes right after it. Putting a colour in between would
                    // shift the guides.
                    a.encodeValuesOfObjCTypes("s", oldFrameworkWord(false, false, true, 2));
                    a.encodeValuesOfObjCTypes("@", oldList({ std::make_shared<Guide>(50, 300, true) }));
                }),
            [](GraphicViewKestrin& p) {
                expectTwoRectangles(p);
                EXPECT_FLOAT_EQ(p.zoom(), 1.5f);
                EXPECT_FLOAT_EQ(p.gridSpacingRegardless(), 8);
                EXPECT_TRUE(p.gvFlags().locked);
                EXPECT_TRUE(p.gvFlags().gridDisabled);
                EXPECT_FALSE(p.gv3Flags().hasLayers);
                ASSERT_EQ(p.guideList().size(), 1u);
                EXPECT_FLOAT_EQ(p.guideList()[0]->location(), 50);
                EXPECT_TRUE(p.gvknFlags().tooBigToCache);
                EXPECT_EQ(p.units(), 2);
                EXPECT_EQ(p.bgColor(), Color::white());
            } },
        { "299: no zoom; both words reversed",
            oldPage(299,
                [&](Archiver& a) {
                    // The list comes first again, with no zoom before it, although version 5 had
                    // one, so the reader cannot treat the zoom as present from version 4 onwards.
                    // The word is 36 << 5 = 1152, plus 16 and 2, so 1170.
                    a.encodeValuesOfObjCTypes("@s", twoRects(), oldBaseWord(false, 36, true, false, false, true));
                    static_cast<ArchiveFixtureWriter&>(a).encodeLegacyColor(1, 0, 0);
                    a.encodeValuesOfObjCTypes("@i", oldList({}), std::int32_t(0));
                    a.encodeObject(nullptr);
                },
                [](Archiver& a) {
                    a.encodeValuesOfObjCTypes("s", oldFrameworkWord(true, false, false, 3));
                    static_cast<ArchiveFixtureWriter&>(a).encodeLegacyColor(0, 1, 0);
                }),
            [](GraphicViewKestrin& p) {
                expectTwoRectangles(p);
                EXPECT_FLOAT_EQ(p.zoom(), 1);
                EXPECT_FLOAT_EQ(p.gridSpacingRegardless(), 36);
                EXPECT_TRUE(p.gvFlags().showGrid);
                EXPECT_EQ(p.gridColor(), Color::calibratedRGB(1, 0, 0));
                EXPECT_EQ(p.units(), 3);
                EXPECT_EQ(p.bgColor(), Color::calibratedRGB(0, 1, 0));
            } },
        { "300: single-byte flags, old colours, layer list as an old list",
            oldPage(300,
                [&](Archiver& a) {
                    // The grid spacing is now a float of its own next to the zoom, no longer eight
                    // bits within the flag word, so it can exceed 255 or hold a fraction.
                    a.encodeValuesOfObjCTypes("ff@", 0.5f, 20.0f, twoRects());
                    // Each flag has a byte to itself from here on. Four are set, and the check
                    // looks for suspendLinkUpdate, showGrid and gridDisabled among them.
                    a.encodeValuesOfObjCTypes("CCCCCCC", C(0), C(0), C(1), C(1), C(0), C(1), C(1));
                    static_cast<ArchiveFixtureWriter&>(a).encodeLegacyColor(0, 0, 0);
                    a.encodeValuesOfObjCTypes("@", oldList({}));
                    auto layer = std::make_shared<Layer>();
                    layer->initNumName(4, "Ink");
                    // The second byte announces the layer list that follows. With 0 there, as in
                    // the later cases, no list is written and the edit view comes next.
                    a.encodeValuesOfObjCTypes("CC", C(0), C(1));
                    a.encodeValuesOfObjCTypes("@", oldList({ layer }));
                    a.encodeObject(nullptr);
                },
                [](Archiver& a) {
                    // The fifth value is the background flag, and a colour follows only when it is
                    // 1. The sixth is displayDisabled and the last the units: the case of version
                    // 410 writes 0, 1 and 2 in these places, so it has no colour, a disabled
                    // display and units 2.
                    a.encodeValuesOfObjCTypes("CCIICCCI", C(0), C(1), std::uint32_t(5), std::uint32_t(0), C(1), C(0),
                        C(0), std::uint32_t(1));
                    static_cast<ArchiveFixtureWriter&>(a).encodeLegacyColor(0.25f, 0.25f, 0.25f);
                }),
            [](GraphicViewKestrin& p) {
                expectTwoRectangles(p);
                EXPECT_FLOAT_EQ(p.zoom(), 0.5f);
                EXPECT_FLOAT_EQ(p.gridSpacingRegardless(), 20);
                EXPECT_TRUE(p.gvFlags().suspendLinkUpdate);
                EXPECT_TRUE(p.gvFlags().showGrid);
                EXPECT_TRUE(p.gvFlags().gridDisabled);
                // A stored layer list is taken as it stands. Layer 4 is alone in it, and no
                // default layer 0 is put in front.
                ASSERT_EQ(p.layers().layerList().size(), 1u);
                EXPECT_EQ(p.layers().layerList()[0]->number(), 4);
                EXPECT_EQ(p.units(), 1);
                EXPECT_EQ(p.bgColor(), Color::calibratedRGB(0.25f, 0.25f, 0.25f));
            } },
        { "409: current base items without title; colour objects",
            oldPage(409,
                [&](Archiver& a) {
                    // Arrays and colour objects replace the old lists and legacy colours. The
                    // title and dictionary are still absent after the edit view, so the reader
                    // must not look for them before version 410.
                    a.encodeValuesOfObjCTypes("ff@", 1.0f, 15.0f, array({ made<Circle>(Rect(1, 2, 3, 4)) }));
                    a.encodeValuesOfObjCTypes("CCCCCCC", C(0), C(0), C(0), C(0), C(0), C(0), C(1));
                    a.encodeColor(Color::calibratedWhite(0.75f));
                    a.encodeValuesOfObjCTypes("@", array());
                    a.encodeValuesOfObjCTypes("CC", C(0), C(0));
                    a.encodeObject(nullptr);
                },
                [](Archiver& a) {
                    a.encodeValuesOfObjCTypes("CCIICCCI", C(0), C(0), std::uint32_t(0), std::uint32_t(0), C(1), C(0),
                        C(0), std::uint32_t(0));
                    a.encodeColor(Color::calibratedRGB(0.1f, 0.2f, 0.3f));
                }),
            [](GraphicViewKestrin& p) {
                ASSERT_EQ(p.glist().size(), 1u);
                EXPECT_TRUE(p.pageTitle().isNull());
                EXPECT_EQ(p.gridColor(), Color::calibratedWhite(0.75f));
                EXPECT_EQ(p.bgColor(), Color::calibratedRGB(0.1f, 0.2f, 0.3f));
            } },
        { "410: title and dictionary, no page record",
            oldPage(410,
                [&](Archiver& a) {
                    a.encodeValuesOfObjCTypes("ff@", 1.0f, 15.0f, array());
                    a.encodeValuesOfObjCTypes("CCCCCCC", C(0), C(0), C(0), C(0), C(0), C(0), C(1));
                    a.encodeColor(Color::white());
                    a.encodeValuesOfObjCTypes("@", array());
                    a.encodeValuesOfObjCTypes("CC", C(0), C(0));
                    a.encodeObject(nullptr);
                    auto dict = std::make_shared<DictionaryObject>();
                    dict->entries()["k"] = std::make_shared<StringObject>("v");
                    // The dictionary is not checked itself. It has to be read all the same, or the
                    // framework values after it would be taken from the wrong place and the
                    // display and units checks would fail.
                    a.encodeValuesOfObjCTypes("@@", std::make_shared<StringObject>("Page A"), dict);
                },
                [](Archiver& a) {
                    a.encodeValuesOfObjCTypes("CCIICCCI", C(0), C(0), std::uint32_t(3), std::uint32_t(0), C(0), C(1),
                        C(0), std::uint32_t(2));
                }),
            [](GraphicViewKestrin& p) {
                EXPECT_EQ(p.pageTitle(), "Page A");
                EXPECT_TRUE(p.gvknFlags().displayDisabled);
                EXPECT_EQ(p.units(), 2);
            } },
        { "411: the page record follows",
            oldPage(411,
                [&](Archiver& a) {
                    a.encodeValuesOfObjCTypes("ff@", 1.0f, 15.0f, array());
                    a.encodeValuesOfObjCTypes("CCCCCCC", C(0), C(0), C(0), C(0), C(0), C(0), C(1));
                    a.encodeColor(Color::white());
                    a.encodeValuesOfObjCTypes("@", array());
                    a.encodeValuesOfObjCTypes("CC", C(0), C(0));
                    a.encodeObject(nullptr);
                    a.encodeValuesOfObjCTypes("@@", ObjectPtr(), ObjectPtr());
                },
                [](Archiver& a) {
                    a.encodeValuesOfObjCTypes("CCIICCCI", C(0), C(0), std::uint32_t(0), std::uint32_t(0), C(0), C(0),
                        C(0), std::uint32_t(0));
                    // The page record is written as a null object, which the reader must accept;
                    // the two nulls before it do the same for title and dictionary.
                    a.encodeValuesOfObjCTypes("@", ObjectPtr());
                }),
            [](GraphicViewKestrin& p) { EXPECT_TRUE(p.pageTitle().isNull()); } },
    };
    for (const OldCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<GraphicViewKestrin> page;
        // Catching the error here reports its text under the name of the case. The page then stays
        // null, so the assertion below ends the test at the first layout that cannot be read.
        try {
            page = readPage(fixture(c.root));
        } catch (const ArchiveError& e) {
            ADD_FAILURE() << e.what();
        }
        ASSERT_TRUE(page);
        c.check(*page);
    }
}

// Versions 3 to 399 hand their zoom to the application while the document
// loads; version 3 has none and must not hand the 0 a new page holds.
TEST_F(PageArchiveTest, OldPagesHandOnlyAPositiveZoomToTheApplication)
{
    // The shared application is set aside so that the AppKestrin made below becomes the shared
    // one. The inner block ends before the earlier application is put back, so the temporary one
    // is destroyed first.
    Application* previous = Application::shared();
    Application::setShared(nullptr);
    {
        auto app = std::make_unique<AppKestrin>();
        ASSERT_EQ(AppKestrin::shared(), app.get());
        auto version = [](int v, float zoom) {
            return oldPage(v, [v, zoom](Archiver& a) {
                // Only version 4 writes the float. The zoom passed for version 3 is ignored, which
                // gives a page whose archive has no zoom at all.
                if (v == 4)
                    a.encodeValuesOfObjCTypes("f", zoom);
                a.encodeValuesOfObjCTypes("@s", oldList({}), std::int16_t(0));
                static_cast<ArchiveFixtureWriter&>(a).encodeLegacyColor(1, 1, 1);
                a.encodeObject(nullptr);
            });
        };
        // None of the pages read here has a zoom of 0.75, so finding it unchanged shows that
        // nothing was handed over. Zoom 0 in version 4 must leave it alone, while zoom 3 must
        // replace it.
        app->setLoadZoom(0.75f);
        auto page = readPage(fixture(version(3, 0)));
        EXPECT_FLOAT_EQ(app->loadZoom(), 0.75f);
        EXPECT_FLOAT_EQ(page->zoom(), 1);
        readPage(fixture(version(4, 0)));
        EXPECT_FLOAT_EQ(app->loadZoom(), 0.75f);
        readPage(fixture(version(4, 3)));
        EXPECT_FLOAT_EQ(app->loadZoom(), 3);
        // Current pages hand nothing.
        app->setLoadZoom(0.75f);
        auto current = newPage();
        current->setZoom(2);
        readPage(Archiver::archivedDataWithRootObject(current));
        EXPECT_FLOAT_EQ(app->loadZoom(), 0.75f);
    }
    Application::setShared(previous);
}

// A stored grid spacing of 0 would divide by zero when the grid is drawn,
// snapped to or aligned to: it reads as no grid.
TEST_F(PageArchiveTest, ZeroGridSpacingReadsAsNoGrid)
{
    // The spacing is stored in two ways, as bits of the flag word and as a float of its own, so
    // the zero is tried in both.
    const std::vector<ObjectPtr> pages {
        oldPage(299,
            [](Archiver& a) {
                // This word is 16: the grid is asked for with a spacing of 0. The grid must still
                // read as not visible, so the flag alone does not decide that.
                a.encodeValuesOfObjCTypes("@s", oldList({}), oldBaseWord(false, 0, true, false, false, false));
                static_cast<ArchiveFixtureWriter&>(a).encodeLegacyColor(1, 1, 1);
                a.encodeValuesOfObjCTypes("@i", oldList({}), std::int32_t(0));
                a.encodeObject(nullptr);
            }),
        oldPage(420,
            [](Archiver& a) {
                a.encodeValuesOfObjCTypes("ff@", 1.0f, 0.0f, array());
                a.encodeValuesOfObjCTypes("CCCCCCC", C(0), C(0), C(0), C(1), C(0), C(0), C(0));
                a.encodeColor(Color::white());
                a.encodeValuesOfObjCTypes("@", array());
                a.encodeValuesOfObjCTypes("CC", C(0), C(0));
                a.encodeObject(nullptr);
                a.encodeValuesOfObjCTypes("@@", ObjectPtr(), ObjectPtr());
            },
            [](Archiver& a) { a.encodeValuesOfObjCTypes("@", ObjectPtr()); }),
    };
    for (const ObjectPtr& root : pages) {
        auto page = readPage(fixture(root));
        ASSERT_TRUE(page);
        EXPECT_FALSE(page->gridIsVisible());
        EXPECT_FALSE(page->gridIsEnabled());
        EXPECT_EQ(page->gupLength(), 0);
        // Without a grid the effective spacing is 1, so snapping rounds each coordinate to a whole
        // point: 3.4 goes to 3 and 7.6 to 8.
        EXPECT_EQ(page->grid(Point(3.4f, 7.6f)), Point(3, 8));
        EXPECT_FLOAT_EQ(page->gridSpacing(), 1);

        // Snapping turned on again keeps the spacing of 0: aligning to the
        // grid then keeps to whole points, where the box stands already.
        page->setGridEnabled(true);
        // The box is not made with made(), which would deselect it, since align works on the
        // page's selection. Its origin is already on whole points, so alignment with a spacing of
        // 1 must leave it at (3, 8); dividing by the stored 0 would not.
        auto box = std::make_shared<Rectangle>();
        box->init();
        box->setBounds(Rect(3, 8, 10, 10));
        page->insertGraphic(box);
        page->getSelection();
        page->setAlignToWhat(1);
        page->setAlignLeftRight(1);
        page->setAlignTopBottom(3);
        page->align(nullptr);
        EXPECT_EQ(box->bounds().origin, Point(3, 8));
    }
}

// ---------------------------------------------------------------------------
// Refused and damaged input

ArchiveErrorKind errorReading(const QByteArray& data)
{
    // Only an ArchiveError is turned into a result. Data that reads without one records a failure,
    // and the Malformed returned then merely fills the return value: a test that expects Malformed
    // still fails.
    try {
        Unarchiver::unarchiveObjectWithData(data);
    } catch (const ArchiveError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "read without an error";
    return ArchiveErrorKind::Malformed;
}

// A page block of version 420 with the view state and zoom given.
ObjectPtr currentPage(Rect bounds, float zoom, ObjectPtr glist, C hasImage = 0)
{
    // The arguments are the values the refusal tests spoil one at a time; the rest stays valid, so
    // an error can be put down to the argument changed. They are captured by value because the
    // body runs at encoding time.
    return ArchiveFixtureWriter::legacyObject({ { "GraphicViewKestrin", 0 }, { "GraphicView", 420 }, { "Responder", 0 } },
        [=](Archiver& a) {
            a.encodeValuesOfObjCTypes("R", bounds);
            a.encodeValuesOfObjCTypes("ff@", zoom, 10.0f, glist);
            a.encodeValuesOfObjCTypes("CCCCCCC", C(0), C(0), C(0), C(0), C(0), C(0), C(1));
            a.encodeColor(Color::white());
            a.encodeValuesOfObjCTypes("@", array());
            a.encodeValuesOfObjCTypes("CC", C(0), C(0));
            a.encodeObject(nullptr);
            a.encodeValuesOfObjCTypes("@@", ObjectPtr(), ObjectPtr());
            a.encodeValuesOfObjCTypes("CCIICCCI", hasImage, C(1), std::uint32_t(0), std::uint32_t(0), C(0), C(0), C(0),
                std::uint32_t(0));
            // With the flag set, a null object takes the picture's place. The page record after it
            // is then still found where the reader expects it.
            if (hasImage)
                a.encodeObject(nullptr);
            a.encodeValuesOfObjCTypes("@", ObjectPtr());
        });
}

TEST_F(PageArchiveTest, RefusedPagesRaiseTheArchiveError)
{
    // The fixture itself reads, so each refusal below is the one named.
    EXPECT_TRUE(readPage(fixture(currentPage(Rect(0, 0, 100, 100), 1, array()))));

    // The list is well formed but holds a string where a graphic belongs, which is reported as a
    // wrong class and not as malformed data.
    EXPECT_EQ(errorReading(fixture(currentPage(Rect(0, 0, 100, 100), 1, array({ std::make_shared<StringObject>("x") })))),
        ArchiveErrorKind::UnexpectedClass);
    // The value 1e30 is an ordinary finite float, so the zoom must be checked against a range and
    // not only for being a number. The next two lines do the same for the frame, with a negative
    // width and an infinite one.
    EXPECT_EQ(errorReading(fixture(currentPage(Rect(0, 0, 100, 100), 1e30f, array()))), ArchiveErrorKind::Malformed);
    EXPECT_EQ(errorReading(fixture(currentPage(Rect(0, 0, -5, 100), 1, array()))), ArchiveErrorKind::Malformed);
    EXPECT_EQ(errorReading(fixture(currentPage(Rect(0, 0, std::numeric_limits<float>::infinity(), 100), 1, array()))),
        ArchiveErrorKind::Malformed);
    // A template flagged without its picture, or named by a file that is
    // gone (the path layouts): the page reads without a template.
    const auto flaggedOnly = readPage(fixture(currentPage(Rect(0, 0, 100, 100), 1, array(), 1)));
    ASSERT_TRUE(flaggedOnly);
    EXPECT_FALSE(flaggedOnly->backgroundImageVisible());
    // In version 419 the flagged template is stored as the path of a file, where version 420 has
    // an object. The page record follows the string, so the path must be read even if no picture
    // comes of it.
    auto withPath = oldPage(
        419,
        [](Archiver& a) {
            a.encodeValuesOfObjCTypes("ff@", 1.0f, 10.0f, array());
            a.encodeValuesOfObjCTypes("CCCCCCC", C(0), C(0), C(0), C(0), C(0), C(0), C(1));
            a.encodeColor(Color::white());
            a.encodeValuesOfObjCTypes("@", array());
            a.encodeValuesOfObjCTypes("CC", C(0), C(0));
            a.encodeObject(nullptr);
            a.encodeValuesOfObjCTypes("@@", ObjectPtr(), ObjectPtr());
        },
        [](Archiver& a) {
            a.encodeValuesOfObjCTypes("CCIICCCI", C(1), C(1), std::uint32_t(0), std::uint32_t(0), C(0), C(0), C(0),
                std::uint32_t(0));
            a.encodeString("/tmp/template.tiff");
            a.encodeValuesOfObjCTypes("@", ObjectPtr());
        });
    const auto fileGone = readPage(fixture(withPath));
    ASSERT_TRUE(fileGone);
    EXPECT_FALSE(fileGone->backgroundImageVisible());

    ArchiveFixtureWriter newer;
    // Only the version number is raised, to one above 420; the contents are those of a current
    // page. The refusal must therefore come from the number alone, before the reader trusts a
    // layout it does not know.
    newer.setClassVersion("GraphicView", 421);
    newer.encodeRootObject(newPage());
    EXPECT_EQ(errorReading(newer.archiverData()), ArchiveErrorKind::UnsupportedFormat);
}

TEST_F(PageArchiveTest, DamagedArchivesRaiseAndNeverCrash)
{
    auto page = newPage(200, 100);
    page->insertGraphic(made<Rectangle>(Rect(10, 20, 30, 40)));
    auto group = std::make_shared<Group>();
    group->initListBounds({ made<Circle>(Rect(0, 0, 20, 20)), made<RoundBox>(Rect(30, 0, 20, 20)) }, Rect(0, 0, 50, 20));
    page->insertGraphic(group);
    page->setBgColor(Color::calibratedRGB(0.5f, 0.5f, 1));
    const QByteArray data = Archiver::archivedDataWithRootObject(page);

    // Every cut shorter than the whole must raise the error, from no bytes at all to all but the
    // last one. The whole archive is left out because it reads normally.
    for (qsizetype length = 0; length < data.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_THROW(Unarchiver::unarchiveObjectWithData(data.left(length)), ArchiveError);
    }
    // Every byte changed in turn: either the page still reads or the
    // archive error is raised.
    for (qsizetype i = 0; i < data.size(); ++i) {
        // Zero and 0xff push counts, tags and lengths to their extremes, while flipping the lowest
        // bit gives a close neighbour that always differs from the original. The first two may
        // equal the byte already there, which is harmless since a successful read is accepted.
        // Each byte costs three reads, so the page is kept small.
        for (char value : { char(0x00), char(0xff), char(data[i] ^ 0x01) }) {
            QByteArray damaged = data;
            damaged[i] = value;
            try {
                Unarchiver::unarchiveObjectWithData(damaged);
            } catch (const ArchiveError&) {
            } catch (const std::exception& e) {
                ADD_FAILURE() << "byte " << i << " set to " << int(static_cast<unsigned char>(value)) << ": " << e.what();
            }
        }
    }
}

// ---------------------------------------------------------------------------
// PostScript page output

TEST_F(PageArchiveTest, OnlyEPSOutputEndsWithShowpage)
{
    auto page = newPage();
    auto trailer = [&](bool screen, bool eps) {
        PSCaptureContext context(screen);
        PSContextScope scope(context);
        // The optional keeps the EPS scope open until the lambda returns. A scope declared inside
        // the if would close at once, and beginTrailer would then run outside any EPS operation.
        std::optional<EPSOperationScope> epsScope;
        if (eps)
            epsScope.emplace();
        page->beginTrailer();
        return context.text();
    };
    // The arguments are screen and then EPS. Of the four combinations only EPS output away from
    // the screen writes anything; trimming ignores the white space around the operator, while the
    // other three must be exactly empty.
    EXPECT_EQ(trailer(false, true).trimmed(), "showpage");
    EXPECT_EQ(trailer(false, false), "");
    EXPECT_EQ(trailer(true, true), "");
    EXPECT_EQ(trailer(true, false), "");
}

TEST_F(PageArchiveTest, PrologueDefinesTheProcedureSet)
{
    auto page = newPage();
    PSCaptureContext context;
    PSContextScope scope(context);
    page->endPrologue();
    EXPECT_TRUE(context.text().contains(PSProcedureSetText()));
}

// The probe claims to use a pattern under whatever name the test gives it, and records each
// removal it hears of in order, so the test can see who was told and how often.
class PatternProbe : public Rectangle {
public:
    bool usePattern() const override { return true; }
    QString patternName() const override { return name; }
    void patternWillBeRemoved(const QString& removed) override { told.push_back(removed); }
    QString name;
    std::vector<QString> told;
};

TEST_F(PageArchiveTest, DeletingAPatternTellsEveryGraphic)
{
    auto page = newPage();
    auto user = made<PatternProbe>(Rect(10, 10, 20, 20));
    user->name = "Bricks";
    auto other = made<PatternProbe>(Rect(40, 10, 20, 20));
    other->name = "Waves";
    page->insertGraphic(user);
    page->insertGraphic(other);
    // Both graphics hear of the removal, although only one uses Bricks: the page does not pick out
    // the users, and each graphic must compare the name with its own. Each is told exactly once.
    EXPECT_TRUE(page->okToDeletePatternNamed("Bricks"));
    EXPECT_EQ(user->told, std::vector<QString> { "Bricks" });
    EXPECT_EQ(other->told, std::vector<QString> { "Bricks" });
    // A name that no graphic uses is announced in the same way, so both records grow from one
    // entry to two.
    EXPECT_TRUE(page->okToDeletePatternNamed("Dots"));
    EXPECT_EQ(user->told.size(), 2u);
    EXPECT_EQ(other->told.size(), 2u);
    // No pattern table yet: the names look up to nothing, so a page
    // collects no patterns even where graphics use them.
    std::vector<std::shared_ptr<Pattern>> used;
    GraphicView::getPatternListOfInto(page->glist(), used);
    EXPECT_TRUE(used.empty());
}

} // namespace
} // namespace moldra
