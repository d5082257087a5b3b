// qmprefs check and qmprefs import: the import's own walk, handed to a comparer alone (check) or to
// the comparer and then the store (import), with every value reported.
#include "import/ImpExpRegXML.h"
#include "import/ImportRules.h"
#include "platform/dialogs.h"
#include "platform/shell_folders.h"
#include "settings/ConfigManager.h"
#include "tools/qmprefs/batch.h"
#include "tools/qmprefs/qmprefs.h"
#include "tools/qmprefs/report.h"

namespace {

// Compared over sizeof minus one characters, which leaves out the terminating NUL.
constexpr char kUnknownSubkeyHead[] = "$Unknown\\";
constexpr char kWriteFailed[] = "the write failed; the message above says why";
constexpr char kRolledBack[] = "qmprefs: a write failed, so the transaction was rolled back: nothing was written.";
constexpr char kMachineFallBack[] =
    "machine-scope values land in the user's hive: the machine hive cannot be written by this user";

// What a person rarely means although the rules take it without a word.
std::vector<std::string> valueWarnings(const ImportValue& Value) {
    std::vector<std::string> Warnings;
    // Only integer and boolean writes are parsed. An empty text, for example, yields a warning
    // ending "the text is empty; it is taken as 0".
    const bool Numeric = Value.action == ImportAction::WriteInteger || Value.action == ImportAction::WriteBoolean;
    if (Numeric && !parseIntegerText(Value.text))
        Warnings.push_back("\"" + Value.keyName + "\\" + Value.name + "\": " +
                           (Value.text.empty() ? std::string("the text is empty")
                                               : "the text \"" + Value.text + "\" is not an integer the rules read") +
                           "; it is taken as 0");
    return Warnings;
}

// Hands each value to the comparer and, when importing, to the store right after, so that every
// assessment sees the registry just before its own write.
class ReportingReceiver : public ImportReceiver {
public:
    // Boxes refers to BoxesToStream::count, and a rise across a store call means the store showed
    // a box, which counts as a failure; a null Store means check only.
    ReportingReceiver(PrefsReport& Report, const TConfigBase& Rules, ImportReceiver* Store, const size_t& Boxes)
        : report_(Report), store_(Store), boxes_(Boxes), comparer_(Rules) {}

    bool openKey(cfgDataScope Scope, const std::string& Key) override {
        // On a comparer failure the hive error is kept and run refuses after the walk; a check
        // stops the key here, while an import still lets the store open it.
        if (!comparer_.openKey(Scope, Key)) {
            hiveError = comparer_.hiveError();
            if (!store_) return false;
        }
        // Warned once for each key whose machine-scope values cannot go to the machine hive.
        if (comparer_.machineFallBack()) report_.warning(kMachineFallBack);
        if (!store_) return true;
        const size_t Before = boxes_;
        const bool opened = store_->openKey(Scope, Key);
        // Sticky: a later success does not clear an earlier failure.
        storeFailed = storeFailed || boxes_ != Before;
        return opened;
    }

    void closeKey() override {
        if (!store_) return;
        const size_t Before = boxes_;
        store_->closeKey();
        storeFailed = storeFailed || boxes_ != Before;
    }

    void value(const ImportValue& Value) override {
        // Assessed before the store writes, so the verdict compares with the registry as it was
        // just before this value.
        Assessment assessment = comparer_.assess(Value);
        // Once per key element: the section is the same for each of its values.
        if (Value.section != warnedSection_ &&
            Value.section.compare(0, sizeof kUnknownSubkeyHead - 1, kUnknownSubkeyHead) == 0) {
            warnedSection_ = Value.section;
            report_.warning("key \"" + Value.keyName + "\" is not a known section; its values go to \"" +
                            Value.section + "\"");
        }
        if (store_) {
            const size_t Before = boxes_;
            store_->value(Value);
            // A skipped value is never marked failed, even if a box appeared while the store
            // handled it.
            if (Value.action != ImportAction::Skip && boxes_ != Before) {
                assessment.verdict = Verdict::Fail;
                assessment.reason = kWriteFailed;
            }
        }
        report_.value(Value, assessment, valueWarnings(Value));
    }

    void keyLeftOut(const std::string& ScopeElement, const std::string& KeyName) override {
        report_.warning("key \"" + KeyName + "\" in " + ScopeElement + " is never imported; its values are left out");
    }

    void unknownScope(const std::string& ScopeElement) override {
        report_.warning("unknown scope element \"" + ScopeElement + "\"; its values land in PerUserRoam");
    }

    std::string hiveError;
    bool storeFailed = false;  // an open or close of the store showed a failure

private:
    PrefsReport& report_;
    ImportReceiver* store_;
    const size_t& boxes_;
    PrefsComparer comparer_;
    std::string warnedSection_;
};

// Boxes go to Err at once, never waiting for an answer; the guard counts them.
class BoxesToStream {
public:
    explicit BoxesToStream(std::ostream& Err)
        : previous_(platform::setMessageBoxHook([this, &Err](const platform::MessageBoxCall& Call) {
              // Each box is counted and answered at once: No when the low four bits of the style
              // select Yes/No buttons, else OK, so no question is ever answered yes.
              ++count;
              Err << messageLines(Call.caption.empty() ? Call.text : Call.caption + ": " + Call.text) << '\n';
              return (Call.style & 0xF) == platform::kMbYesNo ? platform::kIdNo : platform::kIdOk;
          })) {}
    // Puts back the hook that was in place before, so boxes shown after the run go where they went
    // before.
    ~BoxesToStream() { platform::setMessageBoxHook(std::move(previous_)); }
    BoxesToStream(const BoxesToStream&) = delete;
    BoxesToStream& operator=(const BoxesToStream&) = delete;

    size_t count = 0;

private:
    platform::MessageBoxHook previous_;
};

int exitCodeOf(const PrefsReport& Report, bool Failed) {
    // Failure outranks change, and change outranks no change.
    if (Failed || Report.failures()) return kExitFailed;
    return Report.changes() ? kExitChanged : kExitSame;
}

int refuse(PrefsReport& Report, std::ostream& Err, const std::string& Message) {
    Err << messageLines(Message) << '\n';
    // The report is finished with the message, so even a refusal ends with a complete report.
    Report.finish(kExitFailed, Message);
    return kExitFailed;
}

int run(const ImportOptions& Options, bool Importing, std::ostream& Out, std::ostream& Err) {
    PrefsReport Report(Out, Options.json, Importing ? "import" : "check");
    // Installed first, so any box shown from here on goes to Err and is counted.
    BoxesToStream Boxes(Err);
    // An unusable hive is refused before any key is opened or any batch begins.
    if (const std::string Unreadable = unreadableHive(); !Unreadable.empty()) return refuse(Report, Err, Unreadable);

    TConfigManager Store;
    StoreReceiver storeReceiver(Store);
    WriteBatch Batch;
    if (Options.atomic) {
        // The batch begins before any store write. On refusal, open_ is still false, so the
        // destructor does nothing.
        if (const std::string Refusal = Batch.begin(); !Refusal.empty()) return refuse(Report, Err, Refusal);
    }
    // A check passes no store, so values are only compared and reported, never written.
    ReportingReceiver Receiver(Report, Store, Importing ? &storeReceiver : nullptr, Boxes.count);
    const ImportResult Result = readPrefsXML(Options.fileName, Receiver, platform::logicalDrives());
    // An early return while the batch is still open leaves the rollback to the batch's destructor.
    if (Result.outcome != ImportOutcome::Imported) return refuse(Report, Err, Result.message);
    if (!Receiver.hiveError.empty()) return refuse(Report, Err, Receiver.hiveError);

    bool Failed = Receiver.storeFailed;
    if (Options.atomic) {
        // A file with a failed write lands not at all.
        const bool Commit = !Failed && !Report.failures();
        if (const std::string Problem = Batch.end(Commit); !Problem.empty()) {
            Err << messageLines(Problem) << '\n';
            Failed = true;
        } else if (!Commit) {
            Err << kRolledBack << '\n';
        }
    }
    const int ExitCode = exitCodeOf(Report, Failed);
    Report.finish(ExitCode);
    return ExitCode;
}

}  // namespace

int checkFile(const ImportOptions& Options, std::ostream& Out, std::ostream& Err) {
    // Check and import share one walk; only the store receiver differs.
    return run(Options, false, Out, Err);
}

int importFile(const ImportOptions& Options, std::ostream& Out, std::ostream& Err) {
    return run(Options, true, Out, Err);
}
