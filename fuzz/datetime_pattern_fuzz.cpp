// Fuzzes the date-time pattern language: the pattern, the patterns it refers to and the date
// all come from the input. Patterns are read from stored settings, so none may crash, hang or
// make the text grow faster than the pattern.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "globals/DateTimeFormat.h"

namespace {

// Splits the input at zero bytes into at most `count` pieces.
std::vector<std::string> pieces(std::string_view input, size_t count) {
    std::vector<std::string> result;
    while (result.size() + 1 < count) {
        const size_t zero = input.find('\0');
        if (zero == std::string_view::npos) break;
        result.emplace_back(input.substr(0, zero));
        input.remove_prefix(zero + 1);
    }
    result.emplace_back(input);
    result.resize(count);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    const platform::LocalDateTime when{1 + data[0] * 40, data[1] % 14, data[2] % 33, data[3] % 25,
                                       data[4] % 61,     data[5] % 61, data[6] * 4};
    const std::vector<std::string> parts =
        pieces(std::string_view(reinterpret_cast<const char*>(data + 7), size - 7), 9);

    DateTimePatterns patterns;
    patterns.shortDate = parts[1];
    patterns.longDate = parts[2];
    patterns.shortTime = parts[3];
    patterns.longTime = parts[4];
    patterns.dateSeparator = parts[5];
    patterns.timeSeparator = parts[6];
    patterns.amText = parts[7];
    patterns.pmText = parts[8];
    patterns.longMonthNames.fill("September");
    patterns.longDayNames.fill("Wednesday");

    const std::string text = formatDateTime(parts[0], when, patterns);

    // Every character of the pattern writes at most one referenced pattern (c writes two), and
    // every character of those at most one name, separator, marker or number.
    size_t widest = 12;  // a number
    for (size_t i = 5; i < 9; ++i) widest = std::max(widest, parts[i].size());
    size_t longestReference = 0;
    for (size_t i = 1; i < 5; ++i) longestReference = std::max(longestReference, parts[i].size());
    const size_t perCharacter = 2 * longestReference * widest + widest + 1;
    if (text.size() > (parts[0].size() + 1) * perCharacter) __builtin_trap();
    return 0;
}
