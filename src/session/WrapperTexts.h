#pragma once

#include <string>

// The text of the "FTP Error" box for a failed operation.
std::string FtpErrorText(const std::string& title, const std::string& message);

// Asked when the connection itself is in trouble during a retrying operation.
std::string ConnectionTroubleRetryMessage(const std::string& errorMessage);

// Asked from the third refusal of a folder removal on.
std::string FolderRemovalRetryMessage(const std::string& path, const std::string& errorMessage);

// How a refused MKD is judged. Many servers answer 550 for a folder that already
// exists, so a refusal that names neither permission nor space counts as success.
struct MakeDirVerdict {
    bool created;
    std::string message;  // empty: nothing to report
};
MakeDirVerdict JudgeMakeDirRefusal(int replyCode, const std::string& message);
