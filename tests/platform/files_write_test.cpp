// The files service's writing side: appending to a file, creating a folder, and the error numbers
// and texts that both sides report for their failures.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/error_codes.h"
#include "platform/files.h"
#include "support/TempFolder.h"

namespace {

// Reads through hostPath in binary mode, so CR, LF, NUL and high bytes come back exactly as
// written.
std::string contentOf(const std::string& path) {
    std::ifstream file(platform::hostPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Appends accumulate in order with no translation: 7 bytes from "first\r\n" plus 5 from the second
// call make the 12 expected bytes. An empty append succeeds and adds nothing.
TEST(FilesWriting, AppendCreatesTheFileAndKeepsWhatIsThere) {
    TempFolder folder;
    const std::string path = folder.path("log.txt");
    ASSERT_TRUE(platform::appendToFile(path, "first\r\n").ok());
    // The explicit length of 5 keeps the embedded NUL and the "x\n" after it, which a C string
    // would cut off.
    ASSERT_TRUE(platform::appendToFile(path, std::string("\x80\xFF\0x\n", 5)).ok());
    ASSERT_TRUE(platform::appendToFile(path, "").ok());
    EXPECT_EQ(contentOf(path), std::string("first\r\n\x80\xFF\0x\n", 12));
}

// Appending under a missing folder fails with kErrorPathNotFound and leaves no folder behind.
// Appending to a folder itself fails with kErrorAccessDenied.
TEST(FilesWriting, AppendNeverCreatesTheFolder) {
    TempFolder folder;
    const platform::Status status = platform::appendToFile(folder.path("missing\\log.txt"), "x");
    EXPECT_EQ(status.error, platform::kErrorPathNotFound);
    EXPECT_FALSE(platform::directoryExists(folder.path("missing")));
    EXPECT_EQ(platform::appendToFile(folder.path(), "x").error, platform::kErrorAccessDenied) << "a folder";
}

// createDirectory makes exactly one level. A second call on the same folder gives
// kErrorAlreadyExists, and a nested path under a missing parent gives kErrorPathNotFound without
// creating that parent.
TEST(FilesWriting, CreateDirectoryMakesOneLevel) {
    TempFolder folder;
    EXPECT_TRUE(platform::createDirectory(folder.path("a")).ok());
    EXPECT_TRUE(platform::directoryExists(folder.path("a")));
    EXPECT_EQ(platform::createDirectory(folder.path("a")).error, platform::kErrorAlreadyExists);
    EXPECT_EQ(platform::createDirectory(folder.path("x\\y")).error, platform::kErrorPathNotFound);
    EXPECT_FALSE(platform::directoryExists(folder.path("x")));
}

// Every error number checked here must have a non-empty text with no trailing CR or LF, and the
// two "not found" numbers must read differently.
TEST(FilesWriting, ErrorNumbersHaveTexts) {
    for (const uint32_t error : {platform::kErrorFileNotFound, platform::kErrorPathNotFound,
                                 platform::kErrorAccessDenied, platform::kErrorAlreadyExists}) {
        SCOPED_TRACE(error);
        const std::string text = platform::errorMessage(error);
        EXPECT_FALSE(text.empty());
        EXPECT_NE(text.back(), '\n');
        EXPECT_NE(text.back(), '\r');
    }
    EXPECT_NE(platform::errorMessage(platform::kErrorFileNotFound),
              platform::errorMessage(platform::kErrorPathNotFound));
}

}  // namespace
