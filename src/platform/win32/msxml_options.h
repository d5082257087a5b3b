// Windows side of the XML document service: the options an MSXML document is given before it
// loads anything.
#pragma once

#include <windows.h>
#include <msxml2.h>

#include <string>

namespace platform::win32 {

// Turns off asynchronous loading, validation, the keeping of whitespace and the resolution of
// external resources. False, with the reason in failure, when external resolution cannot be turned
// off or does not read back as off: such a document must load nothing.
bool setLoadOptions(IXMLDOMDocument& document, std::string& failure);

}  // namespace platform::win32
