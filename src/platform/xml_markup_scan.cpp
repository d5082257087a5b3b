// Both sides of the XML document service: the scan of raw bytes that bounds attributes and
// namespace declarations before a parser sees them.
#include "platform/xml_markup_scan.h"

#include <array>
#include <utility>

#include "platform/xml_tree.h"

namespace platform::xml {
namespace {

constexpr char kTooManyAttributes[] = "An element has more than 1000 attributes.";
constexpr char kTooManyNamespaces[] = "More than 1000 namespace declarations are in scope.";
constexpr char kSubsetTooLarge[] =
    "The document type declaration holds more than 1000 attribute signs and character references.";

constexpr std::string_view kXmlns = "xmlns";

bool isBlank(uint32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameStart(uint32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool isQuote(uint32_t c) { return c == '"' || c == '\''; }

// EBCDIC bytes as ASCII, for the characters that every EBCDIC code page places alike: letters,
// digits, the blank, the line ends and the signs of markup but "!", "[" and "]". The rest counts as
// a letter beyond ASCII. Without "!" a comment, a section or a declaration reads as text, which can
// only find more attributes than there are, never fewer.
constexpr std::array<uint8_t, 256> ebcdicTable() {
    std::array<uint8_t, 256> table{};
    for (auto& entry : table) entry = 0x80;
    const auto run = [&](uint8_t from, uint8_t to, char first) {
        for (int b = from; b <= to; ++b) table[static_cast<size_t>(b)] = static_cast<uint8_t>(first + (b - from));
    };
    run(0x81, 0x89, 'a');
    run(0x91, 0x99, 'j');
    run(0xA2, 0xA9, 's');
    run(0xC1, 0xC9, 'A');
    run(0xD1, 0xD9, 'J');
    run(0xE2, 0xE9, 'S');
    run(0xF0, 0xF9, '0');
    const std::pair<uint8_t, char> signs[] = {
        {0x05, '\t'}, {0x0D, '\r'}, {0x15, '\n'}, {0x25, '\n'}, {0x40, ' '}, {0x4C, '<'}, {0x50, '&'},
        {0x60, '-'},  {0x61, '/'},  {0x6D, '_'},  {0x6E, '>'},  {0x6F, '?'}, {0x7A, ':'}, {0x7D, '\''},
        {0x7E, '='},  {0x7F, '"'},
    };
    for (const auto& [byte, ascii] : signs) table[byte] = static_cast<uint8_t>(ascii);
    return table;
}

constexpr std::array<uint8_t, 256> kEbcdic = ebcdicTable();

}  // namespace

bool MarkupScan::feed(std::string_view bytes) {
    if (refused()) return false;
    if (unitSize_ == 0) {
        // The first four bytes tell UCS-4, UTF-16 (with a byte-order mark or starting with "<") and
        // EBCDIC (starting with its "<?xm") from the encodings that keep ASCII in single bytes.
        pendingBytes_.append(bytes);
        if (pendingBytes_.size() < 4) return true;
        const auto b = [&](size_t i) { return static_cast<unsigned char>(pendingBytes_[i]); };
        size_t mark = 0;
        unitSize_ = 1;
        const uint32_t first4 = uint32_t{b(0)} << 24 | uint32_t{b(1)} << 16 | uint32_t{b(2)} << 8 | b(3);
        if (first4 == 0xFFFE0000 || first4 == 0x0000FEFF) {
            unitSize_ = 4, bigEndian_ = b(0) == 0, mark = 4;
        } else if (first4 == 0x3C000000 || first4 == 0x0000003C) {
            unitSize_ = 4, bigEndian_ = b(0) == 0;
        } else if (first4 == 0x4C6FA794) {  // "<?xm" in EBCDIC
            ebcdic_ = true;
        } else if ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF)) {
            unitSize_ = 2, bigEndian_ = b(0) == 0xFE, mark = 2;
        } else if ((b(0) == '<' && b(1) == 0) || (b(0) == 0 && b(1) == '<')) {
            unitSize_ = 2, bigEndian_ = b(0) == 0;
        }
        std::string start;
        start.swap(pendingBytes_);
        return feed(std::string_view(start).substr(mark));
    }
    if (unitSize_ == 1) {
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            unit(ebcdic_ ? kEbcdic[byte] : byte);
            if (refused()) return false;
        }
        return true;
    }
    pendingBytes_.append(bytes);
    size_t at = 0;
    for (; at + unitSize_ <= pendingBytes_.size(); at += unitSize_) {
        uint32_t c = 0;
        for (size_t i = 0; i < unitSize_; ++i) {
            const auto byte = static_cast<unsigned char>(pendingBytes_[at + (bigEndian_ ? i : unitSize_ - 1 - i)]);
            c = c << 8 | byte;
        }
        unit(c);
        if (refused()) return false;
    }
    pendingBytes_.erase(0, at);
    return true;
}

std::string MarkupScan::description() const { return parseErrorDescription(reason_, refusedLine_, {}); }

void MarkupScan::refuse(const char* reason) {
    reason_ = reason;
    refusedLine_ = line_;
}

void MarkupScan::unit(uint32_t c) {
    if (c == '\n') ++line_;
    const uint32_t last = recent_[2];
    const bool afterTwo = recent_[1] == last;
    switch (state_) {
        case State::Text:
            if (c == '<') state_ = State::Open;
            break;
        case State::Open:
            if (c == '!') {
                state_ = State::Bang;
            } else if (c == '?') {
                state_ = State::Instruction;
            } else if (c == '/') {
                state_ = State::EndTag;
            } else if (isNameStart(c)) {
                state_ = State::StartTag;
                attributes_ = declarations_ = 0;
                quote_ = 0;
                token_.clear();
                tokenEnded_ = false;
            } else {
                state_ = State::Text;
            }
            break;
        case State::StartTag: startTag(c); return;
        case State::EndTag:
            if (c != '>') break;
            if (!openDeclarations_.empty()) {
                inScope_ -= openDeclarations_.back();
                openDeclarations_.pop_back();
            }
            state_ = State::Text;
            break;
        case State::Bang:
            state_ = c == '-' ? State::Comment : c == '[' ? State::CData : State::Declaration;
            quote_ = 0;
            c = 0;  // the ending of a comment or section is looked for only after its opening
            break;
        case State::Comment:
        case State::SubsetComment:
            if (c == '>' && last == '-' && afterTwo)
                state_ = state_ == State::Comment ? State::Text : State::Subset, c = 0;
            break;
        case State::CData:
            if (c == '>' && last == ']' && afterTwo) state_ = State::Text, c = 0;
            break;
        case State::Instruction:
        case State::SubsetInstruction:
            if (c == '>' && last == '?') state_ = state_ == State::Instruction ? State::Text : State::Subset, c = 0;
            break;
        case State::Declaration:
            if (quote_ != 0) {
                if (c == quote_) quote_ = 0;
            } else if (isQuote(c)) {
                quote_ = c;
            } else if (c == '[') {
                state_ = State::Subset;
                c = 0;
            } else if (c == '>') {
                state_ = State::Text;
            }
            break;
        case State::Subset: subset(c); return;
    }
    recent_[0] = recent_[1];
    recent_[1] = recent_[2];
    recent_[2] = c;
}

void MarkupScan::startTag(uint32_t c) {
    if (quote_ != 0) {
        if (c == quote_) quote_ = 0;
        return;
    }
    if (isQuote(c)) {
        quote_ = c;
    } else if (c == '>') {
        // An empty-element tag opens no scope.
        if (recent_[2] != '/') {
            openDeclarations_.push_back(declarations_);
            inScope_ += declarations_;
        }
        state_ = State::Text;
    } else if (c == '=') {
        if (++attributes_ > kMostAttributes) return refuse(kTooManyAttributes);
        const bool declaration = token_.compare(0, kXmlns.size(), kXmlns) == 0 &&
                                 (token_.size() == kXmlns.size() || token_[kXmlns.size()] == ':');
        if (declaration && inScope_ + ++declarations_ > kMostAttributes) return refuse(kTooManyNamespaces);
        token_.clear();
        tokenEnded_ = true;
    } else if (isBlank(c)) {
        tokenEnded_ = true;
        return;
    } else {
        if (tokenEnded_) token_.clear();
        tokenEnded_ = false;
        if (token_.size() <= kXmlns.size()) token_ += static_cast<char>(c < 0x80 ? c : 0x80);
    }
    recent_[2] = c;
}

void MarkupScan::subset(uint32_t c) {
    // Every "=" could make an attribute and every character reference any character, once an
    // entity is expanded; together they are bounded like the attributes of one element.
    const bool sign = c == '=' || (c == '#' && recent_[2] == '&');
    if (sign && ++subsetSigns_ > kMostAttributes) return refuse(kSubsetTooLarge);
    if (quote_ != 0) {
        if (c == quote_) quote_ = 0;
    } else if (isQuote(c)) {
        quote_ = c;
    } else if (c == ']') {
        state_ = State::Declaration;
    } else if (c == '-' && recent_[0] == '<' && recent_[1] == '!' && recent_[2] == '-') {
        state_ = State::SubsetComment;
        c = 0;
    } else if (c == '?' && recent_[2] == '<') {
        state_ = State::SubsetInstruction;
        c = 0;
    }
    recent_[0] = recent_[1];
    recent_[1] = recent_[2];
    recent_[2] = c;
}

}  // namespace platform::xml
