// Both sides of the XML document service: the compact tree a parse produces and the builder that
// each side's parser feeds, in document order, with names and texts already in the ANSI code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml_document.h"

namespace platform::xml {

inline constexpr uint32_t kNoNode = UINT32_MAX;

// How much of the offending line a parse error shows, in characters, and the most bytes a side
// hands in for it.
inline constexpr size_t kSourceLineLength = 80;
inline constexpr size_t kSourceLineBytes = 4 * kSourceLineLength;

// The description of a parse error, the same on both sides: the parser's reason, then, when the
// parser knows it, "Line n: " and the beginning of the offending line (ANSI texts).
std::string parseErrorDescription(std::string_view reason, long line, std::string_view source);

// Records are appended in chunks that never move, so a document of a million values grows
// without copying what it already holds.
template <class T, size_t ChunkSize = 4096>
class ChunkedArray {
public:
    size_t size() const { return size_; }
    T& operator[](size_t i) { return chunks_[i / ChunkSize][i % ChunkSize]; }
    const T& operator[](size_t i) const { return chunks_[i / ChunkSize][i % ChunkSize]; }
    void push_back(const T& value) {
        if (size_ % ChunkSize == 0) chunks_.push_back(std::make_unique<T[]>(ChunkSize));
        (*this)[size_++] = value;
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
};

// Owns the bytes of every name and text of a tree; a stored text never moves.
class TextArena {
public:
    std::string_view store(std::string_view text);
    size_t bytes() const { return bytes_; }

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    size_t left_ = 0;
    size_t bytes_ = 0;
};

struct NodeRecord {
    std::string_view name;
    std::string_view value;
    uint32_t firstChild = kNoNode;
    uint32_t nextSibling = kNoNode;
    uint32_t firstAttribute = 0;
    uint32_t attributeCount = 0;
    XmlNodeType type = XmlNodeType::Element;
};

struct AttributeRecord {
    std::string_view name;
    std::string_view value;
};

struct Tree {
    ChunkedArray<NodeRecord> nodes;
    ChunkedArray<AttributeRecord> attributes;
    TextArena text;
    uint32_t root = kNoNode;
    bool hasDocumentType = false;
    std::string_view documentTypeName;

    XmlNode node(uint32_t index) const { return index == kNoNode ? XmlNode() : XmlNode(this, index); }
};

// Receives a document's content in order and applies the service's rules: adjacent text pieces
// join into one text node, whitespace-only text nodes are dropped, entity references are not
// represented. Nodes outside the root element (the prolog's comments and instructions) are not
// kept. Every call returns false once the tree would outgrow its budget, a multiple of the input's
// size, or a text would grow beyond the parser's own limit: the defence against entity expansion
// that stays below the parser's own limits.
class TreeBuilder {
public:
    explicit TreeBuilder(size_t inputSize);

    bool documentType(std::string_view name);
    bool startElement(std::string_view name);
    // Attributes of the element just started, before any of its content.
    bool attribute(std::string_view name, std::string_view value);
    bool endElement();
    bool text(std::string_view piece);
    bool cdata(std::string_view data);
    bool comment(std::string_view data);
    bool processingInstruction(std::string_view target, std::string_view data);

    bool overBudget() const { return used_ > budget_; }
    // Why the builder refused, once it has.
    std::string limitDescription() const;
    // The tree, once the parser has read the whole input without error.
    std::unique_ptr<Tree> finish();

private:
    struct OpenElement {
        uint32_t index;
        uint32_t lastChild;
    };

    bool flushText();
    bool append(XmlNodeType type, std::string_view name, std::string_view value);
    bool charge(size_t bytes);

    std::unique_ptr<Tree> tree_;
    std::vector<OpenElement> open_;
    std::string pendingText_;
    size_t used_ = 0;
    size_t budget_;
    bool textTooLong_ = false;
};

}  // namespace platform::xml
