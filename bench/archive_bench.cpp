// Archiving speed: a document of many small objects written and read back.
// Documents of a few thousand graphics are saved and opened this way, so the
// per-object cost of the typed stream matters.
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include <benchmark/benchmark.h>

namespace moldra {
namespace {

// One element of the archived page. Its encoding mixes the base class's part, a packed run of
// numbers, a colour and a string, so each object goes through several kinds of coder call.
class BenchShape : public Object {
    MOLDRA_OBJECT(BenchShape)
public:
    void encodeWithCoder(Archiver& coder) const override
    {
        Object::encodeWithCoder(coder);
        // One int, four floats and four unsigned bytes: nine type codes for nine arguments, in the
        // same order.
        coder.encodeValuesOfObjCTypes("iffffCCCC", identifier, x, y, w, h, a, b, c, d);
        coder.encodeColor(Color::calibratedRGB(0.2f, 0.4f, 0.6f));
        coder.encodeString(note);
    }
    // Must read in the order encodeWithCoder writes. The colour has no field to go to, but is
    // still decoded so that the note comes next in the stream.
    void initWithCoder(Unarchiver& coder) override
    {
        Object::initWithCoder(coder);
        coder.decodeValuesOfObjCTypes("iffffCCCC", identifier, x, y, w, h, a, b, c, d);
        (void)coder.decodeColor();
        note = coder.decodeString();
    }
    int32_t identifier = 0;
    float x = 1, y = 2, w = 3, h = 4;
    uint8_t a = 1, b = 0, c = 1, d = 0;
    QString note = QStringLiteral("a note");
};

MOLDRA_DEFINE_CLASS(BenchShape, Object, 421)

std::shared_ptr<ArrayObject> makePage(int count)
{
    std::vector<ObjectPtr> shapes;
    for (int i = 0; i < count; ++i) {
        auto shape = std::make_shared<BenchShape>();
        shape->identifier = i;
        shapes.push_back(shape);
    }
    return std::make_shared<ArrayObject>(std::move(shapes));
}

void BM_ArchivePage(benchmark::State& state)
{
    // Built before the loop, so only the writing is timed.
    auto page = makePage(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Archiver::archivedDataWithRootObject(page));
    // Counts shapes, not pages: 5 iterations at 1000 make 5000 items, so the rates of the three
    // sizes compare per object.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArchivePage)->Arg(1000)->Arg(10000)->Arg(20000);

void BM_UnarchivePage(benchmark::State& state)
{
    // Archived once, untimed; each iteration decodes the same bytes.
    QByteArray data = Archiver::archivedDataWithRootObject(makePage(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(Unarchiver::unarchiveObjectWithData(data));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnarchivePage)->Arg(1000)->Arg(10000)->Arg(20000);

} // namespace
} // namespace moldra

BENCHMARK_MAIN();
