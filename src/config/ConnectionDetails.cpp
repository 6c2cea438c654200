/*
 * Maps connection definitions to and from the connection store, one section per definition name.
 * LoadConnection fills every field of a record, supplying defaults, range checks and unscrambled
 * credentials, and resets its run-time state. SaveConnection writes the stored fields in order and
 * stops at the first failed write. Column widths are written only through SaveColumnWidthKeys. The
 * smaller helpers read or change single keys of one section.
 */
#include "config/ConnectionDetails.h"

#include "app/DebugLog.h"
#include "app/TextTrim.h"
#include "config/ConfigStores.h"
#include "config/ProgramSettings.h"
#include "config/Scramble.h"
#include "config/TimeZone.h"

#include <algorithm>
#include <limits>

namespace {

// Earlier releases stored remote folders with "\"; the program keeps the server's "/" form.
std::string SlashPath(std::string path) {
    // For example "pub\docs" becomes "pub/docs".
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Time-outs are used as milliseconds; a negative one means none, like 0.
constexpr int kMaxTimeoutSeconds = std::numeric_limits<int>::max() / 1000;

// For example index 3 gives the key "ColF3".
std::string ColumnKey(int index) { return "ColF" + std::to_string(index); }

// Always returns false, so callers can end with `ok || SaveFailed(...)` and return its result
// directly.
bool SaveFailed(const std::string& name, std::string* failureText) {
    const std::string failure = "Failed to save connection '" + name + "' - " + ConnectionStore().LastError();
    LOG("%s", failure.c_str());
    if (failureText != nullptr)
        *failureText = failure;
    return false;
}

}  // namespace

std::vector<std::string> ListConnections() { return ConnectionStore().ReadSections(); }

// Every field is assigned, so a reused record keeps nothing from an earlier definition. Missing
// keys give Passive false and Append and DST true, unlike a fresh record.
void LoadConnection(const std::string& name, ConnectionDetails& record) {
    const ConfigStore& store = ConnectionStore();
    const auto text = [&](const char* key) { return store.ReadString(name, key, ""); };
    const auto integer = [&](const char* key, int byDefault) { return store.ReadInteger(name, key, byDefault); };
    const auto flag = [&](const char* key, bool byDefault) { return store.ReadBool(name, key, byDefault); };

    record.Name = name;
    record.Server = text("Server");
    record.Anonymous = flag("Anonymous", false);
    if (record.Anonymous) {
        record.User = "anonymous";
        // The anonymous password is the "Anon" key of the settings store. A fresh ProgramSettings
        // supplies its default, and constructing one runs the editor search on PATH.
        record.Password = SettingsStore().ReadString("General", "Anon", ProgramSettings().anon);
    } else {
        record.User = UnscrambleText(text("User"));
        record.Password = UnscrambleText(text("Password"));
    }
    record.RemoteFolder = SlashPath(text("RemoteFolder"));
    // Local paths stay native.
    record.LocalFolder = text("LocalFolder");
    record.Comment = text("Comment");
    record.ListOptions = text("ListOptions");
    record.Port = integer("Port", 21);
    record.Encryption = integer("Encryption", 1);
    // A stored value outside 0 to 3, such as 7 or -1, falls back to 1.
    if (record.Encryption < 0 || record.Encryption > 3)
        record.Encryption = 1;
    // Clamping makes a stored -5 into 0 and 5000000 into 2147483, so the later conversion to
    // milliseconds cannot overflow.
    record.ConnectTimeout = std::clamp(integer("ConnectTimeout", 20), 0, kMaxTimeoutSeconds);
    record.ReadTimeout = std::clamp(integer("ReadTimeout", 60), 0, kMaxTimeoutSeconds);
    record.QuotaType = integer("QuotaType", 0);
    record.DST = flag("DST", true);
    record.Append = flag("Append", true);
    record.Check = flag("Check", false);
    record.PasswordChange = flag("PasswordChange", false);
    record.Passive = flag("Passive", false);
    record.Proxy = flag("Proxy", false);
    record.ReadOnly = flag("ReadOnly", false);
    record.HiSpeed = flag("HiSpeed", false);
    record.ListAttributes = flag("ListAttributes", false);
    record.ListOwner = flag("ListOwner", false);
    const std::string tz = text("TZ");
    // An empty or missing TZ key means the local standard offset.
    record.TZ = tz.empty() ? LocalStandardOffsetHours() : ParseTimeZoneText(tz);
    // Run-time state starts afresh on each load.
    record.LoginCount = 0;
    record.CurrentFolder.clear();
    record.QuickConnection = false;
    // Each missing column width defaults to 100.
    for (int i = 0; i < ConnectionDetails::kColumnCount; ++i)
        record.ColumnWidths[static_cast<size_t>(i)] = integer(ColumnKey(i).c_str(), 100);
}

bool SaveConnection(const ConnectionDetails& record, std::string* failureText) {
    ConfigStore& store = ConnectionStore();
    const std::string& name = record.Name;
    // A failed write leaves the file as it was; the rest would fail the same way.
    bool ok = true;
    // Once ok is false, the && skips every later write, so nothing more is attempted after the
    // first failure.
    const auto text = [&](const char* key, const std::string& value) { ok = ok && store.WriteString(name, key, value); };
    const auto integer = [&](const char* key, int value) { ok = ok && store.WriteInteger(name, key, value); };
    const auto flag = [&](const char* key, bool value) { ok = ok && store.WriteBool(name, key, value); };

    text("Server", record.Server);
    text("User", ScrambleText(record.User));
    text("Password", ScrambleText(record.Password));
    text("RemoteFolder", record.RemoteFolder);
    text("LocalFolder", record.LocalFolder);
    text("Comment", record.Comment);
    text("ListOptions", record.ListOptions);
    integer("Port", record.Port);
    integer("Encryption", record.Encryption);
    integer("ConnectTimeout", record.ConnectTimeout);
    integer("ReadTimeout", record.ReadTimeout);
    integer("QuotaType", record.QuotaType);
    flag("ReadOnly", record.ReadOnly);
    flag("Anonymous", record.Anonymous);
    flag("Passive", record.Passive);
    flag("Proxy", record.Proxy);
    flag("DST", record.DST);
    flag("Append", record.Append);
    flag("Check", record.Check);
    flag("HiSpeed", record.HiSpeed);
    flag("PasswordChange", record.PasswordChange);
    flag("ListAttributes", record.ListAttributes);
    flag("ListOwner", record.ListOwner);
    text("TZ", FormatTimeZoneText(record.TZ));
    // True when every write succeeded; otherwise the failure is logged and reported through
    // SaveFailed.
    return ok || SaveFailed(name, failureText);
}

void DeleteConnection(const std::string& name) { ConnectionStore().EraseSection(name); }

std::string ConnectionComment(const std::string& name) { return ConnectionStore().ReadString(name, "Comment", ""); }

bool SetStartupFolder(const std::string& name, const std::string& folder, std::string* failureText) {
    // Only the trimmed folder is written.
    return ConnectionStore().WriteString(name, "RemoteFolder", Trim(folder)) || SaveFailed(name, failureText);
}

bool StoreNewPassword(const std::string& name, const std::string& password) {
    ConfigStore& store = ConnectionStore();
    // A definition counts as existing only when its Server key is non-empty, so a section with a
    // blank server is refused as well.
    if (store.ReadString(name, "Server", "").empty())
        return false;
    // Exactly what the server was sent: a trimmed copy would fail the next login.
    return store.WriteString(name, "Password", ScrambleText(password));
}

void SaveColumnWidthKeys(const ConnectionDetails& record) {
    // A quick connection never writes its widths.
    if (record.QuickConnection)
        return;
    for (int i = 0; i < ConnectionDetails::kColumnCount; ++i) {
        // The first failed write ends the loop quietly; nothing is reported.
        if (!ConnectionStore().WriteInteger(record.Name, ColumnKey(i), record.ColumnWidths[static_cast<size_t>(i)]))
            return;
    }
}
