// Windows side of the XML document service: the MSXML 3.0 DOM through COM. The file is read here
// and handed to MSXML as a stream, so that a file name is never taken for a URL; the DOM is then
// copied into our own tree, without recursion, and released.
#include <windows.h>
#include <msxml2.h>
#include <objbase.h>
#include <oleauto.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/error_codes.h"
#include "platform/files.h"
#include "platform/win32/msxml_options.h"
#include "platform/xml_document.h"
#include "platform/xml_markup_scan.h"
#include "platform/xml_tree.h"

namespace platform {
namespace {

constexpr wchar_t kProgId[] = L"Msxml2.DOMDocument.3.0";
constexpr char kUnknownFailure[] = "The document could not be parsed.";
constexpr char kNotAFile[] = "The name does not refer to a file.";
constexpr char kFileTooLarge[] = "The file is too large.";
constexpr char kNulCharacter[] = "Char 0x0 out of allowed range";
constexpr std::string_view kXmlnsPrefix = "xmlns:";
// MSXML takes its input as one block in memory; a configuration file is far smaller.
constexpr ULONGLONG kLargestFile = 1ull << 30;

template <class T>
class ComPointer {
public:
    ComPointer() = default;
    ~ComPointer() { reset(); }
    ComPointer(ComPointer&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPointer& operator=(ComPointer&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;

    T* operator->() const { return p_; }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For an out-parameter: whatever was held is released first.
    T** put() {
        reset();
        return &p_;
    }
    void reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }

private:
    T* p_ = nullptr;
};

class Bstr {
public:
    Bstr() = default;
    ~Bstr() { SysFreeString(b_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR* put() {
        SysFreeString(b_);
        b_ = nullptr;
        return &b_;
    }
    std::wstring_view view() const { return b_ ? std::wstring_view(b_, SysStringLen(b_)) : std::wstring_view(); }

private:
    BSTR b_ = nullptr;
};

class Variant {
public:
    Variant() { VariantInit(&v_); }
    ~Variant() { VariantClear(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    VARIANT* get() { return &v_; }
    const VARIANT& operator*() const { return v_; }
    std::wstring_view text() const {
        return v_.vt == VT_BSTR && v_.bstrVal ? std::wstring_view(v_.bstrVal, SysStringLen(v_.bstrVal))
                                              : std::wstring_view();
    }

private:
    VARIANT v_;
};

struct HandleOwner {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~HandleOwner() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

struct GlobalOwner {
    HGLOBAL memory = nullptr;
    ~GlobalOwner() {
        if (memory) GlobalFree(memory);
    }
};

// The ANSI code page without best-fit mapping: a character the code page lacks becomes "?", and
// never a look-alike (a fullwidth backslash must not turn into a path separator). A character
// outside the BMP is one "?", not one per UTF-16 unit.
const std::string& ansiOf(std::wstring_view text, std::wstring& units, std::string& out) {
    units.assign(text);
    size_t kept = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const bool pair = IS_HIGH_SURROGATE(units[i]) && i + 1 < units.size() && IS_LOW_SURROGATE(units[i + 1]);
        units[kept++] = pair ? L'?' : units[i];
        if (pair) ++i;
    }
    units.resize(kept);
    out.clear();
    if (units.empty()) return out;
    const int length = static_cast<int>(units.size());
    const int needed =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units.data(), length, nullptr, 0, "?", nullptr);
    if (needed <= 0) return out;
    out.resize(static_cast<size_t>(needed));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units.data(), length, out.data(), needed, "?", nullptr);
    return out;
}

std::string ansiOf(std::wstring_view text) {
    std::wstring units;
    std::string out;
    ansiOf(text, units, out);
    return out;
}

// Copies a loaded DOM into the builder. Entity references leave no node: their children stand in
// their place. The walk keeps its own stack, so a deep document cannot exhaust the thread's.
// A prefix without a namespace declaration is refused here too: Windows' parser refuses it, wine's
// builtin msxml3 lets it pass as a declaration of an empty namespace.
class DomCopier {
public:
    explicit DomCopier(xml::TreeBuilder& builder) : builder_(builder) {}

    const std::string& failure() const { return failure_; }

    bool copy(IXMLDOMNode* root) {
        if (!visit(root)) return false;
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            if (!top.next) {
                const bool element = top.element;
                stack_.pop_back();
                if (element && !builder_.endElement()) return overBudget();
                continue;
            }
            ComPointer<IXMLDOMNode> current = std::move(top.next);
            current->get_nextSibling(top.next.put());
            if (!visit(current.get())) return false;
        }
        return true;
    }

private:
    struct Frame {
        ComPointer<IXMLDOMNode> next;
        bool element;
    };

    // Names and values convert into buffers of their own, so that one of each can be used at once.
    std::string_view nameOf(IXMLDOMNode* node) {
        Bstr name;
        node->get_nodeName(name.put());
        return ansiOf(name.view(), units_, name_);
    }

    std::string_view valueOf(IXMLDOMNode* node) {
        Variant value;
        node->get_nodeValue(value.get());
        return ansiOf(value.text(), units_, value_);
    }

    bool visit(IXMLDOMNode* node) {
        DOMNodeType type = NODE_INVALID;
        node->get_nodeType(&type);
        bool accepted = true;
        switch (type) {
            case NODE_ELEMENT: return startElement(node);
            case NODE_TEXT: accepted = builder_.text(valueOf(node)); break;
            case NODE_CDATA_SECTION: accepted = builder_.cdata(valueOf(node)); break;
            case NODE_COMMENT: accepted = builder_.comment(valueOf(node)); break;
            case NODE_PROCESSING_INSTRUCTION:
                accepted = builder_.processingInstruction(nameOf(node), valueOf(node));
                break;
            case NODE_ENTITY_REFERENCE: return descend(node, false);
            default: break;
        }
        return accepted || overBudget();
    }

    // False, with the failure set, for a prefix that names no namespace.
    bool prefixDeclared(IXMLDOMNode* node, std::string_view name) {
        const size_t colon = name.find(':');
        if (colon == std::string_view::npos) return true;
        const std::string_view prefix = name.substr(0, colon);
        if (prefix == "xmlns" || prefix == "xml") return true;
        Bstr uri;
        if (SUCCEEDED(node->get_namespaceURI(uri.put())) && !uri.view().empty()) return true;
        return undeclared(prefix);
    }

    bool undeclared(std::string_view prefix) {
        failure_ = "Reference to undeclared namespace prefix: '" + std::string(prefix) + "'.";
        return false;
    }

    bool overBudget() {
        failure_ = builder_.limitDescription();
        return false;
    }

    bool startElement(IXMLDOMNode* node) {
        const std::string_view name = nameOf(node);
        if (!prefixDeclared(node, name)) return false;
        if (!builder_.startElement(name)) return overBudget();
        ComPointer<IXMLDOMNamedNodeMap> attributes;
        long count = 0;
        if (SUCCEEDED(node->get_attributes(attributes.put())) && attributes) attributes->get_length(&count);
        for (long i = 0; i < count; ++i) {
            ComPointer<IXMLDOMNode> attribute;
            if (FAILED(attributes->get_item(i, attribute.put())) || !attribute) continue;
            const std::string_view attributeName = nameOf(attribute.get());
            const std::string_view value = valueOf(attribute.get());
            if (!prefixDeclared(attribute.get(), attributeName)) return false;
            if (attributeName.substr(0, kXmlnsPrefix.size()) == kXmlnsPrefix && value.empty())
                return undeclared(attributeName.substr(kXmlnsPrefix.size()));
            if (!builder_.attribute(attributeName, value)) return overBudget();
        }
        return descend(node, true);
    }

    bool descend(IXMLDOMNode* node, bool element) {
        Frame frame{{}, element};
        node->get_firstChild(frame.next.put());
        stack_.push_back(std::move(frame));
        return true;
    }

    xml::TreeBuilder& builder_;
    std::string failure_;
    std::vector<Frame> stack_;
    std::wstring units_;
    std::string name_;
    std::string value_;
};

std::string parseErrorOf(IXMLDOMDocument* document) {
    ComPointer<IXMLDOMParseError> error;
    if (FAILED(document->get_parseError(error.put())) || !error) return kUnknownFailure;
    Bstr reason;
    Bstr source;
    long line = 0;
    long code = 0;
    error->get_reason(reason.put());
    error->get_srcText(source.put());
    error->get_line(&line);
    error->get_errorCode(&code);
    std::string reasonText = ansiOf(reason.view());
    if (reasonText.find_first_not_of(" \t\r\n") == std::string::npos) {
        char number[16];
        wsprintfA(number, "0x%08lX", static_cast<unsigned long>(code));
        reasonText = std::string(kUnknownFailure) + " (" + number + ")";
    }
    return xml::parseErrorDescription(reasonText, line, ansiOf(source.view().substr(0, xml::kSourceLineBytes)));
}

}  // namespace

Status XmlDocument::parse(std::string_view bytes) {
    tree_.reset();
    errorDescription_.clear();
    if (bytes.size() > kLargestFile) return fail(kErrorNotEnoughMemory, kFileTooLarge);
    xml::MarkupScan scan;
    if (!scan.feed(bytes)) return fail(kErrorInvalidData, scan.description());
    // MSXML (wine's, at least) takes a NUL character for the end of the input and loads what came
    // before it; a document holding one is not well-formed, and is refused as our other side does.
    if (scan.nulLine() != 0)
        return fail(kErrorInvalidData, xml::parseErrorDescription(kNulCharacter, scan.nulLine(), {}));

    GlobalOwner memory;
    memory.memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size() ? bytes.size() : 1);
    if (!memory.memory) return fail(kErrorNotEnoughMemory, errorMessage(ERROR_NOT_ENOUGH_MEMORY));
    if (void* target = GlobalLock(memory.memory)) {
        CopyMemory(target, bytes.data(), bytes.size());
        GlobalUnlock(memory.memory);
    }
    ComPointer<IStream> stream;
    const HRESULT created = CreateStreamOnHGlobal(memory.memory, TRUE, stream.put());
    if (FAILED(created)) return fail(kErrorNotEnoughMemory, errorMessage(static_cast<DWORD>(created)));
    memory.memory = nullptr;  // the stream owns it now
    // A stream on a block of memory reports the block's rounded-up size; it must end with the data.
    ULARGE_INTEGER size;
    size.QuadPart = bytes.size();
    stream->SetSize(size);

    CLSID classId;
    ComPointer<IXMLDOMDocument> document;
    HRESULT result = CLSIDFromProgID(kProgId, &classId);
    if (SUCCEEDED(result))
        result = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                  reinterpret_cast<void**>(document.put()));
    if (FAILED(result))
        return fail(kErrorNotSupported, "MSXML 3.0 is not available: " + errorMessage(static_cast<DWORD>(result)));
    std::string failure;
    if (!win32::setLoadOptions(*document.get(), failure)) return fail(kErrorNotSupported, std::move(failure));

    VARIANT source;
    VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = stream.get();  // borrowed: the stream outlives the call
    VARIANT_BOOL loaded = VARIANT_FALSE;
    result = document->load(source, &loaded);
    if (FAILED(result) || loaded != VARIANT_TRUE) return fail(kErrorInvalidData, parseErrorOf(document.get()));

    xml::TreeBuilder builder(bytes.size());
    ComPointer<IXMLDOMDocumentType> documentType;
    if (document->get_doctype(documentType.put()) == S_OK && documentType) {
        Bstr name;
        documentType->get_name(name.put());
        builder.documentType(ansiOf(name.view()));
    }
    ComPointer<IXMLDOMElement> root;
    if (document->get_documentElement(root.put()) != S_OK || !root) return fail(kErrorInvalidData, kUnknownFailure);
    ComPointer<IXMLDOMNode> rootNode;
    root->QueryInterface(IID_IXMLDOMNode, reinterpret_cast<void**>(rootNode.put()));
    if (!rootNode) return fail(kErrorInvalidData, kUnknownFailure);
    DomCopier copier(builder);
    if (!copier.copy(rootNode.get())) return fail(kErrorInvalidData, copier.failure());
    tree_ = builder.finish();
    return Status::success();
}

Status XmlDocument::load(const std::string& fileName) {
    tree_.reset();
    errorDescription_.clear();
    HandleOwner file;
    file.handle = CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return fail(error, errorMessage(error));
    }
    // A device or a pipe could hold the program forever.
    if (GetFileType(file.handle) != FILE_TYPE_DISK) return fail(kErrorAccessDenied, kNotAFile);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.handle, &size)) {
        const DWORD error = GetLastError();
        return fail(error, errorMessage(error));
    }
    if (static_cast<ULONGLONG>(size.QuadPart) > kLargestFile) return fail(kErrorNotEnoughMemory, kFileTooLarge);

    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file.handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr)) {
            const DWORD error = GetLastError();
            return fail(error, errorMessage(error));
        }
        if (got == 0) break;  // the file shrank while it was read
        done += got;
    }
    bytes.resize(done);
    return parse(bytes);
}

}  // namespace platform
