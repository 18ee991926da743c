// Reads arbitrary bytes as a pattern: a pattern file, and the same bytes as
// the drag data of a swatch. A pattern must be refused with a message or
// come back whole, never crash, hang or allocate without bound; one that
// reads archives again as a pattern that reads, and the patterns its tile
// uses are found without running round a cycle.
//
// Run with MOLDRA_WRITE_FUZZ_SEEDS=<folder> to write the seed corpus
// (tests/fuzz/corpus/app_pattern) and exit.
#include "effects/effect_shapes.h"
#include "effects/pattern.h"

#include "platform/pasteboard.h"

#include "tests/fuzz/app_fuzz_support.h"

#include <QMimeData>

#include <cstdint>
#include <cstdlib>

namespace moldra {
namespace {

std::shared_ptr<Pattern> seedPattern(const QString& name, const QString& uses)
{
    auto bar = std::make_shared<MRectangle>();
    bar->init();
    bar->setDrawRect(Rect(0, 0, 4, 16));
    bar->setBounds(Rect(0, 0, 4, 16));
    bar->changeUseFill(true);
    if (!uses.isEmpty()) {
        bar->setPatternName(uses);
        bar->changeUsePattern(true);
    }
    return std::make_shared<Pattern>(name, std::array<float, 4> { 0, 0, 16, 16 }, 1, 16, 16, GraphicList { bar });
}

void writeSeeds(const QString& folder)
{
    writeSeedFile(folder, QStringLiteral("bars"), Pattern::dataForPattern(*seedPattern(QStringLiteral("Bars"), {})));
    writeSeedFile(folder, QStringLiteral("self_using"),
        Pattern::dataForPattern(*seedPattern(QStringLiteral("Loop"), QStringLiteral("Loop"))));
    writeSeedFile(folder, QStringLiteral("hostile_name"),
        Pattern::dataForPattern(*seedPattern(QStringLiteral(") show (../x"), {})));
}

void check(const std::shared_ptr<Pattern>& pattern)
{
    if (!pattern)
        return;
    pattern->patternsInTile();
    QString error;
    if (!Pattern::readPatternFromData(Pattern::dataForPattern(*pattern), &error)) {
        std::fprintf(stderr, "a pattern that was read does not read again: %s\n", qPrintable(error));
        std::abort();
    }
    for (const GraphicPtr& g : pattern->graphics())
        breakCycles(g);
}

void exercise(const QByteArray& bytes)
{
    QString error;
    check(Pattern::readPatternFromData(bytes, &error));
    // The same bytes as a swatch's drag data.
    QMimeData data;
    data.setData(pasteboardMimeType(Pattern::kPasteboardType), bytes);
    if (const std::unique_ptr<Pasteboard> pasteboard = Pasteboard::pasteboardForData(&data))
        check(Pattern::readPatternFromPasteboard(*pasteboard));
}

} // namespace
} // namespace moldra

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    moldra::startFuzzTarget("app_pattern", moldra::FuzzAlerts::Answered, moldra::writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    moldra::exercise(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
