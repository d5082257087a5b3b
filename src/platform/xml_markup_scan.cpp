// Both sides of the XML document service: the scan of raw bytes that bounds attributes and
// namespace declarations before a parser sees them.
#include "platform/xml_markup_scan.h"

#include <algorithm>
#include <initializer_list>

#include "platform/xml_tree.h"

namespace platform::xml {
namespace {

constexpr char kTooManyAttributes[] = "An element has more than 1000 attributes.";
constexpr char kTooManyNamespaces[] = "More than 1000 namespace declarations are in scope.";
constexpr char kSubsetTooLarge[] =
    "The document type declaration holds more than 250 attribute signs, attribute defaults and character "
    "references.";
constexpr char kParameterEntity[] = "The document type declaration declares a parameter entity with a value.";
constexpr char kDeclarationTooLong[] = "The XML declaration is too long.";
constexpr char kEbcdic[] = "Documents in EBCDIC are not read.";
constexpr char kOtherEncoding[] = "Documents in this encoding are not read: ";

// The longest XML declaration read, runs of blanks counted as one: the declaration's blanks may be
// as many as anyone likes, its other parts hold a version, an encoding name and "yes" or "no".
constexpr size_t kLongestDeclaration = 512;
// How much of an element type's name tells it from others: names that agree this far share their
// declared defaults, which can only count more attributes than there are.
constexpr size_t kLongestTypeName = 256;

constexpr std::string_view kXmlns = "xmlns";

bool isBlank(uint32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameStart(uint32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool isQuote(uint32_t c) { return c == '"' || c == '\''; }

bool isLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A character of a name as the scan keeps it: any character beyond ASCII is the same to it.
char nameUnit(uint32_t c) { return c < 0x80 ? static_cast<char>(c) : '\x80'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool startsWith(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (upper(text[i]) != prefix[i]) return false;
    return true;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (const std::string_view known : names)
        if (name.size() == known.size() && startsWith(name, known)) return true;
    return false;
}

// The encodings a document of single bytes may name in its declaration: those in which every byte
// below 0x80 is the ASCII character, so that no byte of another character reads as a sign of
// markup (the double-byte encodings whose second bytes may be ASCII are read pair by pair). Each
// is taken by every name the character-set registry and the C library give it. Others, such as
// UTF-7, ISO-2022-JP, HZ, UTF-16LE or an EBCDIC code page after an ASCII declaration, could hide
// markup from the scan. "UTF-16" the parsers refuse themselves there. (A document of wider
// characters keeps the width it starts with, whatever it declares.)
bool keepsAsciiApart(std::string_view name) {
    // The ISO-8859 parts (OSF0001000x are parts 1 to 10), the Latin and Windows code pages, KOI8
    // and TIS-620 by their families' prefixes; "CSISOLATIN" holds the Cyrillic, Arabic, Greek and
    // Hebrew parts too.
    for (const std::string_view family :
         {"ISO-8859-", "ISO8859", "ISO_8859-", "8859_", "OSF0001000", "LATIN", "CSISOLATIN", "CSISO8859", "WINDOWS-125",
          "CP125", "CSWINDOWS125", "KOI8", "CSKOI8", "TIS620"})
        if (startsWith(name, family)) return true;
    // clang-format off
    return isOneOf(name, {
        "UTF-8", "UTF8", "CSUTF8", "UTF-16", "UTF16", "CSUTF16",
        "US-ASCII", "ASCII", "ANSI_X3.4-1968", "ANSI_X3.4-1986", "ISO646-US", "US",
        "IBM367", "CP367", "CSASCII", "ISO-IR-6",
        // ISO-8859 parts by their registration numbers, short names and IBM code pages.
        "ISO-IR-100", "ISO-IR-101", "ISO-IR-109", "ISO-IR-110", "ISO-IR-144", "ISO-IR-127", "ISO-IR-126",
        "ISO-IR-138", "ISO-IR-148", "ISO-IR-157", "ISO-IR-179", "ISO-IR-199", "ISO-IR-203", "ISO-IR-226",
        "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L10", "IBM819", "CP819", "IBM912", "CP912",
        "IBM915", "CP915", "IBM1089", "CP1089", "IBM813", "CP813", "IBM916", "CP916", "IBM920", "CP920",
        "CYRILLIC", "ARABIC", "ECMA-114", "ASMO-708", "GREEK", "GREEK8", "ELOT_928", "ECMA-118", "HEBREW",
        "TS-5881", "ECMA-128", "BALTIC", "ISO-CELTIC",
        // The Windows code pages by their C library names.
        "MS-ANSI", "MS-EE", "MS-CYRL", "MS-GREEK", "MS-TURK", "MS-HEBR", "MS-ARAB", "WINBALTRIM",
        "WINDOWS-874", "CP874", "IBM874", "CSWINDOWS874", "TIS-620", "CSTIS620", "ISO-IR-166",
        "EUC-JP", "EUCJP", "UJIS", "CSEUCPKDFMTJAPANESE", "EXTENDED_UNIX_CODE_PACKED_FORMAT_FOR_JAPANESE",
        "OSF00030010",
        "EUC-KR", "EUCKR", "CSEUCKR", "OSF0004000A", "CP949", "MSCP949", "UHC", "OSF100203B5",
        "GB2312", "CSGB2312", "EUC-CN", "EUCCN", "CN-GB",
        "IBM437", "CP437", "437", "CSPC8CODEPAGE437", "OSF100201B5",
        "IBM850", "CP850", "850", "CSPC850MULTILINGUAL", "OSF10020352",
        "IBM852", "CP852", "852", "CSPCP852", "OSF10020354",
        "IBM866", "CP866", "866", "CSIBM866",
        "MACINTOSH", "MAC", "CSMACINTOSH"});
    // clang-format on
}

// The double-byte encodings, by the bytes that lead a pair.
bool isShiftJis(std::string_view name) {
    return isOneOf(name, {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "MS_KANJI", "CSSHIFTJIS", "CP932", "MS932", "WINDOWS-31J",
                          "CSWINDOWS31J", "SJIS-OPEN", "SJIS-WIN"});
}

bool leadsWithHighBytes(std::string_view name) {
    return isOneOf(name,
                   {"GBK", "CP936", "MS936", "WINDOWS-936", "GB13000", "CSGBK", "GB18030", "CSGB18030", "BIG5", "BIG-5",
                    "BIG-FIVE", "BIGFIVE", "CN-BIG5", "CSBIG5", "CP950", "BIG5-HKSCS", "BIG5HKSCS", "CSBIG5HKSCS"});
}

}  // namespace

namespace {

bool isAsciiNameCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':';
}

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
        } else if (first4 >> 8 == 0xEFBBBF) {
            mark = 3;  // UTF-8's byte-order mark
        }
        readingDeclaration_ = unitSize_ == 1;
        std::string start;
        start.swap(pendingBytes_);
        return feed(std::string_view(start).substr(mark));
    }
    if (unitSize_ == 1) {
        if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos && nulLine_ == 0)
            nulLine_ = line_ + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (!readingDeclaration_ && pairs_ == Pairs::None) {
                // Text between markup, an end tag and a quoted attribute value count only for
                // their line breaks up to the one character that ends them: they are passed over
                // at once, being most of a document.
                const char end = state_ == State::Text                      ? '<'
                                 : state_ == State::EndTag                  ? '>'
                                 : state_ == State::StartTag && quote_ != 0 ? static_cast<char>(quote_)
                                                                            : '\0';
                const size_t stop = end == '\0' ? i : std::min(bytes.find(end, i), bytes.size());
                if (stop > i) {
                    line_ += std::count(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(stop), '\n');
                    // Only text keeps its last characters; a start tag keeps none of a quoted value.
                    if (state_ != State::StartTag) {
                        for (size_t k = std::max(i, stop >= 3 ? stop - 3 : 0); k < stop; ++k) {
                            recent_[0] = recent_[1];
                            recent_[1] = recent_[2];
                            recent_[2] = static_cast<unsigned char>(bytes[k]);
                        }
                    }
                    i = stop;
                    if (i == bytes.size()) break;
                }
                if (state_ == State::StartTag && quote_ == 0) {
                    // A run of name characters only starts or extends the name being read.
                    size_t run = i;
                    while (run < bytes.size() && isAsciiNameCharacter(static_cast<unsigned char>(bytes[run]))) ++run;
                    if (run > i) {
                        if (readingName_)
                            elementName_.append(
                                bytes.substr(i, std::min(run - i, kLongestTypeName - elementName_.size())));
                        if (tokenEnded_) token_.clear();
                        tokenEnded_ = false;
                        const size_t wanted = kXmlns.size() + 1 > token_.size() ? kXmlns.size() + 1 - token_.size() : 0;
                        token_.append(bytes.substr(i, std::min(wanted, run - i)));
                        recent_[2] = static_cast<unsigned char>(bytes[run - 1]);
                        i = run;
                        if (i == bytes.size()) break;
                    }
                }
            }
            const auto byte = static_cast<unsigned char>(bytes[i]);
            // The second byte of a double-byte character may look like "]" or a letter; it is
            // read as part of the character, as the parser reads it.
            const bool second = trailPending_;
            trailPending_ = !second && leadsPair(byte);
            unit(second ? 0x80 : byte);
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
        if (c == 0 && nulLine_ == 0) nulLine_ = line_;
        unit(c);
        if (refused()) return false;
    }
    pendingBytes_.erase(0, at);
    return true;
}

void MarkupScan::declaration(char c) {
    // The encoding must be found wherever it stands, but the blanks before it may be any number.
    if (isBlank(static_cast<unsigned char>(c)) && !declaration_.empty() &&
        isBlank(static_cast<unsigned char>(declaration_.back())))
        return;
    declaration_ += c;
    const std::string_view text = declaration_;
    const std::string_view start = text.substr(0, std::min<size_t>(text.size(), 5));
    if (std::string_view("<?xml").substr(0, start.size()) != start) {
        readingDeclaration_ = false;
        return;
    }
    // "<?xml-stylesheet" and the like are instructions, not the declaration.
    if (text.size() == 6 && !isBlank(static_cast<unsigned char>(text[5]))) {
        readingDeclaration_ = false;
        return;
    }
    const bool ended = text.size() >= 7 && text.substr(text.size() - 2) == "?>";
    if (!ended) {
        // Read no further and it might name an encoding that hides markup beyond this point.
        if (text.size() >= kLongestDeclaration) refuse(kDeclarationTooLong);
        return;
    }
    readingDeclaration_ = false;
    // encoding = "name" or 'name', blanks allowed around the sign.
    size_t at = text.find("encoding");
    if (at == std::string_view::npos) return;
    at += 8;
    while (at < text.size() && isBlank(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= text.size() || text[at] != '=') return;
    ++at;
    while (at < text.size() && isBlank(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= text.size() || !isQuote(static_cast<unsigned char>(text[at]))) return;
    const size_t end = text.find(text[at], at + 1);
    const std::string_view name = text.substr(at + 1, end == std::string_view::npos ? 0 : end - at - 1);
    if (isShiftJis(name)) {
        pairs_ = Pairs::ShiftJis;
        return;
    }
    if (leadsWithHighBytes(name)) {
        pairs_ = Pairs::HighLead;
        return;
    }
    if (keepsAsciiApart(name) || (encodingKnown_ && !encodingKnown_(name))) return;
    encodingRefusal_ = kOtherEncoding + std::string(name.substr(0, 40));
    refuse(encodingRefusal_.c_str());
}

bool MarkupScan::leadsPair(unsigned char byte) const {
    switch (pairs_) {
        case Pairs::None: return false;
        case Pairs::ShiftJis: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case Pairs::HighLead: return byte >= 0x81 && byte <= 0xFE;
    }
    return false;
}

std::string MarkupScan::description() const { return parseErrorDescription(reason_, refusedLine_, {}); }

void MarkupScan::refuse(const char* reason) {
    reason_ = reason;
    refusedLine_ = line_;
}

void MarkupScan::unit(uint32_t c) {
    if (readingDeclaration_) declaration(c < 0x80 ? static_cast<char>(c) : '\x80');
    if (refused()) return;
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
                readingName_ = !typeDefaults_.empty();
                elementName_.assign(1, nameUnit(c));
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
    if (readingName_) {
        if (c >= 0x80 || isAsciiNameCharacter(static_cast<unsigned char>(c))) {
            if (elementName_.size() < kLongestTypeName) elementName_ += nameUnit(c);
        } else {
            endElementName();
            if (refused()) return;
        }
    }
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

void MarkupScan::endElementName() {
    readingName_ = false;
    const auto found = typeDefaults_.find(std::string_view(elementName_));
    if (found == typeDefaults_.end()) return;
    attributes_ += found->second.attributes;
    if (attributes_ > kMostAttributes) return refuse(kTooManyAttributes);
    declarations_ += found->second.namespaces;
    if (inScope_ + declarations_ > kMostAttributes) refuse(kTooManyNamespaces);
}

void MarkupScan::subset(uint32_t c) {
    // Every "=" could make an attribute and every character reference any character, once an
    // entity is expanded; together with the attribute defaults they are bounded like the
    // attributes of one element.
    const bool sign = c == '=' || (c == '#' && recent_[2] == '&');
    if (sign && ++subsetSigns_ > kMostSubsetSigns) return refuse(kSubsetTooLarge);
    if (quote_ != 0) {
        if (c == quote_) {
            quote_ = 0;
            if (declaring_ == Declaring::ListElement || declaring_ == Declaring::ListAttribute ||
                declaring_ == Declaring::ListDefinition)
                attributeDefault();
        }
    } else if (isQuote(c)) {
        // An internal parameter entity's value is parsed as declarations wherever it is
        // referenced, which the scan cannot follow (character references may spell them).
        if (declaring_ == Declaring::ParameterDefinition ||
            (declaring_ == Declaring::ParameterName && !declarationWord_.empty()))
            return refuse(kParameterEntity);
        quote_ = c;
    } else if (c == ']') {
        declaring_ = Declaring::None;
        state_ = State::Declaration;
    } else if (c == '-' && recent_[0] == '<' && recent_[1] == '!' && recent_[2] == '-') {
        state_ = State::SubsetComment;
        c = 0;
    } else if (c == '?' && recent_[2] == '<') {
        state_ = State::SubsetInstruction;
        c = 0;
    } else {
        markupDeclaration(c);
    }
    if (refused()) return;
    recent_[0] = recent_[1];
    recent_[1] = recent_[2];
    recent_[2] = c;
}

// Follows the attribute-list and entity declarations of the internal subset, outside their quoted
// literals, far enough to learn each default's element type and whether it declares a namespace,
// and whether an entity is a parameter entity with a value of its own.
void MarkupScan::markupDeclaration(uint32_t c) {
    const bool blank = isBlank(c);
    if (c == '>') {
        declaring_ = Declaring::None;
        return;
    }
    switch (declaring_) {
        case Declaring::None:
            if (isLetter(c) && recent_[1] == '<' && recent_[2] == '!') {
                declaring_ = Declaring::Keyword;
                declarationWord_.assign(1, static_cast<char>(c));
            }
            return;
        case Declaring::Keyword:
            if (isLetter(c)) {
                if (declarationWord_.size() < 8) declarationWord_ += static_cast<char>(c);
                return;
            }
            declaring_ = declarationWord_ == "ATTLIST"  ? Declaring::ListElement
                         : declarationWord_ == "ENTITY" ? Declaring::Entity
                                                        : Declaring::None;
            elementType_.clear();
            declarationWord_.clear();
            return;
        case Declaring::ListElement:
            if (!blank) {
                if (elementType_.size() < kLongestTypeName) elementType_ += nameUnit(c);
            } else if (!elementType_.empty()) {
                declaring_ = Declaring::ListAttribute;
            }
            return;
        case Declaring::ListAttribute:
            if (!blank) {
                if (declarationWord_.size() <= kXmlns.size()) declarationWord_ += nameUnit(c);
            } else if (!declarationWord_.empty()) {
                const std::string_view name = declarationWord_;
                namespaceDefault_ = name.substr(0, kXmlns.size()) == kXmlns &&
                                    (name.size() == kXmlns.size() || name[kXmlns.size()] == ':');
                declaring_ = Declaring::ListDefinition;
                declarationWord_.clear();
            }
            return;
        case Declaring::ListDefinition:
            // The type's names are passed over; "#REQUIRED" and "#IMPLIED" end a definition
            // without a default, "#FIXED" is followed by one.
            if (c == '#') {
                declarationWord_.assign(1, '#');
            } else if (isLetter(c) && !declarationWord_.empty()) {
                if (declarationWord_.size() < 10) declarationWord_ += static_cast<char>(c);
            } else {
                if (declarationWord_ == "#REQUIRED" || declarationWord_ == "#IMPLIED")
                    declaring_ = Declaring::ListAttribute;
                declarationWord_.clear();
            }
            return;
        case Declaring::Entity:
            if (!blank) declaring_ = c == '%' ? Declaring::ParameterName : Declaring::None;
            return;
        case Declaring::ParameterName:
            if (!blank)
                declarationWord_.assign(1, '%');
            else if (!declarationWord_.empty())
                declaring_ = Declaring::ParameterDefinition;
            return;
        case Declaring::ParameterDefinition:
            // SYSTEM or PUBLIC: an external entity, which is never read.
            if (!blank) declaring_ = Declaring::None;
            return;
    }
}

void MarkupScan::attributeDefault() {
    if (++subsetSigns_ > kMostSubsetSigns) return refuse(kSubsetTooLarge);
    TypeDefaults& defaults = typeDefaults_[elementType_];
    ++defaults.attributes;
    if (namespaceDefault_) ++defaults.namespaces;
    namespaceDefault_ = false;
    declaring_ = Declaring::ListAttribute;
    declarationWord_.clear();
}

}  // namespace platform::xml
