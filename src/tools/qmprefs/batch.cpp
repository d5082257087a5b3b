// qmprefs import --atomic over the registry's write batch.
#include "tools/qmprefs/batch.h"

#include "platform/error_codes.h"
#include "platform/registry.h"

namespace reg = platform::registry;

namespace {

constexpr char kNotAvailable[] =
    "qmprefs: --atomic is not available on this system: its registry has no transactions for a whole file. "
    "Nothing was written.";
constexpr char kBeginFailed[] = "qmprefs: the registry transaction could not begin (error ";
constexpr char kCommitFailed[] =
    "qmprefs: the registry transaction could not be committed; nothing was written (error ";

}  // namespace

WriteBatch::~WriteBatch() {
    // Only a batch that began and was never ended is rolled back here; a destructor cannot report,
    // so the status is dropped.
    if (open_) (void)reg::endBatch(false);
}

std::string WriteBatch::begin() {
    const platform::Status Status = reg::beginBatch();
    // An unsupported system gets its own message, with no error number, before any other failure
    // is reported.
    if (Status.error == platform::kErrorNotSupported) return kNotAvailable;
    if (!Status.ok()) return kBeginFailed + std::to_string(Status.error) + ").";
    open_ = true;
    return {};
}

std::string WriteBatch::end(bool Commit) {
    // Cleared before endBatch, so a failed commit is never ended a second time by the destructor.
    open_ = false;
    const platform::Status Status = reg::endBatch(Commit);
    if (!Status.ok()) return kCommitFailed + std::to_string(Status.error) + ").";
    return {};
}
