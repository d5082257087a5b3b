// Feeds bytes, as a configuration file, to the whole import: the XML service, the walk and the
// store over a registry of its own in a temporary folder. Checks that a file the service refuses,
// or that belongs to another product, writes nothing, that the result says which, and that no
// message loses its end to a NUL.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "import/ImpExpRegXML.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/xml_document.h"
#include "settings/ConfigManager.h"
#include "settings/SectionNames.h"

namespace {

namespace reg = platform::registry;

std::filesystem::path workFolder;
std::string inputFile;
std::vector<std::string> boxTexts;

void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
}

bool productKeyExists() {
    for (reg::Root root : {reg::Root::CurrentUser, reg::Root::LocalMachine}) {
        reg::Key key;
        if (reg::openKey(reg::Key(root), ProductKey, reg::kKeyRead, key).ok()) return true;
    }
    return false;
}

// What the import makes of the document before it writes anything: refused, foreign, or ours.
enum class Verdict { Refused, Foreign, Ours };

Verdict verdictOf(const std::string& bytes) {
    platform::XmlDocument document;
    if (!document.parse(bytes).ok() || !document.hasDocumentType()) return Verdict::Refused;
    const bool ours = document.documentElement().name() == "Quillmark_Preferences" &&
                      document.documentTypeName() == "Quillmark_Preferences";
    return ours ? Verdict::Ours : Verdict::Foreign;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* shared = "/dev/shm";
    std::string pattern =
        (std::filesystem::is_directory(shared) ? std::string(shared) : std::string("/tmp")) + "/import_fuzz.XXXXXX";
    if (!mkdtemp(pattern.data())) abort();
    workFolder = pattern;
    atexit(removeFolder);
    if (!reg::relocateHives(workFolder.string())) abort();
    inputFile = platform::pathFromHost((workFolder / "prefs.xml").string());
    platform::setMessageBoxHook([](const platform::MessageBoxCall& call) {
        boxTexts.push_back(call.text);
        return platform::kIdOk;
    });
    ConfigMgr = std::make_unique<TConfigManager>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(platform::hostPath(inputFile), std::ios::binary | std::ios::trunc) << bytes;
    for (reg::Root root : {reg::Root::CurrentUser, reg::Root::LocalMachine})
        (void)reg::deleteKeyTree(reg::Key(root), ProductKey, reg::TreeFailures::Ignore);
    boxTexts.clear();

    const bool result = ImportPrefsXML(inputFile);

    const Verdict verdict = verdictOf(bytes);
    if (result != (verdict != Verdict::Refused)) abort();
    if (verdict != Verdict::Ours && productKeyExists()) abort();
    if (verdict != Verdict::Ours && boxTexts.size() != 1) abort();
    for (const std::string& text : boxTexts)
        if (text.find('\0') != std::string::npos) abort();
    return 0;
}
