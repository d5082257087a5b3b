// Windows side of the XML document contract: the system's MSXML.
#include "platform/xml_document_side.h"

bool xmlServiceIsOurs() { return false; }
