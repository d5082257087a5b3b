// Both sides of the XML document service: the scan of raw bytes that bounds attributes and
// namespace declarations before a parser sees them.
#include "platform/xml_markup_scan.h"

#include "platform/xml_tree.h"

namespace platform::xml {
namespace {

constexpr char kTooManyAttributes[] = "An element has more than 1000 attributes.";
constexpr char kTooManyNamespaces[] = "More than 1000 namespace declarations are in scope.";
constexpr char kSubsetTooLarge[] =
    "The document type declaration holds more than 1000 attribute signs and character references.";
constexpr char kEbcdic[] = "Documents in EBCDIC are not read.";

constexpr std::string_view kXmlns = "xmlns";

bool isBlank(uint32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameStart(uint32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool isQuote(uint32_t c) { return c == '"' || c == '\''; }

}  // namespace

bool MarkupScan::feed(std::string_view bytes) {
    if (refused()) return false;
    if (unitSize_ == 0) {
        // The first four bytes tell UCS-4, UTF-16 (with a byte-order mark or starting with "<") and
        // EBCDIC from the encodings that keep ASCII in single bytes.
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
        } else if (first4 == 0x4C6FA794) {
            // "<?xm" in EBCDIC, whose code pages place "!", "[" and "]" differently: without them
            // no comment, section or declaration could be told from an element.
            refuse(kEbcdic);
            return false;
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
            unit(static_cast<unsigned char>(c));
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
