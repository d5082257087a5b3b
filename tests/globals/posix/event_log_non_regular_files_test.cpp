// The event log at a path that is no regular file (POSIX side, where such paths are easy to
// make): the entry fails like any other write, after its six attempts, and nothing waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "globals/EventLog.h"
#include "platform/error_codes.h"
#include "platform/files.h"
#include "settings/ConfigManager.h"
#include "support/FixedClock.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

namespace {

// Logging on into File, with the log's process-wide values restored afterwards.
class LoggingInto {
public:
    // Both process-wide values are saved in the member initialisers, before the body changes them,
    // so the destructor can put back what the test found. The body then gives ConfigMgr a new
    // manager before connectEventLog runs and LogUnusualEvents is set on it.
    explicit LoggingInto(const std::string& file) : savedFileName_(EventLogFileName), savedSwitches_(eventLogSwitches) {
        ConfigMgr = std::make_unique<TConfigManager>();
        connectEventLog();
        ConfigMgr->LogUnusualEvents = true;
        EventLogFileName = file;
    }
    // Undoes the constructor in reverse: the manager goes first, then the saved switches and file
    // name come back.
    ~LoggingInto() {
        ConfigMgr.reset();
        eventLogSwitches = savedSwitches_;
        EventLogFileName = savedFileName_;
    }
    // Copying is deleted because each copy's destructor would restore the saved values a second
    // time.
    LoggingInto(const LoggingInto&) = delete;
    LoggingInto& operator=(const LoggingInto&) = delete;

private:
    std::string savedFileName_;
    EventLogSwitches savedSwitches_;
};

TEST(EventLogSpecialFiles, APathThatIsNoRegularFileFailsAtOnce) {
    TempFolder folder;
    const std::string fifo = folder.path("events.fifo");
    ASSERT_EQ(::mkfifo(platform::hostPath(fifo).c_str(), 0666), 0);
    const std::string fifoWithReader = folder.path("read.fifo");
    ASSERT_EQ(::mkfifo(platform::hostPath(fifoWithReader).c_str(), 0666), 0);
    // Opening read-only with O_NONBLOCK returns at once instead of waiting for a writer. The
    // descriptor stays open to the end, so the second FIFO has a reader during its row and the
    // final read can look for bytes that reached it.
    const int reader = ::open(platform::hostPath(fifoWithReader).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    struct Row {
        const char* name;
        std::string path;
    };
    const Row rows[] = {
        {"a FIFO without a reader", fifo},
        {"a FIFO with a reader", fifoWithReader},
        {"a device", platform::pathFromHost("/dev/null")},
        {"a folder", folder.path()},
    };
    // Every row expects the same access-denied text, whatever kind of path it is.
    const std::string text = platform::errorMessage(platform::kErrorAccessDenied);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh clock for each row, so its sleeps count only that row's pauses: six attempts
        // leave five pauses between them.
        const FixedClock clock({2022, 7, 15, 17, 23, 37, 45});
        const LoggingInto logging(row.path);
        MessageBoxRecorder boxes(platform::kIdNo);
        LogEvent("lost", false);
        ASSERT_EQ(boxes.boxes().size(), 1u) << "the failure dialog";
        // Only the message's beginning is compared, up to the error text and its line end; what
        // follows in the box is not checked.
        const std::string head = "LogEvent Error: Could not write message:\r\n  lost\r\n\r\nto the file: " + row.path +
                                 "\r\n\r\ndue to the following error:\r\n  " + text + "\r\n";
        EXPECT_EQ(boxes.boxes()[0].text.substr(0, head.size()), head);
        EXPECT_EQ(clock.sleeps().size(), 5u) << "six attempts";
    }
    char buffer[16];
    // read gives 0 at the end of data or -1 when nothing waits on the non-blocking descriptor; a
    // positive count would mean part of an entry got through.
    EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "nothing reached the reader";
    ::close(reader);
}

}  // namespace
