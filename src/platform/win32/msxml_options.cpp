// Windows side of the XML document service: the options an MSXML document is given.
#include "platform/win32/msxml_options.h"

#include "platform/files.h"

namespace platform::win32 {
namespace {

constexpr char kExternalsStayOn[] = "MSXML could not be kept from resolving external resources.";

}  // namespace

bool setLoadOptions(IXMLDOMDocument& document, std::string& failure) {
    document.put_async(VARIANT_FALSE);
    document.put_validateOnParse(VARIANT_FALSE);
    document.put_preserveWhiteSpace(VARIANT_FALSE);
    HRESULT result = document.put_resolveExternals(VARIANT_FALSE);
    VARIANT_BOOL resolves = VARIANT_TRUE;
    if (SUCCEEDED(result)) result = document.get_resolveExternals(&resolves);
    if (SUCCEEDED(result) && resolves == VARIANT_FALSE) return true;
    failure = kExternalsStayOn;
    if (FAILED(result)) failure.append(" ").append(errorMessage(static_cast<DWORD>(result)));
    return false;
}

}  // namespace platform::win32
