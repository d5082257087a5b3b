// The XML document service's contract, the same on both sides: what a parsed tree holds, the
// conversion to the ANSI code page, refused documents and hostile ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/xml_document.h"
#include "platform/xml_document_side.h"
#include "support/TempFolder.h"

namespace {

using platform::XmlDocument;
using platform::XmlNode;
using platform::XmlNodeType;

// The tree in one line: elements as name{attributes}(children), text as "text", CDATA as
// cdata"text", comments as #comment"text", instructions as ?target"data".
std::string shape(const XmlNode& node) {
    // Every non-element node returns at once as its value in quotes, marked by its kind. Only an
    // element falls through to the code below, which recurses into its children, so the recursion
    // is as deep as the tree.
    const std::string value(node.value());
    switch (node.type()) {
        case XmlNodeType::Text: return '"' + value + '"';
        case XmlNodeType::CData: return "cdata\"" + value + '"';
        case XmlNodeType::Comment: return "#comment\"" + value + '"';
        case XmlNodeType::ProcessingInstruction: return '?' + std::string(node.name()) + '"' + value + '"';
        case XmlNodeType::Element: break;
    }
    // Only the attributes a, type and xmlns:q are looked for, always in that order. Other
    // attributes never show, and the source order does not matter: <r type="integer" a='1'/> gives
    // r{a=1}{type=integer}.
    std::string result(node.name());
    for (const char* attribute : {"a", "type", "xmlns:q"})
        if (const auto found = node.attribute(attribute))
            result += std::string("{") + attribute + "=" + std::string(*found) + "}";
    // An element without children gets no parentheses, so <r/> gives just r.
    if (!node.hasChildren()) return result;
    const char* separator = "(";
    // An opening parenthesis goes before the first child and a comma before each later one, so
    // children a and b give r(a,b).
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
        result += separator;
        result += shape(child);
        separator = ",";
    }
    return result + ')';
}

// Writes a little-endian byte-order mark, then each UTF-16 unit low byte first: u"<r" gives FF FE
// 3C 00 72 00. A character outside the BMP is already two units in the input and becomes four
// bytes.
std::string utf16le(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::string fileUrl(const std::filesystem::path& path) {
    const std::string generic = path.generic_string();
    return "file://" + std::string(generic.front() == '/' ? "" : "/") + generic;
}

// Each test gets a fresh fixture, so document_ starts with no tree, and the application start-up
// runs before each test body.
class XmlDocumentContract : public testing::Test {
protected:
    // The Windows service needs COM on this thread, as the application start-up provides it.
    void SetUp() override { platform::application::initialize(); }

    // A refusal becomes "refused: " followed by the service's description, so a shape row the
    // service refuses fails with its reason rather than an empty tree.
    std::string parsedShape(const std::string& bytes) {
        const platform::Status status = document_.parse(bytes);
        if (!status.ok()) return "refused: " + document_.errorDescription();
        return shape(document_.documentElement());
    }

    XmlDocument document_;
};

struct ShapeCase {
    const char* name;
    std::string document;
    std::string expected;
};

// Whitespace-only text is dropped, but CDATA and text holding any other character keep their
// blanks. Escapes resolve exactly once, so &amp;lt; reads back as the four characters &lt;. Nodes
// outside the root never appear, because shape starts at the document element.
TEST_F(XmlDocumentContract, TreeAfterTheServiceRules) {
    const ShapeCase cases[] = {
        {"whitespace between elements goes", "<r>\n  <a/>\n\t<b/>\r\n</r>", "r(a,b)"},
        {"whitespace as the only child goes", "<r><a> \n\t </a></r>", "r(a)"},
        {"text keeps its own blanks", "<r><a> 12 </a></r>", "r(a(\" 12 \"))"},
        {"line ends become line feeds", "<r>a\r\nb\rc</r>", "r(\"a\nb\nc\")"},
        {"XML's escapes are resolved", "<r>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;</r>", "r(\"<>&\"'AB\")"},
        {"escaped sequences stay text", "<r>&amp;lt;_0x5B_</r>", "r(\"&lt;_0x5B_\")"},
        {"CDATA is a node of its own", "<r><a><![CDATA[x]]></a></r>", "r(a(cdata\"x\"))"},
        {"whitespace-only CDATA stays", "<r><![CDATA[ ]]></r>", "r(cdata\" \")"},
        {"a comment splits text", "<r>a<!--c-->b</r>", "r(\"a\",#comment\"c\",\"b\")"},
        {"processing instruction", "<r><?pi some data?></r>", "r(?pi\"some data\")"},
        {"nothing outside the root is kept", "<!--x--><?p?><r/><!--y-->", "r"},
        {"attributes", "<r a='1' type=\"integer\"/>", "r{a=1}{type=integer}"},
        {"namespace declarations are attributes", "<r xmlns:q='urn:x'><q:a/></r>", "r{xmlns:q=urn:x}(q:a)"},
        {"names keep their case", "<Quillmark_Preferences><QUILLMARK/></Quillmark_Preferences>",
         "Quillmark_Preferences(QUILLMARK)"},
    };
    for (const ShapeCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parsedShape(row.document), row.expected);
    }
}

// Windows' MSXML and libxml2 put an internal entity's content in place of its reference; wine's
// builtin msxml3 gives the reference no content at all. Either way the reference leaves no node.
TEST_F(XmlDocumentContract, InternalEntitiesStandInPlaceOfTheirReferences) {
    struct Case {
        const char* name;
        std::string document;
        std::string expanded;
        std::string withoutContent;
    };
    const Case cases[] = {
        {"text joins its neighbours", "<!DOCTYPE r [<!ENTITY e 'mid'>]><r><a>x&e;y</a></r>", "r(a(\"xmidy\"))",
         "r(a(\"xy\"))"},
        {"markup stands in its place", "<!DOCTYPE r [<!ENTITY m \"<b type='integer'>in</b>\">]><r>&m;</r>",
         "r(b{type=integer}(\"in\"))", "r"},
        {"nested entities", "<!DOCTYPE r [<!ENTITY i 'in'><!ENTITY o '(&i;)'>]><r>&o;</r>", "r(\"(in)\")", "r"},
        {"in an attribute value", "<!DOCTYPE r [<!ENTITY t 'integer'>]><r type='&t;'/>", "r{type=integer}",
         "r{type=integer}"},
    };
    // Our side always expands them; on the Windows side the first row tells MSXML from wine's.
    const bool expands = xmlServiceIsOurs() || parsedShape(cases[0].document) == cases[0].expanded;
    // The choice between expanded and withoutContent is made once for the whole service. A service
    // that expanded some entities and dropped others would therefore fail a row.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parsedShape(row.document), expands ? row.expanded : row.withoutContent);
    }
}

// Every row must parse. The external subset names a file that does not exist, so that row passes
// only if the file is never read. A document without a declaration reports no type and an empty
// name.
TEST_F(XmlDocumentContract, DocumentTypeName) {
    struct Case {
        const char* name;
        std::string document;
        bool hasType;
        std::string typeName;
    };
    const Case cases[] = {
        {"plain", "<!DOCTYPE Quillmark_Preferences><Quillmark_Preferences/>", true, "Quillmark_Preferences"},
        {"another name than the root's", "<!DOCTYPE Tindell_Preferences><Quillmark_Preferences/>", true,
         "Tindell_Preferences"},
        {"with an internal subset", "<!DOCTYPE r [<!ENTITY e 'x'>]><r/>", true, "r"},
        {"with an external subset that is never read", "<!DOCTYPE r SYSTEM 'no-such-file.dtd'><r/>", true, "r"},
        {"none", "<?xml version='1.0'?><r/>", false, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(document_.parse(row.document).ok()) << document_.errorDescription();
        EXPECT_EQ(document_.hasDocumentType(), row.hasType);
        EXPECT_EQ(document_.documentTypeName(), row.typeName);
    }
}

// Expected bytes are single bytes of the ANSI code page. Each character the code page lacks
// becomes exactly one question mark, even one outside the BMP that UTF-16 holds as two units, and
// this holds for references and names too.
TEST_F(XmlDocumentContract, NamesAndTextsArriveInTheAnsiCodePage) {
    const ShapeCase cases[] = {
        {"UTF-8 without declaration", "<r>\xC3\xA9\xE2\x82\xAC</r>", "r(\"\xE9\x80\")"},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF<r>\xC3\xA9</r>", "r(\"\xE9\")"},
        {"UTF-16 with byte-order mark", utf16le(u"<r a='\u00FC'>\u00E9\u20AC</r>"), "r{a=\xFC}(\"\xE9\x80\")"},
        {"ISO-8859-1 declared", "<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9</r>", "r(\"\xE9\")"},
        {"windows-1252 declared", "<?xml version='1.0' encoding='windows-1252'?><r>\x80\x9C</r>", "r(\"\x80\x9C\")"},
        {"names too", "<\xC3\xA9l\xC3\xA8ve/>", "\xE9l\xE8ve"},
        // Latin A with macron, a CJK ideograph, an emoji outside the BMP, a fullwidth backslash
        // (which best-fit mapping would turn into a real backslash).
        {"one ? per character the code page lacks", "<r>\xC4\x80|\xE4\xB8\xAD|\xF0\x9F\x98\x80|\xEF\xBC\xBC</r>",
         "r(\"?|?|?|?\")"},
        {"character references outside the code page", "<r>&#x100;&#x1F600;</r>", "r(\"??\")"},
        {"in element names", "<r\xE4\xB8\xAD\xF0\x9F\x98\x80/>", "r??"},
    };
    for (const ShapeCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parsedShape(row.document), row.expected);
    }
}

struct RefusalCase {
    const char* name;
    std::string document;
    // Our side's description: libxml2's reason, then the line it names (0: none) and the beginning
    // of that line.
    std::string reason;
    // Zero or less means the reason stands alone. Otherwise describedAs appends the line number
    // and, when source is not empty, the start of that line.
    long line;
    std::string source;
    // Whether Windows' MSXML names the same line and source.
    bool sameLineOnWindows;
};

std::string describedAs(const RefusalCase& row) {
    std::string description = row.reason;
    if (row.line <= 0) return description;
    description += "\r\nLine " + std::to_string(row.line) + ":";
    if (!row.source.empty()) description += " " + row.source;
    return description;
}

// A NUL character as a document holds it.
std::string withNul(const std::string& before, const std::string& after) { return before + '\0' + after; }

TEST_F(XmlDocumentContract, RefusedDocumentsLeaveNoTreeAndSayWhy) {
    const std::string valid = "<?xml version='1.0'?>\n<!DOCTYPE r>\n<r>\n  <a>1</a>\n";
    std::string manyComments = "<r/>\n";
    for (int i = 0; i < 3000; ++i) manyComments += "<!--x-->\n";
    const std::string nul = "Char 0x0 out of allowed range";
    const RefusalCase cases[] = {
        {"tags that do not match", valid + "  <b>text</c>\n</r>\n", "Opening and ending tag mismatch: b line 5 and c",
         5, "<b>text</c>", true},
        {"broken in its last line", valid + "</r", "expected '>'", 5, "</r", true},
        {"undefined entity", valid + "<b>&nope;</b></r>", "Entity 'nope' not defined", 5, "<b>&nope;</b></r>", true},
        {"unknown encoding", "<?xml version='1.0' encoding='x-no-such-encoding'?><r/>",
         "Unsupported encoding x-no-such-encoding", 1, "<?xml version='1.0' encoding='x-no-such-encoding'?><r/>",
         false},
        {"empty", "", "Document is empty", 1, "", false},
        {"only whitespace", " \n ", "Start tag expected, '<' not found", 2, "", false},
        {"invalid UTF-8", "<r>\xC3\x28</r>",
         "Input is not proper UTF-8, indicate encoding !\r\nBytes: 0xC3 0x28 0x3C 0x2F", 1, "<r>?(</r>", false},
        {"undeclared namespace prefix", "<q:r/>", "Namespace prefix q on r is not defined", 1, "<q:r/>", true},
        {"two root elements", "<r/><s/>", "Extra content at the end of the document", 1, "<r/><s/>", true},
        {"a NUL character", withNul("<r>a", "b</r>"), nul, 1, "<r>a?b</r>", false},
        {"a NUL after the root element", withNul("<r/>", "junk"), nul, 1, "<r/>?junk", false},
        {"a NUL as the last byte", withNul("<r>\n</r>\n", ""), nul, 3, "", false},
        {"a NUL after many comments", withNul(manyComments, "<s/>"), nul, 3002, "<s/>", false},
        {"a NUL after the root element in UTF-16", utf16le(u"<r/>\n") + std::string(2, '\0'), nul, 2, "", false},
        {"a text beyond ten million characters", "<r>" + std::string(10000001, 'x') + "</r>",
         "A text in the document is longer than 10000000 characters.", 0, "", false},
        {"entities that refer to each other", "<!DOCTYPE r [<!ENTITY a '&b;'><!ENTITY b '&a;'>]><r>&a;</r>",
         "Detected an entity reference loop", 1, "&a;", false},
    };
    for (const RefusalCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A valid document with a document type is parsed first, so the checks below show that a
        // refusal clears the tree and the type left by that parse.
        ASSERT_TRUE(document_.parse("<!DOCTYPE x><x/>").ok());
        const platform::Status status = document_.parse(row.document);
        EXPECT_FALSE(status.ok());
        EXPECT_FALSE(document_.documentElement());
        EXPECT_FALSE(document_.hasDocumentType());
        const std::string& description = document_.errorDescription();
        EXPECT_FALSE(description.empty());
        // The description must hold no NUL, even when the line it quotes held one.
        EXPECT_EQ(description.find('\0'), std::string::npos);
        // Our side must match describedAs exactly. The Windows side compares only line and source,
        // and only on sameLineOnWindows rows whose description names a line; other rows need just
        // a refusal with a reason.
        if (xmlServiceIsOurs()) {
            EXPECT_EQ(description, describedAs(row));
        } else if (row.sameLineOnWindows && description.find("\r\nLine ") != std::string::npos) {
            // Windows' MSXML gives reasons of its own. wine's builtin msxml3 gives every parse error
            // the reason "error" and no position.
            const std::string where = "\r\nLine " + std::to_string(row.line) + ": " + row.source;
            EXPECT_NE(description.find(where), std::string::npos) << description;
        }
    }
}

// Attributes named a0, a1 ... (or with another prefix), each with an empty value.
std::string attributes(int count, const std::string& prefix = "a", const std::string& value = "") {
    // attributes(2) gives " a0='' a1=''", and attributes(2, "xmlns:p", "urn:x") gives "
    // xmlns:p0='urn:x' xmlns:p1='urn:x'". The leading blank lets the result follow an element name
    // directly.
    std::string text;
    for (int i = 0; i < count; ++i) text += " " + prefix + std::to_string(i) + "='" + value + "'";
    return text;
}

// ASCII text in EBCDIC (code page 037), for the characters an XML declaration and attributes need.
std::string ebcdic(const std::string& ascii) {
    std::string bytes;
    for (const char c : ascii) {
        int b = 0x6F;  // "?"
        // Letters map in three runs per case, each run counting up from its own first byte: 'k'
        // gives 0x91 + 1, that is 0x92, and 'S' gives 0xE2.
        if (c >= 'a' && c <= 'i') b = 0x81 + (c - 'a');
        if (c >= 'j' && c <= 'r') b = 0x91 + (c - 'j');
        if (c >= 's' && c <= 'z') b = 0xA2 + (c - 's');
        if (c >= 'A' && c <= 'I') b = 0xC1 + (c - 'A');
        if (c >= 'J' && c <= 'R') b = 0xD1 + (c - 'J');
        if (c >= 'S' && c <= 'Z') b = 0xE2 + (c - 'S');
        if (c >= '0' && c <= '9') b = 0xF0 + (c - '0');
        // Punctuation is checked last against this table; a character that matches nothing keeps
        // the question-mark byte.
        for (const auto& [sign, code] :
             {std::pair{' ', 0x40}, std::pair{'.', 0x4B}, std::pair{'<', 0x4C}, std::pair{'/', 0x61},
              std::pair{'>', 0x6E}, std::pair{'\'', 0x7D}, std::pair{'=', 0x7E}, std::pair{'"', 0x7F}})
            if (c == sign) b = code;
        bytes += static_cast<char>(b);
    }
    return bytes;
}

// The parsers check each attribute of an element against every other, and look each prefixed name
// up among every namespace declaration in scope: both are bounded before a parser sees the bytes.
TEST_F(XmlDocumentContract, MarkupBeyondTheAttributeBoundsIsRefusedBeforeParsing) {
    const std::string tooMany = "An element has more than 1000 attributes.";
    const std::string tooManyInScope = "More than 1000 namespace declarations are in scope.";
    const std::string subsetTooLarge =
        "The document type declaration holds more than 250 attribute signs, attribute defaults and character "
        "references.";
    const std::string parameterEntity = "The document type declaration declares a parameter entity with a value.";
    // Two thousand equals signs sit in an attribute value, text, a comment, a CDATA section and an
    // instruction. The row that uses them must be read, so the scan counts no sign inside any of
    // these.
    const std::string equalsSigns(2000, '=');
    const std::string notRead = "Documents in this encoding are not read: ";
    std::string charReferences;
    // 251 character references in one entity value pass the subset's bound, even though no element
    // is involved.
    for (int i = 0; i < 251; ++i) charReferences += "&#65;";
    const std::string tooManyTag = "<r" + attributes(1001) + "/>";
    const auto entityAttributes = [](int count) {
        return "<!DOCTYPE r [<!ENTITY e \"<b" + attributes(count) + "/>\">]>\n<r>&e;</r>";
    };
    // An attribute-list declaration: count attributes of the element type named prefix0, prefix1 ...
    // each with the given type and default, one to a line.
    const auto defaults = [](const std::string& type, int count, const std::string& prefix = "d",
                             const std::string& definition = "CDATA ''") {
        // defaults("v", 2) gives "<!ATTLIST v\n d0 CDATA ''\n d1 CDATA ''>". Each attribute adds a
        // line, so the n-th default sits on line n + 1 of its list.
        std::string list = "<!ATTLIST " + type;
        for (int i = 0; i < count; ++i) list += "\n " + prefix + std::to_string(i) + " " + definition;
        return list + ">";
    };
    const auto withDefaults = [](const std::string& lists, const std::string& content) {
        return "<!DOCTYPE r [" + lists + "]><r>" + content + "</r>";
    };
    const std::string tooManyDefaults = withDefaults(defaults("v", 251), "<v/>");
    const std::string blanks(600, ' ');
    std::string lineBreaks;
    for (int i = 0; i < 300; ++i) lineBreaks += "\r\n";
    struct Case {
        const char* name;
        std::string document;
        std::string refusal;  // empty: the document is read
    };
    const Case cases[] = {
        {"1000 attributes", "<r" + attributes(1000) + "/>", ""},
        {"1001 attributes", tooManyTag, tooMany + "\r\nLine 1:"},
        {"1001 attributes on a later line", "<r>\n<s/>\n<s" + attributes(1001) + "></s></r>", tooMany + "\r\nLine 3:"},
        {"1001 attributes in UTF-16", utf16le(std::u16string(tooManyTag.begin(), tooManyTag.end())),
         tooMany + "\r\nLine 1:"},
        {"EBCDIC", ebcdic("<?xml version='1.0' encoding='IBM037'?><r a='1'/>"),
         "Documents in EBCDIC are not read.\r\nLine 1:"},
        {"UTF-7 declared", "<?xml version='1.0' encoding='UTF-7'?>+ADw-r a+AD0-'1'/+AD4-",
         notRead + "UTF-7\r\nLine 1:"},
        {"ISO-2022-JP declared", "<?xml version='1.0' encoding='ISO-2022-JP'?>\n<r/>",
         notRead + "ISO-2022-JP\r\nLine 1:"},
        {"UTF-16LE declared by single bytes", "<?xml version='1.0' encoding=\"UTF-16LE\"?><r/>",
         notRead + "UTF-16LE\r\nLine 1:"},
        {"UTF-7 declared after UTF-8's byte-order mark", "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-7'?><r/>",
         notRead + "utf-7\r\nLine 1:"},
        {"an instruction that names an encoding is no declaration",
         "<?xml-stylesheet href='s.css' encoding='UTF-7'?><r/>", ""},
        // The second byte of a Shift_JIS character is "]": the section ends only at the last "]]>".
        {"Shift_JIS whose second bytes look like an end of section",
         "<?xml version='1.0' encoding='Shift_JIS'?><r><![CDATA[\x81]]><!--]]>" + tooManyTag + "</r>",
         tooMany + "\r\nLine 1:"},
        {"signs inside values, text, comments, sections and instructions",
         "<r a='" + equalsSigns + "' b=\"'" + equalsSigns + "\">" + equalsSigns + "<!--" + equalsSigns +
             "--><![CDATA[" + equalsSigns + "]]><?pi " + equalsSigns + "?></r>",
         ""},
        {"a tag end inside a value", "<r a=\">" + attributes(1001) + "\"/>", ""},
        {"1000 namespace declarations in scope",
         "<r" + attributes(500, "xmlns:p", "urn:x") + "><s" + attributes(500, "xmlns:q", "urn:x") + "><p0:t/></s></r>",
         ""},
        {"1001 namespace declarations in scope",
         "<r" + attributes(500, "xmlns:p", "urn:x") + ">\n<s" + attributes(501, "xmlns:q", "urn:x") + "/></r>",
         tooManyInScope + "\r\nLine 2:"},
        {"declarations go out of scope with their element",
         "<r><s" + attributes(600, "xmlns:p", "urn:x") + "/><s" + attributes(600, "xmlns:q", "urn:x") + "></s></r>",
         ""},
        {"an entity whose element has 250 attributes", entityAttributes(250), ""},
        {"an entity whose element has 251 attributes", entityAttributes(251), subsetTooLarge + "\r\nLine 1:"},
        {"an entity of 251 character references", "<!DOCTYPE r [<!ENTITY e '" + charReferences + "'>]><r>&e;</r>",
         subsetTooLarge + "\r\nLine 1:"},
        // Each element of a type gets every default declared for it, checked against the others.
        {"250 attribute defaults", withDefaults(defaults("v", 250), "<v/><v/>"), ""},
        {"251 attribute defaults", tooManyDefaults, subsetTooLarge + "\r\nLine 252:"},
        {"251 attribute defaults in UTF-16", utf16le(std::u16string(tooManyDefaults.begin(), tooManyDefaults.end())),
         subsetTooLarge + "\r\nLine 252:"},
        {"defaults of several element types count together",
         withDefaults(defaults("v", 200) + defaults("w", 50, "f", "NMTOKEN #FIXED 'x'") + "<!ATTLIST w g (x|y) 'x'>",
                      ""),
         subsetTooLarge + "\r\nLine 251:"},
        {"required and implied attributes have no default",
         withDefaults(defaults("v", 150, "d", "CDATA #IMPLIED") + defaults("v", 150, "e", "(m|n) #REQUIRED") +
                          defaults("v", 250, "f"),
                      "<v/>"),
         ""},
        {"declarations in comments and instructions are none",
         withDefaults("<!--" + defaults("v", 300) + "--><?pi " + defaults("v", 300) + "?>", "<v/>"), ""},
        {"defaults count among their element's attributes",
         withDefaults(defaults("v", 10),
                      "<w" + attributes(995) + "/><v" + attributes(990) + "/>\n<v" + attributes(991) + "/>"),
         tooMany + "\r\nLine 12:"},
        {"namespace declarations by default count in scope",
         withDefaults(defaults("v", 200, "xmlns:d", "CDATA 'urn:x'"),
                      "<s" + attributes(800, "xmlns:p", "urn:x") + "><v/></s>\n<s" +
                          attributes(801, "xmlns:p", "urn:x") + "><v/></s>"),
         tooManyInScope + "\r\nLine 202:"},
        {"an internal parameter entity",
         "<!DOCTYPE r [<!ENTITY % d \"&#60;!ATTLIST v d0 CDATA '1'>\"> %d;]><r><v/></r>",
         parameterEntity + "\r\nLine 1:"},
        {"an external parameter entity is never read", "<!DOCTYPE r [<!ENTITY % d SYSTEM 'no-such.dtd'> %d;]><r/>", ""},
        // A declaration may hold as many blanks as anyone likes, and still name its encoding.
        {"UTF-7 declared after many blanks", "<?xml version='1.0'" + blanks + "encoding='UTF-7'?>+ADw-r/+AD4-",
         notRead + "UTF-7\r\nLine 1:"},
        {"ISO-2022-JP declared after many line breaks",
         "<?xml version='1.0'" + lineBreaks + "encoding = \t'ISO-2022-JP' ?>\n<r/>",
         notRead + "ISO-2022-JP\r\nLine 301:"},
        {"ISO-8859-1 declared after many blanks",
         "<?xml" + blanks + "version='1.0'" + blanks + "encoding='ISO-8859-1'" + blanks + "standalone='yes'" + blanks +
             "?><r>\xE9</r>",
         ""},
        {"a declaration too long to be read to its end",
         "<?xml version='1." + std::string(600, '0') + "' encoding='UTF-7'?>+ADw-r/+AD4-",
         "The XML declaration is too long.\r\nLine 1:"},
    };
    // Rows with an empty refusal need only parse. Every other row must fail, leave no tree and
    // give exactly the expected description, with no difference between the two sides.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const platform::Status status = document_.parse(row.document);
        if (row.refusal.empty()) {
            EXPECT_TRUE(status.ok()) << document_.errorDescription();
            continue;
        }
        EXPECT_FALSE(status.ok());
        EXPECT_FALSE(document_.documentElement());
        EXPECT_EQ(document_.errorDescription(), row.refusal);
    }
}

// An encoding the scan reads is read by any of its names; the parser may still not know a name.
TEST_F(XmlDocumentContract, EncodingsAreKnownByAllTheirNames) {
    struct Case {
        const char* encoding;
        std::string text;  // the root element's text, in that encoding and as the ANSI code page has it
    };
    const Case cases[] = {
        {"ANSI_X3.4-1968", "a"}, {"ISO646-US", "a"},  {"csASCII", "a"},   {"CP819", "\xE9"},
        {"IBM819", "\xE9"},      {"L1", "\xE9"},      {"latin1", "\xE9"}, {"iso-ir-100", "\xE9"},
        {"csISOLatin1", "\xE9"}, {"MS-ANSI", "\xE9"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.encoding);
        const std::string bytes =
            "<?xml version='1.0' encoding='" + std::string(row.encoding) + "'?><r>" + row.text + "</r>";
        // Our side must read each name and return the text as the code page has it. Windows may
        // refuse a name its parser lacks, but never with the scan's not-read refusal, so the scan
        // accepts every listed name.
        if (xmlServiceIsOurs()) {
            EXPECT_EQ(parsedShape(bytes), "r(\"" + row.text + "\")");
        } else if (!document_.parse(bytes).ok()) {
            EXPECT_EQ(document_.errorDescription().find("Documents in this encoding are not read"), std::string::npos);
        }
    }
}

// libxml2 refuses them; wine's builtin msxml3 expands no entity at all. Either way nothing like
// the expansion reaches the tree.
TEST_F(XmlDocumentContract, EntityBombsDoNotExpand) {
    // Entity n holds ten references to entity n - 1; entity 0 holds the leaf.
    const auto nested = [](const std::string& leaf, int levels) {
        // nested("lol", 2) makes e0 the leaf, e1 ten references to e0 and e2 ten to e1, with the
        // root referring to e2: 100 copies of the leaf. Ten levels make ten billion copies; nine
        // levels of <a/> make a billion elements.
        std::string bomb = "<!DOCTYPE r [<!ENTITY e0 '" + leaf + "'>";
        for (int i = 1; i <= levels; ++i) {
            bomb += "<!ENTITY e" + std::to_string(i) + " '";
            for (int j = 0; j < 10; ++j) bomb += "&e" + std::to_string(i - 1) + ";";
            bomb += "'>";
        }
        return bomb + "]><r>&e" + std::to_string(levels) + ";</r>";
    };
    const std::string laughs = nested("lol", 10);
    // Entities made of elements: a billion of them.
    const std::string elements = nested("<a/>", 9);
    // One entity of 100 000 characters, referenced 10 000 times: a gigabyte of text.
    std::string references;
    // 10 000 references to one entity of 100 000 characters would expand to a billion characters,
    // from a document of about 150 000 bytes.
    for (int i = 0; i < 10000; ++i) references += "&big;";
    const std::string quadratic =
        "<!DOCTYPE r [<!ENTITY big '" + std::string(100000, 'x') + "'>]><r>" + references + "</r>";

    // The pairs hold pointers, so the initializer list copies no large document.
    for (const auto& [name, bomb] :
         {std::pair{"billion laughs", &laughs}, std::pair{"quadratic", &quadratic}, std::pair{"elements", &elements}}) {
        SCOPED_TRACE(name);
        if (!document_.parse(*bomb).ok()) {
            EXPECT_FALSE(document_.errorDescription().empty());
            EXPECT_FALSE(document_.documentElement());
        } else {
            // Either outcome passes. A refusal must give a reason and leave no tree; an accepted
            // bomb must leave a shape under 1000 characters, far below any real expansion.
            EXPECT_LT(shape(document_.documentElement()).size(), 1000u);
        }
    }
}

TEST_F(XmlDocumentContract, DeepNestingIsRefusedOrWalkedWithoutRecursion) {
    constexpr int kDepth = 100000;
    std::string deep = "<!DOCTYPE a>";
    for (int i = 0; i < kDepth; ++i) deep += "<a>";
    deep += "x";
    for (int i = 0; i < kDepth; ++i) deep += "</a>";
    // Refusing this depth is allowed if a reason is given; a service that accepts must keep all
    // 100 000 levels.
    if (!document_.parse(deep).ok()) {
        EXPECT_FALSE(document_.errorDescription().empty());
        return;
    }
    int depth = 0;
    XmlNode node = document_.documentElement();
    // The walk follows firstChild in a loop rather than calling shape, which recurses once per
    // level and would nest 100 000 calls deep.
    for (; node && node.type() == XmlNodeType::Element; node = node.firstChild()) ++depth;
    EXPECT_EQ(depth, kDepth);
    // The walk stops at the first node that is not an element, which must be the text x at depth
    // 100 000.
    ASSERT_TRUE(node);
    EXPECT_EQ(node.value(), "x");
}

// Each document tries to pull in the secret files through a general entity, a public identifier, a
// parameter entity, an external subset or a network URL. Whether the service parses or refuses,
// the result must never hold SECRET.
TEST_F(XmlDocumentContract, ExternalResourcesNeverReachTheTree) {
    TempFolder folder;
    folder.writeFile("secret.txt", "SECRET-FROM-FILE");
    folder.writeFile("secret.dtd", "<!ENTITY fromdtd 'SECRET-FROM-DTD'>");
    const std::string text = fileUrl(folder.host() / "secret.txt");
    const std::string dtd = fileUrl(folder.host() / "secret.dtd");
    const std::string cases[] = {
        "<!DOCTYPE r [<!ENTITY x SYSTEM '" + text + "'>]><r><a>&x;</a></r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM '" + text + "'>]><r><a>before&x;after</a></r>",
        "<!DOCTYPE r [<!ENTITY x PUBLIC '-//Q//X' '" + text + "'>]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM '" + dtd + "'> %p;]><r>&fromdtd;</r>",
        "<!DOCTYPE r SYSTEM '" + dtd + "'><r>&fromdtd;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM 'http://127.0.0.1:9/secret'>]><r>&x;</r>",
    };
    for (const std::string& row : cases) {
        SCOPED_TRACE(row);
        const std::string result = parsedShape(row);
        EXPECT_EQ(result.find("SECRET"), std::string::npos) << result;
    }
    // The external reference adds no content, and the texts before and after it join into one text
    // node.
    EXPECT_EQ(parsedShape(cases[1]), "r(a(\"beforeafter\"))");
}

TEST_F(XmlDocumentContract, LoadReadsAFileAndReportsOneThatIsMissing) {
    TempFolder folder;
    const std::string file = folder.writeFile("prefs.xml", "<?xml version='1.0'?>\n<!DOCTYPE r>\n<r><a>1</a></r>\n");
    ASSERT_TRUE(document_.load(file).ok()) << document_.errorDescription();
    EXPECT_EQ(shape(document_.documentElement()), "r(a(\"1\"))");
    EXPECT_EQ(document_.documentTypeName(), "r");

    // A file that vanished after somebody saw it, and a folder in place of a file.
    for (const std::string& name : {folder.path("gone.xml"), folder.path()}) {
        SCOPED_TRACE(name);
        // Each failed load also drops the tree from the successful load above, since no document
        // element may remain.
        EXPECT_FALSE(document_.load(name).ok());
        EXPECT_FALSE(document_.errorDescription().empty());
        EXPECT_FALSE(document_.documentElement());
    }
}

}  // namespace
