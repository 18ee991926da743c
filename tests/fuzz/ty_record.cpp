// Arbitrary bytes as the earlier product's Super Text image file ("TYimage"),
// which holds one Super Text record, read as the program opens such a file.
// A damaged record must be refused, never crash, hang or allocate without
// bound; a record that reads must give a graphic whose numbers are all
// finite, that draws, and that saves and reads back as this program's own
// archive (what the writer writes, the reader reads).
//
// Run with MOLDRA_WRITE_FUZZ_SEEDS=<folder> to write the seed corpus
// (tests/fuzz/corpus/ty_record) and exit.
#include "effects/ty_graphic.h"
#include "graphics/drawing_support.h"

#include "platform/archiver.h"
#include "platform/ps_context.h"
#include "platform/unarchiver.h"

#include "tests/fuzz/app_fuzz_support.h"
#include "tests/support/super_text_record.h"

#include <QApplication>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace moldra {
namespace {

using drawing_detail::isFiniteRect;

void fail(const char* why)
{
    std::fprintf(stderr, "%s\n", why);
    std::abort();
}

void exercise(const QByteArray& bytes)
{
    const std::shared_ptr<TYGraphic> graphic = TYGraphic::newTYGfromTYImageDataAt(bytes, Point(50, 50));
    if (!graphic)
        return;
    if (!isFiniteRect(graphic->bounds()) || !isFiniteRect(graphic->extendedBounds())
        || !std::isfinite(graphic->fontSize()))
        fail("a record that reads gives numbers that are not finite");
    // Saved as a document saves it, and read back.
    ObjectPtr again;
    try {
        again = Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(graphic));
    } catch (const ArchiveError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        fail("a record that reads does not read back once saved");
    }
    if (!std::dynamic_pointer_cast<TYGraphic>(again))
        fail("a record saved reads back as something else");
    // It draws, with bounded work (many copies of many strokes of a long
    // text are the unit tests' to time, not each input's).
    const std::int64_t work = std::int64_t(std::max(1, graphic->number())) * std::max(1, graphic->outlineNeonNumber())
        * std::max(1, graphic->numFillSteps()) * std::max(1, graphic->numberRoseCopies())
        * std::max<std::int64_t>(1, graphic->stringValue().size());
    if (work <= 100000) {
        graphic->getReadyToDisplay();
        PSTextContext context;
        PSContextScope scope(context);
        graphic->draw(Rect());
    }
}

void writeSeeds(const QString& folder)
{
    using test::Record;
    Record plain;
    Record kerned;
    kerned.kern = true;
    kerned.kerns = { 1, -2, 0.5f, 3, 0, 1 };
    kerned.text = "Kerned";
    Record rose;
    rose.layout = 1;
    rose.useFill = true;
    rose.useOutline = true;
    rose.useMultiple = true;
    rose.roseCopies = 7;
    Record circle;
    circle.layout = 2;
    circle.defaultRadius = false;
    circle.radius = 80;
    circle.family = "Times";
    circle.traits = 3;
    Record huge;
    huge.size = 3e38f;
    huge.radius = 3e38f;
    huge.layout = 4;
    huge.defaultRadius = false;
    const std::pair<const char*, Record> seeds[] = {
        { "plain", plain }, { "kerned", kerned }, { "rose", rose }, { "circle", circle }, { "huge", huge },
    };
    for (const auto& [name, record] : seeds) {
        const QByteArray data = test::imageFile(record);
        if (!TYGraphic::newTYGfromTYImageDataAt(data, Point(50, 50))) {
            std::fprintf(stderr, "seed %s does not read\n", name);
            std::exit(1);
        }
        writeSeedFile(folder, QString::fromLatin1(name), data);
    }
}

} // namespace
} // namespace moldra

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A record naming a family that is not installed announces it in an
    // alert, answered at once.
    moldra::startFuzzTarget("ty_record", moldra::FuzzAlerts::Answered, moldra::writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    moldra::exercise(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
