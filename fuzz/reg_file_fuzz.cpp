// Fuzzes the REGEDIT text reader, and checks that every value it reads comes back unchanged
// through the writer and the reader again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "regfile/registry_file.h"

namespace reg = platform::registry;

// Only value entries are checked; returning true from the callback keeps the outer read going past
// key lines and other entries.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)regfile::readRegFile(bytes, [](const regfile::RegFileEntry& entry) {
        if (entry.kind != regfile::RegFileEntry::Kind::Value) return true;
        // Each value read is written out alone as a complete file: the header, one key line under
        // CurrentUser named "K", then the value's own lines. A second read of that text must yield
        // exactly this value.
        const std::string text = std::string(regfile::kRegFileHeader) +
                                 regfile::regFileKeyLine(reg::Root::CurrentUser, "K") +
                                 regfile::regFileValueLines(entry.name, entry.type, entry.data);
        int values = 0;
        const auto error = regfile::readRegFile(text, [&](const regfile::RegFileEntry& again) {
            if (again.kind != regfile::RegFileEntry::Kind::Value) return true;
            ++values;
            if (again.name != entry.name || again.type != entry.type || again.data != entry.data) std::abort();
            return true;
        });
        // An error from the second read, or any count other than one value, means the writer
        // produced text that the reader does not take back as the same single value.
        if (error || values != 1) std::abort();
        return true;
    });
    return 0;
}
