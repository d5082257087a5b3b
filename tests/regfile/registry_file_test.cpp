// The REGEDIT text reader and writer: the forms each value takes, the files' character sets, and
// malformed files, which stop at their first bad line.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "regfile/registry_file.h"
#include "regfile/registry_file_text.h"

namespace {

namespace reg = platform::registry;
using Kind = regfile::RegFileEntry::Kind;

// What one read yields: the entries handed over, in order, up to where reading stopped, and the
// error that stopped it, if there was one.
struct Read {
    std::vector<regfile::RegFileEntry> entries;
    std::optional<regfile::RegFileError> error;
};

// Compares kind, line, root, path, name, type and data, so a read in pieces must also agree on the
// line each entry is numbered with, not only on its contents.
bool sameEntry(const regfile::RegFileEntry& a, const regfile::RegFileEntry& b) {
    return a.kind == b.kind && a.line == b.line && a.root == b.root && a.path == b.path && a.name == b.name &&
           a.type == b.type && a.data == b.data;
}

// Reads the text whole, and again handed over a few bytes at a time, as a pipe may, which must
// read the same: a line break or a character split between pieces changes nothing.
Read readAll(std::string_view bytes) {
    // The whole-buffer read is the reference: its entries and error are what this returns, and the
    // pieced reads below are only checked against it.
    Read result;
    // This overload returns the optional error itself; the callback keeps each entry and answers
    // true every time, so only the end of the text or an error stops the read.
    result.error = regfile::readRegFile(bytes, [&](const regfile::RegFileEntry& entry) {
        result.entries.push_back(entry);
        return true;
    });
    // Pieces of 1 byte split every CR LF, every UTF-16 unit and every multi-byte UTF-8 character;
    // pieces of 3 bytes fall out of step with 2-byte UTF-16 units and split a unit at every other
    // piece boundary.
    for (const size_t piece : {1, 3}) {
        std::string_view rest = bytes;
        const regfile::RegFileSource source = [&](char* buffer, size_t size) {
            // copy hands over at most min(size, piece) bytes, fewer at the end, and the view then
            // drops them; once rest is empty the source returns 0.
            const size_t count = rest.copy(buffer, std::min(size, piece));
            rest.remove_prefix(count);
            return count;
        };
        std::vector<regfile::RegFileEntry> entries;
        const regfile::RegFileRead read = regfile::readRegFile(
            source,
            [&](const regfile::RegFileEntry& entry) {
                entries.push_back(entry);
                return true;
            },
            regfile::UnterminatedLine::Read);
        // The four-iterator std::equal also fails when the counts differ, so a pieced read that
        // hands over more or fewer entries is caught.
        EXPECT_TRUE(std::equal(entries.begin(), entries.end(), result.entries.begin(), result.entries.end(), sameEntry))
            << "in pieces of " << piece;
        EXPECT_EQ(read.error.has_value(), result.error.has_value()) << "in pieces of " << piece;
        // Line and message are compared only when both reads failed; a failure on one side alone
        // is already reported by the check above.
        if (read.error && result.error) {
            EXPECT_EQ(read.error->line, result.error->line) << "in pieces of " << piece;
            EXPECT_EQ(read.error->message, result.error->message) << "in pieces of " << piece;
        }
    }
    return result;
}

// Widens each byte to a UTF-16LE unit by appending a zero byte, e.g. "ab" becomes a, 0, b, 0; this
// is right only for bytes below 0x80, so other characters go into the UTF-16 file as raw bytes.
std::string utf16(std::string_view ascii) {
    std::string bytes;
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

TEST(RegFile, ValuesTakeTheirEditorForms) {
    struct Row {
        const char* name;
        std::string valueName;
        uint32_t type;
        std::string data;
        std::string expected;
    };
    // Data that fits the editor's form is written in it; otherwise it falls back to hex(n) with
    // the type in hex: text without its final zero or holding a line break becomes hex(1), a
    // one-byte dword hex(4), type 0x123 hex(123). A dword is little-endian, so 2a,00,00,00 reads
    // dword:0000002a, and an empty name is written @.
    const Row rows[] = {
        {"dword", "name", reg::kRegDword, std::string("\x2a\0\0\0", 4), "\"name\"=dword:0000002a\n"},
        {"text with escapes", "name", reg::kRegSz, std::string("a\\b\"c\xe9\0", 7), "\"name\"=\"a\\\\b\\\"c\xe9\"\n"},
        {"default value", "", reg::kRegSz, std::string("x\0", 2), "@=\"x\"\n"},
        {"binary", "b", reg::kRegBinary, "\x0a\x1b\x2c", "\"b\"=hex:0a,1b,2c\n"},
        {"empty binary", "b", reg::kRegBinary, "", "\"b\"=hex:\n"},
        {"other type", "q", 0x123, std::string("\1\0", 2), "\"q\"=hex(123):01,00\n"},
        {"expandable text", "e", reg::kRegExpandSz, std::string("%A%\0", 4), "\"e\"=hex(2):25,41,25,00\n"},
        {"text without its zero", "t", reg::kRegSz, "ab", "\"t\"=hex(1):61,62\n"},
        {"text with a line break", "t", reg::kRegSz, std::string("a\nb\0", 4), "\"t\"=hex(1):61,0a,62,00\n"},
        {"short dword", "d", reg::kRegDword, "\x07", "\"d\"=hex(4):07\n"},
        {"name with escapes", "a\"b\\", reg::kRegDword, std::string(4, '\0'), "\"a\\\"b\\\\\"=dword:00000000\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string lines = regfile::regFileValueLines(row.valueName, row.type, row.data);
        EXPECT_EQ(lines, row.expected);
        // A value needs a key above it, so the lines go under a header and a key line; entry 0 is
        // that key and entry 1 the value.
        const Read read = readAll(std::string(regfile::kRegFileHeader) + "[HKEY_CURRENT_USER\\K]\n" + lines);
        ASSERT_FALSE(read.error) << read.error->message;
        ASSERT_EQ(read.entries.size(), 2u);
        EXPECT_EQ(read.entries[1].name, row.valueName);
        EXPECT_EQ(read.entries[1].type, row.type);
        EXPECT_EQ(read.entries[1].data, row.data);
    }
}

TEST(RegFile, LongHexListsFoldAndReadBack) {
    std::string data;
    // 300 bytes: the char conversion wraps, giving 0 to 255 and then 0 to 43 again.
    for (int i = 0; i < 300; ++i) data += static_cast<char>(i);
    const std::string lines = regfile::regFileValueLines("blob", reg::kRegBinary, data);
    size_t start = 0;
    size_t count = 0;
    // Checks that each line is at most 80 characters without its line break; more than three lines
    // shows the list was folded.
    for (size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1, ++count)
        EXPECT_LE(end - start, 80u);
    EXPECT_GT(count, 3u);
    // The key line ends in CR LF while the value's lines end in LF alone; one file may mix both.
    const Read read = readAll(std::string(regfile::kRegFileHeader) + "[HKEY_LOCAL_MACHINE]\r\n" + lines);
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.entries.at(1).data, data);
    // The value spans several lines but carries the line it starts on, 4.
    EXPECT_EQ(read.entries[1].line, 4u);
    // A key line naming only a root gives that root with an empty path.
    EXPECT_EQ(read.entries[0].root, reg::Root::LocalMachine);
    EXPECT_EQ(read.entries[0].path, "");
}

TEST(RegFile, KeysAndDeletions) {
    // Root names match in any case, a blank line and a ; comment hand over nothing, =- deletes a
    // value (@ the default one) and a leading - inside the brackets deletes the key: four entries
    // in all.
    const Read read = readAll(
        "REGEDIT4\n\n; comment\n"
        "[hkey_current_user\\Software\\A b]\n\"v\"=-\n@=-\n[-HKEY_LOCAL_MACHINE\\Software\\Old]\n");
    ASSERT_FALSE(read.error);
    ASSERT_EQ(read.entries.size(), 4u);
    EXPECT_EQ(read.entries[0].kind, Kind::Key);
    EXPECT_EQ(read.entries[0].path, "Software\\A b");
    EXPECT_EQ(read.entries[1].kind, Kind::DeleteValue);
    EXPECT_EQ(read.entries[1].name, "v");
    EXPECT_EQ(read.entries[2].kind, Kind::DeleteValue);
    EXPECT_EQ(read.entries[2].name, "");
    EXPECT_EQ(read.entries[3].kind, Kind::DeleteKey);
    EXPECT_EQ(read.entries[3].root, reg::Root::LocalMachine);
    // Writing spells the root out in full, in upper case.
    EXPECT_EQ(regfile::regFileKeyLine(reg::Root::CurrentUser, "Software\\A"), "[HKEY_CURRENT_USER\\Software\\A]\n");
}

TEST(RegFile, UnicodeFilesBecomeAnsi) {
    // body stops just inside the opening quote of the text value, so each row adds only that text
    // and the tail that closes it.
    const std::string body = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"t\"=\"";
    struct Row {
        const char* name;
        std::string bytes;
    };
    // "caf\u00e9 \u20ac \u4e2d" and an expandable text in UTF-16: "%X%".
    const std::string tail = "\"\r\n\"e\"=hex(2):25,00,58,00,25,00,00,00\r\n";
    std::string utf16File =
        "\xff\xfe" + utf16(body) + utf16("caf") + std::string("\xe9\0 \0\xac\x20 \0\x2d\x4e", 10) + utf16(tail);
    // The same file in three encodings; the third row shows that a version 5 file without a mark
    // is still read as UTF-8.
    const Row rows[] = {
        {"UTF-16LE", utf16File},
        {"UTF-8 with its mark", "\xef\xbb\xbf" + body + "caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad" + tail},
        {"UTF-8 without a mark", body + "caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad" + tail},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Read read = readAll(row.bytes);
        ASSERT_FALSE(read.error) << read.error->line << ": " << read.error->message;
        ASSERT_EQ(read.entries.size(), 3u);
        // Each encoding reads to the same ANSI text: é is 0xE9, the euro sign 0x80, and the CJK
        // character, which has no ANSI form, '?', followed by the zero that ends the text.
        EXPECT_EQ(read.entries[1].data, std::string("caf\xe9 \x80 ?\0", 9));
        // hex(2) bytes in a version 5 file are UTF-16 and come back as ANSI with a single zero
        // byte.
        EXPECT_EQ(read.entries[2].data, std::string("%X%\0", 4));
    }
    // In a REGEDIT4 file the same bytes are ANSI already.
    const Read ansi = readAll("REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"e\"=hex(2):25,58,25,00\n\"t\"=\"caf\xe9\"\n");
    ASSERT_FALSE(ansi.error);
    EXPECT_EQ(ansi.entries[1].data, std::string("%X%\0", 4));
    EXPECT_EQ(ansi.entries[2].data, std::string("caf\xe9\0", 5));
}

TEST(RegFile, TheUnicodeFormKeepsEveryValueExactly) {
    struct Row {
        const char* name;
        uint32_t type;
        std::string data;
        std::string expected;  // the ANSI text before it becomes UTF-16
    };
    std::string everyByte;
    for (int i = 0; i < 256; ++i) everyByte += static_cast<char>(i);
    // In the Unicode form quoted text stays ANSI in these lines, while hex(2) and hex(7) hold
    // UTF-16 bytes, 0x80 becoming ac,20; binary bytes are not converted. The last row's 256 bytes,
    // a zero among them and none at the end, are checked only for coming back exactly.
    const Row rows[] = {
        {"text", reg::kRegSz, std::string("caf\xe9 \x80\0", 7), "\"v\"=\"caf\xe9 \x80\"\n"},
        {"expandable text in UTF-16", reg::kRegExpandSz, std::string("%A%\0", 4),
         "\"v\"=hex(2):25,00,41,00,25,00,00,00\n"},
        {"list of texts in UTF-16", reg::kRegMultiSz, std::string("a\0\x80\0\0", 5),
         "\"v\"=hex(7):61,00,00,00,ac,20,00,00,00,00\n"},
        {"text with a line break", reg::kRegSz, std::string("a\nb\0", 4), "\"v\"=hex(1):61,00,0a,00,62,00,00,00\n"},
        {"binary stays bytes", reg::kRegBinary, "\x80", "\"v\"=hex:80\n"},
        {"every byte as text", reg::kRegSz, everyByte, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string lines = regfile::regFileValueLines("v", row.type, row.data, regfile::RegFileFormat::Unicode);
        // An empty expected line means the row checks the round trip alone.
        if (!row.expected.empty()) {
            EXPECT_EQ(lines, row.expected);
        }
        const std::string text = std::string(regfile::kRegFileUnicodeHeader) + "[HKEY_CURRENT_USER\\K]\n" + lines;
        // The byte order mark goes before regFileUnicodeBytes' output, so the bytes open FF FE and
        // then the header's "Windo" in UTF-16, as the next line checks.
        const std::string bytes = std::string(regfile::kRegFileByteOrderMark) + regfile::regFileUnicodeBytes(text);
        EXPECT_EQ(bytes.substr(0, 12), std::string("\xff\xfeW\0i\0n\0d\0o\0", 12));
        // The header's "5.00" ends in CR LF, then comes a blank line, then the key's bracket, all
        // in UTF-16.
        EXPECT_NE(bytes.find(std::string("0\0\r\0\n\0\r\0\n\0[\0", 12)), std::string::npos);
        const Read read = readAll(bytes);
        ASSERT_FALSE(read.error) << read.error->message;
        ASSERT_EQ(read.entries.size(), 2u);
        EXPECT_EQ(read.entries[1].type, row.type);
        EXPECT_EQ(read.entries[1].data, row.data);
    }
}

TEST(RegFile, AnsiTextBecomesUnicodeAndBackExactly) {
    std::string everyByte;
    for (int i = 0; i < 256; ++i) everyByte += static_cast<char>(i);
    // Every one of the 256 bytes survives both round trips, even 0x81, which the next line shows
    // becoming U+0081 rather than a printable character.
    EXPECT_EQ(regfile::ansiFromUtf16(regfile::utf16FromAnsi(everyByte)), everyByte);
    EXPECT_EQ(regfile::ansiFromUtf8(regfile::utf8FromAnsi(everyByte)), everyByte);
    EXPECT_EQ(regfile::utf8FromAnsi("caf\xe9 \x80 \x81"), "caf\xc3\xa9 \xe2\x82\xac \xc2\x81");
    // 0x80 is the euro sign, U+20AC, stored little-endian as ac,20.
    EXPECT_EQ(regfile::utf16FromAnsi("a\x80"), std::string("a\0\xac\x20", 4));
}

TEST(RegFile, MalformedFilesStopAtTheirFirstBadLine) {
    struct Row {
        const char* name;
        std::string text;
        size_t line;
        size_t entriesBefore;
    };
    const std::string head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"ok\"=dword:1\n";
    const Row rows[] = {
        {"no header", "[HKEY_CURRENT_USER\\K]\n", 1, 0},
        {"empty file", "", 1, 0},
        {"binary junk", std::string("\0\1\2\xff", 4), 1, 0},
        {"stray text", head + "hello\n", 5, 2},
        {"unclosed key", head + "[HKEY_CURRENT_USER\\K\n", 5, 2},
        {"unknown root", head + "[HKEY_USERS\\K]\n", 5, 2},
        {"empty key name", head + "[HKEY_CURRENT_USER\\a\\\\b]\n", 5, 2},
        {"overlong key name", head + "[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\n", 5, 2},
        {"value before any key", "REGEDIT4\n\"v\"=dword:1\n", 2, 0},
        {"value under a deleted key", "REGEDIT4\n[-HKEY_CURRENT_USER\\K]\n\"v\"=dword:1\n", 3, 1},
        {"unclosed name", head + "\"v=dword:1\n", 5, 2},
        {"unknown escape", head + "\"v\"=\"a\\qb\"\n", 5, 2},
        {"no equals sign", head + "\"v\" dword:1\n", 5, 2},
        {"unknown data", head + "\"v\"=qword:1\n", 5, 2},
        {"long dword", head + "\"v\"=dword:123456789\n", 5, 2},
        {"dword junk", head + "\"v\"=dword:12g4\n", 5, 2},
        {"bad type", head + "\"v\"=hex(zz):00\n", 5, 2},
        {"odd hex byte", head + "\"v\"=hex:0,1\n", 5, 2},
        {"missing comma", head + "\"v\"=hex:00 01\n", 5, 2},
        {"trailing comma", head + "\"v\"=hex:00,\n", 5, 2},
        {"bad byte on a folded line", head + "\"v\"=hex:00,\\\n  01,zz\n", 6, 2},
        {"folded past the end", head + "\"v\"=hex:00,\\", 5, 2},
        {"text after a quoted value", head + "\"v\"=\"a\" b\n", 5, 2},
        {"quad word cut short", head + "\"v\"=hex(b):78,79\n", 5, 2},
        {"quad word too long", head + "\"v\"=hex(b):01,02,03,04,05,06,07,08,09\n", 5, 2},
        {"empty quad word", head + "\"v\"=hex(b):\n", 5, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Read read = readAll(row.text);
        // Every failure must carry its line and some text, and only the entries above the bad line
        // may have been handed over.
        ASSERT_TRUE(read.error);
        EXPECT_EQ(read.error->line, row.line) << read.error->message;
        EXPECT_FALSE(read.error->message.empty());
        EXPECT_EQ(read.entries.size(), row.entriesBefore);
    }
}

TEST(RegFile, AHexListFoldedOnTheLastLineRunsPastTheEnd) {
    struct Row {
        const char* name;
        std::string tail;
    };
    const std::string head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"ok\"=dword:1\n\"v\"=hex:00,01,\\";
    const Row rows[] = {
        {"no line break", ""},
        {"a line break", "\n"},
        {"CR LF", "\r\n"},
        {"blanks, then a line break", " \t\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Read read = readAll(head + row.tail);
        ASSERT_TRUE(read.error);
        EXPECT_EQ(read.error->line, 5u);
        EXPECT_EQ(read.error->message, "the hex list continues past the end of the file");
        EXPECT_EQ(read.entries.size(), 2u);
    }
    // With a following line "  02" the list is complete even though that line has no line break,
    // and the three bytes come back as 00, 01, 02.
    const Read complete = readAll(head + "\n  02");
    ASSERT_FALSE(complete.error) << complete.error->message;
    ASSERT_EQ(complete.entries.size(), 3u);
    EXPECT_EQ(complete.entries[2].data, std::string("\0\1\2", 3));
}

TEST(RegFile, ALastLineWithoutALineBreakIsReadOrRefusedBeforeAnythingOfItIsHandedOver) {
    using regfile::UnterminatedLine;
    struct Row {
        const char* name;
        std::string text;
        UnterminatedLine mode;
        size_t errorLine;  // 0: no error
        size_t unterminatedLine;
        size_t entries;
    };
    const std::string head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n";
    const std::string cut = head + "\"v\"=dword:1010";
    const Row rows[] = {
        {"ends with a line break", head + "\"v\"=dword:1\n", UnterminatedLine::Refuse, 0, 0, 2},
        {"CR LF line breaks", "REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n\"v\"=dword:1\r\n", UnterminatedLine::Refuse, 0, 0,
         2},
        {"a value line, read", cut, UnterminatedLine::Read, 0, 4, 2},
        {"a value line, refused", cut, UnterminatedLine::Refuse, 4, 4, 1},
        {"a folded list's last line, refused", head + "\"v\"=hex:00,\\\n  01", UnterminatedLine::Refuse, 5, 5, 1},
        // What followed it may be missing, whatever the line itself holds.
        {"a comment, refused", head + "; end", UnterminatedLine::Refuse, 4, 4, 1},
        {"the header alone, refused", "REGEDIT4", UnterminatedLine::Refuse, 1, 1, 0},
        {"a Unicode file, refused",
         std::string(regfile::kRegFileByteOrderMark) +
             utf16("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"v\"=dword:1"),
         UnterminatedLine::Refuse, 4, 4, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        size_t entries = 0;
        const regfile::RegFileRead read = regfile::readRegFile(
            row.text, [&](const regfile::RegFileEntry&) { return ++entries > 0; }, row.mode);
        EXPECT_EQ(read.error ? read.error->line : 0, row.errorLine);
        EXPECT_EQ(read.unterminatedLine, row.unterminatedLine);
        EXPECT_EQ(entries, row.entries);
    }
}

TEST(RegFile, EachEntryIsHandedOverBeforeTheInputIsReadFarPastIt) {
    // A value, then 40 MB of comments, then another value: read in pieces as the reader asks.
    const std::string head = "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"first\"=dword:1\n";
    // Each comment line is 2 + 97 + 1 = 100 bytes, so 400000 of them make the 40 MB.
    const std::string comment = "; " + std::string(97, 'c') + "\n";
    const std::string tail = "\"last\"=dword:2\n";
    constexpr size_t kComments = 400000;
    size_t given = 0;  // bytes handed to the reader so far
    // Makes the bytes one at a time from their position, so the 40 MB are never held in memory;
    // given counts what has been handed over, and once all bytes are given the source returns
    // fewer than size, and then 0.
    const regfile::RegFileSource source = [&](char* buffer, size_t size) {
        size_t count = 0;
        while (count < size) {
            const size_t total = head.size() + kComments * comment.size() + tail.size();
            if (given == total) break;
            char byte;
            // Position given falls in head, then in the repeated comment at (given - head size)
            // mod 100, then in tail.
            if (given < head.size())
                byte = head[given];
            else if (given - head.size() < kComments * comment.size())
                byte = comment[(given - head.size()) % comment.size()];
            else
                byte = tail[given - head.size() - kComments * comment.size()];
            buffer[count++] = byte;
            ++given;
        }
        return count;
    };
    std::vector<std::pair<std::string, size_t>> seen;  // each value's name, and how much was read then
    const regfile::RegFileRead read = regfile::readRegFile(
        source,
        [&](const regfile::RegFileEntry& entry) {
            // Records, at each value's hand-over, how many bytes the reader had taken by then.
            if (entry.kind == Kind::Value) seen.emplace_back(entry.name, given);
            return true;
        },
        regfile::UnterminatedLine::Refuse);
    ASSERT_FALSE(read.error) << read.error->message;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "first");
    // The first value must arrive before 1 MiB of the input has been read, so the reader cannot be
    // gathering the whole input first.
    EXPECT_LE(seen[0].second, size_t(1) << 20);
    // The last value still arrives after all the comments.
    EXPECT_EQ(seen[1].first, "last");
}

}  // namespace
