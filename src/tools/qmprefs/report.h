// qmprefs' report of a check or an import: one line (or JSON object) per value element, then the
// warnings, then the counts.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "tools/qmprefs/comparer.h"

class TPrefsReport {
public:
    TPrefsReport(std::ostream& Out, bool Json, const char* Command) : Out(Out), Json(Json), Command(Command) {}

    void Value(const TImportValue& Value, const TAssessment& Assessment, const std::vector<std::string>& Warnings);
    // A warning about the file as a whole, each text reported once.
    void Warning(const std::string& Text);
    // The warnings and the summary, with the exit code it stands for; Error, when given, is why the
    // file was refused.
    void Finish(int ExitCode, const std::string& Error = {});

    bool Changes() const { return Counts[static_cast<size_t>(TVerdict::Create)] + Counts[static_cast<size_t>(TVerdict::Change)] +
                                  Counts[static_cast<size_t>(TVerdict::Delete)] >
                           0; }
    bool Failures() const { return Counts[static_cast<size_t>(TVerdict::Fail)] > 0; }

private:
    std::ostream& Out;
    const bool Json;
    const char* Command;
    size_t Counts[6] = {};
    size_t Values = 0;
    std::vector<std::string> Warnings;
    std::unordered_set<std::string> Warned;
    std::string Line;    // the line being formatted
    std::string Detail;  // its value part, before escaping
};

// The text for a JSON string: UTF-8 between quotes, with every character JSON requires escaped.
std::string JsonString(const std::string& AnsiText);
// ANSI text as UTF-8 (a byte the code page lacks shows as "?").
std::string Utf8Of(const std::string& AnsiText);
