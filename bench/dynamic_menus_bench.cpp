// What the run-time menus add to the start-up: the step that reads the
// application's "DynamicMenuItems" and adds its items to the program's real
// main menu (built as the program builds it), with no list (argument 0) and
// with a list of 500 entries (argument 500) spread over the main menu, its
// submenus and submenus two levels down. The added items are taken out again
// after each run, outside the timing. "loaded" counts the add-ons loaded by
// then: none may load before its item is chosen.
//
//   bench_dynamic_menus_bench [--benchmark_repetitions=N]
#include "bench/benchmark_main.h"

#include "framework/kn_dynamic_menu_builder.h"
#include "platform/menu.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>

namespace moldra {
namespace {

using bench::Clock;

bool failed = false;

const char* const attachPoints[] = {"Main", "Info", "File", "Edit", "Arrange", "Tools", "File/Clip_Art", "Info/Manual"};

QByteArray listOf(int entries)
{
    QByteArray list = "# Add-ons of the benchmark: none of them exists\n";
    for (int i = 0; i < entries; ++i)
        list += "BenchAddOn" + QByteArray::number(i % 50) + " act" + QByteArray::number(i) + ": "
            + attachPoints[i % std::size(attachPoints)] + " Add-on_item_" + QByteArray::number(i) + " F20\n";
    return list;
}

void BM_ReadDynamicMenuItems(benchmark::State& state)
{
    auto* typhra = dynamic_cast<AppTyphra*>(AppKestrin::shared());
    QTemporaryDir resources;
    if (!typhra || !resources.isValid()) {
        failed = true;
        state.SkipWithError("no application or no folder");
        return;
    }
    const int entries = int(state.range(0));
    if (entries > 0) {
        QFile file(resources.filePath(QStringLiteral("DynamicMenuItems")));
        if (!file.open(QIODevice::WriteOnly) || file.write(listOf(entries)) < 0) {
            failed = true;
            state.SkipWithError("the list could not be written");
            return;
        }
    }
    const QString previous = resourceDirectory();
    setResourceDirectory(resources.path());
    KNDynamicMenuBuilder* builder = KNDynamicMenuBuilder::sharedInstance();
    builder->setMainMenu(typhra->mainMenu());
    std::size_t added = 0;
    int loaded = 0;
    for (auto _ : state) {
        const std::size_t before = builder->items().size();
        const auto start = Clock::now();
        builder->loadDynamicMenuItems(nullptr);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        added = builder->items().size() - before;
        loaded = 0;
        // Out again, so that every run starts from the program's menus.
        for (std::size_t i = before; i < builder->items().size(); ++i) {
            const auto& item = builder->items()[i];
            loaded += item->classInstance() ? 1 : 0;
            const QString attach = QString::fromLatin1(attachPoints[(i - before) % std::size(attachPoints)]);
            if (Menu* menu = builder->findMenuFor(attach))
                menu->removeItem(item->menuCell());
        }
    }
    setResourceDirectory(previous);
    state.counters["items"] = double(added);
    state.counters["loaded"] = loaded;
    if (added != std::size_t(entries) || loaded != 0)
        failed = true;
}
BENCHMARK(BM_ReadDynamicMenuItems)->Arg(0)->Arg(500)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    using namespace moldra::bench;
    return runBenchmarkProgram(argc, argv,
        {.application = BenchApplication::Product,
            .context = [] { return BenchContext {{"cores", cores()}, {"load average", loadAverage()}}; },
            .failed = &moldra::failed});
}
