// The text of an initialisation file, read and edited the way the Windows profile API does it.
// POSIX side: bytes in, values and edited bytes out, no file access. The initialisation-file
// service of this side is built on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"

namespace platform::ini {

// One file's bytes. Lines end at CR LF, LF or CR. A line whose first non-blank character is "["
// and that holds a "]" opens the section named between the "[" and its last "]"; other lines
// are entries, "name=value" or a bare name. Lines before the first header form the section
// with the empty name. Blanks (tab, LF, VT, FF, CR, SUB and space) around section names, names
// and values do not count; a NUL ends a name or a value. Sections and names are matched
// without regard to letter case (ANSI upper case). Where a section or a name appears twice,
// the first one counts.
class IniText {
public:
    // One change of the text: Removed bytes at Offset gave way to Inserted.
    struct Edit {
        size_t offset = 0;
        size_t removed = 0;
        std::string inserted;
    };

    IniText() = default;
    explicit IniText(std::string text);

    const std::string& text() const { return text_; }

    // The value of Name in the first Section of that name, without the quotes around it when it
    // is quoted with ' or ", at most kMaxValueLength characters. Default, without its trailing
    // blanks, when the section has no such name or the name has no "=".
    std::string readString(std::string_view section, std::string_view name, std::string_view defaultValue) const;

    // The names of the entries with "=" in the first Section of that name, in file order;
    // comments (names starting with ";") and empty names are left out. At most kNamesCapacity
    // characters in all: a name that does not fit is cut and ends the list.
    std::vector<std::string> valueNames(std::string_view section) const;

    // Sets Name in the first Section of that name. An existing entry keeps its line, its name,
    // its blanks up to the value and its line end; only the value is replaced. A new entry goes
    // after the last non-blank line of the section; a new section, with its entry, goes to the
    // end of the file. Leading blanks of Value are dropped. Returns false when the text is
    // unchanged (the value was already there). The caller checks canWrite() first.
    bool setValue(std::string_view section, std::string_view name, std::string_view value);

    // Removes the first line of that Name (with or without "=") found in the sections of that
    // name, with its line end. Returns false when there is none.
    bool removeValue(std::string_view section, std::string_view name);

    // The change that the last setValue() or removeValue() returning true made, so that a file
    // kept in another encoding can take the same change (empty before the first one).
    const Edit& lastEdit() const { return lastEdit_; }

private:
    // Offsets into text_, so that copies stay valid.
    struct Span {
        size_t begin = 0;
        size_t end = 0;
    };
    struct Line {
        size_t begin = 0;  // first byte of the line
        size_t end = 0;    // end of the content, before the line end
        size_t next = 0;   // first byte after the line end
        bool blank = true;
        bool header = false;
        bool hasValue = false;
        size_t section = 0;     // 0: before the first header; n: after the n-th header
        Span name;              // header or entry name, trimmed, cut at a NUL
        Span value;             // entry value, trimmed, cut at a NUL
        size_t valueStart = 0;  // first byte after "=" and the blanks that follow it
    };

    void parse();
    // Replaces Removed bytes at Offset with Inserted, records it as the last edit, parses again.
    void change(size_t offset, size_t removed, std::string inserted);
    std::string_view view(Span span) const { return std::string_view(text_).substr(span.begin, span.end - span.begin); }
    // The number of the first section of that name; npos when there is none.
    size_t findSection(std::string_view section) const;
    // The index of the first entry line of that name in section number Section; npos if none.
    size_t findEntry(size_t section, std::string_view name) const;
    // The line end that new lines get: the file's first one, CR LF in a file without any.
    std::string_view newLineEnd() const;

    std::string text_;
    std::vector<Line> lines_;
    std::vector<Span> sectionNames_;  // [0] is the part before the first header
    Edit lastEdit_;
};

}  // namespace platform::ini
