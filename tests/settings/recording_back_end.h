// Test support for the catalogue: fills the store's operation table like a back end's open and
// records every write that reaches it as "<kind> <section>|<name>=<value>".
#pragma once

#include <string>
#include <vector>

#include "prefs/ConfigCommon.h"

class RecordingBackEnd {
public:
    void fill(TConfigBase& store) {
        PrefOperations& ops = store.Operations;
        ops.Close = [this] { calls_.push_back("close"); };
        ops.SetInteger = [this](auto& section, auto& name, int32_t v) {
            record("int", section, name, std::to_string(v));
        };
        ops.SetString = [this](auto& section, auto& name, auto& v) { record("text", section, name, v); };
        ops.SetBoolean = [this](auto& section, auto& name, bool v) { record("flag", section, name, v ? "1" : "0"); };
        ops.DeleteKey = [this](auto& key) {
            calls_.push_back("delete " + key);
            return true;
        };
    }

    const std::vector<std::string>& calls() const { return calls_; }

private:
    void record(const char* kind, const std::string& section, const std::string& name, const std::string& value) {
        calls_.push_back(std::string(kind) + " " + section + "|" + name + "=" + value);
    }

    std::vector<std::string> calls_;
};
