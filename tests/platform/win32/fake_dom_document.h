// Test support, Windows side: an MSXML document that only keeps the options it is given, and can be
// told to fail at the one that turns off external resolution. Every other method is not there.
#pragma once

#include <windows.h>
#include <msxml2.h>

// Stores the options the code under test sets. The two result fields choose what the
// resolveExternals property returns, and every other method returns E_NOTIMPL.
class FakeDomDocument : public IXMLDOMDocument {
public:
    // Returned by put_resolveExternals. When it is a failure, the stored resolveExternals stays as
    // it was.
    HRESULT putResolveExternalsResult = S_OK;
    // Returned by get_resolveExternals, which writes reportedResolveExternals whatever this holds.
    HRESULT getResolveExternalsResult = S_OK;
    // What get_resolveExternals reports, whatever was set.
    VARIANT_BOOL reportedResolveExternals = VARIANT_FALSE;
    // Every option starts at VARIANT_TRUE, so VARIANT_FALSE afterwards means the code under test
    // set it.
    VARIANT_BOOL async = VARIANT_TRUE;
    VARIANT_BOOL validateOnParse = VARIANT_TRUE;
    VARIANT_BOOL preserveWhiteSpace = VARIANT_TRUE;
    VARIANT_BOOL resolveExternals = VARIANT_TRUE;

    // Always stores the value and succeeds; the same holds for the next two setters.
    HRESULT WINAPI put_async(VARIANT_BOOL value) override {
        async = value;
        return S_OK;
    }
    HRESULT WINAPI put_validateOnParse(VARIANT_BOOL value) override {
        validateOnParse = value;
        return S_OK;
    }
    HRESULT WINAPI put_preserveWhiteSpace(VARIANT_BOOL value) override {
        preserveWhiteSpace = value;
        return S_OK;
    }
    HRESULT WINAPI put_resolveExternals(VARIANT_BOOL value) override {
        // The value is stored only on success, so a test that makes this fail still finds
        // resolveExternals at VARIANT_TRUE.
        if (SUCCEEDED(putResolveExternalsResult)) resolveExternals = value;
        return putResolveExternalsResult;
    }
    HRESULT WINAPI get_resolveExternals(VARIANT_BOOL* value) override {
        *value = reportedResolveExternals;
        // The pointer is written without a null check, even when a failure is returned, so callers
        // must pass a valid one.
        return getResolveExternalsResult;
    }

    // The object lives on the test's stack: counting references has nothing to free.
    HRESULT WINAPI QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        // Refuses every interface, IUnknown included, after clearing the output, so code under
        // test cannot reach the fake through any other interface.
        return E_NOINTERFACE;
    }
    // Fixed counts: nothing is counted and nothing is freed.
    ULONG WINAPI AddRef() override { return 1; }
    ULONG WINAPI Release() override { return 1; }
    // IDispatch is not implemented, so late-bound calls fail with E_NOTIMPL.
    HRESULT WINAPI GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT WINAPI GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT WINAPI GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT WINAPI Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    // Node methods fail with E_NOTIMPL and leave their outputs unwritten.
    HRESULT WINAPI get_nodeName(BSTR*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_nodeValue(VARIANT*) override { return E_NOTIMPL; }
    HRESULT WINAPI put_nodeValue(VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI get_nodeType(DOMNodeType*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_parentNode(IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT WINAPI get_childNodes(IXMLDOMNodeList**) override { return E_NOTIMPL; }
    HRESULT WINAPI get_firstChild(IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT WINAPI get_lastChild(IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT WINAPI get_previousSibling(IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT WINAPI get_nextSibling(IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT WINAPI get_attributes(IXMLDOMNamedNodeMap**) override { return E_NOTIMPL; }
    HRESULT WINAPI insertBefore(IXMLDOMNode*, VARIANT, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT WINAPI replaceChild(IXMLDOMNode*, IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT WINAPI removeChild(IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT WINAPI appendChild(IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT WINAPI hasChildNodes(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_ownerDocument(IXMLDOMDocument**) override { return E_NOTIMPL; }
    HRESULT WINAPI cloneNode(VARIANT_BOOL, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT WINAPI get_nodeTypeString(BSTR*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_text(BSTR*) override { return E_NOTIMPL; }
    HRESULT WINAPI put_text(BSTR) override { return E_NOTIMPL; }
    HRESULT WINAPI get_specified(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_definition(IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT WINAPI get_nodeTypedValue(VARIANT*) override { return E_NOTIMPL; }
    HRESULT WINAPI put_nodeTypedValue(VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI get_dataType(VARIANT*) override { return E_NOTIMPL; }
    HRESULT WINAPI put_dataType(BSTR) override { return E_NOTIMPL; }
    HRESULT WINAPI get_xml(BSTR*) override { return E_NOTIMPL; }
    HRESULT WINAPI transformNode(IXMLDOMNode*, BSTR*) override { return E_NOTIMPL; }
    HRESULT WINAPI selectNodes(BSTR, IXMLDOMNodeList**) override { return E_NOTIMPL; }
    HRESULT WINAPI selectSingleNode(BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT WINAPI get_parsed(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_namespaceURI(BSTR*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_prefix(BSTR*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_baseName(BSTR*) override { return E_NOTIMPL; }
    HRESULT WINAPI transformNodeToObject(IXMLDOMNode*, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI get_doctype(IXMLDOMDocumentType**) override { return E_NOTIMPL; }
    HRESULT WINAPI get_implementation(IXMLDOMImplementation**) override { return E_NOTIMPL; }
    HRESULT WINAPI get_documentElement(IXMLDOMElement**) override { return E_NOTIMPL; }
    HRESULT WINAPI putref_documentElement(IXMLDOMElement*) override { return E_NOTIMPL; }
    HRESULT WINAPI createElement(BSTR, IXMLDOMElement**) override { return E_NOTIMPL; }
    HRESULT WINAPI createDocumentFragment(IXMLDOMDocumentFragment**) override { return E_NOTIMPL; }
    HRESULT WINAPI createTextNode(BSTR, IXMLDOMText**) override { return E_NOTIMPL; }
    HRESULT WINAPI createComment(BSTR, IXMLDOMComment**) override { return E_NOTIMPL; }
    HRESULT WINAPI createCDATASection(BSTR, IXMLDOMCDATASection**) override { return E_NOTIMPL; }
    HRESULT WINAPI createProcessingInstruction(BSTR, BSTR, IXMLDOMProcessingInstruction**) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI createAttribute(BSTR, IXMLDOMAttribute**) override { return E_NOTIMPL; }
    HRESULT WINAPI createEntityReference(BSTR, IXMLDOMEntityReference**) override { return E_NOTIMPL; }
    HRESULT WINAPI getElementsByTagName(BSTR, IXMLDOMNodeList**) override { return E_NOTIMPL; }
    HRESULT WINAPI createNode(VARIANT, BSTR, BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT WINAPI nodeFromID(BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
    // Loading and saving fail as well, so the fake never parses anything; tests can check only the
    // options that were set.
    HRESULT WINAPI load(VARIANT, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_readyState(__LONG32*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_parseError(IXMLDOMParseError**) override { return E_NOTIMPL; }
    HRESULT WINAPI get_url(BSTR*) override { return E_NOTIMPL; }
    // Getters for the other options fail; tests read the public fields instead.
    HRESULT WINAPI get_async(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT WINAPI abort() override { return E_NOTIMPL; }
    HRESULT WINAPI loadXML(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT WINAPI save(VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI get_validateOnParse(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_preserveWhiteSpace(VARIANT_BOOL*) override { return E_NOTIMPL; }
    // Event handlers are refused like every other unlisted method.
    HRESULT WINAPI put_onreadystatechange(VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI put_ondataavailable(VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI put_ontransformnode(VARIANT) override { return E_NOTIMPL; }
};
