/*
 * Holds the program settings of the "General" and "Proxy" sections: defaults, Load, Save, and
 * accessors that derive usable values from the stored text. The flag list macro expands once in
 * Load and once in Save, so each flag is read and written under its own name. Credentials are
 * unscrambled on load and scrambled on save. Several text fields are saved trimmed, and the
 * accessors trim again and clamp or normalise, so hand-edited values still give usable results.
 */
#include "config/ProgramSettings.h"

#include "app/TextTrim.h"
#include "config/DefaultEditor.h"
#include "config/Scramble.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kProxy = "Proxy";
constexpr const char* kAnonDefault = "guest@example.com";
constexpr const char* kTextDefault = "TXT;HTM;HTML";

// Only ASCII a to z change; every other byte passes through unchanged.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return text;
}

// Text that does not parse as an integer gives 0.
int WholeNumber(const std::string& text) {
    int value = 0;
    return ParseInteger(text, value) ? value : 0;
}

// Limits are whole kB per second; the largest is what an int of bytes per second holds.
constexpr int kMaxLimitKiloBytes = std::numeric_limits<int>::max() / 1000;

// For example "" or "abc" parse to 0 and become 2, while "10" stays 10.
int LimitKiloBytes(const std::string& text) { return std::clamp(WholeNumber(text), 2, kMaxLimitKiloBytes); }

// For example "10" gives 10000 bytes per second.
int LimitBytesPerSecond(const std::string& kiloBytes) { return LimitKiloBytes(kiloBytes) * 1000; }

}  // namespace

// For example "example.org:2121" gives host "example.org" and port 2121, "[::1]:8080" gives "::1"
// and 8080, and "fe80::1" is all host. A missing or invalid port leaves the port at HostAndPort's
// own value.
HostAndPort SplitHostPort(const std::string& text) {
    HostAndPort result;
    const std::string trimmed = Trim(text);
    std::string portText;
    if (!trimmed.empty() && trimmed[0] == '[') {
        const size_t close = trimmed.find(']');
        result.host = trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        // The size check comes before trimmed[close + 1] is read.
        if (close != std::string::npos && close + 1 < trimmed.size() && trimmed[close + 1] == ':')
            portText = trimmed.substr(close + 2);
    } else if (std::count(trimmed.begin(), trimmed.end(), ':') == 1) {
        const size_t colon = trimmed.find(':');
        result.host = trimmed.substr(0, colon);
        portText = trimmed.substr(colon + 1);
    } else {
        result.host = trimmed;
    }
    int port = 0;
    if (ParseInteger(portText, port) && port > 0 && port < 65536)
        result.port = port;
    return result;
}

std::string HttpAddress(const HostAndPort& host, const std::string& path) {
    std::string address = "http://";
    address += host.host.find(':') == std::string::npos ? host.host : "[" + host.host + "]";
    // Appended piece by piece: GCC 12 at -O3 warns falsely about `":" + std::to_string(...)`.
    if (host.port != 80) {
        address += ':';
        address += std::to_string(host.port);
    }
    return address + path;
}

// Each construction runs the PATH search for the default editor.
ProgramSettings::ProgramSettings()
    : anon(kAnonDefault), text(kTextDefault), downLimit("10"), upLimit("5"), editor(DefaultEditorCommand()),
      proxyPort("0"), internetProbeHost1{"www.debian.org", 80},
      internetProbeHost2{"www.wikipedia.org", 80}, versionCheckHost{"www.oxwold.example", 80},
      makerHost{"www.oxwold.example", 80} {}

void ProgramSettings::Load(const ConfigStore& store) {
    // Defaults come from a fresh object, so each Load also runs that PATH search.
    const ProgramSettings defaults;
    anon = store.ReadString(kGeneral, "Anon", defaults.anon);
    text = store.ReadString(kGeneral, "Text", defaults.text);
    soundDL = store.ReadString(kGeneral, "SoundDL", "");
    downLimit = store.ReadString(kGeneral, "DownLimit", defaults.downLimit);
    upLimit = store.ReadString(kGeneral, "UpLimit", defaults.upLimit);
    startup = store.ReadString(kGeneral, "Startup", "");
    editor = store.ReadString(kGeneral, "Editor", defaults.editor);
    initialPage = store.ReadInteger(kGeneral, "InitialPage", 0);
    lastPage = store.ReadInteger(kGeneral, "LastPage", 0);
// For each flag, the key is the flag's name as a string and the value goes into the member of that
// name followed by '_'.
#define PARVANE_LOAD_FLAG(key, byDefault) key##_ = store.ReadBool(kGeneral, #key, byDefault);
    PARVANE_GENERAL_FLAGS(PARVANE_LOAD_FLAG)
#undef PARVANE_LOAD_FLAG
    displayFont = store.ReadInteger(kGeneral, "DisplayFont", 0);
    logs = store.ReadString(kGeneral, "Logs", "");
    // The stored text goes through SplitHostPort, so "host:port" in the file also sets the port.
    // The default passes only a host, so the default gets the port SplitHostPort leaves unset.
    internetProbeHost1 = SplitHostPort(store.ReadString(kGeneral, "InternetProbeHost1", defaults.internetProbeHost1.host));
    internetProbeHost2 = SplitHostPort(store.ReadString(kGeneral, "InternetProbeHost2", defaults.internetProbeHost2.host));
    versionCheckHost = SplitHostPort(store.ReadString(kGeneral, "VersionCheckHost", defaults.versionCheckHost.host));
    makerHost = SplitHostPort(store.ReadString(kGeneral, "MakerHost", defaults.makerHost.host));

    useProxy_ = store.ReadBool(kProxy, "UseProxy", false);
    proxyPrompt_ = store.ReadBool(kProxy, "Prompt", false);
    proxyMethod = store.ReadInteger(kProxy, "Method", -1);
    proxyServer = store.ReadString(kProxy, "Server", "");
    proxyPort = store.ReadString(kProxy, "Port", "0");
    proxyUser = UnscrambleText(store.ReadString(kProxy, "User", ""));
    proxyPassword = UnscrambleText(store.ReadString(kProxy, "Password", ""));
}

// Writes stop after the first failure. error is set from the store's last error only on failure
// and is left untouched on success. Anon, the limits, Text and the proxy fields are saved trimmed;
// SoundDL, Startup and Editor are saved exactly as they are.
bool ProgramSettings::Save(ConfigStore& store, std::string& error) const {
    bool ok = true;
    const auto writeString = [&](const char* section, const char* key, const std::string& value) {
        ok = ok && store.WriteString(section, key, value);
    };
    const auto writeInteger = [&](const char* section, const char* key, int value) {
        ok = ok && store.WriteInteger(section, key, value);
    };
    const auto writeBool = [&](const char* section, const char* key, bool value) {
        ok = ok && store.WriteBool(section, key, value);
    };

    writeString(kGeneral, "Anon", Trim(anon));
    writeString(kGeneral, "DownLimit", Trim(downLimit));
    writeString(kGeneral, "UpLimit", Trim(upLimit));
    writeString(kGeneral, "Text", Trim(text));
    writeString(kGeneral, "SoundDL", soundDL);
    writeString(kGeneral, "Startup", startup);
    writeString(kGeneral, "Editor", editor);
    writeInteger(kGeneral, "InitialPage", initialPage);
    writeInteger(kGeneral, "LastPage", lastPage);
    writeInteger(kGeneral, "DisplayFont", displayFont);
#define PARVANE_SAVE_FLAG(key, byDefault) writeBool(kGeneral, #key, key##_);
    PARVANE_GENERAL_FLAGS(PARVANE_SAVE_FLAG)
#undef PARVANE_SAVE_FLAG
    writeBool(kProxy, "UseProxy", useProxy_);
    writeBool(kProxy, "Prompt", proxyPrompt_);
    writeInteger(kProxy, "Method", proxyMethod);
    writeString(kProxy, "Server", Trim(proxyServer));
    writeString(kProxy, "Port", Trim(proxyPort));
    writeString(kProxy, "User", ScrambleText(Trim(proxyUser)));
    writeString(kProxy, "Password", ScrambleText(Trim(proxyPassword)));
    if (!ok)
        error = store.LastError();
    return ok;
}

int ProgramSettings::UploadLimit() const { return LimitBytesPerSecond(upLimit); }

int ProgramSettings::DownloadLimit() const { return LimitBytesPerSecond(downLimit); }

// The sound file counts only while the SoundDLEn_ flag is set.
std::string ProgramSettings::SoundFile() const { return SoundDLEn_ ? soundDL : std::string(); }

std::string ProgramSettings::StartupConnection() const { return Trim(startup); }

std::string ProgramSettings::EditorCommand() const {
    const std::string command = Trim(editor);
    // A blank editor setting falls back to the default command, searching PATH again.
    return command.empty() ? DefaultEditorCommand() : command;
}

bool ProgramSettings::IsTextFile(const std::string& fileName) const {
    // The folder part up to the last '/' or '\' is dropped. "dir/readme.txt" gives "TXT", while
    // "archive." or "README" give false.
    const size_t slash = fileName.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size())
        return false;
    // Whole entries only: "ML" is not in "HTML", and a stray ";;" names no extension.
    const std::string extension = Upper(name.substr(dot + 1));
    const std::string list = NormalisedTextExtensions(text);
    // For example Text " htm ; ;txt" normalises to "HTM ; ;TXT;", and its trimmed entries are
    // "HTM", "" and "TXT". An empty entry never matches, since an empty extension has already
    // returned false.
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        if (Trim(list.substr(start, end - start)) == extension)
            return true;
        start = end + 1;
    }
    return false;
}

int ProgramSettings::DisplayFontSize() const {
    // 0 and any unlisted value give 8.
    switch (displayFont) {
    case 1:
        return 10;
    case 2:
        return 12;
    case 3:
        return 14;
    default:
        return 8;
    }
}

int ProgramSettings::ProxyType() const {
    // The stored method indexes kProxyTypeOfMethod. A disabled proxy or an index outside the
    // table, such as the default -1, gives 0.
    if (!useProxy_ || proxyMethod < 0 || proxyMethod >= static_cast<int>(std::size(kProxyTypeOfMethod)))
        return 0;
    return kProxyTypeOfMethod[proxyMethod];
}

std::string ProgramSettings::ProxyHost() const { return Trim(proxyServer); }

// A port that does not parse, such as "abc", gives 0.
int ProgramSettings::ProxyPort() const { return WholeNumber(proxyPort); }

std::string ProgramSettings::ProxyUser() const { return Trim(proxyUser); }

std::string ProgramSettings::ProxyPassword() const { return Trim(proxyPassword); }

// For example "abc" gives "2" and "5000000" gives "2147483".
std::string ProgramSettings::NormalisedSpeedLimit(const std::string& text) {
    return std::to_string(LimitKiloBytes(text));
}

std::string ProgramSettings::NormalisedTextExtensions(const std::string& text) {
    std::string list = Upper(Trim(text));
    // A final ';' makes the last entry end like the others: "txt;htm" becomes "TXT;HTM;". Empty
    // text stays empty.
    if (!list.empty() && list.back() != ';')
        list += ';';
    return list;
}
