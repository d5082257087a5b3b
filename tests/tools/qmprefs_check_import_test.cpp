// qmprefs check and import: the verdict for each value against what the registry holds, the
// warnings for what the rules take silently, the exit codes, and the import's very writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "ProgramVersion.h"
#include "import/ImpExpRegXML.h"
#include "platform/application.h"
#include "platform/files.h"
#include "qmprefs_support.h"
#include "settings/ConfigManager.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"
#include "support/TempRegistry.h"

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;
using reg::Root;

// Each row runs check and then import on one file in a fresh temporary registry, after first
// writing the values in before; body is only the product element's content, which prefsDocument
// wraps into a full file.
struct VerdictCase {
    const char* name;
    std::vector<StoredValue> before;
    std::string body;
    // As the rows show, the exit code is 0 when every value is the same or skipped, 2 when some
    // value would be created or changed, and 1 when a write fails.
    int checkExit;
    int importExit;
    std::vector<std::string> reportParts;  // each must appear in the check's report
    std::vector<std::string> errParts;     // each must appear in the import's messages
};

// There are 65538 hex characters, which give 32769 bytes. That is one byte over the 32768-byte
// limit that the row's messages name.
const std::string kLargeHex(2 * 32769, 'A');

// The expected texts also pin down how values are read: "$5" counts as the integer 5, and boolean
// text "7" is reported as 1. The string "x_y" is shown as "x y", and hex "0a0B" is shown as 0A0B.
// A stored string "5" against an integer 5 is a change, because the type differs, not the digits.
std::vector<VerdictCase> verdictCases() {
    return {
        {"new values are created",
         {},
         "<PerUserRoam><General><A type=\"integer\">5</A><S type=\"string\">x_y</S><B type=\"binary\">0a0B</B>"
         "</General></PerUserRoam>",
         2,
         2,
         {"create PerUserRoam HKCU General \"A\" integer = 5\n",
          "create PerUserRoam HKCU General \"S\" string = \"x y\"\n",
          "create PerUserRoam HKCU General \"B\" binary = 0A0B\n", "check: 3 values: 3 create, 0 change, 0 same"},
         {}},
        {"equal values are the same",
         {{Root::CurrentUser, "General", "A", reg::kRegDword, dwordData(5)}},
         "<PerUserRoam><General><A type=\"integer\">$5</A></General></PerUserRoam>",
         0,
         0,
         {"same   PerUserRoam HKCU General \"A\" integer = 5\n"},
         {}},
        {"other bytes are a change",
         {{Root::CurrentUser, "General", "A", reg::kRegDword, dwordData(3)}},
         "<PerUserRoam><General><A type=\"boolean\">7</A></General></PerUserRoam>",
         2,
         2,
         {"change PerUserRoam HKCU General \"A\" boolean 3 -> 1\n"},
         {}},
        {"another type is a change",
         {{Root::CurrentUser, "", "Uses", reg::kRegSz, stringData("5")}},
         "<PerUserRoam><Uses type=\"integer\">5</Uses></PerUserRoam>",
         2,
         2,
         {"change PerUserRoam HKCU (product key) \"Uses\" integer string \"5\" -> 5\n"},
         {}},
        {"the machine's equal value leaves the user's layer alone",
         {{Root::LocalMachine, "General", "A", reg::kRegDword, dwordData(5)}},
         "<PerUserRoam><General><A type=\"integer\">5</A></General></PerUserRoam>",
         0,
         0,
         {"same   PerUserRoam HKLM General \"A\" integer = 5\n"},
         {}},
        {"the machine's value of another type fails the write",
         {{Root::LocalMachine, "General", "A", reg::kRegSz, stringData("5")}},
         "<PerUserRoam><General><A type=\"integer\">5</A></General></PerUserRoam>",
         1,
         1,
         {"fail   PerUserRoam HKCU General \"A\" integer (Invalid data type"},
         {"SetPrefInteger: Invalid data type"}},
        {"machine scope goes to the machine's hive",
         {},
         "<PerMachine><Network><P type=\"string\">p</P></Network></PerMachine>",
         2,
         2,
         {"create PerMachine HKLM Network \"P\" string = \"p\"\n"},
         {}},
        {"unknown types and elements without a type are skipped",
         {},
         "<PerUserRoam><General><A type=\"bool\">1</A><B>1</B></General></PerUserRoam>",
         0,
         0,
         {"skip   PerUserRoam HKCU General \"A\" bool (unknown type \"bool\")\n",
          "skip   PerUserRoam HKCU General \"B\" (no type) (the element has no type attribute)\n"},
         {}},
        {"a binary value over the limit is skipped with the import's message",
         {},
         "<PerUserRoam><General><Big type=\"binary\">" + kLargeHex + "</Big></General></PerUserRoam>",
         0,
         0,
         {"(binary value of 32769 bytes is over the limit of 32768 bytes)\n"},
         {"The binary value \"Big\" in \"Software\\Velmora Labs\\Quillmark 4\\General\" is larger than 32768 bytes"}},
        {"texts that read as 0 without being a zero are warned about",
         {},
         "<PerUserRoam><General><A type=\"integer\">5O</A><B type=\"integer\">12345678901</B>"
         "<C type=\"integer\"></C><D type=\"integer\">-0</D></General></PerUserRoam>",
         2,
         2,
         {"warning: \"General\\A\": the text \"5O\" is not an integer the rules read; it is taken as 0\n",
          "warning: \"General\\B\": the text \"12345678901\" is not an integer",
          "warning: \"General\\C\": the text is empty; it is taken as 0\n", "; 3 warnings;"},
         {}},
        {"unknown scopes, unknown keys and keys never imported are warned about",
         {},
         "<PerUserRaom><Genral><A type=\"integer\">1</A></Genral><Schedules><B type=\"integer\">1</B></Schedules>"
         "</PerUserRaom>",
         2,
         2,
         {"create PerUserRoam HKCU $Unknown\\Genral \"A\" integer = 1\n",
          "warning: unknown scope element \"PerUserRaom\"; its values land in PerUserRoam\n",
          "warning: key \"Genral\" is not a known section; its values go to \"$Unknown\\Genral\"\n",
          "warning: key \"Schedules\" in PerUserRaom is never imported; its values are left out\n"},
         {}},
    };
}

// Each row of a looped test needs its own file, so each document gets its own numbered name in one
// temporary folder.
class QmPrefsCheckImport : public testing::Test {
protected:
    // The counter gives prefs1.xml, prefs2.xml and so on. The host path is returned because
    // runQmPrefs takes host paths, while the in-process import needs platform::pathFromHost on it.
    std::string file(const std::string& document) {
        const std::string name = "prefs" + std::to_string(++files_) + ".xml";
        folder_.writeFile(name, document);
        return (folder_.host() / name).string();
    }

    TempFolder folder_;
    int files_ = 0;
};

// For each row, check must give its verdicts without writing anything. The import must exit as
// expected and print the expected errors. A second check must then find nothing left to do.
TEST_F(QmPrefsCheckImport, VerdictsWarningsAndExitCodes) {
    for (const VerdictCase& row : verdictCases()) {
        SCOPED_TRACE(row.name);
        // A new TempRegistry for each row keeps one row's imports out of the next row's starting
        // state.
        TempRegistry registry;
        for (const StoredValue& value : row.before) putValue(value);
        // This snapshot is taken before check runs, so comparing against it afterwards proves that
        // check left the product's values untouched.
        const std::vector<std::string> before = productValues();
        const std::string path = file(prefsDocument(row.body));

        const QmPrefsOutcome check = runQmPrefs({"check", path});
        EXPECT_EQ(check.exitCode, row.checkExit) << check.out << check.err;
        for (const std::string& part : row.reportParts)
            EXPECT_NE(check.out.find(part), std::string::npos) << part << "\n" << check.out;
        EXPECT_EQ(productValues(), before) << "check wrote to the registry";

        const QmPrefsOutcome imported = runQmPrefs({"import", path});
        EXPECT_EQ(imported.exitCode, row.importExit) << imported.out << imported.err;
        for (const std::string& part : row.errParts)
            EXPECT_NE(imported.err.find(part), std::string::npos) << part << "\n" << imported.err;
        // After a failed import (exit 1), the value stays unwritten, so a second check would
        // report the same failure; only the other rows are checked again.
        if (row.importExit != 1) {
            const QmPrefsOutcome again = runQmPrefs({"check", path});
            EXPECT_EQ(again.exitCode, 0) << "a check right after the import still sees changes\n" << again.out;
        }
    }
}

// What RegisterQuillmark shows in a box, qmprefs writes on standard error, and both refuse the
// same files without writing anything.
TEST_F(QmPrefsCheckImport, RefusesWhatTheImportRefusesWithItsText) {
    // Each row is a file that the program's own import refuses; documents that are not from
    // prefsDocument are written out in full.
    struct Row {
        const char* name;
        std::string document;
    };
    const std::vector<Row> rows = {
        {"not well-formed", prefsDocument("<PerUserRoam><General><A type=\"integer\">1</General>")},
        {"no document type", "<?xml version=\"1.0\"?>\n<Quillmark_Preferences><Quillmark/></Quillmark_Preferences>\n"},
        {"another product's file",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE Other_Tool_Preferences>\n<Other_Tool_Preferences/>\n"},
    };
    // This is called once, before the loop, because the loop calls the program's ImportPrefsXML
    // in-process.
    platform::application::initialize();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempRegistry registry;
        const std::string path = file(row.document);
        std::string boxText;
        {
            // The recorder catches the boxes shown within this block only, so it captures just the
            // in-process import and not the later qmprefs runs.
            MessageBoxRecorder boxes;
            // The import runs with a fresh global ConfigMgr, which is released right after so that
            // no manager outlives the row.
            ConfigMgr = std::make_unique<TConfigManager>();
            ImportPrefsXML(platform::pathFromHost(path));
            ConfigMgr.reset();
            // Each refused file must give exactly one box; its text is what qmprefs has to
            // reproduce.
            ASSERT_EQ(boxes.boxes().size(), 1u);
            boxText = boxes.boxes()[0].text;
        }
        // The box text is turned into the expected error text by dropping the '\r' of each CRLF
        // pair. For example, "a\r\nb" becomes "a\nb", while a lone '\r' is kept.
        std::string expected;
        for (size_t i = 0; i < boxText.size(); ++i)
            if (!(boxText[i] == '\r' && i + 1 < boxText.size() && boxText[i + 1] == '\n')) expected += boxText[i];
        // Both commands must refuse in the same way: exit 1, the box's text plus a final newline
        // on standard error, and no values written.
        for (const char* command : {"check", "import"}) {
            SCOPED_TRACE(command);
            const QmPrefsOutcome outcome = runQmPrefs({command, path});
            EXPECT_EQ(outcome.exitCode, 1);
            EXPECT_EQ(outcome.err, expected + "\n");
            // This is empty only if neither the in-process import nor qmprefs wrote into the row's
            // registry.
            EXPECT_TRUE(productValues().empty());
        }
    }
}

// A missing file is refused with exit 1 and the import's error opening. Standard output still
// carries a closing report that names exit code 1.
TEST_F(QmPrefsCheckImport, AMissingFileIsRefused) {
    TempRegistry registry;
    const QmPrefsOutcome outcome = runQmPrefs({"import", (folder_.host() / "missing.xml").string()});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("Could not import the program configuration due to the following error:"),
              std::string::npos);
    EXPECT_NE(outcome.out.find("exit code 1"), std::string::npos);
}

// qmprefs import writes exactly what RegisterQuillmark's import writes, into the same places.
TEST_F(QmPrefsCheckImport, ImportWritesWhatRegisterQuillmarkWrites) {
    // The example preferences file lies two levels above the test data folder, under examples.
    const fs::path example =
        fs::path(QM_TEST_DATA_DIR).parent_path().parent_path() / "examples" / "Quillmark_Preferences.xml";
    platform::application::initialize();
    // The program's own import runs in its own TempRegistry. Its result is kept as text, and the
    // registry is dropped when the block ends, so qmprefs starts from an empty one.
    std::vector<std::string> byProgram;
    {
        TempRegistry registry;
        ConfigMgr = std::make_unique<TConfigManager>();
        ImportPrefsXML(platform::pathFromHost(example.string()));
        ConfigMgr.reset();
        byProgram = productValues();
    }
    TempRegistry registry;
    const QmPrefsOutcome outcome = runQmPrefs({"import", example.string()});
    // Into an empty registry, the example can only create values, so the exit code is 2 and
    // nothing is printed on standard error.
    EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // Without this, two empty listings would pass the comparison below.
    EXPECT_FALSE(byProgram.empty());
    EXPECT_EQ(productValues(), byProgram);
}

// The name Q_0x5B_1_0x5D_ is reported as Q[1]. In the string, &amp;#34; must come out as a plain
// quote, as the expected line shows. The tab, backslash and DEL must be escaped, while the UTF-8 é
// passes through unchanged.
TEST_F(QmPrefsCheckImport, JsonLinesEscapeEveryCharacterJsonRequires) {
    TempRegistry registry;
    const std::string path =
        file(prefsDocument("<PerUserRoam><General><Q_0x5B_1_0x5D_ type=\"string\">say &amp;#34;hi&amp;#34;\\&#9;"
                           "\xC3\xA9&#127;</Q_0x5B_1_0x5D_><N type=\"integer\">-7</N></General></PerUserRoam>"));
    // With --json, check writes one JSON object per value, in file order, and then one summary
    // object.
    const QmPrefsOutcome outcome = runQmPrefs({"check", "--json", path});
    ASSERT_EQ(outcome.exitCode, 2) << outcome.err;
    const std::vector<std::string> lines = linesOf(outcome.out);
    // The file holds two values, so there must be two value lines and the summary.
    ASSERT_EQ(lines.size(), 3u) << outcome.out;
    EXPECT_EQ(
        lines[0],
        "{\"kind\":\"value\",\"verdict\":\"create\",\"scope\":\"PerUserRoam\",\"scope_element\":\"PerUserRoam\","
        "\"hive\":\"HKCU\",\"key\":\"Software\\\\Velmora Labs\\\\Quillmark 4\\\\General\",\"name\":\"Q[1]\","
        "\"type\":\"string\",\"old\":null,\"new\":{\"type\":\"string\",\"value\":\"say \\\"hi\\\"\\\\\\t\xC3\xA9\\u007f\"},"
        "\"reason\":null,\"warnings\":[]}");
    // An integer's value is written as a JSON number, not as a quoted string.
    EXPECT_NE(lines[1].find("\"new\":{\"type\":\"integer\",\"value\":-7}"), std::string::npos) << lines[1];
    // With two values created and nothing else, the summary has create 2 and exit_code 2, matching
    // the process's own exit code.
    EXPECT_EQ(lines[2],
              "{\"kind\":\"summary\",\"command\":\"check\",\"values\":2,\"create\":2,\"change\":0,\"same\":0,"
              "\"delete\":0,\"skip\":0,\"fail\":0,\"warnings\":[],\"error\":null,\"exit_code\":2}");
}

// Help and version exit 0 and print only on standard output. Each usage error exits 2 and prints
// only on standard error, including the usage line.
TEST(QmPrefsCommandLine, HelpVersionAndUsageErrors) {
    // This string lives for the whole test, because a row keeps only its c_str pointer.
    const std::string version = std::string("qmprefs ") + kProgramVersion;
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        const char* outPart;  // nullptr: nothing on standard output
        const char* errPart;  // nullptr: nothing on standard error
    };
    const std::vector<Row> rows = {
        {"help", {"--help"}, 0, "usage: qmprefs check", nullptr},
        {"version", {"--version"}, 0, version.c_str(), nullptr},
        {"no command", {}, 2, nullptr, "usage: qmprefs"},
        {"unknown command", {"verify", "a.xml"}, 2, nullptr, "unknown command verify"},
        {"check without a file", {"check"}, 2, nullptr, "FILE is missing"},
        {"check with two files", {"check", "a.xml", "b.xml"}, 2, nullptr, "only one FILE"},
        {"unknown option", {"import", "--force", "a.xml"}, 2, nullptr, "unknown option --force"},
        {"atomic is for import only", {"check", "--atomic", "a.xml"}, 2, nullptr, "unknown option --atomic"},
        {"unknown scope", {"export", "--scope", "user"}, 2, nullptr, "unknown scope user"},
        {"scope without a value", {"export", "--scope"}, 2, nullptr, "unexpected argument --scope"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QmPrefsOutcome outcome = runQmPrefs(row.arguments);
        EXPECT_EQ(outcome.exitCode, row.exitCode);
        // When a row has no outPart, standard output must be empty, not merely lack some text.
        if (row.outPart)
            EXPECT_NE(outcome.out.find(row.outPart), std::string::npos) << outcome.out;
        else
            EXPECT_EQ(outcome.out, "");
        // A usage error must name its cause and also print the usage line, so both are searched
        // for in standard error.
        if (row.errPart) {
            EXPECT_NE(outcome.err.find(row.errPart), std::string::npos) << outcome.err;
            EXPECT_NE(outcome.err.find("usage: qmprefs"), std::string::npos);
        } else {
            EXPECT_EQ(outcome.err, "");
        }
    }
}

}  // namespace
