// The initialisation-file service's contract: one table of files, changes, reads and expected
// bytes, run against our service natively and against the profile API under wine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_codes.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/ini_file_side.h"
#include "support/PlatformConditions.h"
#include "support/TempFolder.h"

namespace {

using namespace std::string_literals;

// One step applied to the service, a write or a deletion, together with the error number that step
// must return. The value is unused for deletions.
struct Change {
    enum Kind { Write, Delete } kind;
    std::string section;
    std::string name;
    std::string value;
    uint32_t expectedError = platform::kErrorSuccess;
};

// One readString call: the default it passes and the text it must return, which is the default
// whenever the name is not found.
struct Read {
    std::string section;
    std::string name;
    std::string defaultValue;
    std::string expected;
};

// One valueNames call and the names it must list, in file order.
struct Listing {
    std::string section;
    std::vector<std::string> expected;
};

// One row of the contract table, filled in by position: label, starting bytes, changes, reads,
// listings, resulting bytes, and the reason a row applies to our service only.
struct IniCase {
    const char* name;
    std::optional<std::string> before;  // absent: no file
    std::vector<Change> changes;
    std::vector<Read> reads;
    std::vector<Listing> listings;
    // The file afterwards; rows without changes expect it as it was. Absent: no file.
    std::optional<std::string> after = std::nullopt;
    // Set for rows that only our service meets, with the reason.
    const char* oursOnly = nullptr;
};

// wine's profile API writes the whole file out again on every change, normalising line ends,
// blank lines and blanks (Windows edits the one line in place, as ours does).
constexpr char kWineRewrites[] = "wine rewrites the whole file";

// Builds a write step. A row expects success unless it passes another error number, for example
// kErrorInvalidParameter for a refused text.
Change write(std::string section, std::string name, std::string value,
             uint32_t expectedError = platform::kErrorSuccess) {
    return Change{Change::Write, std::move(section), std::move(name), std::move(value), expectedError};
}

// Builds a deletion step, which always expects success, even where nothing matches.
Change remove(std::string section, std::string name) {
    return Change{Change::Delete, std::move(section), std::move(name), {}, platform::kErrorSuccess};
}

// Returns nullopt when the file cannot be opened, so "no file" compares equal to an absent
// expectation. Binary mode keeps CR, NUL and UTF-16 bytes intact.
std::optional<std::string> fileBytes(const std::string& path) {
    std::ifstream file(platform::hostPath(path), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Counts everything in the row's folder, so a temporary file left next to test.ini raises the
// count.
size_t entriesIn(const TempFolder& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder.host()), {}));
}

// A file in UTF-16LE with its byte-order mark.
std::string utf16File(std::u16string_view text) {
    // The two-byte mark comes first, then each code unit low byte first: u'A' (0x0041) becomes 'A'
    // followed by a zero byte. A character beyond 16 bits arrives as two surrogate units, each
    // written the same way.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// 3000 characters is longer than the 2047 that a read returns, while the write stores all 3000 in
// the file.
const std::string kLongValue(3000, 'v');
// High bytes that a write and a read must pass through unchanged when the file is 8-bit.
const std::string kCp1252Bytes = "\x81\x8D\x90\x9D\xA0\xFF";

// The table is built once, on the first call, and shared by every later call.
const std::vector<IniCase>& cases() {
    // Section and value names match without regard to case, and a write keeps the spelling already
    // in the file. Blanks around names and values do not count, and matching outer quotes are
    // stripped on reading. Where a section or name appears twice, the first one counts. Each row
    // that has changes must give its resulting bytes, because the test reads them from `after`.
    // Rows without changes never look at `after`.
    static const std::vector<IniCase> table = {
        {"missing file reads as empty", std::nullopt, {}, {{"s", "a", "dflt", "dflt"}}, {{"s", {}}}, std::nullopt},
        {"a write creates the file and the section",
         std::nullopt,
         {write("Main", "a", "1")},
         {{"main", "A", "", "1"}},
         {{"MAIN", {"a"}}},
         "[Main]\r\na=1\r\n"},
        {"a new section goes to the end",
         "[s]\r\na=1\r\n",
         {write("t", "b", "2")},
         {{"t", "b", "", "2"}},
         {},
         "[s]\r\na=1\r\n[t]\r\nb=2\r\n"},
        {"a new name goes after the last entry of its section",
         "[s]\r\na=1\r\n[t]\r\nb=2\r\n",
         {write("S", "c", "3")},
         {},
         {{"s", {"a", "c"}}},
         "[s]\r\na=1\r\nc=3\r\n[t]\r\nb=2\r\n"},
        {"a value is replaced and its name keeps its spelling",
         "[Sect]\r\nName=old\r\n",
         {write("SECT", "NAME", "new")},
         {{"sect", "name", "", "new"}},
         {},
         "[Sect]\r\nName=new\r\n"},
        {"blanks around names and values do not count, quotes go",
         "[ s ]\r\n\t a \t= \t x y \t\r\nq=\"quoted\"\r\nsq='single'\r\nhalf=\"open\r\n",
         {},
         {{"s", "a", "", "x y"}, {"s", "q", "", "quoted"}, {"s", "sq", "", "single"}, {"s", "half", "", "\"open"}},
         {{"s", {"a", "q", "sq", "half"}}}},
        {"an empty value is a value, a bare name is not",
         "[s]\r\ne=\r\nbare\r\n;c=1\r\n",
         {},
         {{
              "s",
              "e",
              "d",
              "",
          },
          {"s", "bare", "d", "d"},
          {"s", "missing", "d  ", "d"}},
         {{"s", {"e"}}}},
        {"a value is read up to 2047 characters",
         std::nullopt,
         {write("s", "k", kLongValue)},
         {{"s", "k", "", kLongValue.substr(0, 2047)}},
         {},
         "[s]\r\nk=" + kLongValue + "\r\n"},
        {"a very long last line without a line end",
         "[s]\r\nk=" + std::string(100000, 'v'),
         {},
         {{"s", "k", "", std::string(2047, 'v')}},
         {{"s", {"k"}}}},
        {"the first of two sections of one name counts",
         "[s]\r\na=1\r\n[S]\r\nb=2\r\n",
         {write("s", "b", "3")},
         {{"s", "a", "", "1"}, {"s", "b", "", "3"}},
         {{"s", {"a", "b"}}},
         "[s]\r\na=1\r\nb=3\r\n[S]\r\nb=2\r\n"},
        {"the first of two names counts",
         "[s]\r\na=1\r\nA=2\r\n",
         {write("s", "a", "9")},
         {{"s", "a", "", "9"}},
         {{"s", {"a", "A"}}},
         "[s]\r\na=9\r\nA=2\r\n"},
        {"a header without its bracket is an entry of the section before",
         "[s]\r\n[t\r\nx=1\r\n",
         {},
         {{"s", "x", "", "1"}, {"t", "x", "d", "d"}},
         {{"s", {"x"}}}},
        {"a section name ends at its last bracket", "[ a]b ] tail\r\nk=v\r\n", {}, {{"a]b", "k", "", "v"}}, {}},
        {"CR LF and LF line ends mixed",
         "[s]\na=1\r\nb=2\n[t]\r\nc=3",
         {},
         {{"s", "a", "", "1"}, {"s", "b", "", "2"}, {"t", "c", "", "3"}},
         {{"s", {"a", "b"}}}},
        {"a lone CR ends a line", "[s]\ra=1\rb=2\r", {}, {{"s", "a", "", "1"}, {"s", "b", "", "2"}}, {}},
        {"a NUL ends a name or a value",
         "[s]\r\na\0x=1\r\nb=2\0junk\r\n[t\0u]\r\nc=3\r\n"s,
         {},
         {{"s", "a", "", "1"}, {"s", "b", "", "2"}, {"t", "c", "", "3"}},
         {}},
        {"a UTF-8 mark does not hide the first header", "\xEF\xBB\xBF[s]\r\na=1\r\n", {}, {{"s", "a", "", "1"}}, {}},
        {"a value without a final line end gets one before the next",
         "[s]\r\na=1",
         {write("s", "b", "2")},
         {},
         {},
         "[s]\r\na=1\r\nb=2\r\n"},
        {"a lone header without a line end gets one before the new name",
         "[s]",
         {write("s", "a", "1")},
         {{"s", "a", "", "1"}},
         {{"s", {"a"}}},
         "[s]\r\na=1\r\n"},
        {"a lone entry without a line end gets one before a new section",
         "a=1",
         {write("s", "b", "2")},
         {{"s", "b", "", "2"}, {"", "a", "", "1"}},
         {{"s", {"b"}}},
         "a=1\r\n[s]\r\nb=2\r\n"},
        {"a UTF-16 file is read as text, by best fit where the code page lacks a character",
         utf16File(u"[A]\r\nk=1\r\nj=\u65E5\r\nf=\u0101\u0141\r\n[B]\r\nx=\u00E9\u20AC\r\n"),
         {},
         {{"a", "K", "", "1"}, {"A", "j", "", "?"}, {"A", "f", "", "aL"}, {"b", "x", "", "\xE9\x80"}},
         {{"A", {"k", "j", "f"}}}},
        {"a UTF-16 file stays UTF-16 with its mark",
         utf16File(u"[A]\r\nk=1\r\n"),
         {write("A", "k", "\xE9\x80"), write("A", "n", "2"), write("C", "c", "3")},
         {{"A", "k", "", "\xE9\x80"}, {"a", "n", "", "2"}, {"c", "c", "", "3"}},
         {{"A", {"k", "n"}}},
         utf16File(u"[A]\r\nk=\u00E9\u20AC\r\nn=2\r\n[C]\r\nc=3\r\n")},
        {"a deletion in a UTF-16 file",
         utf16File(u"[A]\r\nk=1\r\nn=2\r\n"),
         {remove("a", "k")},
         {{"A", "k", "d", "d"}},
         {{"A", {"n"}}},
         utf16File(u"[A]\r\nn=2\r\n")},
        {"8-bit text stays as it stands",
         "[s]\r\nx=" + kCp1252Bytes + "\r\n",
         {write("s", "y", kCp1252Bytes)},
         {{"s", "y", "", kCp1252Bytes}},
         {},
         "[s]\r\nx=" + kCp1252Bytes + "\r\ny=" + kCp1252Bytes + "\r\n"},
        {"writing the value already there leaves the file alone",
         "[s]\n  a = 1  \n\n",
         {write("s", "a", "1")},
         {},
         {},
         "[s]\n  a = 1  \n\n"},
        {"a line break in a value is refused",
         "[s]\r\na=1\r\n",
         {write("s", "a", "2\r\nb=3", platform::kErrorInvalidParameter),
          write("s", "c", "x\ny", platform::kErrorInvalidParameter)},
         {{"s", "a", "", "1"}, {"s", "b", "d", "d"}},
         {},
         "[s]\r\na=1\r\n"},
        {"a name that would be another entry or a header is refused",
         "[s]\r\na=1\r\n",
         {write("s", "b\r\n[t]", "1", platform::kErrorInvalidParameter),
          write("s", "a=b", "1", platform::kErrorInvalidParameter),
          write("s", " [t", "]", platform::kErrorInvalidParameter)},
         {},
         {{"s", {"a"}}},
         "[s]\r\na=1\r\n"},
        {"a section name with a line break or a bracket is refused",
         "[s]\r\na=1\r\n",
         {write("s]\r\n[t", "a", "1", platform::kErrorInvalidParameter),
          write("a]b", "a", "1", platform::kErrorInvalidParameter)},
         {},
         {},
         "[s]\r\na=1\r\n"},
        {"a deletion removes the line",
         "[s]\r\na=1\r\nb=2\r\n",
         {remove("S", "A")},
         {{"s", "a", "d", "d"}},
         {{"s", {"b"}}},
         "[s]\r\nb=2\r\n"},
        {"deleting the last value leaves the header",
         "[s]\r\na=1\r\n[t]\r\nb=2\r\n",
         {remove("s", "a")},
         {},
         {{"s", {}}},
         "[s]\r\n[t]\r\nb=2\r\n"},
        {"deleting what is not there changes nothing",
         "[s]\r\na=1\r\n",
         {remove("s", "zz"), remove("u", "a")},
         {},
         {},
         "[s]\r\na=1\r\n"},
        {"a bare name can be deleted", "[s]\r\nbare\r\na=1\r\n", {remove("s", "bare")}, {}, {}, "[s]\r\na=1\r\n"},
        {"a deletion takes the first match in any section of that name",
         "[s]\r\na=1\r\n[s]\r\nb=2\r\n",
         {remove("s", "b")},
         {},
         {},
         "[s]\r\na=1\r\n[s]\r\n"},

        // Bytes that only an edit of the one line keeps.
        {"an edit keeps comments, blank lines, unknown lines and line ends",
         "; head\n\n[s]\n  a = 1  \nunknown line\n\n[t]\r\nb=2\r\n",
         {write("s", "a", "9")},
         {{"s", "a", "", "9"}},
         {},
         "; head\n\n[s]\n  a = 9\nunknown line\n\n[t]\r\nb=2\r\n",
         kWineRewrites},
        {"a new name goes before the blank lines that end its section",
         "[s]\na=1\n\n[t]\nb=2\n",
         {write("s", "c", "3")},
         {},
         {},
         "[s]\na=1\nc=3\n\n[t]\nb=2\n",
         kWineRewrites},
        {"a deletion keeps every other byte",
         "[s]\n; c\n a = 1 \n\nb=2",
         {remove("s", "a")},
         {},
         {{"s", {"b"}}},
         "[s]\n; c\n\nb=2",
         kWineRewrites},
        {"NUL bytes elsewhere survive an edit",
         "[s]\r\nb=2\0junk\r\n"s,
         {write("s", "a", "1")},
         {},
         {},
         "[s]\r\nb=2\0junk\r\na=1\r\n"s,
         kWineRewrites},
        {"a lone CR ends a line and is kept",
         "[s]\ra=1\rb=2\r",
         {write("s", "a", "5")},
         {{"s", "a", "", "5"}, {"s", "b", "", "2"}},
         {},
         "[s]\ra=5\rb=2\r",
         kWineRewrites},
        {"characters beyond the code page survive an edit of a UTF-16 file",
         utf16File(u"; \u65E5\U0001F600\n[A]\nk=1\nj=\u0101\n"),
         {write("A", "k", "2")},
         {{"A", "k", "", "2"}},
         {},
         utf16File(u"; \u65E5\U0001F600\n[A]\nk=2\nj=\u0101\n"),
         kWineRewrites},
    };
    // Rows after the plain comment in the table carry kWineRewrites, since only an edit of the
    // single line can keep the exact bytes those rows expect.
    return table;
}

// Each row starts from a fresh file and applies its changes, checking every status. It then checks
// the reads and the listings, and finally compares the file's bytes and the folder's entries once
// the service object is gone.
TEST(IniFile, Contract) {
    for (const IniCase& row : cases()) {
        SCOPED_TRACE(row.name);
        // Rows that need line-by-line editing are skipped against the system's profile API, which
        // writes the whole file again.
        if (row.oursOnly != nullptr && !iniServiceIsOurs()) continue;
        // A new folder for each row, so no row sees another row's file or leftovers.
        TempFolder folder;
        const std::string path = folder.path("test.ini");
        // With no starting bytes, no file is written, so the service starts from a missing file.
        if (row.before) folder.writeFile("test.ini", *row.before);
        {
            // Lives in an inner block so that the object is destroyed before the bytes and the
            // folder entries are checked below.
            platform::IniFile ini(path);
            for (const Change& change : row.changes) {
                SCOPED_TRACE(change.section + " / " + change.name);
                // Chooses writeString or deleteValue by the step's kind. Both report through a
                // Status whose error number is compared below.
                const platform::Status status = change.kind == Change::Write
                                                    ? ini.writeString(change.section, change.name, change.value)
                                                    : ini.deleteValue(change.section, change.name);
                // A refused write must give exactly the expected number, for example
                // kErrorInvalidParameter for a line break in a value.
                EXPECT_EQ(status.error, change.expectedError);
            }
            for (const Read& read : row.reads) {
                SCOPED_TRACE(read.section + " / " + read.name);
                // Reads run after all changes, so they check what the changes left behind. A
                // missing name gives back the read's default.
                EXPECT_EQ(ini.readString(read.section, read.name, read.defaultValue), read.expected);
            }
            for (const Listing& listing : row.listings) {
                SCOPED_TRACE(listing.section);
                // The listing must match exactly, so its order and the absence of bare names and
                // comment lines are part of the contract.
                EXPECT_EQ(ini.valueNames(listing.section), listing.expected);
            }
            // Called for every row, including rows that only read.
            ini.flush();
        }
        // A row without changes expects the file it started with: "missing file reads as empty"
        // must still find no file at all.
        const std::optional<std::string> after = row.changes.empty() ? row.before : row.after;
        EXPECT_EQ(fileBytes(path), after);
        // Exactly one entry when a file is expected and none otherwise. Anything more is a file
        // the service left behind.
        EXPECT_EQ(entriesIn(folder), after ? 1u : 0u) << "no temporary file stays behind";
    }
}

// A file without write permission while it lives, so that its folder can be removed afterwards.
class ReadOnlyFile {
public:
    // Removes the write bits for owner, group and others from the file.
    explicit ReadOnlyFile(std::string path) : path_(std::move(path)) { set(std::filesystem::perm_options::remove); }
    // Adds all three write bits back, so that TempFolder can delete the file when the test ends.
    ~ReadOnlyFile() { set(std::filesystem::perm_options::add); }
    // Copying is forbidden, so the permissions are restored once and only by the single owner.
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

private:
    // Any failure to change permissions goes into `ignored`, so neither the constructor nor the
    // destructor throws.
    void set(std::filesystem::perm_options how) const {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(platform::hostPath(path_),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, how, ignored);
    }
    std::string path_;
};

// A write or a deletion under a missing folder gives kErrorPathNotFound and never creates that
// folder.
TEST(IniFile, WritesFailWhereTheFileCannotBeWritten) {
    TempFolder folder;
    platform::IniFile missingFolder(folder.path("missing\\test.ini"));
    EXPECT_EQ(missingFolder.writeString("s", "a", "1").error, platform::kErrorPathNotFound);
    EXPECT_EQ(missingFolder.deleteValue("s", "a").error, platform::kErrorPathNotFound);
    EXPECT_FALSE(platform::directoryExists(folder.path("missing")));

    // The access-denied checks are pointless where removing write permission does not stop writes,
    // so the rest of the test is skipped there.
    if (readOnlyFilesAreWritable()) GTEST_SKIP() << kSkipReadOnlyWritable;

    const std::string path = folder.writeFile("test.ini", "[s]\r\na=1\r\n");
    // Declared before the IniFile, so it is destroyed after it: the file stays read-only for the
    // service's whole life, including its destruction.
    const ReadOnlyFile readOnlyIni(path);
    platform::IniFile readOnly(path);
    // Changing a value, adding a name and deleting a name must all fail with kErrorAccessDenied.
    EXPECT_EQ(readOnly.writeString("s", "a", "2").error, platform::kErrorAccessDenied);
    EXPECT_EQ(readOnly.writeString("s", "b", "2").error, platform::kErrorAccessDenied);
    EXPECT_EQ(readOnly.deleteValue("s", "a").error, platform::kErrorAccessDenied);
    // Reading still works on a file that cannot be written.
    EXPECT_EQ(readOnly.readString("s", "a", ""), "1");
    readOnly.flush();
    // After the failed changes and a flush, the file's bytes are unchanged.
    EXPECT_EQ(fileBytes(path), "[s]\r\na=1\r\n");
}

// 2000 names of 14 characters or more far exceed the listing's capacity, so valueNames must stop
// short and return only what fits.
TEST(IniFile, ListingStopsAtItsCapacity) {
    TempFolder folder;
    std::string text = "[s]\r\n";
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i) {
        names.push_back("name_number_" + std::to_string(i));
        text += names.back() + "=1\r\n";
    }
    platform::IniFile ini(folder.writeFile("test.ini", text));
    const std::vector<std::string> listed = ini.valueNames("s");
    ASSERT_FALSE(listed.empty());
    // Counts each name plus one character, plus one more overall. Ten names of 13 characters, for
    // example, give 1 + 10 × 14 = 141.
    size_t total = 1;
    for (size_t i = 0; i < listed.size(); ++i) {
        total += listed[i].size() + 1;
        // Every name before the last must match the file's names in order. The last may be a
        // leading part of its full name, cut off where the capacity ran out.
        if (i + 1 < listed.size())
            EXPECT_EQ(listed[i], names[i]);
        else
            EXPECT_EQ(names[i].compare(0, listed[i].size(), listed[i]), 0) << "the last name may be cut";
    }
    EXPECT_LE(total, platform::ini::kNamesCapacity);
    // The listing must come within 20 characters of its capacity, so stopping far too early also
    // fails.
    EXPECT_GT(total, platform::ini::kNamesCapacity - 20) << "the listing fills its capacity";
}

TEST(IniFile, OtherWritersAreSeen) {
    TempFolder folder;
    const std::string path = folder.writeFile("test.ini", "[s]\r\na=1\r\n");
    platform::IniFile ini(path);
    EXPECT_EQ(ini.readString("s", "a", ""), "1");
    // The file is replaced from outside after the first read. The next read must see 22, so the
    // reads are not served from bytes loaded earlier.
    folder.writeFile("test.ini", "[s]\r\na=22\r\n");
    EXPECT_EQ(ini.readString("s", "a", ""), "22");
    ASSERT_TRUE(ini.writeString("s", "b", "3").ok());
    // The service's own write of "b" must not put back the old value of "a" that it read before.
    EXPECT_EQ(ini.readString("s", "a", ""), "22");
}

}  // namespace
