/*
 * Decides whether a transfer may write over a file that already exists at its target: local for
 * downloads, remote for uploads. Each decision resets asked_ and returns true at once when the
 * hooks skip prompting or no conflict is found. Otherwise it may ask the user through Ask, which
 * stores the resume, overwrite-all and skip-all choices on the TransferOperation so later files
 * follow them. Before a question that offers resume, the resume offset is set on the operation, so
 * a chosen resume starts from it.
 */
#include "transfer/OverwriteDecisions.h"

#include "app/DateTime.h"
#include "app/DebugLog.h"
#include "app/PathParts.h"
#include "config/Config.h"
#include "facade/UiFacade.h"
#include "model/DataItem.h"
#include "model/SizeText.h"
#include "session/FtpSession.h"
#include "transfer/RemoteListing.h"
#include "transfer/TransferHooks.h"
#include "transfer/TransferOperation.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <sys/stat.h>

#include <cmath>

namespace {

QDateTime FromDays(double days) {
    const double whole = std::floor(days);
    const auto milliseconds = static_cast<qint64>(std::llround((days - whole) * 86400000.0));
    return QDateTime(QDate(1899, 12, 30).addDays(static_cast<qint64>(whole)), QTime(0, 0)).addMSecs(milliseconds);
}

}  // namespace

OverwriteDecisions::OverwriteDecisions(FtpSession& session, TransferOperation& operation, const TransferHooks& hooks)
    : session_(session), operation_(operation), hooks_(hooks) {}

std::string OverwriteDecisions::FileLine(std::int64_t size, double modified) {
    const QDateTime moment = FromDays(modified);
    const QLocale locale;
    return "size=" + FormatBytes(size) + " bytes, modified=" +
           locale.toString(moment.time(), QLocale::ShortFormat).toStdString() + " " +
           locale.toString(moment.date(), QLocale::ShortFormat).toStdString();
}

// Shifts a server time by the local zone offset minus the site's TZ, in hours divided by 24. For
// example, a local offset of 2 and a TZ of 0 add 2/24 of a day. With ConfirmForTZ off, the time is
// used as given.
double OverwriteDecisions::CorrectedRemoteTime(double modified) const {
    if (!TheProgramSettings().ConfirmForTZ())
        return modified;
    return modified + (session_.LocalZoneOffset() - session_.Details().TZ) / 24.0;
}

// True only when the last decision asked, so a resume answer stored from an earlier file does not
// make an unasked file resume.
bool OverwriteDecisions::ResumeChosen() const { return asked_ && operation_.StandingAnswers().resumePressed; }

bool OverwriteDecisions::Ask(const std::string& caption, const std::string& message, bool offerResume) {
    const OverwriteAnswer answer = AskOverwrite(caption, message, offerResume, !operation_.LastFile());
    // Overwrite-all is stored only when "always" came with overwrite, and skip-all only when
    // "always" came with an answer that does not write.
    operation_.SetStandingAnswers({answer.resume, answer.overwrite && answer.always,
                                   !answer.Writes() && answer.always});
    asked_ = true;
    return answer.Writes();
}

bool OverwriteDecisions::DecideLocalTarget(const CDataItem* remote, const std::string& localPath) {
    asked_ = false;
    if (hooks_.SkipsOverwritePrompt(false))
        return true;
    const ProgramSettings& settings = TheProgramSettings();
    struct stat local{};
    const bool exists = ::stat(localPath.c_str(), &local) == 0;
    const bool readOnly = exists && (local.st_mode & S_IWUSR) == 0;
    const OverwriteAnswers standing = operation_.StandingAnswers();
    bool answer = true;
    // A read-only local file is asked about even under overwrite-all. With PromptLOW off or no
    // local file, the answer stays yes.
    if ((readOnly || !standing.overwriteAll) && settings.PromptLOW() && exists) {
        const double remoteTime = remote ? CorrectedRemoteTime(remote->Modified) : 0;
        const double localTime = LocalDateTimeFromTime(local.st_mtime).value_or(0);
        if (standing.skipAll) {
            answer = false;
        } else if (!settings.PromptLOWNewer() || WholeSeconds(localTime) + 1 >= WholeSeconds(remoteTime)) {
            const std::string name = BaseName(localPath);
            std::string message = std::string("Warning, a ") + (readOnly ? "read-only " : "") + "file named \"" +
                                  name + "\"already exists on the local system.\n\nLocal  file: " +
                                  FileLine(local.st_size, localTime) + "\n";
            bool offerResume = false;
            if (remote) {
                message += "Remote file: " + FileLine(remote->Size, remoteTime) + "\n";
                // Set before the question, so a chosen resume continues from the local size.
                operation_.SetResumeOffset(local.st_size);
                // A text file's local size is not the server's offset once its line ends were converted.
                offerResume = local.st_size < remote->Size && !settings.IsTextFile(name) &&
                              session_.FTP_CanResume(false);
                if (offerResume)
                    message += "\nIf the download of this file was previously interrupted, you can attempt to Resume "
                               "the download else select between Overwrite or Skip.";
            }
            Ui().Beep();
            answer = Ask("File exists on local system", message, offerResume);
        }
    }
    // A read-only file the user lets be overwritten first gets owner write permission, and a
    // failed chmod is only logged.
    if (answer && readOnly && ::chmod(localPath.c_str(), (local.st_mode & 07777) | S_IWUSR) != 0)
        LOG("Error: cannot make '%s' writable", localPath.c_str());
    return answer;
}

bool OverwriteDecisions::DecideRemoteTarget(std::int64_t localSize, double localTime, const std::string& target,
                                            const RemoteListing* listing) {
    asked_ = false;
    if (hooks_.SkipsOverwritePrompt(true))
        return true;
    const ProgramSettings& settings = TheProgramSettings();
    const OverwriteAnswers standing = operation_.StandingAnswers();
    if (standing.overwriteAll || !settings.PromptROW())
        return true;
    CDataItem asked;
    const CDataItem* existing = listing ? listing->Find(target) : nullptr;
    // A listing may leave hidden names out; the server is asked about those.
    RemotePresence presence = existing ? RemotePresence::Present : RemotePresence::Absent;
    if (!existing && (!listing || (!target.empty() && target.front() == '.')))
        presence = session_.FTP_Exists(target, &asked);
    if (presence == RemotePresence::Absent)
        return true;
    if (standing.skipAll)
        return false;
    // When the server could not say, the user is asked with no remote line and no resume.
    if (presence == RemotePresence::Unknown) {
        Ui().Beep();
        return Ask("File may exist on remote system",
                   "Warning, whether the file \"" + target +
                       "\" already exists on the remote system could not be checked.\n\nLocal  file: " +
                       FileLine(localSize, localTime) + "\n",
                   false);
    }
    // From here on, existing points at the listing's entry or at what FTP_Exists filled in.
    if (!existing)
        existing = &asked;
    const double remoteTime = CorrectedRemoteTime(existing->Modified);
    // With PromptROWNewer on, the user is asked only when the remote file is as new as the local
    // one or newer, in whole seconds. An older remote file is replaced without asking.
    if (settings.PromptROWNewer() && !(WholeSeconds(remoteTime) + 1 > WholeSeconds(localTime)))
        return true;
    std::string message = "Warning, the file \"" + target + "\" already exists on the remote system.\n\nLocal  file: " +
                          FileLine(localSize, localTime) + "\nRemote file: " + FileLine(existing->Size, remoteTime) +
                          "\n";
    // A text file goes up with converted line ends: the remote size is no offset into the local file.
    const bool offerResume = session_.Details().ResumeSupported && existing->Size > 0 &&
                             existing->Size < localSize && !settings.IsTextFile(target);
    if (offerResume) {
        // The remote size is where an upload resume would continue in the local file.
        operation_.SetResumeOffset(existing->Size);
        message += "\nIf the upload of this file was previously interrupted, you can attempt to Resume the upload else "
                   "select between Overwrite or Skip.";
    }
    Ui().Beep();
    return Ask("File exists on remote system", message, offerResume);
}
