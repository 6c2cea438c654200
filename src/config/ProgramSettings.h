#pragma once

#include "app/ConfigStore.h"

#include <string>

// The yes/no keys of section "General": key, default.
#define PARVANE_GENERAL_FLAGS(X)                                                                             \
    X(PromptROW, true)                                                                                       \
    X(PromptROWNewer, false)                                                                                 \
    X(PromptLOW, true)                                                                                       \
    X(PromptLOWNewer, false)                                                                                 \
    X(PromptOpenRemote, true)                                                                                \
    X(PromptInstance, true)                                                                                  \
    X(PromptMove, true)                                                                                      \
    X(OpenRemote, false)                                                                                     \
    X(Decompress, false)                                                                                     \
    X(PreCalcSize, true)                                                                                     \
    X(Welcome, false)                                                                                        \
    X(DisableFilter, true)                                                                                   \
    X(SoundDLEn, false)                                                                                      \
    X(SpeedLimits, false)                                                                                    \
    X(ProgressDetails, false)                                                                                \
    X(NoShortcuts, true)                                                                                     \
    X(ConfirmShortcuts, true)                                                                                 \
    X(ConfirmReconnect, true)                                                                                \
    X(KeepSort, false)                                                                                       \
    X(EmptyFolders, true)                                                                                    \
    X(Tips, true)                                                                                            \
    X(Network, false)                                                                                        \
    X(SizeInBytes, false)                                                                                    \
    X(LogListing, false)                                                                                     \
    X(ConfirmForTZ, false)                                                                                   \
    X(SetFileDateDL, false)

struct HostAndPort {
    std::string host;
    int port = 80;
};

// "host" or "host:port" ("[v6]:port" for IPv6); port 80 when none or not a number.
HostAndPort SplitHostPort(const std::string& text);
// "http://" + host (bracketed when IPv6) + ":port" unless 80 + path.
std::string HttpAddress(const HostAndPort& host, const std::string& path);

// The user's preferences of sections "General" and "Proxy" of the settings store.
class ProgramSettings {
public:
    ProgramSettings();

    // Missing keys take their defaults; the proxy credentials are unscrambled as they are read.
    void Load(const ConfigStore& store);
    // Writes every key that has a control (not the hidden ones). Stops at the first failed write and
    // returns false with the store's reason in error; what was written before stays.
    bool Save(ConfigStore& store, std::string& error) const;

    // Yes/no keys, one accessor and one setter each: PromptROW(), SetPromptROW(bool), ...
#define PARVANE_FLAG_ACCESSORS(key, byDefault)                                                               \
    bool key() const { return key##_; }                                                                      \
    void Set##key(bool on) { key##_ = on; }
    PARVANE_GENERAL_FLAGS(PARVANE_FLAG_ACCESSORS)
#undef PARVANE_FLAG_ACCESSORS
    bool UseProxy() const { return useProxy_; }
    void SetUseProxy(bool on) { useProxy_ = on; }
    bool ProxyPrompt() const { return proxyPrompt_; }
    void SetProxyPrompt(bool on) { proxyPrompt_ = on; }

    // Derived values.
    int UploadLimit() const;    // bytes per second
    int DownloadLimit() const;  // bytes per second
    std::string SoundFile() const;
    std::string StartupConnection() const;
    std::string EditorCommand() const;
    const std::string& TextExtensions() const { return text; }
    bool IsTextFile(const std::string& fileName) const;
    int DisplayFontSize() const;
    int ProxyType() const;
    std::string ProxyHost() const;
    int ProxyPort() const;
    std::string ProxyUser() const;
    std::string ProxyPassword() const;

    // Text keys as stored (the dialog edits these).
    std::string anon;
    std::string text;
    std::string soundDL;
    std::string downLimit;
    std::string upLimit;
    std::string startup;
    std::string editor;
    int initialPage = 0;
    int lastPage = 0;
    int displayFont = 0;
    int proxyMethod = -1;
    std::string proxyServer;
    std::string proxyPort;
    std::string proxyUser;      // plain
    std::string proxyPassword;  // plain

    // Hidden keys, read only.
    std::string logs;
    HostAndPort internetProbeHost1;
    HostAndPort internetProbeHost2;
    HostAndPort versionCheckHost;
    HostAndPort makerHost;

    // Edit-time normalisation of the dialog's fields.
    static std::string NormalisedSpeedLimit(const std::string& text);
    static std::string NormalisedTextExtensions(const std::string& text);

private:
#define PARVANE_FLAG_FIELD(key, byDefault) bool key##_ = byDefault;
    PARVANE_GENERAL_FLAGS(PARVANE_FLAG_FIELD)
#undef PARVANE_FLAG_FIELD
    bool useProxy_ = false;
    bool proxyPrompt_ = false;
};

// The proxy types of the FTP client, by position in the dialog's method list.
inline constexpr int kProxyTypeOfMethod[] = {1, 2, 3, 4, 5, 7, 8};
