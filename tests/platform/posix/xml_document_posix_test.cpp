// POSIX side of the XML document service: what only this side can show. No external resource is
// ever opened or connected to, internal entities do expand, bombs stay small in memory (measured in
// a process of their own, whose peak no other test has raised), and the conversion to windows-1252
// follows Windows' table.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "encoding/windows_1252.h"
#include "platform/xml_document.h"
#include "support/TempFolder.h"
#include "support/posix/SelfProcess.h"

namespace {

// Closes the descriptor when the test ends, including on an early ASSERT return; a negative fd is
// left alone.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

TEST(XmlDocumentPosix, ExternalFilesAreNeverOpened) {
    TempFolder folder;
    folder.writeFile("secret.txt", "SECRET");
    folder.writeFile("secret.dtd", "<!ENTITY fromdtd 'SECRET'>");
    const std::string text = "file://" + (folder.host() / "secret.txt").string();
    const std::string dtd = "file://" + (folder.host() / "secret.dtd").string();

    // The watch is added after both files are written, so their creation raises no event. It is
    // non-blocking, so a read with nothing queued fails at once instead of waiting.
    const Descriptor watch{inotify_init1(IN_NONBLOCK)};
    ASSERT_GE(watch.fd, 0);
    ASSERT_GE(inotify_add_watch(watch.fd, folder.host().c_str(), IN_OPEN | IN_ACCESS), 0);

    platform::XmlDocument document;
    // Covers an external general entity by URL and by absolute path, an external parameter entity,
    // an external DTD subset and a relative path. Parse results are ignored; only file activity is
    // checked.
    for (const std::string& bytes : {
             "<!DOCTYPE r [<!ENTITY x SYSTEM '" + text + "'>]><r>&x;</r>",
             "<!DOCTYPE r [<!ENTITY x SYSTEM '" + (folder.host() / "secret.txt").string() + "'>]><r>&x;</r>",
             "<!DOCTYPE r [<!ENTITY % p SYSTEM '" + dtd + "'> %p;]><r/>",
             "<!DOCTYPE r SYSTEM '" + dtd + "'><r/>",
             std::string("<!DOCTYPE r [<!ENTITY x SYSTEM 'secret.txt'>]><r>&x;</r>"),
         })
        (void)document.parse(bytes);

    char events[4096];
    // A failing read means no open or access event was queued for the watched folder.
    EXPECT_LT(read(watch.fd, events, sizeof events), 0) << "a file in the folder was opened or read";
}

TEST(XmlDocumentPosix, NoConnectionIsAttempted) {
    const Descriptor listener{socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)};
    ASSERT_GE(listener.fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address asks for port 0 on the loopback, so the system picks a free port, which
    // getsockname reads back for the URL.
    ASSERT_EQ(bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener.fd, 8), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x";

    platform::XmlDocument document;
    for (const std::string& bytes : {
             "<!DOCTYPE r [<!ENTITY x SYSTEM '" + url + "'>]><r>&x;</r>",
             "<!DOCTYPE r [<!ENTITY % p SYSTEM '" + url + "'> %p;]><r/>",
             "<!DOCTYPE r PUBLIC '-//Q//X' '" + url + "'><r/>",
         })
        (void)document.parse(bytes);

    // The listener is non-blocking, so accept fails at once unless a connection from the parser is
    // waiting.
    EXPECT_LT(accept(listener.fd, nullptr, nullptr), 0) << "the parser connected to " << url;
}

TEST(XmlDocumentPosix, InternalEntitiesExpand) {
    platform::XmlDocument document;
    ASSERT_TRUE(document.parse("<!DOCTYPE r [<!ENTITY e 'mid'>]><r>x&e;y</r>").ok());
    // The expanded entity joins its neighbours into one text node: "x" + "mid" + "y".
    EXPECT_EQ(document.documentElement().firstChild().value(), "xmidy");
}

constexpr char kBombVariable[] = "QM_TEST_XML_BOMB";

// ru_maxrss is the process's peak resident size, read here as kilobytes. A peak never falls, so
// the difference of two readings is how far the steps between them raised it.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One entity of 100 000 characters, referenced 10 000 times: a gigabyte of text, which only the
// tree's budget stops. In a process of its own, which reports whether the parse was refused and
// how far the parse raised its peak, in kilobytes: "refused <kilobytes>".
int parseBombAndReport() {
    // 100 000 characters times 10 000 references is 10^9 characters once expanded.
    std::string quadratic = "<!DOCTYPE r [<!ENTITY big '" + std::string(100000, 'x') + "'>]><r>";
    for (int i = 0; i < 10000; ++i) quadratic += "&big;";
    quadratic += "</r>";
    const long before = peakKilobytes();
    platform::XmlDocument document;
    const bool refused = !document.parse(quadratic).ok();
    std::printf("%s %ld\n", refused ? "refused" : "read", peakKilobytes() - before);
    std::fflush(stdout);
    return 0;
}

// Runs during static initialisation, before the test framework starts. In a child started with the
// variable set, it parses the bomb and leaves with _Exit, so no test and no exit handler runs
// there.
const bool kIsBombChild = [] {
    if (std::getenv(kBombVariable)) std::_Exit(parseBombAndReport());
    return false;
}();

TEST(XmlDocumentPosix, BombsAreRefusedWithinAHundredMegabytes) {
    std::string setting = kBombVariable;
    setting += "=1";
    // The child is this test binary run again with the variable set; its report is read from
    // child.output until end of file.
    const SelfProcess child = startSelf(setting, true);
    ASSERT_GT(child.pid, 0);
    std::string report;
    char buffer[256];
    ssize_t got;
    while ((got = ::read(child.output, buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<size_t>(got));
    ::close(child.output);
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    char verdict[16] = {};
    long grownKilobytes = -1;
    ASSERT_EQ(std::sscanf(report.c_str(), "%15s %ld", verdict, &grownKilobytes), 2) << report;
    EXPECT_STREQ(verdict, "refused");
    EXPECT_GE(grownKilobytes, 0);
    // 100 * 1024 kilobytes is a hundred megabytes.
    EXPECT_LT(grownKilobytes, 100 * 1024);
}

TEST(XmlDocumentPosix, Windows1252FollowsWindowsTable) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string expected;
    };
    const Case cases[] = {
        {"ASCII", "Abc 09_$[]", "Abc 09_$[]"},
        {"Latin-1 range", "\xC2\xA0\xC3\xA9\xC3\xBF", "\xA0\xE9\xFF"},
        {"the 0x80 row", "\xE2\x82\xAC\xE2\x80\x9A\xC5\xA0\xE2\x84\xA2\xC5\xB8", "\x80\x82\x8A\x99\x9F"},
        {"controls Windows maps to themselves", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", "\x81\x8D\x8F\x90\x9D"},
        {"controls Windows does not map", "\xC2\x80\xC2\x9F", "??"},
        {"outside the code page", "\xC4\x80\xE4\xB8\xAD\xF0\x9F\x98\x80\xEF\xBC\xBC", "????"},
        {"a lone continuation byte", "a\x80z", "a?z"},
        {"a truncated sequence", "a\xE2\x82", "a??"},
        {"an overlong form", "\xC0\xAF", "??"},
        {"an encoded surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::string out = "<";
        encoding::appendUtf8AsWindows1252(out, row.utf8);
        EXPECT_EQ(out, "<" + row.expected);
    }
}

}  // namespace
