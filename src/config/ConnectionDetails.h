#pragma once

#include <array>
#include <string>
#include <vector>

// One connection definition, plus the run-time state of the open connection. A fresh record holds
// the values below; LoadConnection's defaults for missing keys differ in a few places.
struct ConnectionDetails {
    static constexpr int kColumnCount = 10;

    std::string Name;
    std::string Server;
    std::string User;
    std::string Password;
    std::string RemoteFolder;  // "\" separators
    std::string LocalFolder;
    std::string Comment;
    std::string ListOptions;
    bool HiSpeed = false;
    bool ReadOnly = false;
    bool Anonymous = false;
    bool Passive = true;
    bool Proxy = false;
    bool Append = false;
    bool ResumeSupported = false;  // not stored
    bool PasswordChange = false;
    bool ListAttributes = false;
    bool ListOwner = false;
    int QuotaType = 0;
    bool DST = false;
    bool Check = false;
    int Port = 21;
    // 0 plain FTP, 1 explicit TLS when the server offers it, 2 explicit TLS required, 3 implicit TLS.
    int Encryption = 1;
    double TZ = 0;  // hours east of UTC
    int ConnectTimeout = 20;  // seconds
    int ReadTimeout = 60;     // seconds
    std::string CurrentFolder;  // not stored; "\" separators
    int LoginCount = 0;         // not stored
    bool QuickConnection = false;  // not stored: nothing of a quick connection is written
    std::array<int, kColumnCount> ColumnWidths{};
};

// Operations on the connection store: one section per definition, named after it.
std::vector<std::string> ListConnections();
void LoadConnection(const std::string& name, ConnectionDetails& record);
// False when the definition could not be written: the failure is logged as "Failed to save
// connection '<name>' - <reason>" and that text is returned in failureText.
[[nodiscard]] bool SaveConnection(const ConnectionDetails& record, std::string* failureText = nullptr);
void DeleteConnection(const std::string& name);
std::string ConnectionComment(const std::string& name);
// False, with the failure as SaveConnection gives it, when the folder could not be written.
[[nodiscard]] bool SetStartupFolder(const std::string& name, const std::string& folder,
                                    std::string* failureText = nullptr);
// Stores the password of an existing definition (one with a server); false when there is none.
bool StoreNewPassword(const std::string& name, const std::string& password);
// Writes the ten "ColF" keys of the record's definition.
void SaveColumnWidthKeys(const ConnectionDetails& record);
