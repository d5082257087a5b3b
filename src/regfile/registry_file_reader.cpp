// Reading REGEDIT text: header and character set, key lines, value lines with folded hex lists.
#include <algorithm>
#include <cctype>

#include "encoding/hex_digits.h"
#include "encoding/little_endian.h"
#include "regfile/registry_file.h"
#include "regfile/registry_file_text.h"

namespace regfile {

using namespace platform::registry;

namespace {

constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";

constexpr char kNotARegFile[] =
    "not a registry file: the first line must be REGEDIT4 or "
    "Windows Registry Editor Version 5.00";
constexpr char kUnknownLine[] = "expected a [key] line, a \"name\"= or @= value line, or a comment";
constexpr char kMissingBracket[] = "the key line has no closing ]";
constexpr char kAfterBracket[] = "unexpected text after the key line's ]";
constexpr char kUnknownRoot[] = "unknown root key: only HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are supported";
constexpr char kEmptyKeyName[] = "a key name in the path is empty";
constexpr char kLongKeyName[] = "a key name is longer than 255 characters";
constexpr char kDeepKey[] = "the key path is deeper than 512 keys";
constexpr char kValueOutsideKey[] = "a value line before any [key] line";
constexpr char kValueOfDeletedKey[] = "a value line under a deleted [-key]";
constexpr char kUnclosedText[] = "a quoted text has no closing quote";
constexpr char kBadEscape[] = "unknown escape sequence in a quoted text (only \\\\, \\\", \\n and \\r)";
constexpr char kMissingEquals[] = "expected = after the value name";
constexpr char kUnknownData[] = "expected \"text\", dword:, hex:, hex(type): or - after =";
constexpr char kBadDword[] = "dword: takes 1 to 8 hexadecimal digits";
constexpr char kBadType[] = "hex(type): takes 1 to 8 hexadecimal digits as the type";
constexpr char kBadHex[] = "a hex list holds two-digit hexadecimal bytes separated by commas";
constexpr char kContinuationAtEnd[] = "the hex list continues past the end of the file";
constexpr char kTrailingText[] = "unexpected text after the value";
constexpr char kBadQword[] = "hex(b): a REG_QWORD takes exactly 8 bytes";
constexpr char kLongLine[] = "a line is longer than 1 GiB";
constexpr char kLongValue[] = "a value is larger than 1 GiB";
constexpr char kCutShort[] = "the input ends inside this line, without a line break: it may have been cut";

// A line, or a value folded over several, that no registry file reaches; the bound keeps a stream
// without line breaks from taking all memory.
constexpr size_t kMaxLineBytes = size_t(1) << 30;

struct Failure {
    size_t line;
    const char* message;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::string_view trimEnd(std::string_view text) {
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

std::string_view trimStart(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    return text;
}

enum class Encoding { Ansi, Utf8, Utf16 };

// The input split into lines as it is read, each decoded to ANSI on its own: a line break is the
// same byte (UTF-8) or code unit (UTF-16) in every form, and no character spans one. Only the line
// being read and what follows it in the last piece read are held.
class LineSource {
public:
    explicit LineSource(const RegFileSource& source) : source_(source) {
        // The byte order mark, or the Unicode header in UTF-8 without one, says how to decode.
        while (!end_ && pending_.size() < kHeader5.size()) fill();
        const std::string_view start(pending_);
        if (start.substr(0, 2) == kRegFileByteOrderMark) {
            encoding_ = Encoding::Utf16;
            taken_ = 2;
        } else if (start.substr(0, 3) == "\xef\xbb\xbf") {
            encoding_ = Encoding::Utf8;
            taken_ = 3;
        } else if (start.substr(0, kHeader5.size()) == kHeader5) {
            encoding_ = Encoding::Utf8;
        }
        scanned_ = taken_;
    }

    // The next line, without its line break, in `line`; false at the end of the input (an empty
    // input still has one empty line). `cut` tells that it ended without a line break, and
    // `tooLong` that it passed the bound on a line before its end was found.
    bool next(std::string& line, bool& cut, bool& tooLong) {
        const size_t unit = encoding_ == Encoding::Utf16 ? 2 : 1;
        size_t lineBreak = std::string::npos;
        for (;;) {
            lineBreak = findBreak(unit);
            if (lineBreak != std::string::npos || end_) break;
            if (pending_.size() - taken_ > kMaxLineBytes) {
                tooLong = true;
                return true;
            }
            fill();
        }
        if (lineBreak == std::string::npos && taken_ == pending_.size() && (end_ && lines_ > 0)) return false;
        const size_t stop = lineBreak == std::string::npos ? pending_.size() : lineBreak;
        decode(std::string_view(pending_).substr(taken_, stop - taken_), line);
        cut = lineBreak == std::string::npos && stop > taken_;
        taken_ = lineBreak == std::string::npos ? stop : stop + unit;
        scanned_ = taken_;
        ++lines_;
        return true;
    }

private:
    size_t findBreak(size_t unit) {
        for (; scanned_ + unit <= pending_.size(); scanned_ += unit)
            if (pending_[scanned_] == '\n' && (unit == 1 || pending_[scanned_ + 1] == '\0')) return scanned_;
        return std::string::npos;
    }

    // Reads the next piece, first dropping the lines already taken.
    void fill() {
        pending_.erase(0, taken_);
        scanned_ -= taken_;
        taken_ = 0;
        const size_t size = pending_.size();
        pending_.resize(size + kPiece);
        const size_t count = source_(pending_.data() + size, kPiece);
        pending_.resize(size + std::min(count, kPiece));
        if (count == 0) end_ = true;
    }

    // An ANSI line goes into the text's own storage, so that a long file of short lines allocates
    // nothing per line.
    void decode(std::string_view bytes, std::string& line) const {
        switch (encoding_) {
            case Encoding::Utf16: line = ansiFromUtf16(bytes); return;
            case Encoding::Utf8: line = ansiFromUtf8(bytes); return;
            case Encoding::Ansi: line.assign(bytes); return;
        }
    }

    static constexpr size_t kPiece = 1 << 16;

    const RegFileSource& source_;
    Encoding encoding_ = Encoding::Ansi;
    std::string pending_;  // bytes read and not yet dropped
    size_t taken_ = 0;     // where the next line starts in pending_
    size_t scanned_ = 0;   // how far the search for its line break got
    size_t lines_ = 0;
    bool end_ = false;
};

class Reader {
public:
    Reader(const RegFileSource& source, UnterminatedLine unterminated,
           const std::function<bool(const RegFileEntry&)>& sink)
        : input_(source), refuseUnterminated_(unterminated == UnterminatedLine::Refuse), sink_(sink) {}

    // The last line, counted from 1, when it ends without a line break; otherwise 0.
    size_t unterminatedLine() const { return unterminatedLine_; }

    std::optional<Failure> run() {
        if (auto failure = nextLine()) return failure;
        if (!atLine_) return Failure{1, kNotARegFile};
        if (line_ != kHeader4 && line_ != kHeader5) return Failure{1, kNotARegFile};
        // Files of the Unicode editor hold the string types' bytes in UTF-16.
        unicode_ = line_ == kHeader5;
        for (;;) {
            if (auto failure = nextLine()) return failure;
            if (!atLine_) break;
            const std::string_view line = trimStart(line_);
            std::optional<Failure> failure;
            if (line.empty() || line.front() == ';' || line.front() == '#') continue;
            if (line.front() == '[')
                failure = keyLine(line);
            else if (line.front() == '"' || line.front() == '@')
                failure = valueLine(line);
            else
                failure = fail(kUnknownLine);
            if (failure) return failure;
            if (stopped_) return std::nullopt;
        }
        return std::nullopt;
    }

private:
    Failure fail(const char* message) const { return Failure{index_ + 1, message}; }

    // Moves to the next line (atLine_ false at the end of the input). A line cut short is checked
    // as it is taken up, before anything of it is handed over.
    std::optional<Failure> nextLine() {
        bool cut = false;
        bool tooLong = false;
        atLine_ = input_.next(text_, cut, tooLong);
        if (!atLine_) return std::nullopt;
        if (started_) ++index_;
        started_ = true;
        if (tooLong) return fail(kLongLine);
        // The line break that ends the last line starts no line of its own, so a hex list folded
        // on the last line runs past the end of the file.
        line_ = trimEnd(text_);
        if (cut) unterminatedLine_ = index_ + 1;
        if (cut && refuseUnterminated_) return fail(kCutShort);
        return std::nullopt;
    }

    void emit(const RegFileEntry& entry) {
        if (!sink_(entry)) stopped_ = true;
    }

    std::optional<Failure> keyLine(std::string_view line) {
        const size_t close = line.rfind(']');
        if (close == std::string_view::npos) return fail(kMissingBracket);
        if (!trimStart(line.substr(close + 1)).empty()) return fail(kAfterBracket);
        std::string_view path = line.substr(1, close - 1);
        RegFileEntry entry;
        entry.line = index_ + 1;
        entry.kind = RegFileEntry::Kind::Key;
        if (!path.empty() && path.front() == '-') {
            entry.kind = RegFileEntry::Kind::DeleteKey;
            path.remove_prefix(1);
        }
        const size_t slash = path.find('\\');
        const std::optional<Root> root = regFileRoot(path.substr(0, slash));
        if (!root) return fail(kUnknownRoot);
        entry.root = *root;
        if (slash != std::string_view::npos) {
            const std::string_view below = path.substr(slash + 1);
            size_t depth = 0;
            size_t start = 0;
            while (start <= below.size()) {
                size_t end = below.find('\\', start);
                if (end == std::string_view::npos) end = below.size();
                if (end == start) return fail(kEmptyKeyName);
                if (end - start > kMaxKeyNameLength) return fail(kLongKeyName);
                if (++depth > kMaxKeyDepth) return fail(kDeepKey);
                start = end + 1;
            }
            entry.path = std::string(below);
        }
        inKey_ = entry.kind == RegFileEntry::Kind::Key;
        inDeletedKey_ = !inKey_;
        emit(entry);
        return std::nullopt;
    }

    // A quoted text from just after its opening quote; `rest` moves past the closing quote.
    std::optional<Failure> quoted(std::string_view& rest, std::string& text) {
        for (size_t i = 0; i < rest.size(); ++i) {
            const char c = rest[i];
            if (c == '"') {
                rest.remove_prefix(i + 1);
                return std::nullopt;
            }
            if (c != '\\') {
                text += c;
                continue;
            }
            if (++i == rest.size()) break;
            switch (rest[i]) {
                case '\\': text += '\\'; break;
                case '"': text += '"'; break;
                case 'n': text += '\n'; break;
                case 'r': text += '\r'; break;
                default: return fail(kBadEscape);
            }
        }
        return fail(kUnclosedText);
    }

    std::optional<Failure> valueLine(std::string_view line) {
        if (inDeletedKey_) return fail(kValueOfDeletedKey);
        if (!inKey_) return fail(kValueOutsideKey);
        RegFileEntry entry;
        entry.line = index_ + 1;
        std::string_view rest = line.substr(1);
        if (line.front() == '"')
            if (auto failure = quoted(rest, entry.name)) return failure;
        rest = trimStart(rest);
        if (rest.empty() || rest.front() != '=') return fail(kMissingEquals);
        rest = trimStart(rest.substr(1));

        if (!rest.empty() && rest.front() == '-') {
            if (!trimStart(rest.substr(1)).empty()) return fail(kTrailingText);
            entry.kind = RegFileEntry::Kind::DeleteValue;
            emit(entry);
            return std::nullopt;
        }
        entry.kind = RegFileEntry::Kind::Value;
        if (!rest.empty() && rest.front() == '"') {
            rest.remove_prefix(1);
            if (auto failure = quoted(rest, entry.data)) return failure;
            if (!trimStart(rest).empty()) return fail(kTrailingText);
            entry.type = kRegSz;
            entry.data += '\0';
        } else if (startsWithNoCase(rest, "dword:")) {
            if (auto failure = dword(rest.substr(6), entry.data)) return failure;
            entry.type = kRegDword;
        } else if (startsWithNoCase(rest, "hex:")) {
            entry.type = kRegBinary;
            if (auto failure = hexList(rest.substr(4), entry.data)) return failure;
        } else if (startsWithNoCase(rest, "hex(")) {
            rest.remove_prefix(4);
            const size_t close = rest.find("):");
            if (close == 0 || close == std::string_view::npos || close > 8) return fail(kBadType);
            entry.type = 0;
            for (char c : rest.substr(0, close)) {
                if (encoding::hexDigitValue(c) < 0) return fail(kBadType);
                entry.type = entry.type * 16 + static_cast<uint32_t>(encoding::hexDigitValue(c));
            }
            if (auto failure = hexList(rest.substr(close + 2), entry.data)) return failure;
            // A number of another size is what is left of a cut list, not a value to store.
            if (entry.type == kRegQword && entry.data.size() != 8) return fail(kBadQword);
            if (unicode_ && (entry.type == kRegSz || entry.type == kRegExpandSz || entry.type == kRegMultiSz))
                entry.data = ansiFromUtf16(entry.data);
        } else {
            return fail(kUnknownData);
        }
        emit(entry);
        return std::nullopt;
    }

    std::optional<Failure> dword(std::string_view digits, std::string& data) {
        digits = trimEnd(digits);
        if (digits.empty() || digits.size() > 8) return fail(kBadDword);
        uint32_t number = 0;
        for (char c : digits) {
            if (encoding::hexDigitValue(c) < 0) return fail(kBadDword);
            number = number * 16 + static_cast<uint32_t>(encoding::hexDigitValue(c));
        }
        encoding::appendLittleEndian(data, number, 4);
        return std::nullopt;
    }

    // Bytes separated by commas; a backslash at the end of a line continues the list on the next.
    std::optional<Failure> hexList(std::string_view rest, std::string& data) {
        bool wantByte = false;  // after a comma
        for (;;) {
            rest = trimStart(rest);
            if (rest.empty()) {
                if (wantByte) return fail(kBadHex);  // a list may not end in a comma
                return std::nullopt;
            }
            if (rest.front() == '\\' && trimStart(rest.substr(1)).empty()) {
                if (auto failure = nextLine()) return failure;
                if (!atLine_) return fail(kContinuationAtEnd);
                rest = line_;
                continue;
            }
            if (!data.empty() && !wantByte) {
                if (rest.front() != ',') return fail(kBadHex);
                rest.remove_prefix(1);
                wantByte = true;
                continue;
            }
            if (rest.size() < 2 || encoding::hexDigitValue(rest[0]) < 0 || encoding::hexDigitValue(rest[1]) < 0)
                return fail(kBadHex);
            if (data.size() == kMaxLineBytes) return fail(kLongValue);
            data += static_cast<char>(encoding::hexDigitValue(rest[0]) * 16 + encoding::hexDigitValue(rest[1]));
            rest.remove_prefix(2);
            wantByte = false;
        }
    }

    LineSource input_;
    std::string text_;       // the current line as read
    std::string_view line_;  // the same without the blanks at its end
    bool atLine_ = false;
    bool started_ = false;
    size_t index_ = 0;  // the current line, from 0
    bool unicode_ = false;
    bool refuseUnterminated_;
    size_t unterminatedLine_ = 0;
    bool inKey_ = false;
    bool inDeletedKey_ = false;
    bool stopped_ = false;
    const std::function<bool(const RegFileEntry&)>& sink_;
};

}  // namespace

RegFileRead readRegFile(const RegFileSource& source, const std::function<bool(const RegFileEntry&)>& sink,
                        UnterminatedLine unterminated) {
    Reader reader(source, unterminated, sink);
    RegFileRead result;
    if (const std::optional<Failure> failure = reader.run())
        result.error = RegFileError{failure->line, failure->message};
    result.unterminatedLine = reader.unterminatedLine();
    return result;
}

RegFileRead readRegFile(std::string_view bytes, const std::function<bool(const RegFileEntry&)>& sink,
                        UnterminatedLine unterminated) {
    const RegFileSource source = [&bytes](char* buffer, size_t size) {
        const size_t count = bytes.copy(buffer, size);
        bytes.remove_prefix(count);
        return count;
    };
    return readRegFile(source, sink, unterminated);
}

std::optional<RegFileError> readRegFile(std::string_view bytes, const std::function<bool(const RegFileEntry&)>& sink) {
    return readRegFile(bytes, sink, UnterminatedLine::Read).error;
}

}  // namespace regfile
