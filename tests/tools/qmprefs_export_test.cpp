// qmprefs export: the preferences as a configuration file, what the format cannot carry listed and
// left out, and the round trip over generated registries: export, import into an empty registry,
// export again gives the same bytes, and a check of the file against its source finds nothing to do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "qmprefs_support.h"
#include "settings/SectionNames.h"
#include "support/TempFolder.h"
#include "support/TempRegistry.h"

namespace {

namespace reg = platform::registry;
using reg::Root;

const std::string kEmptyExport =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Quillmark_Preferences>\n<Quillmark_Preferences>\n"
    "  <Quillmark>\n  </Quillmark>\n</Quillmark_Preferences>\n";

TEST(QmPrefsExport, AProductKeyThatDoesNotExistGivesAFileWithoutScopes) {
    TempRegistry registry;
    const QmPrefsOutcome outcome = runQmPrefs({"export"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, kEmptyExport);
    EXPECT_EQ(outcome.err, "");
}

TEST(QmPrefsExport, WritesWhatTheFormatCarriesAndListsTheRest) {
    // One table row: the values stored before the run, the command line, and what the output must
    // hold.
    struct Row {
        const char* name;
        std::vector<StoredValue> stored;
        std::vector<std::string> arguments;
        std::vector<std::string> outParts;  // each must appear in the file
        std::string lost;                   // the loss report's reason, or empty for none
    };
    // The expected fragments show how export writes values. DWORD 0xFFFFFFFF is written as -1, a
    // signed 32-bit integer. The stored subkey "general" comes out as <General>, and blanks in
    // names become "_". "[" and "]" are written as _0x5B_ and _0x5D_, and "&" and "<" as the
    // escaped texts shown. The product key itself is the element cfgAll, binary data is upper-case
    // hex, and tabs and line breaks become character references. A value name or text holding "_"
    // cannot be told apart from an encoded one, so it is left out. The binary row puts the size
    // limit at 32768 bytes.
    const std::vector<Row> rows = {
        {"a section of the roaming scope",
         {{Root::CurrentUser, "general", "Auto Save", reg::kRegDword, dwordData(0xFFFFFFFF)}},
         {"export"},
         {"    <PerUserRoam>\n      <General>\n        <Auto_Save type=\"integer\">-1</Auto_Save>\n      </General>\n"},
         ""},
        {"the local group's section",
         {{Root::CurrentUser, "File Paths", "Docs", reg::kRegSz, stringData("C:\\[a] & <b>")}},
         {"export", "--scope", "local"},
         {"    <PerUserNonRoam>\n      <File_Paths>\n        <Docs type=\"string\">C:\\_0x5B_a_0x5D__&amp;amp;_$lt;b$gt;</Docs>"},
         ""},
        {"the machine's hive",
         {{Root::LocalMachine, "", "Uses", reg::kRegBinary, std::string("\x00\xff", 2)}},
         {"export", "--scope=machine"},
         {"    <PerMachine>\n      <cfgAll>\n        <Uses type=\"binary\">00FF</Uses>\n      </cfgAll>\n"},
         ""},
        {"an empty value of the product key",
         {{Root::CurrentUser, "", "Note", reg::kRegSz, stringData("")}},
         {"export"},
         {"<cfgAll>\n        <Note type=\"string\"></Note>\n"},
         ""},
        {"tabs and line breaks inside a string",
         {{Root::CurrentUser, "General", "A", reg::kRegSz, stringData("a\tb\r\nc")}},
         {"export"},
         {"<A type=\"string\">a&#9;b&#13;&#10;c</A>"},
         ""},
        {"a subkey of $Unknown",
         {{Root::CurrentUser, "$Unknown\\My Key", "A", reg::kRegDword, dwordData(1)}},
         {"export", "--scope", "roam"},
         {"      <My_Key>\n        <A type=\"integer\">1</A>\n"},
         ""},
        {"a value name holding \"_\"",
         {{Root::CurrentUser, "General", "a_b", reg::kRegDword, dwordData(1)}},
         {"export"},
         {},
         "no element name reads back as this name"},
        {"a string holding \"_\"",
         {{Root::CurrentUser, "General", "A", reg::kRegSz, stringData("a_b")}},
         {"export"},
         {},
         "no text of the format decodes to this one"},
        {"an expandable string",
         {{Root::CurrentUser, "General", "A", reg::kRegExpandSz, stringData("%TEMP%")}},
         {"export"},
         {},
         "registry type 2 has no type in the format"},
        {"an integer of three bytes",
         {{Root::CurrentUser, "General", "A", reg::kRegDword, std::string(3, '\1')}},
         {"export"},
         {},
         "an integer value of 3 bytes"},
        {"a string of nothing but line breaks",
         {{Root::CurrentUser, "General", "A", reg::kRegSz, stringData("\r\n")}},
         {"export"},
         {},
         "dropped when the file is read"},
        {"a string ending in a tab",
         {{Root::CurrentUser, "General", "A", reg::kRegSz, stringData("a\tb\t")}},
         {"export"},
         {},
         "dropped when the file is read"},
        {"a binary value over the limit",
         {{Root::CurrentUser, "General", "A", reg::kRegBinary, std::string(32769, 'x')}},
         {"export"},
         {},
         "a binary value of 32769 bytes"},
        {"a key below a section",
         {{Root::CurrentUser, "Windows\\Main", "A", reg::kRegDword, dwordData(1)}},
         {"export"},
         {},
         "no key element reads back as this key"},
        {"a key never imported",
         {{Root::CurrentUser, "$Temp", "A", reg::kRegDword, dwordData(1)}},
         {"export"},
         {},
         "no key element reads back as this key"},
    };
    // Each row gets its own TempRegistry, so values stored for one row never reach another.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempRegistry registry;
        for (const StoredValue& value : row.stored) putValue(value);
        // A left-out value is reported but is no failure, so the exit code stays 0 in every row.
        const QmPrefsOutcome outcome = runQmPrefs(row.arguments);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        // Each fragment is searched with find, so it only has to appear somewhere in the file,
        // with whatever surrounds it.
        for (const std::string& part : row.outParts)
            EXPECT_NE(outcome.out.find(part), std::string::npos) << outcome.out;
        if (row.lost.empty()) {
            EXPECT_EQ(outcome.err, "");
        } else {
            // Each losing row stores a single value, so once it is left out the file must equal
            // the export of an empty registry.
            EXPECT_EQ(outcome.out, kEmptyExport);
            // Each left-out value gives exactly one line on the error stream, which is how
            // RoundTripsGeneratedRegistries counts the losses.
            EXPECT_EQ(linesOf(outcome.err).size(), 1u) << outcome.err;
            EXPECT_NE(outcome.err.find(row.lost), std::string::npos) << outcome.err;
        }
    }
}

// A registry of random values below the product key: every type, empty values, binary values up to
// the limit, names and texts drawn from every character the encodings carry, in all three scopes.
class RandomRegistry {
public:
    // The generator is seeded, so a seed gives the same registry on every run and a failing seed
    // can be replayed.
    explicit RandomRegistry(unsigned seed) : random_(seed) {}

    // About one value in three goes to LocalMachine and the rest to CurrentUser. The type is drawn
    // evenly from DWORD, string and binary. Names end in i, so no value overwrites another even
    // when two of them land in the same subkey. The return value is just count.
    size_t fill(size_t count) {
        // "" stands for the product key itself. "$Unknown\\Extra Key" tests a subkey below
        // $Unknown, which export carries, as the table test shows.
        static const std::vector<std::string> kSubkeys = {
            "", "General", "Cust Commands", "File Paths", "Fonts", "$Unknown\\Extra Key", "Main Window", "Dont Ask"};
        for (size_t i = 0; i < count; ++i) {
            const Root root = pick(3) == 0 ? Root::LocalMachine : Root::CurrentUser;
            const std::string& subkey = kSubkeys[pick(kSubkeys.size())];
            const std::string name = valueName(i);
            switch (pick(3)) {
                case 0:
                    putValue(root, subkey, name, reg::kRegDword, dwordData(static_cast<uint32_t>(random_())));
                    break;
                case 1: putValue(root, subkey, name, reg::kRegSz, stringData(text())); break;
                default: putValue(root, subkey, name, reg::kRegBinary, bytes()); break;
            }
        }
        return count;
    }

private:
    // Gives a number from 0 to n - 1. n must not be zero.
    size_t pick(size_t n) { return static_cast<size_t>(random_() % n); }

    // Letters, digits, blanks, brackets, "$" and Latin-1 letters; unique through its number.
    std::string valueName(size_t number) {
        static const std::string kFirst = "ABCxyz\xC0\xE9\xFF";
        static const std::string kRest = "abcXYZ019 -.[]$\xC9\xD8";
        std::string name(1, kFirst[pick(kFirst.size())]);
        // Zero to eleven characters from kRest follow the first one. The appended number then
        // makes the name unique: "A", then "b$", then 17 gives "Ab$17".
        for (size_t i = pick(12); i > 0; --i) name += kRest[pick(kRest.size())];
        return name + std::to_string(number);
    }

    // Every character but "_" and the control characters XML cannot hold; often empty.
    std::string text() {
        // One text in five is empty, which covers empty string values.
        if (pick(5) == 0) return {};
        std::string result;
        // Otherwise the text has 1 to 40 characters.
        for (size_t i = pick(40) + 1; i > 0; --i) {
            unsigned char c;
            do {
                c = static_cast<unsigned char>(pick(256));
            } while (c == '_' || (c < 0x20 && c != '\t' && c != '\n' && c != '\r'));
            result += static_cast<char>(c);
        }
        return result;
    }

    std::string bytes() {
        // One value in six is empty. Of the rest, one in four has 32766 to 32768 bytes, just up to
        // the limit that a 32769-byte value exceeds. All others have 0 to 99 bytes.
        const size_t size = pick(6) == 0 ? 0 : pick(4) == 0 ? 32768 - pick(3) : pick(100);
        std::string result(size, '\0');
        // Each byte is the low eight bits of one draw.
        for (char& c : result) c = static_cast<char>(random_());
        return result;
    }

    std::mt19937 random_;
};

// For each seed: fill a registry, take a snapshot, export, check the file, import it into a second
// registry, compare the two, and export again.
TEST(QmPrefsExport, RoundTripsGeneratedRegistries) {
    TempFolder folder;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Each seed writes its own file in the folder.
        const std::string file = (folder.host() / ("export" + std::to_string(seed) + ".xml")).string();
        TempRegistry source;
        RandomRegistry(seed).fill(60);
        // The snapshot is taken before anything runs, so it holds every generated value, including
        // those the export will leave out.
        const std::vector<std::string> sourceValues = productValues();
        const QmPrefsOutcome first = runQmPrefs({"export"});
        ASSERT_EQ(first.exitCode, 0) << first.err;
        // The file is written in binary mode, so check and import read exactly the bytes that
        // export wrote.
        std::ofstream(file, std::ios::binary) << first.out;

        // check compares the file with the registry it came from. Exit code 0 is expected, meaning
        // nothing differs.
        const QmPrefsOutcome check = runQmPrefs({"check", file});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

        // From here the import goes into target. The count check below needs target to start
        // without any of source's values.
        TempRegistry target;
        const QmPrefsOutcome imported = runQmPrefs({"import", file});
        // The test requires exit code 2 and an empty error stream from this import, which writes
        // values.
        EXPECT_EQ(imported.exitCode, 2) << imported.err;
        EXPECT_EQ(imported.err, "");
        // Every value the export did not list as left out came back with its name, type and bytes.
        const std::vector<std::string> targetValues = productValues();
        // Every imported line must match a source line exactly in hive, path, name, type and
        // bytes.
        for (const std::string& value : targetValues)
            EXPECT_NE(std::find(sourceValues.begin(), sourceValues.end(), value), sourceValues.end()) << value;
        // What was imported plus one report line per left-out value must add up to the source:
        // with 60 values and 2 report lines, 58 must be imported.
        EXPECT_EQ(targetValues.size() + linesOf(first.err).size(), sourceValues.size()) << first.err;
        // Only the rare text that happens to spell a replaced sequence may be left out.
        EXPECT_GE(targetValues.size() * 10, sourceValues.size() * 9) << first.err;

        // The re-export from target must match byte for byte, so the output cannot depend on the
        // order in which values were written.
        const QmPrefsOutcome second = runQmPrefs({"export"});
        EXPECT_EQ(second.exitCode, 0);
        EXPECT_EQ(second.out, first.out);
    }
}

}  // namespace
