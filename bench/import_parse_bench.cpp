// The import's own share of the work, without the registry: parsing a configuration file in
// memory into the XML service's tree, and decoding every value of it as the walk does.
#include <benchmark/benchmark.h>

#include <array>
#include <sstream>
#include <string>

#include "bench_values.h"
#include "import/ImportRules.h"
#include "platform/xml_document.h"

namespace {

std::string configText(size_t count) {
    std::ostringstream xml;
    std::ostringstream reg;
    bench::writeConfig(count, (count + 24) / 25, xml, reg);
    return xml.str();
}

void ParseConfig(benchmark::State& state) {
    const std::string text = configText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        platform::XmlDocument document;
        if (!document.parse(text).ok()) state.SkipWithError("refused");
        benchmark::DoNotOptimize(document.documentElement());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// Product, scope, key, value: the four levels the walk visits, each value decoded by its type.
void DecodeValues(benchmark::State& state) {
    platform::XmlDocument document;
    if (!document.parse(configText(static_cast<size_t>(state.range(0)))).ok()) state.SkipWithError("refused");
    std::array<uint8_t, MaxBinaryValueSize> buffer{};
    const platform::XmlNode scope = document.documentElement().firstChild().firstChild();
    for (auto _ : state) {
        for (platform::XmlNode key = scope.firstChild(); key; key = key.nextSibling()) {
            benchmark::DoNotOptimize(SectionSubkey(decodeName(std::string(key.name()))));
            for (platform::XmlNode value = key.firstChild(); value; value = value.nextSibling()) {
                const std::string name = decodeName(std::string(value.name()));
                const std::string text = decodeText(std::string(value.firstChild().value()));
                const std::string_view type = value.attribute("type").value_or("");
                if (type == "binary")
                    benchmark::DoNotOptimize(HexToBytes(text, buffer.data(), buffer.size()));
                else if (type != "string")
                    benchmark::DoNotOptimize(integerFromText(text));
                benchmark::DoNotOptimize(name);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(ParseConfig)->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeValues)->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
