// Fuzzes the path token conversions on stored path texts, both directions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "globals/PathTokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)ExpandPathTokens(text);
    (void)InsertPathTokens(text);
    return 0;
}
