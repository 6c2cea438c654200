#pragma once

#include <string>

struct TransferContext;

// Sends one local file under remoteName, from the resume offset when resume is set; asks whether to
// try again after a failure, then checks the remote size when the connection asks for it.
bool PutFile(TransferContext& context, const std::string& localPath, const std::string& remoteName, bool resume);
