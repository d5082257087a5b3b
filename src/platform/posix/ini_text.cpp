// POSIX side: reading and editing initialisation-file text.
#include "platform/posix/ini_text.h"

#include <algorithm>
#include <array>

#include "platform/ansi_text.h"

namespace platform::ini {
namespace {

// The UTF-8 byte order mark; parse() steps over it only at the very start of the text, so it never
// becomes part of the first line's name.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// What new lines end with when the text has no line end to copy; see newLineEnd().
constexpr std::string_view kDefaultLineEnd = "\r\n";

// The profile API's blanks: tab to CR, the DOS end-of-file mark and the space.
bool isBlank(char c) { return (c >= '\t' && c <= '\r') || c == '\x1A' || c == ' '; }

// Both CR and LF end a line; parse() joins a CR directly followed by LF into a single line end.
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Returns a view into the same storage as its argument, which parse() relies on to turn views back
// into offsets by subtracting the text's data pointer.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Without a NUL, find gives npos and substr(0, npos) keeps the whole text.
std::string_view cutAtNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// The texts a caller names a section or an entry with, as the profile API takes them: a C
// string without its surrounding blanks.
std::string_view argument(std::string_view text) { return trimmed(cutAtNul(text)); }

// Built once, on first use, by upper-casing all 256 byte values in a single ansiUpperCase call;
// the function-local static is initialised only once even with several threads.
const std::array<unsigned char, 256>& upperCaseTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::string all(256, '\0');
        for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<char>(i);
        const std::string upper = ansiUpperCase(all);
        std::array<unsigned char, 256> result{};
        for (size_t i = 0; i < result.size(); ++i) result[i] = static_cast<unsigned char>(upper[i]);
        return result;
    }();
    return table;
}

// Lengths must match first, so "Key" and "KEYS" differ without any lookup; then each byte pair is
// compared through the upper-case table.
bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto& upper = upperCaseTable();
    for (size_t i = 0; i < a.size(); ++i)
        if (upper[static_cast<unsigned char>(a[i])] != upper[static_cast<unsigned char>(b[i])]) return false;
    return true;
}

// A value or a default as the profile API hands it out: without enclosing quotes, cut to the
// buffer.
std::string copyEntry(std::string_view value) {
    // Quotes go only when the same quote opens and closes a text of at least two bytes: "'a'"
    // gives a, while a lone quote or mismatched quotes stay.
    if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, kMaxValueLength));
}

}  // namespace

IniText::IniText(std::string text) : text_(std::move(text)) { parse(); }

// Rebuilds lines_ and sectionNames_ from scratch; change() calls it after every edit, so no offset
// outlives the text it was taken from.
void IniText::parse() {
    lines_.clear();
    // Slot 0 is the unnamed part before the first header; each line belongs to the section pushed
    // last.
    sectionNames_.assign(1, Span{});
    const std::string_view all(text_);
    size_t pos = all.substr(0, kUtf8Mark.size()) == kUtf8Mark ? kUtf8Mark.size() : 0;
    while (pos < all.size()) {
        Line line;
        line.begin = pos;
        line.end = pos;
        while (line.end < all.size() && !isLineEnd(all[line.end])) ++line.end;
        line.next = line.end;
        if (line.next < all.size()) {
            // CR LF counts as one line end, a lone CR or LF as one: in "a\r\nb" the first line has
            // end 1 and next 3. A last line without a line end keeps next equal to end.
            const bool crlf = all[line.next] == '\r' && line.next + 1 < all.size() && all[line.next + 1] == '\n';
            line.next += crlf ? 2 : 1;
        }
        pos = line.next;

        const std::string_view content = trimmed(all.substr(line.begin, line.end - line.begin));
        // A blank line has no content to point at, so its own start stands in.
        const size_t contentBegin = content.empty() ? line.begin : static_cast<size_t>(content.data() - all.data());
        auto spanOf = [&](std::string_view part) {
            const size_t begin = static_cast<size_t>(part.data() - all.data());
            return Span{begin, begin + part.size()};
        };
        line.section = sectionNames_.size() - 1;
        if (content.empty()) {
            lines_.push_back(line);
            continue;
        }
        line.blank = false;
        // The last ']' closes the name, so "[a]b]" names the section a]b.
        const size_t close = content.rfind(']');
        if (content.front() == '[' && close != std::string_view::npos) {
            line.header = true;
            line.name = spanOf(cutAtNul(trimmed(content.substr(1, close - 1))));
            line.section = sectionNames_.size();
            sectionNames_.push_back(line.name);
        } else if (const size_t equals = content.find('='); equals != std::string_view::npos) {
            line.hasValue = true;
            line.name = spanOf(cutAtNul(trimmed(content.substr(0, equals))));
            if (line.name.begin == line.name.end) line.name = Span{contentBegin, contentBegin};
            std::string_view value = content.substr(equals + 1);
            while (!value.empty() && isBlank(value.front())) value.remove_prefix(1);
            // The value's distance from the content end gives its start: in "key =  v", content
            // size 8, the value "v" has size 1, so valueStart is 7 bytes into the content.
            line.valueStart = contentBegin + content.size() - value.size();
            line.value = spanOf(cutAtNul(value));
            // An empty value gets an empty span at valueStart, so setValue() replacing
            // valueStart..end inserts right after the '=' and its blanks.
            if (value.empty()) line.value = Span{line.valueStart, line.valueStart};
        } else {
            // A line without '=' such as "; note" keeps its whole content as a name with hasValue
            // false; readString() treats it as missing, while removeValue() can still delete it.
            line.name = spanOf(cutAtNul(content));
        }
        lines_.push_back(line);
    }
}

// The first match wins; slot 0 has an empty name, so the section "" finds the part before the
// first header.
size_t IniText::findSection(std::string_view section) const {
    for (size_t i = 0; i < sectionNames_.size(); ++i)
        if (equalNoCase(view(sectionNames_[i]), section)) return i;
    return std::string_view::npos;
}

// Bare names match too, so callers check hasValue themselves.
size_t IniText::findEntry(size_t section, std::string_view name) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.section == section && !line.blank && !line.header && equalNoCase(view(line.name), name)) return i;
    }
    return std::string_view::npos;
}

// The first line with a line end decides: "a\nb" gives LF; an empty text or a single unterminated
// line gives CR LF.
std::string_view IniText::newLineEnd() const {
    for (const Line& line : lines_)
        if (line.next > line.end) return std::string_view(text_).substr(line.end, line.next - line.end);
    return kDefaultLineEnd;
}

std::string IniText::readString(std::string_view section, std::string_view name, std::string_view defaultValue) const {
    const size_t number = findSection(argument(section));
    const size_t entry = number == std::string_view::npos ? number : findEntry(number, argument(name));
    if (entry != std::string_view::npos && lines_[entry].hasValue) return copyEntry(view(lines_[entry].value));
    // Only trailing spaces leave the default, not other blanks; copyEntry() then strips quotes and
    // cuts it as it does a stored value.
    std::string_view fallback = cutAtNul(defaultValue);
    while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
    return copyEntry(fallback);
}

std::vector<std::string> IniText::valueNames(std::string_view section) const {
    std::vector<std::string> names;
    const size_t number = findSection(argument(section));
    if (number == std::string_view::npos) return names;
    // Each name takes its NUL; the list keeps one more character for its own.
    size_t room = kNamesCapacity - 1;
    for (const Line& line : lines_) {
        if (line.section != number || line.header || !line.hasValue) continue;
        const std::string_view name = view(line.name);
        if (name.empty() || name.front() == ';') continue;
        // A name that does not fit with its NUL is cut to room - 1 bytes and ends the list: with
        // room 5, "abcdef" gives "abcd"; with room 1 nothing is added.
        if (name.size() + 1 > room) {
            if (room > 1) names.emplace_back(name.substr(0, room - 1));
            break;
        }
        names.emplace_back(name);
        room -= name.size() + 1;
    }
    return names;
}

// The Edit holds offsets into the text before the change. parse() rebuilds lines_, so a Line
// reference taken before this call must not be used after it.
void IniText::change(size_t offset, size_t removed, std::string inserted) {
    text_.replace(offset, removed, inserted);
    lastEdit_ = Edit{offset, removed, std::move(inserted)};
    parse();
}

bool IniText::setValue(std::string_view section, std::string_view name, std::string_view value) {
    const std::string_view sectionName = argument(section);
    const std::string_view entryName = argument(name);
    while (!value.empty() && isBlank(value.front())) value.remove_prefix(1);
    // Copied because newLineEnd() views text_, which change() replaces.
    const std::string lineEnd(newLineEnd());
    const std::string entryText = std::string(entryName) + "=" + std::string(value);

    const size_t number = findSection(sectionName);
    if (number == std::string_view::npos) {
        // A text not ending in a line end first gets one, so the header starts its own line: "a=1"
        // becomes "a=1\r\n[S]\r\nk=v\r\n".
        std::string added = !text_.empty() && !isLineEnd(text_.back()) ? lineEnd : std::string();
        added.append(1, '[').append(sectionName).append(1, ']').append(lineEnd);
        added.append(entryText).append(lineEnd);
        change(text_.size(), 0, std::move(added));
    } else if (const size_t index = findEntry(number, entryName); index != std::string_view::npos) {
        const Line& line = lines_[index];
        if (line.hasValue) {
            // The raw bytes from valueStart to the content end, including anything after a NUL
            // that line.value leaves out.
            const std::string_view stored(text_.data() + line.valueStart, line.end - line.valueStart);
            // A value that reads as it stands is left alone, blanks after it and all; one that a
            // NUL cuts short before its blanks would read back with them, so it is written.
            const bool readsAsValue = view(line.value) == value && (value.empty() || !isBlank(value.back()));
            // Leaving the text alone returns false without touching lastEdit_, which keeps the
            // previous change.
            if (readsAsValue || stored == value) return false;
            change(line.valueStart, line.end - line.valueStart, std::string(value));
        } else {
            // An entry without '=' gets "=value" after its name; any bytes after a NUL in the name
            // are replaced too.
            change(line.name.end, line.end - line.name.end, std::string("=").append(value));
        }
    } else {
        // The header counts as non-blank, so a section with no entries gets its new entry right
        // after the header.
        const Line* last = nullptr;
        for (const Line& line : lines_)
            if (line.section == number && !line.blank) last = &line;
        if (last == nullptr) {
            // Only section 0 can lack a non-blank line; the entry then goes at the start of the
            // first line, after any byte order mark, or at the end of a text with no lines.
            const size_t start = lines_.empty() ? text_.size() : lines_.front().begin;
            change(std::min(start, text_.size()), 0, entryText + lineEnd);
        } else if (last->next == last->end) {
            change(last->end, 0, lineEnd + entryText + lineEnd);
        } else {
            change(last->next, 0, entryText + lineEnd);
        }
    }
    return true;
}

// Lines are scanned in file order, name first and then section through sectionNames_, so a match
// in any section of that name counts, not only the first section.
bool IniText::removeValue(std::string_view section, std::string_view name) {
    const std::string_view sectionName = argument(section);
    const std::string_view entryName = argument(name);
    for (const Line& line : lines_) {
        if (line.blank || line.header || !equalNoCase(view(line.name), entryName)) continue;
        if (!equalNoCase(view(sectionNames_[line.section]), sectionName)) continue;
        // The line goes with its own line end: removing a from "a=1\r\nb=2" leaves "b=2".
        change(line.begin, line.next - line.begin, std::string());
        return true;
    }
    return false;
}

}  // namespace platform::ini
