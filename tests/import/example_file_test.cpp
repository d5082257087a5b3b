// The whole program on the example configuration file, as an installer runs it: a process started
// with "/IC", into a fresh registry, whose product keys then equal the checked-in export. Natively
// this is our registry (the export is what qmreg writes for it); under wine the real registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "regfile/registry_file.h"
#include "settings/SectionNames.h"
#include "support/TempFolder.h"
#include "support/TempRegistry.h"

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

const fs::path kSourceFolder = fs::path(QM_TEST_DATA_DIR).parent_path().parent_path();

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The blank-line separated blocks of a REGEDIT4 export whose key lies in a product key.
std::vector<std::string> productBlocks(const std::string& exported) {
    std::vector<std::string> blocks;
    std::istringstream lines(exported);
    std::string line;
    std::string block;
    const auto flush = [&] {
        for (reg::Root root : {reg::Root::CurrentUser, reg::Root::LocalMachine}) {
            // Built by appending: GCC 12's overlap check misreads the chained concatenation.
            std::string head = "[";
            head.append(regfile::regFileRootName(root)).append("\\").append(ProductKey);
            if (block.rfind(head, 0) == 0 && (block[head.size()] == ']' || block[head.size()] == '\\'))
                blocks.push_back(block);
        }
        block.clear();
    };
    while (std::getline(lines, line)) {
        if (line.empty()) {
            flush();
            continue;
        }
        block += line + "\n";
    }
    flush();
    return blocks;
}

// The same blocks read from the registry: keys depth first in the registry's order, values in
// the order of their upper-cased names (our registry's order; Windows keeps insertion order).
void exportTree(const reg::Key& key, reg::Root root, const std::string& path, std::vector<std::string>& blocks) {
    std::string block = regfile::regFileKeyLine(root, path);
    std::vector<std::string> names;
    ASSERT_TRUE(reg::valueNames(key, names).ok());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::ansiUpperCase(a) < platform::ansiUpperCase(b);
    });
    for (const std::string& name : names) {
        reg::Value value;
        ASSERT_TRUE(reg::queryValue(key, name, value).ok());
        block += regfile::regFileValueLines(name, value.type, value.data);
    }
    blocks.push_back(block);
    std::vector<std::string> children;
    ASSERT_TRUE(reg::subKeyNames(key, children).ok());
    for (const std::string& child : children) {
        reg::Key opened;
        ASSERT_TRUE(reg::openKey(key, child, reg::kKeyRead, opened).ok());
        exportTree(opened, root, path + "\\" + child, blocks);
    }
}

std::vector<std::string> registryBlocks() {
    std::vector<std::string> blocks;
    for (reg::Root root : {reg::Root::CurrentUser, reg::Root::LocalMachine}) {
        reg::Key product;
        if (reg::openKey(reg::Key(root), ProductKey, reg::kKeyRead, product).ok())
            exportTree(product, root, ProductKey, blocks);
    }
    return blocks;
}

// The program file next to this test program, in the host's syntax for the shell.
std::string programBesideUs() {
    const std::string self = platform::programPath();
    const std::string folder = self.substr(0, self.find_last_of('\\') + 1);
    for (const char* name : {"RegisterQuillmark.exe", "RegisterQuillmark"})
        if (platform::fileExists(folder + name)) return platform::hostPath(folder + name);
    return {};
}

TEST(ExampleFile, TheProgramImportsItAsTheExportShows) {
    TempRegistry registry;
    TempFolder scratch;
    const std::string program = programBesideUs();
    ASSERT_FALSE(program.empty());
    std::string example = platform::pathFromHost((kSourceFolder / "examples" / "Quillmark_Preferences.xml").string());
    std::replace(example.begin(), example.end(), '/', '\\');
    example = platform::expandFileName(example);
    ASSERT_TRUE(platform::fileExists(example)) << example;

    const std::string errors = scratch.path("errors.txt");
    // The quotes keep the backslashes from the shell; the program takes them off the value.
    const std::string command = program + " /IC\"" + example + "\" 2>" + platform::hostPath(errors);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // Any message box would have gone to standard error (POSIX) or held the program (Windows).
    EXPECT_EQ(readFile(platform::hostPath(errors)), "");

    const std::vector<std::string> expected =
        productBlocks(readFile(kSourceFolder / "tests/import/example_export.reg"));
    ASSERT_GT(expected.size(), 20u);
    EXPECT_EQ(registryBlocks(), expected);
}

}  // namespace
