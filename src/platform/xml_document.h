// The XML document service: a whole document parsed into a tree of our own nodes, every name and
// text already in the ANSI code page. Windows: the MSXML 3.0 DOM through COM. POSIX: libxml2,
// hardened (no network, no external entities or DTDs, bounded entity expansion and depth).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

namespace xml {
struct Tree;
}

enum class XmlNodeType : uint8_t { Element, Text, CData, Comment, ProcessingInstruction };

// One node of a loaded document: a small handle, valid while its document lives and is not loaded
// again. A default handle is the null node; navigating past the last node gives the null node.
class XmlNode {
public:
    XmlNode() = default;

    explicit operator bool() const { return tree_ != nullptr; }
    XmlNodeType type() const;
    // The DOM node name: an element's qualified name, "#text", "#cdata-section", "#comment", or a
    // processing instruction's target.
    std::string_view name() const;
    // The character data of a text, CDATA, comment or processing instruction node; empty for an
    // element.
    std::string_view value() const;
    XmlNode firstChild() const;
    XmlNode nextSibling() const;
    bool hasChildren() const { return static_cast<bool>(firstChild()); }
    // The value of the attribute of that exact name; nothing when the element has none.
    std::optional<std::string_view> attribute(std::string_view attributeName) const;

private:
    friend struct xml::Tree;
    XmlNode(const xml::Tree* tree, uint32_t index) : tree_(tree), index_(index) {}

    const xml::Tree* tree_ = nullptr;
    uint32_t index_ = 0;
};

// A parsed document, as the parser leaves it once these rules have been applied:
// - the whole input is parsed before anything is returned: a document broken anywhere, even in
//   its last line, gives no tree at all;
// - no validation, nothing fetched: external entities expand to nothing, external DTDs are not
//   read; entities declared in the internal subset are expanded, within the parser's limits on
//   amplification and within a memory budget proportional to the input;
// - entity references leave no node of their own: their content stands in their place;
// - text nodes holding nothing but XML whitespace are removed, wherever they stand;
// - names and texts are converted to the ANSI code page (POSIX: windows-1252); a character the
//   code page cannot hold becomes "?", one "?" per character.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Reads and parses the file (a path in the system's syntax). On failure the document is empty
    // and errorDescription() says why: for a document that is not well-formed, the parser's reason,
    // the line number and the beginning of the offending line. Windows needs the component object
    // services initialised on this thread (the application start-up does it).
    Status load(const std::string& fileName);
    // The same for a document held in memory, as it would be stored in a file.
    Status parse(std::string_view bytes);

    const std::string& errorDescription() const { return errorDescription_; }

    // The root element; the null node while nothing is loaded.
    XmlNode documentElement() const;
    // Whether the document has a document type declaration, and its name (empty without one).
    bool hasDocumentType() const;
    std::string_view documentTypeName() const;

private:
    Status fail(uint32_t error, std::string description);

    std::unique_ptr<xml::Tree> tree_;
    std::string errorDescription_;
};

}  // namespace platform
