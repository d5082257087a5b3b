// Test support for the catalogue: the product key's tree as it stands in the registry, or as a
// REGEDIT file describes it, in one comparable form.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

// A value's registry type and its bytes exactly as stored.
using StoredValue = std::pair<uint32_t, std::string>;
// Subkey path below the product key ("" for the product key itself), then value name, then value.
using Layout = std::map<std::string, std::map<std::string, StoredValue>>;

// The product key below the current user; empty when the key does not exist.
Layout productLayout();

// The keys and values a REGEDIT file gives for the product key below the current user. A file
// that does not read fails the calling test.
Layout productLayoutOfRegFile(std::string_view text);
