// Text replacement and trimming.
#include "globals/TextRoutines.h"

#include "platform/ansi_text.h"

namespace {

// The cast keeps bytes 128 to 255 from reading as negative, so accented letters count as content
// and are never trimmed.
bool isControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Finds in Haystack and copies from Source: the two have the same length, so the positions
// found in one are valid in the other.
std::string replaceMatches(const std::string& Source, const std::string& Haystack, const std::string& Needle,
                           const std::string& Replacement) {
    // Without this check find would match the empty needle at every position and the loop would
    // never advance.
    if (Needle.empty()) return Source;
    std::string result;
    size_t from = 0;
    // Each search starts after the whole previous match, so matches never overlap and inserted
    // text is never searched: ReplaceAll("aXbX", "X", "XX") gives "aXXbXX".
    for (size_t at = Haystack.find(Needle); at != std::string::npos; at = Haystack.find(Needle, from)) {
        result.append(Source, from, at - from);
        result += Replacement;
        from = at + Needle.size();
    }
    result.append(Source, from, std::string::npos);
    return result;
}

}  // namespace

std::string ReplaceAll(const std::string& Text, const std::string& Search, const std::string& Replacement) {
    return replaceMatches(Text, Text, Search, Replacement);
}

std::string ReplaceAllNoCase(const std::string& Text, const std::string& Search, const std::string& Replacement) {
    return replaceMatches(Text, platform::ansiUpperCase(Text), platform::ansiUpperCase(Search), Replacement);
}

// Both ends move inward only until they meet, so an all-blank text gives an empty result; "\t ab
// \r\n" gives "ab".
std::string trimControls(const std::string& Text) {
    size_t first = 0;
    size_t last = Text.size();
    while (first < last && isControlOrBlank(Text[first])) ++first;
    while (last > first && isControlOrBlank(Text[last - 1])) --last;
    return Text.substr(first, last - first);
}

bool isBlank(const std::string& Text) { return trimControls(Text).empty(); }

// Only the first placeholder is filled: formatted("%s of %s", "3") gives "3 of %s".
std::string formatted(const std::string& format, const std::string& argument, std::string_view placeholder) {
    std::string text = format;
    if (const size_t at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), argument);
    return text;
}
