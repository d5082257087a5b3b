// Both sides of the XML document service: the tree, its builder and the node handles. Only the
// parse itself (xml_document.cpp in posix/ and win32/) differs.
#include "platform/xml_document.h"

#include <algorithm>
#include <cstring>

#include "platform/xml_tree.h"

namespace platform {
namespace xml {
namespace {

// Texts longer than a quarter of this, 64 KiB, get a block of their own in TextArena::store;
// shorter ones share blocks of this size.
constexpr size_t kArenaBlock = 256 * 1024;
// The densest document without entities (empty elements, comments between texts) needs about
// fifteen times its size as a tree; only entity expansion goes beyond.
constexpr size_t kBudgetPerInputByte = 16;
// With this floor, the budget is the floor plus sixteen bytes per input byte. For example, a 1 MiB
// input gets 16 MiB + 16 MiB = 32 MiB of records and texts.
constexpr size_t kBudgetFloor = 16 * 1024 * 1024;
// libxml2's own limit on one text, without its "huge" option.
constexpr size_t kLongestText = 10000000;

// limitDescription picks this text when text() set textTooLong_, and the other text for every
// other refusal.
constexpr char kTextTooLong[] = "A text in the document is longer than 10000000 characters.";
constexpr char kExpandsTooFar[] = "The document's entities expand beyond what this program accepts.";

constexpr std::string_view kTextName = "#text";
constexpr std::string_view kCDataName = "#cdata-section";
constexpr std::string_view kCommentName = "#comment";

// Narrower than trimmed(), which strips every byte up to a space. A text of only a form feed is
// therefore not blank and is kept.
bool isXmlWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::string parseErrorDescription(std::string_view reason, long line, std::string_view source) {
    std::string description;
    // Some reasons run over two lines; the message box breaks lines at CR LF.
    for (const char c : trimmed(reason)) {
        if (c == '\n' && (description.empty() || description.back() != '\r')) description += '\r';
        description += c;
    }
    if (line <= 0) return description;
    description += "\r\nLine " + std::to_string(line) + ":";
    // At most kSourceLineLength bytes after trimming, and no space after the colon when nothing is
    // left.
    const std::string_view shown = trimmed(source).substr(0, kSourceLineLength);
    if (!shown.empty()) description += ' ';
    // A control character (a NUL above all) would cut the message box's text short.
    for (const char c : shown) description += static_cast<unsigned char>(c) < ' ' ? '?' : c;
    return description;
}

// An empty text returns an empty view without allocating. Every other text gets bytes that stay
// put for the arena's life, because blocks are only ever added.
std::string_view TextArena::store(std::string_view text) {
    if (text.empty()) return {};
    char* target;
    if (text.size() > kArenaBlock / 4) {
        // A long text gets a block of its own, so that the current block's rest is not wasted.
        blocks_.push_back(std::make_unique<char[]>(text.size()));
        target = blocks_.back().get();
    } else {
        // The current block's rest is abandoned. Views into earlier blocks stay valid.
        if (left_ < text.size()) {
            blocks_.push_back(std::make_unique<char[]>(kArenaBlock));
            free_ = blocks_.back().get();
            left_ = kArenaBlock;
        }
        target = free_;
        free_ += text.size();
        left_ -= text.size();
    }
    std::memcpy(target, text.data(), text.size());
    bytes_ += text.size();
    return {target, text.size()};
}

TreeBuilder::TreeBuilder(size_t inputSize)
    : tree_(std::make_unique<Tree>()),
      budget_(kBudgetFloor + std::min(inputSize, SIZE_MAX / (2 * kBudgetPerInputByte)) * kBudgetPerInputByte) {}

// Once over budget, nothing more is added, so repeated calls cannot wrap used_ around. A charge
// that crosses the budget is still added and returns false.
bool TreeBuilder::charge(size_t bytes) {
    if (overBudget()) return false;
    used_ += bytes;
    return !overBudget();
}

std::string TreeBuilder::limitDescription() const { return textTooLong_ ? kTextTooLong : kExpandsTooFar; }

bool TreeBuilder::documentType(std::string_view name) {
    tree_->hasDocumentType = true;
    tree_->documentTypeName = tree_->text.store(name);
    return charge(name.size());
}

bool TreeBuilder::append(XmlNodeType type, std::string_view name, std::string_view value) {
    // Outside the root element only the root itself is kept.
    if (open_.empty() && (type != XmlNodeType::Element || tree_->root != kNoNode)) return true;
    if (!charge(sizeof(NodeRecord) + name.size() + value.size())) return false;
    Tree& tree = *tree_;
    const auto index = static_cast<uint32_t>(tree.nodes.size());
    NodeRecord record;
    record.type = type;
    // Text, CDATA and comment names are the static constants above, so only element and
    // instruction names need arena copies.
    record.name =
        type == XmlNodeType::Element || type == XmlNodeType::ProcessingInstruction ? tree.text.store(name) : name;
    record.value = tree.text.store(value);
    tree.nodes.push_back(record);
    if (open_.empty()) {
        tree.root = index;
    } else {
        // The open element's lastChild lets each new child link in constant time: the first goes
        // into the parent's firstChild, later ones into the previous sibling's nextSibling.
        OpenElement& parent = open_.back();
        if (parent.lastChild == kNoNode)
            tree.nodes[parent.index].firstChild = index;
        else
            tree.nodes[parent.lastChild].nextSibling = index;
        parent.lastChild = index;
    }
    // Only elements become open; the other types are leaves.
    if (type == XmlNodeType::Element) open_.push_back({index, kNoNode});
    return true;
}

bool TreeBuilder::flushText() {
    if (pendingText_.empty()) return true;
    // The blank text's bytes were already charged in text(); dropping it does not refund them.
    const bool blank = std::all_of(pendingText_.begin(), pendingText_.end(), isXmlWhitespace);
    const bool kept = blank || append(XmlNodeType::Text, kTextName, pendingText_);
    // The pending text is cleared even when append refused it.
    pendingText_.clear();
    return kept;
}

// Flushing first makes the preceding text a sibling that comes before the new element.
bool TreeBuilder::startElement(std::string_view name) { return flushText() && append(XmlNodeType::Element, name, {}); }

bool TreeBuilder::attribute(std::string_view name, std::string_view value) {
    if (open_.empty()) return true;
    if (!charge(sizeof(AttributeRecord) + name.size() + value.size())) return false;
    Tree& tree = *tree_;
    NodeRecord& element = tree.nodes[open_.back().index];
    // An element's attributes form one contiguous range from firstAttribute. The range holds only
    // while they arrive straight after startElement, as the header requires.
    if (element.attributeCount == 0) element.firstAttribute = static_cast<uint32_t>(tree.attributes.size());
    tree.attributes.push_back({tree.text.store(name), tree.text.store(value)});
    ++element.attributeCount;
    return true;
}

bool TreeBuilder::endElement() {
    if (!flushText()) return false;
    // An unmatched end with nothing open is ignored.
    if (!open_.empty()) open_.pop_back();
    return true;
}

bool TreeBuilder::text(std::string_view piece) {
    // Text outside the root element can only be whitespace; it is never kept.
    if (open_.empty()) return true;
    if (!charge(piece.size())) return false;
    // The limit applies to the joined text, not to one piece. Pieces of 6,000,000 and 5,000,000
    // characters fail on the second.
    if (pendingText_.size() + piece.size() > kLongestText) {
        textTooLong_ = true;
        // Forcing used_ past the budget makes every later call refuse through overBudget.
        used_ = budget_ + 1;
        return false;
    }
    pendingText_.append(piece);
    return true;
}

bool TreeBuilder::cdata(std::string_view data) { return flushText() && append(XmlNodeType::CData, kCDataName, data); }

bool TreeBuilder::comment(std::string_view data) {
    return flushText() && append(XmlNodeType::Comment, kCommentName, data);
}

bool TreeBuilder::processingInstruction(std::string_view target, std::string_view data) {
    return flushText() && append(XmlNodeType::ProcessingInstruction, target, data);
}

// A refused final text is ignored here. After finish the builder holds no tree, so it must not be
// fed again.
std::unique_ptr<Tree> TreeBuilder::finish() {
    flushText();
    open_.clear();
    return std::move(tree_);
}

}  // namespace xml

XmlNodeType XmlNode::type() const { return tree_->nodes[index_].type; }

std::string_view XmlNode::name() const { return tree_->nodes[index_].name; }

std::string_view XmlNode::value() const { return tree_->nodes[index_].value; }

// A kNoNode link becomes the empty XmlNode through Tree::node.
XmlNode XmlNode::firstChild() const { return tree_->node(tree_->nodes[index_].firstChild); }

XmlNode XmlNode::nextSibling() const { return tree_->node(tree_->nodes[index_].nextSibling); }

// A linear scan of the element's attribute range; with duplicate names, the first wins.
// Non-elements have a count of zero and yield nullopt.
std::optional<std::string_view> XmlNode::attribute(std::string_view attributeName) const {
    const xml::NodeRecord& record = tree_->nodes[index_];
    for (uint32_t i = 0; i < record.attributeCount; ++i) {
        const xml::AttributeRecord& candidate = tree_->attributes[record.firstAttribute + i];
        if (candidate.name == attributeName) return candidate.value;
    }
    return std::nullopt;
}

XmlDocument::XmlDocument() = default;
XmlDocument::~XmlDocument() = default;

// Without a tree, before a parse or after fail, there is no element, no document type and an empty
// name.
XmlNode XmlDocument::documentElement() const { return tree_ ? tree_->node(tree_->root) : XmlNode(); }

bool XmlDocument::hasDocumentType() const { return tree_ && tree_->hasDocumentType; }

std::string_view XmlDocument::documentTypeName() const { return tree_ ? tree_->documentTypeName : std::string_view(); }

// Dropping the tree makes a failed parse look empty to every accessor; only the description and
// the error code remain.
Status XmlDocument::fail(uint32_t error, std::string description) {
    tree_.reset();
    errorDescription_ = std::move(description);
    return Status::failure(error);
}

}  // namespace platform
