// How qmreg names the registry's error numbers.
#include "platform/error_codes.h"
#include "tools/qmreg/qmreg.h"

namespace qmreg {

namespace {

// One registry error number and the words shown for it.
struct ErrorText {
    uint32_t error;
    const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {platform::kErrorFileNotFound, "the key or value does not exist"},
    {platform::kErrorAccessDenied, "access is denied"},
    {platform::kErrorInvalidParameter, "a name is too long or the key too deep"},
    {platform::kErrorDiskFull, "the disk is full"},
    {platform::kErrorBusy, "the hive stayed locked by another program"},
    {platform::kErrorBadDb, "the hive is damaged or is not a registry hive"},
    {platform::kErrorRegistryCorrupt, "the hive is damaged"},
    {platform::kErrorRegistryIoFailed, "the hive could not be read or written"},
    {platform::kErrorKeyDeleted, "the key was deleted meanwhile"},
};

}  // namespace

// Known numbers give their text with the number, as "access is denied (error N)"; any other gives
// just "error N".
std::string registryErrorText(uint32_t error) {
    for (const ErrorText& known : kErrorTexts)
        if (known.error == error) return std::string(known.text) + " (error " + std::to_string(error) + ")";
    return "error " + std::to_string(error);
}

}  // namespace qmreg
