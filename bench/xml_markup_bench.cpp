// The XML service on the markup whose parse cost grows with the square of its size: the most
// attributes, namespace declarations and attribute defaults it reads, and what lies beyond them, per
// megabyte.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/xml_document.h"

namespace {

std::string attributes(int count, const std::string& prefix, const std::string& value) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " " + prefix + std::to_string(i) + "='" + value + "'";
    return text;
}

// Elements of 1000 attributes each, as many as fill the size.
std::string mostAttributes(size_t size) {
    const std::string element = "<e" + attributes(1000, "a", "") + "/>\n";
    std::string text = "<r>";
    while (text.size() + element.size() < size) text += element;
    return text + "</r>";
}

// 1000 namespace declarations in scope, then elements whose 999 attributes each name the prefix
// declared first, which the parser finds last.
std::string mostNamespaces(size_t size) {
    std::string text = "<r" + attributes(500, "xmlns:p", "urn:x") + "><s" + attributes(500, "xmlns:q", "urn:y") + ">";
    const std::string element = "<p0:e" + attributes(999, "p0:a", "") + "/>\n";
    while (text.size() + element.size() < size) text += element;
    return text + "</s></r>";
}

// An entity whose element has 250 attributes, the most the internal subset may hold, referenced
// as often as fills the size: each reference parses the element again, until the tree's budget or
// libxml2's own limit stops it.
std::string entityReferences(size_t size) {
    std::string text = "<!DOCTYPE r [<!ENTITY e \"<b" + attributes(250, "a", "") + "/>\">]><r>";
    while (text.size() < size) text += "&e;";
    return text + "</r>";
}

// The most attribute defaults, all for one element type, declared by prefix0, prefix1 ...
std::string defaultsFor(const std::string& type, const std::string& prefix, const std::string& value) {
    std::string list = "<!ATTLIST " + type;
    for (int i = 0; i < 250; ++i) list += " " + prefix + std::to_string(i) + " CDATA '" + value + "'";
    return list + ">";
}

// Each element gets the 250 defaults, checked against each other: elements as short as they come.
std::string attributeDefaults(size_t size) {
    std::string text = "<!DOCTYPE r [" + defaultsFor("v", "a", "") + "]><r>";
    while (text.size() < size) text += "<v/>";
    return text + "</r>";
}

// 750 explicit attributes and 250 defaults on each element.
std::string mostAttributesWithDefaults(size_t size) {
    std::string text = "<!DOCTYPE r [" + defaultsFor("e", "d", "") + "]><r>";
    const std::string element = "<e" + attributes(750, "a", "") + "/>\n";
    while (text.size() + element.size() < size) text += element;
    return text + "</r>";
}

// 750 namespace declarations in scope, then short elements that each declare 250 more by default,
// every one looked up among those in scope.
std::string namespaceDefaults(size_t size) {
    std::string text =
        "<!DOCTYPE r [" + defaultsFor("v", "xmlns:d", "urn:y") + "]><r" + attributes(750, "xmlns:p", "urn:x") + ">";
    while (text.size() < size) text += "<v/>";
    return text + "</r>";
}

// The same through an entity: 750 namespace declarations in scope, then references to an element
// whose 250 attributes are named with the prefix the parser finds last.
std::string prefixedEntityReferences(size_t size) {
    std::string text = "<!DOCTYPE r [<!ENTITY e \"<b" + attributes(250, "p0:a", "") + "/>\">]><r" +
                       attributes(750, "xmlns:p", "urn:x") + ">";
    while (text.size() < size) text += "&e;";
    return text + "</r>";
}

// 750 namespace declarations in scope, then short elements that each get 250 defaults named with
// the prefix declared first, which the parser finds last.
std::string prefixedDefaults(size_t size) {
    std::string text =
        "<!DOCTYPE r [" + defaultsFor("v", "p0:d", "") + "]><r" + attributes(750, "xmlns:p", "urn:x") + ">";
    while (text.size() < size) text += "<v/>";
    return text + "</r>";
}

// A declaration that names UTF-7 after more blanks than a short look would read, and the markup
// in it: refused.
std::string hiddenEncoding(size_t size) {
    std::string text = "<?xml version='1.0'" + std::string(600, ' ') + "encoding='UTF-7'?>+ADw-r+AD4-";
    for (int i = 0; text.size() < size; ++i) text += "+ADw-e a+AD0-'" + std::to_string(i) + "'/+AD4-";
    return text + "+ADw-/r+AD4-";
}

// One element with as many attributes as fill the size: refused.
std::string oneElement(size_t size) {
    std::string text = "<r";
    for (int i = 0; text.size() < size; ++i) text += " a" + std::to_string(i) + "=''";
    return text + "/>";
}

template <std::string (*Make)(size_t)>
void Parse(benchmark::State& state) {
    const std::string text = Make(static_cast<size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        platform::XmlDocument document;
        benchmark::DoNotOptimize(document.parse(text).ok());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

BENCHMARK_TEMPLATE(Parse, mostAttributes)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Parse, mostNamespaces)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Parse, entityReferences)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Parse, attributeDefaults)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Parse, mostAttributesWithDefaults)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Parse, namespaceDefaults)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Parse, prefixedDefaults)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Parse, prefixedEntityReferences)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Parse, oneElement)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Parse, hiddenEncoding)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
