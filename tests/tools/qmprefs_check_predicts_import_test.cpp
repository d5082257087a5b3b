// What check says is what import does: for generated registries and files, each value's verdict in
// the check is the verdict the import then reports, and the import changes exactly the values the
// check said it would create or change.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "prefs/ConfigCommon.h"
#include "qmprefs_support.h"
#include "support/TempFolder.h"
#include "support/TempRegistry.h"

namespace {

namespace reg = platform::registry;
using reg::Root;

// Sections that land in the known subkeys, and one that lands below "$Unknown".
const std::vector<std::string> kSections = {"General", "Network", "Main_Window", "Extra"};

// Values from small pools, so that the file often meets the very value (or the very text of
// another type) that a hive holds.
class RandomScene {
public:
    explicit RandomScene(unsigned seed) : random_(seed) {}

    // Fills both hives and gives the product element's body; value names are unique in the file,
    // so that no value's verdict depends on an earlier write of the same run.
    std::string make(size_t count) {
        std::map<std::string, std::string> bySection;
        for (size_t i = 0; i < count; ++i) {
            const std::string& section = kSections[pick(kSections.size())];
            std::string subkey = section == "Extra" ? "$Unknown\\Extra" : section;
            std::replace(subkey.begin(), subkey.end(), '_', ' ');
            // Not "V" + std::to_string(i): g++ 12 misreads that as an overlapping copy in a Release
            // build (-Wrestrict).
            std::string name = "V";
            name += std::to_string(i);
            if (pick(2) == 0) put(Root::LocalMachine, subkey, name);
            if (pick(3) == 0) put(Root::CurrentUser, subkey, name);
            static const char* const kTypes[] = {"integer", "boolean", "string", "binary"};
            const std::string type = kTypes[pick(4)];
            bySection[section] += "<" + name + " type=\"" + type + "\">" + text(type) + "</" + name + ">";
        }
        std::string roam, machine;
        for (const auto& [section, values] : bySection)
            (pick(4) == 0 ? machine : roam) += "<" + section + ">" + values + "</" + section + ">";
        return "<PerUserRoam>" + roam + "</PerUserRoam><PerMachine>" + machine + "</PerMachine>";
    }

private:
    size_t pick(size_t n) { return static_cast<size_t>(random_() % n); }

    void put(Root root, const std::string& subkey, const std::string& name) {
        switch (pick(4)) {
            case 0: putValue(root, subkey, name, reg::kRegDword, dwordData(static_cast<uint32_t>(pick(3)))); break;
            case 1: putValue(root, subkey, name, reg::kRegSz, stringData(pick(2) ? "a" : "1")); break;
            case 2: putValue(root, subkey, name, reg::kRegExpandSz, stringData("a")); break;
            default: putValue(root, subkey, name, reg::kRegBinary, pick(2) ? std::string("\x01", 1) : ""); break;
        }
    }

    std::string text(const std::string& type) {
        if (type == "binary") return pick(2) ? "01" : "";
        if (type == "string") return pick(2) ? "a" : "1";
        return std::to_string(pick(3));
    }

    std::mt19937 random_;
};

// The field's text in a JSON report line, with its escaped backslashes as single ones.
std::string field(const std::string& line, const std::string& name) {
    const std::string head = "\"" + name + "\":\"";
    const size_t start = line.find(head);
    if (start == std::string::npos) return {};
    std::string value;
    for (size_t i = start + head.size(); i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\') ++i;
        value += line[i];
    }
    return value;
}

struct Verdict {
    std::string verdict;
    std::string place;  // "HKCU|subkey|name", as productValues() starts its lines
};

std::vector<Verdict> verdicts(const std::string& report) {
    const std::string productHead = std::string(ProductKey);
    std::vector<Verdict> result;
    for (const std::string& line : linesOf(report)) {
        if (line.find("\"kind\":\"value\"") == std::string::npos) continue;
        std::string key = field(line, "key").substr(productHead.size());
        if (!key.empty()) key.erase(0, 1);
        result.push_back({field(line, "verdict"), field(line, "hive") + "|" + key + "|" + field(line, "name")});
    }
    return result;
}

// The values whose line differs between two listings, by place.
std::set<std::string> changedPlaces(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::map<std::string, std::string> was, is;
    const auto split = [](const std::vector<std::string>& lines, std::map<std::string, std::string>& into) {
        for (const std::string& line : lines) {
            const size_t third = line.find('|', line.find('|', line.find('|') + 1) + 1);
            into[line.substr(0, third)] = line.substr(third);
        }
    };
    split(before, was);
    split(after, is);
    std::set<std::string> changed;
    for (const auto& [place, rest] : is)
        if (was.count(place) == 0 || was[place] != rest) changed.insert(place);
    for (const auto& [place, rest] : was)
        if (is.count(place) == 0) changed.insert(place);
    return changed;
}

TEST(QmPrefsCheckPredictsImport, ValueByValueOnGeneratedRegistriesAndFiles) {
    TempFolder folder;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempRegistry registry;
        const std::string file = (folder.host() / ("scene" + std::to_string(seed) + ".xml")).string();
        std::ofstream(file, std::ios::binary) << prefsDocument(RandomScene(seed).make(60));
        const std::vector<std::string> before = productValues();

        const QmPrefsOutcome check = runQmPrefs({"check", "--json", file});
        const QmPrefsOutcome imported = runQmPrefs({"import", "--json", file});
        const std::vector<Verdict> predicted = verdicts(check.out);
        const std::vector<Verdict> reported = verdicts(imported.out);
        ASSERT_EQ(predicted.size(), 60u) << check.out << check.err;
        ASSERT_EQ(reported.size(), predicted.size()) << imported.out << imported.err;
        EXPECT_EQ(imported.exitCode, check.exitCode) << imported.err;

        std::set<std::string> written;
        for (size_t i = 0; i < predicted.size(); ++i) {
            SCOPED_TRACE(predicted[i].place);
            EXPECT_EQ(reported[i].verdict, predicted[i].verdict);
            EXPECT_EQ(reported[i].place, predicted[i].place);
            if (predicted[i].verdict == "create" || predicted[i].verdict == "change")
                written.insert(predicted[i].place);
        }
        EXPECT_EQ(changedPlaces(before, productValues()), written);
    }
}

}  // namespace
