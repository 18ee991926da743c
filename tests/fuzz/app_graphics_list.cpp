// Reads arbitrary bytes as a graphics list (a clip-art file, the private
// pasteboard type, the archive carried in an EPS), as the page reads it: the
// list must be refused with ArchiveError or come back as graphics, never
// crash, hang or allocate without bound. A list that reads becomes one
// graphic (a group of several) and archives again as a list that reads.
//
// Run with MOLDRA_WRITE_FUZZ_SEEDS=<folder> to write the seed corpus
// (tests/fuzz/corpus/app_graphics_list) and exit.
#include "canvas/graphic_view.h"
#include "graphics/circle.h"
#include "graphics/graphics_list.h"
#include "graphics/rectangle.h"
#include "graphics/text_graphic.h"

#include "platform/archive_error.h"

#include "tests/fuzz/app_fuzz_support.h"
#include "tests/platform/archive_fixture_writer.h"

#include <cstdint>
#include <cstdlib>

namespace moldra {
namespace {

GraphicList seedGraphics()
{
    auto box = std::make_shared<Rectangle>();
    box->init();
    box->setBounds(Rect(10, 20, 30, 40));
    auto circle = std::make_shared<Circle>();
    circle->init();
    circle->setBounds(Rect(50, 60, 20, 20));
    auto text = std::make_shared<TextGraphic>();
    const QByteArray words("words");
    text->initFromData(&words);
    return { box, circle, text };
}

void writeSeeds(const QString& folder)
{
    const GraphicList graphics = seedGraphics();
    QByteArray list;
    GraphicView::writeMoldraListToDataForView(graphics, list, nullptr);
    writeSeedFile(folder, QStringLiteral("three"), list);
    QByteArray one;
    GraphicView::writeMoldraListToDataForView({ graphics.front() }, one, nullptr);
    writeSeedFile(folder, QStringLiteral("one"), one);
    ArchiveFixtureWriter old;
    old.encodeObject(ArchiveFixtureWriter::legacyList({}));
    old.encodeObject(ArchiveFixtureWriter::legacyList(std::vector<ObjectPtr>(graphics.begin(), graphics.end())));
    writeSeedFile(folder, QStringLiteral("old_with_patterns"), old.archiverData());
}

void exercise(const QByteArray& bytes)
{
    GraphicList graphics;
    try {
        graphics = graphicsListFromData(bytes).graphics;
    } catch (const ArchiveError&) {
        return;
    }
    QByteArray again;
    GraphicView::writeMoldraListToDataForView(graphics, again, nullptr);
    const GraphicPtr one = GraphicView::graphicFromList(graphics);
    if (one)
        one->extendedBounds();
    try {
        for (const GraphicPtr& g : graphicsListFromData(again).graphics)
            breakCycles(g);
    } catch (const ArchiveError& e) {
        std::fprintf(stderr, "a list that was read does not read again: %s\n", e.what());
        std::abort();
    }
    breakCycles(one);
    for (const GraphicPtr& g : graphics)
        breakCycles(g);
}

} // namespace
} // namespace moldra

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    moldra::startFuzzTarget("app_graphics_list", moldra::FuzzAlerts::Answered, moldra::writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    moldra::exercise(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
