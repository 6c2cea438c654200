#pragma once

class FtpSession;
class RemotePane;
class TransferOperation;
struct TransferHooks;

// What the engines work on: the session, the operation they run in, the filter and compression
// hooks, and the remote pane whose folder tree grows during walks (none without a window).
struct TransferContext {
    FtpSession& session;
    TransferOperation& operation;
    const TransferHooks& hooks;
    RemotePane* remote = nullptr;
};
