#pragma once

#include <string>

class CDataItemList;
class FtpSession;
class FtpTreeView;
class RemoteProgress;

// The link question before a link is deleted or renamed; true: go ahead.
bool ConfirmLinkAction(const std::string& name, bool renaming);

// One delete run over remote entries, with its standing answers for files and for folders.
// Every path it sends is absolute, so a folder that cannot be entered never makes it delete
// in the wrong place; links are removed as links and never entered.
class RemoteDelete {
public:
    RemoteDelete(FtpSession& session, FtpTreeView& tree, RemoteProgress& progress)
        : session_(session), tree_(tree), progress_(progress) {}

    // Entries' paths are absolute; a link's Path is the link's own path, not its target.
    void DeleteRemoteItems(const CDataItemList& entries);
    // Deletes a folder with everything in it; an empty folder takes one RMD.
    bool FTP_KILLDIR(const std::string& path, bool returnToParent, bool report);

private:
    bool KillDir(const std::string& path, bool returnToParent, bool report, int depth);
    // The four-button confirmation; false: leave the entry (No, or Cancel, which also aborts).
    bool ConfirmDelete(const std::string& text, bool& yesToAll);
    void AskContinue(const std::string& message);
    bool Aborted() const;

    FtpSession& session_;
    FtpTreeView& tree_;
    RemoteProgress& progress_;
    bool filesYesToAll_ = false;
    bool foldersYesToAll_ = false;
};
