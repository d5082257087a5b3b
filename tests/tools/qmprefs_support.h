// Test support for qmprefs: its commands run in-process, the product keys of both hives as lines,
// and values written straight into the registry.
#pragma once

#include <string>
#include <vector>

#include "platform/registry.h"

struct QmPrefsOutcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

QmPrefsOutcome runQmPrefs(const std::vector<std::string>& arguments);

// Every value below the product key of both hives as "HKCU|subkey|name|type|hex bytes", sorted.
std::vector<std::string> productValues();

// Writes one value below the product key (subkey empty for the key itself), creating its key.
void putValue(platform::registry::Root root, const std::string& subkey, const std::string& name, uint32_t type,
              const std::string& data);

// One value below the product key of a hive, as the tables of cases give it.
struct StoredValue {
    platform::registry::Root root;
    std::string subkey;
    std::string name;
    uint32_t type;
    std::string data;
};
inline void putValue(const StoredValue& value) {
    putValue(value.root, value.subkey, value.name, value.type, value.data);
}

// The bytes of a DWORD value and of a string value as the store writes them.
std::string dwordData(uint32_t value);
std::string stringData(const std::string& text);

// A configuration file with the given product element body.
std::string prefsDocument(const std::string& productBody);

// The text's lines.
std::vector<std::string> linesOf(const std::string& text);
