// POSIX side of the XML document service: libxml2's streaming parser with SAX callbacks that feed our
// own tree, so that no libxml2 tree is ever built. Hardened: nothing is loaded from outside the
// document (external entities become empty, external DTDs are not read, the network is off),
// libxml2's own limits on depth and entity amplification stay on, and the tree has a budget.
#include "platform/xml_document.h"

#include <fcntl.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "encoding/windows_1252.h"
#include "platform/error_codes.h"
#include "platform/posix/file_io.h"
#include "platform/posix/windows_errors.h"
#include "platform/posix/z_view.h"
#include "platform/xml_markup_scan.h"
#include "platform/xml_tree.h"

namespace platform {
namespace {

// No XML_PARSE_HUGE: libxml2 keeps its limits on depth (256), name and text length and entity
// amplification. XML_PARSE_NOENT expands internal entities in place.
constexpr int kParseOptions = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOWARNING;

constexpr char kUnknownFailure[] = "The document could not be parsed.";
constexpr char kNotAFile[] = "The name does not refer to a file.";
constexpr char kNulCharacter[] = "Char 0x0 out of allowed range";

xmlParserInputPtr refuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void ignoreGenericError(void*, const char*, ...) {}

void prepareLibxml() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // Whatever path a document finds to an external resource ends here.
        xmlSetExternalEntityLoader(refuseExternalEntity);
    });
}

std::string_view bytesOf(const xmlChar* text, size_t length) { return {reinterpret_cast<const char*>(text), length}; }

std::string_view bytesOf(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// One parse: the builder it feeds and the first error it met.
class Session {
public:
    explicit Session(size_t inputSize) : builder_(inputSize) {}

    static Session& of(void* context) {
        return *static_cast<Session*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }

    xml::TreeBuilder& builder() { return builder_; }

    // The text in the ANSI code page, in a buffer reused from call to call.
    std::string_view ansi(std::string_view utf8) {
        scratch_.clear();
        encoding::appendUtf8AsWindows1252(scratch_, utf8);
        return scratch_;
    }
    std::string_view ansiName(const xmlChar* prefix, const xmlChar* localName) {
        scratch_.clear();
        if (prefix) {
            encoding::appendUtf8AsWindows1252(scratch_, bytesOf(prefix));
            scratch_ += ':';
        }
        encoding::appendUtf8AsWindows1252(scratch_, bytesOf(localName));
        return scratch_;
    }
    // Attribute values are converted into a second buffer while the name sits in the first.
    std::string_view ansiValue(std::string_view utf8) {
        value_.clear();
        encoding::appendUtf8AsWindows1252(value_, utf8);
        return value_;
    }

    void setMainContext(xmlParserCtxtPtr context) { main_ = context; }

    // Stops the whole parse, not only the context of the entity being expanded.
    void check(xmlParserCtxtPtr context, bool accepted) {
        if (accepted) return;
        stopped_ = true;
        xmlStopParser(context);
        if (main_ && main_ != context) xmlStopParser(main_);
    }

    void recordError(const xmlError& error) {
        if (error.level < XML_ERR_ERROR) return;
        if (reason_.empty()) reason_ = error.message ? error.message : kUnknownFailure;
        // Only the parser's own errors carry a parser context.
        const bool fromParser = error.domain == XML_FROM_PARSER || error.domain == XML_FROM_NAMESPACE;
        if (line_ <= 0 && error.line > 0 && fromParser) {
            line_ = error.line;
            source_ = sourceLineOf(static_cast<xmlParserCtxtPtr>(error.ctxt));
        }
    }

    // libxml2 takes a NUL character after the root element for the end of the input and reports
    // nothing; a NUL is no XML character anywhere, so the document is refused with the reason
    // libxml2 gives for one inside the root element.
    void recordStrayNul(xmlParserCtxtPtr context) {
        reason_ = kNulCharacter;
        line_ = context->input ? context->input->line : 0;
        source_ = sourceLineOf(context);
    }

    bool failed() const { return !reason_.empty() || stopped_; }
    bool overBudget() const { return builder_.overBudget(); }

    std::string description() {
        if (overBudget()) return builder_.limitDescription();
        std::string reason;
        encoding::appendUtf8AsWindows1252(reason, reason_.empty() ? kUnknownFailure : reason_);
        std::string source;
        encoding::appendUtf8AsWindows1252(source, source_);
        return xml::parseErrorDescription(reason, line_, source);
    }

private:
    // The line around the parser's position, as far as its buffer still holds it.
    static std::string sourceLineOf(xmlParserCtxtPtr context) {
        if (!context || !context->input || !context->input->base || !context->input->cur) return {};
        const xmlParserInputPtr input = context->input;
        const char* base = reinterpret_cast<const char*>(input->base);
        const char* cur = reinterpret_cast<const char*>(input->cur);
        const char* end = input->end ? reinterpret_cast<const char*>(input->end) : cur;
        if (cur < base || cur > end) return {};
        const char* start = cur;
        while (start > base && start[-1] != '\n') --start;
        const char* stop = start;
        while (stop < end && *stop != '\n' && static_cast<size_t>(stop - start) < xml::kSourceLineBytes) ++stop;
        return std::string(start, stop);
    }

    xml::TreeBuilder builder_;
    xmlParserCtxtPtr main_ = nullptr;
    std::string scratch_;
    std::string value_;
    std::string reason_;
    int line_ = 0;
    std::string source_;
    bool stopped_ = false;
};

// SAX callbacks. libxml2 passes its parser context (ours, or the one it opens for an entity's
// content, which inherits _private).
void onInternalSubset(void* context, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId) {
    Session& session = Session::of(context);
    session.check(static_cast<xmlParserCtxtPtr>(context), session.builder().documentType(session.ansi(bytesOf(name))));
    xmlSAX2InternalSubset(context, name, externalId, systemId);
}

// An external entity is declared as an empty internal one, so that no reference to it ever
// reaches a loader: not a file, not the network.
void onEntityDecl(void* context, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                  xmlChar* content) {
    static xmlChar empty[] = "";
    if (type == XML_EXTERNAL_GENERAL_PARSED_ENTITY)
        xmlSAX2EntityDecl(context, name, XML_INTERNAL_GENERAL_ENTITY, nullptr, nullptr, empty);
    else if (type == XML_EXTERNAL_PARAMETER_ENTITY)
        xmlSAX2EntityDecl(context, name, XML_INTERNAL_PARAMETER_ENTITY, nullptr, nullptr, empty);
    else
        xmlSAX2EntityDecl(context, name, type, publicId, systemId, content);
}

xmlParserInputPtr onResolveEntity(void*, const xmlChar*, const xmlChar*) { return nullptr; }

void onStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int namespaceCount,
                    const xmlChar** namespaces, int attributeCount, int, const xmlChar** attributes) {
    static const xmlChar xmlnsName[] = "xmlns";
    Session& session = Session::of(context);
    const auto parser = static_cast<xmlParserCtxtPtr>(context);
    bool accepted = session.builder().startElement(session.ansiName(prefix, localName));
    // Namespace declarations are attributes in a DOM: two pointers each, prefix and namespace.
    for (int i = 0; accepted && i < namespaceCount; ++i) {
        const xmlChar** declaration = namespaces + 2 * i;
        const std::string_view value = session.ansiValue(bytesOf(declaration[1]));
        accepted = declaration[0] ? session.builder().attribute(session.ansiName(xmlnsName, declaration[0]), value)
                                  : session.builder().attribute(session.ansiName(nullptr, xmlnsName), value);
    }
    // Five pointers per attribute: local name, prefix, namespace, value, end of value.
    for (int i = 0; accepted && i < attributeCount; ++i) {
        const xmlChar** attribute = attributes + 5 * i;
        const std::string_view value =
            session.ansiValue(bytesOf(attribute[3], static_cast<size_t>(attribute[4] - attribute[3])));
        accepted = session.builder().attribute(session.ansiName(attribute[1], attribute[0]), value);
    }
    session.check(parser, accepted);
}

void onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    Session& session = Session::of(context);
    session.check(static_cast<xmlParserCtxtPtr>(context), session.builder().endElement());
}

void onCharacters(void* context, const xmlChar* text, int length) {
    Session& session = Session::of(context);
    session.check(static_cast<xmlParserCtxtPtr>(context),
                  session.builder().text(session.ansi(bytesOf(text, static_cast<size_t>(length)))));
}

void onCData(void* context, const xmlChar* text, int length) {
    Session& session = Session::of(context);
    session.check(static_cast<xmlParserCtxtPtr>(context),
                  session.builder().cdata(session.ansi(bytesOf(text, static_cast<size_t>(length)))));
}

void onComment(void* context, const xmlChar* text) {
    Session& session = Session::of(context);
    session.check(static_cast<xmlParserCtxtPtr>(context), session.builder().comment(session.ansi(bytesOf(text))));
}

void onProcessingInstruction(void* context, const xmlChar* target, const xmlChar* data) {
    Session& session = Session::of(context);
    const std::string_view value = session.ansiValue(bytesOf(data));
    session.check(static_cast<xmlParserCtxtPtr>(context),
                  session.builder().processingInstruction(session.ansi(bytesOf(target)), value));
}

void onParserError(void* context, xmlErrorPtr error) {
    if (context && error) Session::of(context).recordError(*error);
}

// Errors libxml2 raises outside a parser context (character conversion) come here.
void onGlobalError(void* session, xmlErrorPtr error) {
    if (session && error) static_cast<Session*>(session)->recordError(*error);
}

xmlSAXHandler makeHandler() {
    xmlSAXHandler handler;
    xmlSAXVersion(&handler, 2);
    handler.internalSubset = onInternalSubset;
    handler.externalSubset = nullptr;
    handler.resolveEntity = onResolveEntity;
    handler.entityDecl = onEntityDecl;
    handler.startElement = nullptr;
    handler.endElement = nullptr;
    handler.startElementNs = onStartElement;
    handler.endElementNs = onEndElement;
    handler.reference = nullptr;
    handler.characters = onCharacters;
    handler.ignorableWhitespace = onCharacters;
    handler.cdataBlock = onCData;
    handler.comment = onComment;
    handler.processingInstruction = onProcessingInstruction;
    handler.warning = nullptr;
    handler.error = nullptr;
    handler.fatalError = nullptr;
    handler.serror = onParserError;
    return handler;
}

// The parser context, and the document libxml2's start-of-document callback makes to hold the
// internal subset's declarations.
struct ContextOwner {
    xmlParserCtxtPtr context = nullptr;
    ~ContextOwner() {
        if (!context) return;
        if (context->myDoc) xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
        xmlFreeParserCtxt(context);
    }
};

// Routes libxml2's process-wide error channels to this parse while it runs.
class GlobalErrorScope {
public:
    explicit GlobalErrorScope(Session& session)
        : structured_(xmlStructuredError),
          structuredContext_(xmlStructuredErrorContext),
          generic_(xmlGenericError),
          genericContext_(xmlGenericErrorContext) {
        xmlSetStructuredErrorFunc(&session, onGlobalError);
        xmlSetGenericErrorFunc(nullptr, ignoreGenericError);
    }
    ~GlobalErrorScope() {
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
        xmlSetGenericErrorFunc(genericContext_, generic_);
    }
    GlobalErrorScope(const GlobalErrorScope&) = delete;
    GlobalErrorScope& operator=(const GlobalErrorScope&) = delete;

private:
    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
    xmlGenericErrorFunc generic_;
    void* genericContext_;
};

bool libxmlKnowsEncoding(std::string_view name) {
    const std::string terminated(name);
    const xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(terminated.c_str());
    if (!handler) return false;
    xmlCharEncCloseFunc(handler);
    return true;
}

// Where the parser reads from: a file or a block of memory, read as libxml2 asks for more. Every
// piece passes the markup scan before the parser sees it.
struct Source {
    int fd = -1;
    std::string_view bytes;
    int readError = 0;
    xml::MarkupScan scan{libxmlKnowsEncoding};

    // Whether anything is left that the parser did not ask for.
    bool more() {
        char byte;
        return read(this, &byte, 1) > 0;
    }

    static int read(void* context, char* buffer, int size) {
        auto& source = *static_cast<Source*>(context);
        const int got = source.readRaw(buffer, size);
        if (got > 0 && !source.scan.feed({buffer, static_cast<size_t>(got)})) return -1;
        return got;
    }

private:
    int readRaw(char* buffer, int size) {
        if (fd < 0) {
            const size_t count = std::min(static_cast<size_t>(size), bytes.size());
            std::memcpy(buffer, bytes.data(), count);
            bytes.remove_prefix(count);
            return static_cast<int>(count);
        }
        for (;;) {
            const ssize_t got = ::read(fd, buffer, static_cast<size_t>(size));
            if (got >= 0) return static_cast<int>(got);
            if (errno == EINTR) continue;
            readError = errno;
            return -1;
        }
    }
};

// Whether the parser ended a document it found well-formed before the end of its input: it stops
// at a NUL character as if the input ended there.
bool stoppedEarly(xmlParserCtxtPtr context, Source& source) {
    const xmlParserInputPtr input = context->input;
    if (input && input->cur && input->end && input->cur < input->end) return true;
    if (input && input->buf && input->buf->raw && xmlBufUse(input->buf->raw) > 0) return true;
    return source.more();
}

Status parseFrom(Source& source, size_t inputSize, std::unique_ptr<xml::Tree>& tree, std::string& description) {
    prepareLibxml();
    Session session(inputSize);
    GlobalErrorScope errors(session);
    xmlSAXHandler handler = makeHandler();

    ContextOwner owner;
    owner.context = xmlCreateIOParserCtxt(&handler, nullptr, Source::read, nullptr, &source, XML_CHAR_ENCODING_NONE);
    if (!owner.context) {
        description = kUnknownFailure;
        return Status::failure(kErrorNotEnoughMemory);
    }
    owner.context->_private = &session;
    session.setMainContext(owner.context);
    xmlCtxtUseOptions(owner.context, kParseOptions);
    xmlParseDocument(owner.context);

    if (source.scan.refused()) {
        description = source.scan.description();
        return Status::failure(kErrorInvalidData);
    }
    if (source.readError != 0) {
        const uint32_t error = posix::windowsErrorFromErrno(source.readError);
        description = posix::windowsErrorText(error);
        return Status::failure(error);
    }
    if (!session.failed() && owner.context->wellFormed && stoppedEarly(owner.context, source))
        session.recordStrayNul(owner.context);
    if (session.failed() || !owner.context->wellFormed) {
        description = session.description();
        return Status::failure(kErrorInvalidData);
    }
    tree = session.builder().finish();
    return Status::success();
}

}  // namespace

Status XmlDocument::load(const std::string& fileName) {
    tree_.reset();
    errorDescription_.clear();
    const auto host = posix::hostPathFromWindows(fileName);
    if (!host) return fail(kErrorFileNotFound, posix::windowsErrorText(kErrorFileNotFound));

    // Non-blocking, so that a named pipe cannot hold the program; it is refused below anyway.
    const posix::UniqueFd file(open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid()) {
        const uint32_t error = posix::windowsErrorFromErrno(errno);
        return fail(error, posix::windowsErrorText(error));
    }
    struct stat info {};
    if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return fail(kErrorAccessDenied, kNotAFile);

    Source source;
    source.fd = file.get();
    std::string description;
    std::unique_ptr<xml::Tree> tree;
    const Status status = parseFrom(source, static_cast<size_t>(info.st_size), tree, description);
    if (!status.ok()) return fail(status.error, std::move(description));
    tree_ = std::move(tree);
    return status;
}

Status XmlDocument::parse(std::string_view bytes) {
    tree_.reset();
    errorDescription_.clear();
    Source source;
    source.bytes = bytes;
    std::string description;
    std::unique_ptr<xml::Tree> tree;
    const Status status = parseFrom(source, bytes.size(), tree, description);
    if (!status.ok()) return fail(status.error, std::move(description));
    tree_ = std::move(tree);
    return status;
}

}  // namespace platform
