// POSIX side of the XML document contract: our own service on libxml2.
#include "platform/xml_document_side.h"

bool xmlServiceIsOurs() { return true; }
