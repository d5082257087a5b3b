// qmprefs' report of a check or an import: one line (or JSON object) per value element, then the
// warnings, then the counts.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "tools/qmprefs/comparer.h"

class PrefsReport {
public:
    PrefsReport(std::ostream& Out, bool Json, const char* Command) : out_(Out), json_(Json), command_(Command) {}

    void value(const ImportValue& Value, const Assessment& assessment, const std::vector<std::string>& Warnings);
    // A warning about the file as a whole, each text reported once.
    void warning(const std::string& Text);
    // The warnings and the summary, with the exit code it stands for; Error, when given, is why the
    // file was refused.
    void finish(int ExitCode, const std::string& Error = {});

    bool changes() const {
        return counts_[static_cast<size_t>(Verdict::Create)] + counts_[static_cast<size_t>(Verdict::Change)] +
                   counts_[static_cast<size_t>(Verdict::Delete)] >
               0;
    }
    bool failures() const { return counts_[static_cast<size_t>(Verdict::Fail)] > 0; }

private:
    std::ostream& out_;
    const bool json_;
    const char* command_;
    size_t counts_[6] = {};
    size_t values_ = 0;
    std::vector<std::string> warnings_;
    std::unordered_set<std::string> warned_;
    std::string Line;    // the line being formatted
    std::string Detail;  // its value part, before escaping
};

// The text for a JSON string: UTF-8 between quotes, with every character JSON requires escaped.
std::string jsonString(const std::string& AnsiText);
// ANSI text as UTF-8 (a byte the code page lacks shows as "?").
std::string utf8Of(const std::string& AnsiText);
