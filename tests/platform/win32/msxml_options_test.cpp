// Windows side of the XML document service: a document whose external resolution stays on is
// never loaded.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/fake_dom_document.h"
#include "platform/win32/msxml_options.h"

namespace {

// Each row sets how the fake document answers the put and the read-back of external resolution,
// and what it reports. setLoadOptions must accept only when both calls succeed and the read-back
// says off.
TEST(MsxmlOptions, ExternalResolutionThatStaysOnRefusesTheDocument) {
    struct Case {
        const char* name;
        HRESULT put;
        HRESULT get;
        VARIANT_BOOL reported;
        bool accepted;
    };
    const Case cases[] = {
        {"turned off and read back as off", S_OK, S_OK, VARIANT_FALSE, true},
        {"turning it off fails", E_FAIL, S_OK, VARIANT_FALSE, false},
        {"it reads back as on", S_OK, S_OK, VARIANT_TRUE, false},
        {"reading it back fails", S_OK, E_FAIL, VARIANT_FALSE, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        FakeDomDocument document;
        document.putResolveExternalsResult = row.put;
        document.getResolveExternalsResult = row.get;
        document.reportedResolveExternals = row.reported;
        std::string failure;
        EXPECT_EQ(platform::win32::setLoadOptions(document, failure), row.accepted);
        EXPECT_EQ(failure.empty(), row.accepted) << failure;
        // A refusal's message must begin with this sentence; rfind from position 0 matches only at
        // the start.
        if (!row.accepted) {
            EXPECT_EQ(failure.rfind("MSXML could not be kept from resolving external resources.", 0), 0u) << failure;
        }
        // The other load options must end up off on every row, whether the document was accepted
        // or refused.
        EXPECT_EQ(document.async, VARIANT_FALSE);
        EXPECT_EQ(document.validateOnParse, VARIANT_FALSE);
        EXPECT_EQ(document.preserveWhiteSpace, VARIANT_FALSE);
    }
}

}  // namespace
