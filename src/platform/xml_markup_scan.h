// Both sides of the XML document service: a scan of a document's raw bytes, before any parser sees
// them, that refuses markup whose cost grows with the square of its size in the parsers: an element
// with very many attributes (each one is checked against every other), very many namespace
// declarations in scope (each prefixed name is looked up among all of them), and an internal subset
// whose entities or attribute defaults could bring either in at every reference or element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xml {

// The most attributes (namespace declarations and declared defaults included) on one element and
// the most namespace declarations in scope at once; the most attribute signs, attribute defaults
// and character references in the internal subset, lower because an entity's elements are parsed
// again at each reference and an element type's defaults are added again to each of its elements.
inline constexpr uint32_t kMostAttributes = 1000;
inline constexpr uint32_t kMostSubsetSigns = 250;

// Takes the bytes in order, in as many pieces as they come. Reads the characters that delimit
// markup in UTF-8, UTF-16 and UCS-4 (by byte-order mark or by the first "<") and in the encodings
// of single bytes that keep ASCII apart; refuses EBCDIC, a declaration of any other encoding, an
// XML declaration too long to be read to its end, and an internal parameter entity (whose
// declarations would reach the parser unseen). It does not check well-formedness, which is the
// parser's job.
class MarkupScan {
public:
    // Whether the parser knows an encoding by this name: a name it does not know is left to the
    // parser to refuse with its own reason. Without it, every name counts as known.
    using EncodingKnown = bool (*)(std::string_view name);
    explicit MarkupScan(EncodingKnown encodingKnown = nullptr) : encodingKnown_(encodingKnown) {}

    // False once the bytes seen so far hold markup beyond the bounds; refused() then says why.
    bool feed(std::string_view bytes);
    bool refused() const { return !reason_.empty(); }
    // The description of the refusal: the reason and the line it was found in.
    std::string description() const;
    // The line of the first NUL character among the bytes seen so far; 0 when there is none. No
    // document may hold one; a parser that takes one for the end of its input is told here.
    long nulLine() const { return nulLine_; }

private:
    enum class State : uint8_t {
        Text,
        Open,
        StartTag,
        EndTag,
        Bang,
        Comment,
        CData,
        Instruction,
        Declaration,
        Subset,
        SubsetComment,
        SubsetInstruction,
    };

    // Where the scan stands in a markup declaration of the internal subset.
    enum class Declaring : uint8_t {
        None,
        Keyword,             // after "<!"
        ListElement,         // the element type of an attribute-list declaration
        ListAttribute,       // an attribute's name
        ListDefinition,      // its type and default
        Entity,              // after "<!ENTITY"
        ParameterName,       // after "<!ENTITY %"
        ParameterDefinition  // after the parameter entity's name
    };
    // The defaults the internal subset declares for one element type.
    struct TypeDefaults {
        uint32_t attributes = 0;
        uint32_t namespaces = 0;
    };

    void unit(uint32_t c);
    void startTag(uint32_t c);
    void endElementName();
    void subset(uint32_t c);
    void markupDeclaration(uint32_t c);
    void attributeDefault();
    // Which bytes begin a character of two in the encoding the document declares.
    enum class Pairs : uint8_t { None, ShiftJis, HighLead };

    void declaration(char c);
    bool leadsPair(unsigned char byte) const;
    void refuse(const char* reason);

    EncodingKnown encodingKnown_;
    std::string pendingBytes_;
    size_t unitSize_ = 0;  // 0 until the first bytes have told it
    bool bigEndian_ = false;
    bool readingDeclaration_ = false;
    Pairs pairs_ = Pairs::None;
    bool trailPending_ = false;
    std::string declaration_;  // the start of a document of single bytes, while it may be one
    std::string encodingRefusal_;

    State state_ = State::Text;
    uint32_t quote_ = 0;
    // The last characters seen in the current state, enough to find "-->", "]]>", "?>" and "<!--".
    uint32_t recent_[3] = {0, 0, 0};
    uint32_t bangLength_ = 0;
    std::string token_;  // the start of the attribute name being read
    bool tokenEnded_ = false;
    uint32_t attributes_ = 0;
    uint32_t declarations_ = 0;
    std::vector<uint32_t> openDeclarations_;
    uint32_t inScope_ = 0;
    uint32_t subsetSigns_ = 0;
    Declaring declaring_ = Declaring::None;
    std::string declarationWord_;  // the keyword, type, attribute or entity name being read
    std::string elementType_;      // of the attribute-list declaration being read
    bool namespaceDefault_ = false;
    std::map<std::string, TypeDefaults, std::less<>> typeDefaults_;
    // The name of the element whose start tag is read, while a type with defaults may match it.
    std::string elementName_;
    bool readingName_ = false;
    long line_ = 1;
    long nulLine_ = 0;
    std::string reason_;
    long refusedLine_ = 0;
};

}  // namespace platform::xml
