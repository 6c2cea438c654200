#pragma once

#include <cstdint>
#include <string>

class CDataItem;
class FtpSession;
class RemoteListing;
class TransferOperation;
struct TransferHooks;

// Whether a target that exists may be written: overwritten, resumed or skipped, from the
// confirmation settings, the only-if-newer rule, the operation's "Always " answers and the filter.
class OverwriteDecisions {
public:
    OverwriteDecisions(FtpSession& session, TransferOperation& operation, const TransferHooks& hooks);

    // A download to localPath; remote is the file on the server, none for a file a zip would unpack to.
    bool DecideLocalTarget(const CDataItem* remote, const std::string& localPath);
    // An upload of a file of this size and time under target, the name as sent, looked up in listing when
    // given, else on the server. A target whose existence cannot be checked is asked about.
    bool DecideRemoteTarget(std::int64_t localSize, double localTime, const std::string& target,
                            const RemoteListing* listing);
    // The question of the last decision was answered "&Resume": only then does that file resume.
    bool ResumeChosen() const;

    // "size=1,234 bytes, modified=<time> <date>".
    static std::string FileLine(std::int64_t size, double modified);
    // A remote time as the local clock reads it, when "ConfirmForTZ" is on.
    double CorrectedRemoteTime(double modified) const;

private:
    // Asks, and keeps the answer in the operation.
    bool Ask(const std::string& caption, const std::string& message, bool offerResume);

    FtpSession& session_;
    TransferOperation& operation_;
    const TransferHooks& hooks_;
    bool asked_ = false;
};
