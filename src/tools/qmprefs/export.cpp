// qmprefs export: the walk over the preferences below the product key, handed to the configuration
// file's writer (import/PrefsExport.h), and the list of what the file cannot carry.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "import/PrefsExport.h"
#include "platform/ansi_text.h"
#include "platform/error_codes.h"
#include "platform/registry.h"
#include "settings/GroupScopes.h"
#include "tools/qmprefs/qmprefs.h"
#include "tools/qmprefs/report.h"

namespace reg = platform::registry;

namespace {

// Where the file cannot carry something: the reason, and where it is.
class Losses {
public:
    explicit Losses(std::ostream& Err) : err_(Err) {}
    // Writes each loss straight to Err as one line, with Key and Name converted from ANSI to
    // UTF-8, in the form qmprefs: left out HKCU\Path "Name": reason. Nothing is kept, so losses
    // show in the order the walk meets them.
    void Add(const std::string& Hive, const std::string& Key, const std::string& Name, const std::string& Reason) {
        err_ << "qmprefs: left out " << Hive << '\\' << utf8Of(Key) << " \"" << utf8Of(Name) << "\": " << Reason
             << '\n';
    }

private:
    std::ostream& err_;
};

// Orders names without regard to case by comparing their ANSI upper-case forms, and breaks ties by
// plain byte order so the order is fixed. For example, "abc" and "ABC" both become "ABC", and then
// "ABC" comes first because 'A' is below 'a'.
std::vector<std::string> sortedNames(std::vector<std::string> Names) {
    std::sort(Names.begin(), Names.end(), [](const std::string& a, const std::string& b) {
        const std::string A = platform::ansiUpperCase(a), B = platform::ansiUpperCase(b);
        return A != B ? A < B : a < b;
    });
    return Names;
}

class Exporter {
public:
    Exporter(Losses& losses, bool& Failed) : losses_(losses), failed_(Failed) {}

    // Reads the product key of the hive and files every key under the scope it exports to.
    void ReadHive(reg::Root Root, std::vector<PrefsExportScope>& Bodies) {
        // Set before the product key is opened, since Fail and every loss line are tagged with it.
        hive_ = Root == reg::Root::LocalMachine ? "HKLM" : "HKCU";
        reg::Key Product;
        const platform::Status Status = reg::openKey(reg::Key(Root), ProductKey, reg::kKeyRead, Product);
        // A missing product key only means the hive has nothing to export; any other error fails
        // the export.
        if (!Status.ok()) {
            if (Status.error != platform::kErrorFileNotFound)
                Fail("the product key cannot be read (error " + std::to_string(Status.error) + ")");
            return;
        }
        ReadKey(Root, Product, "", 0, Bodies);
    }

private:
    void Fail(const std::string& Text) {
        failed_ = true;
        losses_.Add(hive_, ProductKey, "", Text);
    }

    // Path is relative to the product key and is empty for the key itself. A value that cannot be
    // read marks the export failed, while a value the file cannot carry is only reported and left
    // out.
    void ReadKey(reg::Root Root, const reg::Key& Key, const std::string& Path, size_t Depth,
                 std::vector<PrefsExportScope>& Bodies) {
        std::vector<std::string> Names;
        if (!reg::valueNames(Key, Names).ok()) {
            failed_ = true;
            losses_.Add(hive_, Path, "", "the key's values cannot be listed");
            return;
        }
        if (!Names.empty()) {
            const std::string Where = Path.empty() ? std::string(ProductKey) : std::string(ProductKey) + "\\" + Path;
            // Without an element name for the key, the loop still visits every value so that each
            // one is reported as left out.
            const std::optional<std::string> Element = keyElementName(Path);
            PrefsExportKey Exported;
            if (Element) Exported.element = *Element;
            for (const std::string& Name : sortedNames(Names)) {
                if (!Element) {
                    losses_.Add(hive_, Where, Name, "no key element reads back as this key");
                    continue;
                }
                reg::Value Value;
                if (!reg::queryValue(Key, Name, Value).ok()) {
                    failed_ = true;
                    losses_.Add(hive_, Where, Name, "the value cannot be read");
                    continue;
                }
                const std::optional<std::string> Tag = valueElementName(Name);
                if (!Tag) {
                    losses_.Add(hive_, Where, Name, "no element name reads back as this name");
                    continue;
                }
                std::string Why;
                std::optional<std::string> Element = valueElement(*Tag, Value, Why);
                if (!Element) {
                    losses_.Add(hive_, Where, Name, Why);
                    continue;
                }
                Exported.values.push_back(std::move(*Element));
            }
            // A key whose values were all left out adds nothing. Keys under the machine hive
            // always go to the machine scope, and the user's go by their group; Bodies holds one
            // entry per scope, so Exported is moved only once.
            if (!Exported.values.empty()) {
                const cfgDataScope Scope = Root == reg::Root::LocalMachine ? cfgPerMachine : groupScopeOf(Path);
                for (PrefsExportScope& Body : Bodies)
                    if (Body.scope == Scope) Body.keys.push_back(std::move(Exported));
            }
        }
        // Keys deeper than kMaxKeyDepth below the product key are not visited.
        if (Depth >= reg::kMaxKeyDepth) return;
        std::vector<std::string> Subkeys;
        if (!reg::subKeyNames(Key, Subkeys).ok()) return;
        for (const std::string& Subkey : Subkeys) {
            reg::Key Child;
            if (!reg::openKey(Key, Subkey, reg::kKeyRead, Child).ok()) continue;
            // The child's path extends the parent's with a backslash, so A is followed by A\B.
            ReadKey(Root, Child, Path.empty() ? Subkey : Path + "\\" + Subkey, Depth + 1, Bodies);
        }
    }

    Losses& losses_;
    bool& failed_;
    std::string hive_;
};

}  // namespace

// Refuses to start when either hive is unusable, then reads only the hives the scopes need, and
// fails on any read error before writing anything.
int exportPrefs(ExportScopes Scopes, std::ostream& Out, std::ostream& Err) {
    if (const std::string Unreadable = unreadableHive(); !Unreadable.empty()) {
        Err << messageLines(Unreadable) << '\n';
        return kExitFailed;
    }
    // The user's scopes come first: a user value equal to the machine's lands only while the
    // machine's hive lacks it.
    std::vector<PrefsExportScope> Bodies = {{cfgPerUserRoam, {}}, {cfgPerUserNonRoam, {}}, {cfgPerMachine, {}}};
    Losses losses(Err);
    bool Failed = false;
    Exporter exporter(losses, Failed);
    // Roam and Local both read the user's hive, which fills both user scopes; the one not asked
    // for is emptied below.
    const bool WantsUser = Scopes != ExportScopes::Machine;
    if (WantsUser) exporter.ReadHive(reg::Root::CurrentUser, Bodies);
    if (Scopes == ExportScopes::Machine || Scopes == ExportScopes::All)
        exporter.ReadHive(reg::Root::LocalMachine, Bodies);
    if (Failed) return kExitFailed;

    const auto wanted = [Scopes](cfgDataScope Scope) {
        switch (Scopes) {
            case ExportScopes::Roam: return Scope == cfgPerUserRoam;
            case ExportScopes::Local: return Scope == cfgPerUserNonRoam;
            case ExportScopes::Machine: return Scope == cfgPerMachine;
            case ExportScopes::All: return true;
        }
        return false;
    };
    for (PrefsExportScope& Body : Bodies)
        if (!wanted(Body.scope)) Body.keys.clear();
    const std::string Document = prefsExportDocument(Bodies);
    Out << Document;
    Out.flush();
    // The stream is checked after the flush so that a failed write exits with kExitFailed; a
    // finished export changes nothing, hence kExitSame.
    return Out ? kExitSame : kExitFailed;
}
