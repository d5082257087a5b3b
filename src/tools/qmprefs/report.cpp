// qmprefs' report: the lines people read and the JSON lines scripts read, from the same facts.
#include "tools/qmprefs/report.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "import/ImportRules.h"
#include "platform/ansi_text.h"

namespace {

constexpr size_t kShownBinaryBytes = 32;
constexpr const char* kVerdictNames[] = {"create", "change", "same", "delete", "skip", "fail"};
constexpr char kProductKeyShown[] = "(product key)";

const char* verdictName(Verdict verdict) { return kVerdictNames[static_cast<size_t>(verdict)]; }

// What a line shows after the value's name and type, appended to Text.
void appendDetail(std::string& Text, const Assessment& A) {
    switch (A.verdict) {
        case Verdict::Create:
            Text += "= ";
            appendDisplayValue(Text, A.newValue, kShownBinaryBytes);
            return;
        case Verdict::Change:
            if (A.oldValue->type != A.newValue.type) {
                Text += typeName(A.oldValue->type);
                Text += ' ';
            }
            appendDisplayValue(Text, *A.oldValue, kShownBinaryBytes);
            Text += " -> ";
            appendDisplayValue(Text, A.newValue, kShownBinaryBytes);
            return;
        case Verdict::Same:
            Text += "= ";
            appendDisplayValue(Text, A.oldValue ? *A.oldValue : A.newValue, kShownBinaryBytes);
            return;
        case Verdict::Delete:
            appendDisplayValue(Text, *A.oldValue, kShownBinaryBytes);
            Text += " -> (deleted)";
            return;
        case Verdict::Skip:
        case Verdict::Fail:
            Text += '(';
            Text += A.reason;
            Text += ')';
            return;
    }
}

// A value in JSON: an integer as a number, a string as a string, other bytes as hexadecimal text.
std::string jsonValue(const std::optional<platform::registry::Value>& Value) {
    if (!Value) return "null";
    std::string Shown;
    if (Value->type == platform::registry::kRegDword && Value->data.size() == 4)
        Shown = displayValue(*Value, 0);
    else if (Value->type == platform::registry::kRegSz || Value->type == platform::registry::kRegExpandSz)
        Shown = jsonString(Value->data.substr(0, Value->data.find('\0')));
    else
        Shown = jsonString(displayValue(*Value, 0));
    return "{\"type\":" + jsonString(typeName(Value->type)) + ",\"value\":" + Shown + "}";
}

// Control characters in a line of the report as "\xNN", so that every value keeps to its line.
std::string printable(const std::string& Text) {
    if (std::none_of(Text.begin(), Text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return Text;
    std::string Result;
    for (const char c : Text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            char Escaped[8];
            std::snprintf(Escaped, sizeof Escaped, "\\x%02X", static_cast<unsigned char>(c));
            Result += Escaped;
        } else {
            Result += c;
        }
    }
    return Result;
}

std::string jsonList(const std::vector<std::string>& Texts) {
    std::string List = "[";
    for (size_t i = 0; i < Texts.size(); ++i) {
        if (i) List += ',';
        List += jsonString(Texts[i]);
    }
    return List + "]";
}

// Whether every byte of Text is printable ASCII (0x20 to 0x7E), looked at eight bytes at a time:
// a word has a byte at or over 0x80 when its top bit is set, one under 0x20 when subtracting 0x20
// from each byte borrows into a top bit that was clear, and a 0x7F where its XOR with 0x7F has a
// zero byte (the same borrow test, for 1). Short texts are the rule, so the rest goes by bytes.
bool printableAscii(std::string_view Text) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kTops = 0x8080808080808080ull;
    uint64_t Flags = 0;
    size_t i = 0;
    for (; i + 8 <= Text.size(); i += 8) {
        uint64_t Word;
        std::memcpy(&Word, Text.data() + i, 8);
        const uint64_t Deletes = Word ^ (0x7F * kOnes);
        Flags |= Word | ((Word - 0x20 * kOnes) & ~Word) | ((Deletes - kOnes) & ~Deletes);
    }
    bool Printable = (Flags & kTops) == 0;
    for (; i < Text.size(); ++i) Printable &= static_cast<unsigned char>(Text[i] - 0x20) < 0x5F;
    return Printable;
}

// Appends a text to a line of the report: control characters escaped, the rest in UTF-8. Plain
// ASCII, by far the most common, is appended as it is.
void appendShown(std::string& Line, std::string_view Text) {
    if (printableAscii(Text))
        Line.append(Text);
    else
        Line += utf8Of(printable(std::string(Text)));
}

}  // namespace

std::string utf8Of(const std::string& AnsiText) {
    if (std::none_of(AnsiText.begin(), AnsiText.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return AnsiText;
    if (std::optional<std::string> Converted = platform::ansiToUtf8(AnsiText)) return *Converted;
    std::string Plain = AnsiText;
    for (char& c : Plain)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return Plain;
}

std::string jsonString(const std::string& AnsiText) {
    std::string Result = "\"";
    for (const char c : utf8Of(AnsiText)) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
            case '"': Result += "\\\""; break;
            case '\\': Result += "\\\\"; break;
            case '\n': Result += "\\n"; break;
            case '\r': Result += "\\r"; break;
            case '\t': Result += "\\t"; break;
            default:
                if (b < 0x20 || b == 0x7F) {
                    char Escaped[8];
                    std::snprintf(Escaped, sizeof Escaped, "\\u%04x", b);
                    Result += Escaped;
                } else {
                    Result += c;
                }
        }
    }
    return Result + "\"";
}

void PrefsReport::value(const ImportValue& Value, const Assessment& A, const std::vector<std::string>& ValueWarnings) {
    ++values_;
    ++counts_[static_cast<size_t>(A.verdict)];
    for (const std::string& Text : ValueWarnings) warning(Text);
    if (json_) {
        const bool Written = A.verdict != Verdict::Skip;
        out_ << "{\"kind\":\"value\",\"verdict\":" << jsonString(verdictName(A.verdict))
             << ",\"scope\":" << jsonString(scopeElementName(Value.scope))
             << ",\"scope_element\":" << jsonString(Value.scopeElement) << ",\"hive\":" << jsonString(A.hive)
             << ",\"key\":" << jsonString(Value.keyPath) << ",\"name\":" << jsonString(Value.name)
             << ",\"type\":" << jsonString(Value.type) << ",\"old\":" << jsonValue(A.oldValue) << ",\"new\":"
             << jsonValue(Written && Value.action != ImportAction::DeleteValue
                              ? std::optional<platform::registry::Value>(A.newValue)
                              : std::nullopt)
             << ",\"reason\":" << (A.reason.empty() ? std::string("null") : jsonString(A.reason))
             << ",\"warnings\":" << jsonList(ValueWarnings) << "}\n";
        return;
    }
    // Line and Detail keep their room from one value to the next.
    Line.clear();
    Line += verdictName(A.verdict);
    Line.resize(7, ' ');
    Line += scopeElementName(Value.scope);
    Line += ' ';
    Line += A.hive;
    Line += ' ';
    appendShown(Line, Value.section.empty() ? std::string_view(kProductKeyShown) : std::string_view(Value.section));
    Line += " \"";
    appendShown(Line, Value.name);
    Line += "\" ";
    appendShown(Line, Value.type.empty() ? std::string_view("(no type)") : std::string_view(Value.type));
    Line += ' ';
    Detail.clear();
    appendDetail(Detail, A);
    appendShown(Line, Detail);
    Line += '\n';
    out_ << Line;
}

void PrefsReport::warning(const std::string& Text) {
    if (warned_.insert(Text).second) warnings_.push_back(Text);
}

void PrefsReport::finish(int ExitCode, const std::string& Error) {
    if (json_) {
        out_ << "{\"kind\":\"summary\",\"command\":" << jsonString(command_) << ",\"values\":" << values_;
        for (size_t i = 0; i < std::size(kVerdictNames); ++i) out_ << ",\"" << kVerdictNames[i] << "\":" << counts_[i];
        out_ << ",\"warnings\":" << jsonList(warnings_)
             << ",\"error\":" << (Error.empty() ? std::string("null") : jsonString(Error))
             << ",\"exit_code\":" << ExitCode << "}\n";
        return;
    }
    for (const std::string& Text : warnings_) out_ << "warning: " << utf8Of(printable(Text)) << '\n';
    out_ << command_ << ": " << values_ << (values_ == 1 ? " value" : " values");
    for (size_t i = 0; i < std::size(kVerdictNames); ++i)
        out_ << (i ? ", " : ": ") << counts_[i] << ' ' << kVerdictNames[i];
    out_ << "; " << warnings_.size() << (warnings_.size() == 1 ? " warning" : " warnings") << "; exit code " << ExitCode
         << '\n';
    out_.flush();
}
