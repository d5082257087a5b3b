// The configuration file's writer against its reader: what the writer writes reads back to the
// values it came from, and what it refuses comes with a reason.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "import/ImpExpRegXML.h"
#include "import/PrefsExport.h"
#include "platform/application.h"
#include "platform/registry.h"
#include "prefs/RegistryRules.h"
#include "support/TempFolder.h"

namespace {

namespace reg = platform::registry;

struct Written {
    std::string section;  // the subkey of the product key
    std::string name;
    reg::Value value;
};

// Keeps every value as the store would write it.
class Recorder : public ImportReceiver {
public:
    bool openKey(cfgDataScope, const std::string&) override { return true; }
    void closeKey() override {}
    void value(const ImportValue& value) override {
        PrefWrite write{PrefWriteKind::integer, value.integer, {}};
        if (value.action == ImportAction::WriteString) write = {PrefWriteKind::string, 0, value.data};
        if (value.action == ImportAction::WriteBinary) write = {PrefWriteKind::binary, 0, value.data};
        values.push_back(
            {value.section, value.name, value.action == ImportAction::Skip ? reg::Value{} : storedForm(write)});
    }
    std::vector<Written> values;
};

// Names and texts from characters that the rules encode, that they cannot, and that XML cannot.
class RandomValues {
public:
    explicit RandomValues(unsigned seed) : random(seed) {}

    // Mostly characters the rules carry in a text (or, for a name, in an element name); now and
    // then one they cannot.
    std::string text(size_t longest, bool forName = false) {
        static const std::string kCarried = "aZ09 []$&<>\"';#\xE9\xC0";
        static const std::string kCarriedInNames = "aZ09 []$-.\xE9\xC0";
        static const std::string kOthers = "_\t\n\x81\x01";
        const std::string& carried = forName ? kCarriedInNames : kCarried;
        std::string result;
        for (size_t i = pick(longest + 1); i > 0; --i)
            result += pick(12) == 0 ? kOthers[pick(kOthers.size())] : carried[pick(carried.size())];
        return result;
    }

    // Mostly values the format carries; one in six that it cannot.
    reg::Value value() {
        switch (pick(6)) {
            case 0:
            case 1: return {reg::kRegDword, std::string(4, static_cast<char>(random()))};
            case 2:
            case 3: return {reg::kRegSz, text(12) + '\0'};
            case 4: {
                std::string bytes(pick(40), '\0');
                for (char& c : bytes) c = static_cast<char>(random());
                return {reg::kRegBinary, bytes};
            }
            default:
                return pick(2) ? reg::Value{reg::kRegDword, std::string(3, '\x7F')}
                               : reg::Value{reg::kRegExpandSz, std::string("a") + '\0'};
        }
    }

    size_t pick(size_t n) { return static_cast<size_t>(random() % n); }

private:
    std::mt19937 random;
};

bool sameValue(const reg::Value& a, const reg::Value& b) { return a.type == b.type && a.data == b.data; }

TEST(PrefsExport, WhatItWritesReadsBackToTheValuesItCameFrom) {
    platform::application::initialize();
    TempFolder folder;
    const std::vector<std::string> sections = {"", "General", "Main Window", "$Unknown\\Odd Key"};
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomValues random(seed);
        std::vector<PrefsExportScope> scopes = {{cfgPerUserRoam, {}}, {cfgPerMachine, {}}};
        std::vector<Written> carried;
        size_t refused = 0;
        for (const std::string& section : sections) {
            const std::optional<std::string> keyElement = keyElementName(section);
            ASSERT_TRUE(keyElement) << section;
            PrefsExportKey key{*keyElement, {}};
            for (size_t i = 0; i < 40; ++i) {
                // Appended piece by piece: g++ 12 misreads a chain of + on strings as an overlapping
                // copy in a Release build (-Wrestrict).
                std::string name = "N";
                name += random.text(6, true);
                name += std::to_string(i);
                const reg::Value value = random.value();
                std::string why;
                const std::optional<std::string> element = valueElementName(name);
                const std::optional<std::string> written = element ? valueElement(*element, value, why) : std::nullopt;
                if (!written) {
                    EXPECT_TRUE(!element || !why.empty()) << name;
                    ++refused;
                    continue;
                }
                key.values.push_back(*written);
                carried.push_back({section, name, value});
            }
            // Keys go to the scopes in their order, so that the file holds the values in this order.
            scopes[section == sections[0] || section == sections[1] ? 0 : 1].keys.push_back(std::move(key));
        }
        ASSERT_GT(carried.size(), refused) << "the generator offers too little that the format carries";

        Recorder recorder;
        const std::string path =
            folder.writeFile("export" + std::to_string(seed) + ".xml", prefsExportDocument(scopes));
        const ImportResult read = readPrefsXML(path, recorder, 0);
        ASSERT_EQ(read.outcome, ImportOutcome::Imported) << read.message;
        ASSERT_EQ(recorder.values.size(), carried.size());
        for (size_t i = 0; i < carried.size(); ++i) {
            SCOPED_TRACE(carried[i].name);
            EXPECT_EQ(recorder.values[i].section, carried[i].section);
            EXPECT_EQ(recorder.values[i].name, carried[i].name);
            EXPECT_TRUE(sameValue(recorder.values[i].value, carried[i].value))
                << carried[i].value.type << " " << recorder.values[i].value.type;
        }
    }
}

TEST(PrefsExport, ALeftOutValueSaysWhy) {
    struct Row {
        const char* name;
        reg::Value value;
        const char* why;
    };
    const std::vector<Row> rows = {
        {"a short integer", {reg::kRegDword, "abc"}, "an integer value of 3 bytes"},
        {"a text without its null", {reg::kRegSz, "abc"}, "without its terminating null character"},
        {"a text holding a null", {reg::kRegSz, std::string("a\0b\0", 4)}, "holding a null character"},
        {"a control character", {reg::kRegSz, std::string("a\x01", 2) + '\0'}, "control character"},
        {"an underscore", {reg::kRegSz, std::string("a_b") + '\0'}, "no text of the format decodes"},
        {"a line break at the end", {reg::kRegSz, std::string("ab\n") + '\0'}, "dropped when the file is read"},
        {"too many bytes", {reg::kRegBinary, std::string(32769, 'x')}, "over the limit of 32768"},
        {"another registry type", {reg::kRegExpandSz, std::string("a") + '\0'}, "registry type 2 has no type"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string why;
        EXPECT_FALSE(valueElement("V", row.value, why));
        EXPECT_NE(why.find(row.why), std::string::npos) << why;
    }
}

}  // namespace
