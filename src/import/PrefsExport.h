// The configuration file written: the import's rules run backwards, and what the format can carry.
// Every element these give reads back through the import to the very value it came from; where no
// element can, they say why instead.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "prefs/ConfigCommon.h"

// The key element that the import reads back as the subkey Path of the product key: the
// section's own spelling, cfgAllKeyName for the product key itself, and a name no section has for
// a subkey of "$Unknown". Nothing when no element reads back as Path.
std::optional<std::string> keyElementName(const std::string& path);

// The element name that the import reads back as the value name; nothing when there is none.
std::optional<std::string> valueElementName(const std::string& name);

// The value element for a stored value under the element name Element (as valueElementName gave
// it); nothing, with the reason in why, when the format cannot carry the value.
std::optional<std::string> valueElement(const std::string& element, const platform::registry::Value& value,
                                        std::string& why);

// One key element and its value elements, in the order they are written.
struct PrefsExportKey {
    std::string element;
    std::vector<std::string> values;
};

// The scopes' key elements.
struct PrefsExportScope {
    cfgDataScope scope = cfgPerUserRoam;
    std::vector<PrefsExportKey> keys;
};

// The whole file, UTF-8, one element a line: a scope without keys is left out.
std::string prefsExportDocument(const std::vector<PrefsExportScope>& scopes);
