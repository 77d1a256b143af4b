// Look-ups by name in the type registry: the record through the length index,
// and the type object through the cache while the caller holds it. Every
// table row and one name of each length the table lacks are asked in turn.
#include <benchmark/benchmark.h>

#include <QString>
#include <vector>

#include "markup/TypeRegistry.h"

namespace tamborelle::markup {
namespace {

std::vector<QString> Names() {
    std::vector<QString> names;
    const auto rows = XamlTypeRecords();
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const QString name(reinterpret_cast<const QChar*>(rows[i].fullName.data()),
                           static_cast<qsizetype>(rows[i].fullName.size()));
        names.push_back(name);
        QString missing = name;
        missing[missing.size() - 1] = u'#';
        names.push_back(missing);
    }
    return names;
}

void BM_FindTypeRecord(benchmark::State& state) {
    const std::vector<QString> names = Names();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindTypeRecord(names[next]));
        next = next + 1 == names.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindTypeRecord)->Iterations(1000000);

void BM_GetXamlTypeByNameHeld(benchmark::State& state) {
    const std::vector<QString> names = Names();
    auto provider = std::make_shared<XamlTypeInfoProvider>(&DefaultLibraryProviders);
    std::vector<XamlTypePtr> held;
    for (const QString& name : names) {
        held.push_back(provider->GetXamlTypeByName(name));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(provider->GetXamlTypeByName(names[next]));
        next = next + 1 == names.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetXamlTypeByNameHeld)->Iterations(1000000);

}  // namespace
}  // namespace tamborelle::markup
