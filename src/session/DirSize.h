#pragma once

#include <functional>
#include <string>

class CDataItemList;
class FtpSession;

// What a size calculation has found so far.
struct SizeTotals {
    int folders = 0;
    int files = 0;
    double bytes = 0;
    bool unsizedFolders = false;  // folders met but not walked
    int unreadFolders = 0;        // folders that could not be entered or listed, or lay too deep
};

// What a walk reports while it runs; a walk without one shows nothing.
struct SizeProgress {
    std::function<void(const std::string& action, const std::string& name)> SetAction;
    std::function<void(double bytes)> Counted;  // after each listed item
};

// Walks one remote folder tree and adds what lies below it to totals. A folder that cannot be entered
// or listed (or lies too deep) ends only its own branch and is counted in unreadFolders. False when
// the count is not whole: such a folder was met or the walk was aborted. The server's folder is the
// same afterwards as before.
bool FTP_DirSize(FtpSession& session, const std::string& path, SizeTotals& totals,
                 const SizeProgress* progress = nullptr);

// Adds the entries of selection to totals: files by their listed size, folders walked when descend
// is set (else counted as unsized). Ends early when the connection is lost or, after a folder, when
// the walk was aborted.
void PreCalculate(FtpSession& session, const CDataItemList& selection, SizeTotals& totals, bool descend,
                  const SizeProgress* progress = nullptr);
