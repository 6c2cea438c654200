#pragma once

#include "remote/RemoteProgress.h"

class TransferOperation;

// Remote file operations reported in the progress window, as a transfer operation of their own kind.
class RemoteOperationProgress final : public RemoteProgress {
public:
    explicit RemoteOperationProgress(TransferOperation& operation) : operation_(operation) {}

    void Begin(int totalItems) override;
    void End() override;
    void SetAction(const std::string& action, const std::string& name) override;
    int AddReportLine(const std::string& text, bool done) override;
    int AddReportLineBlink(const std::string& text) override;
    void SetReportState(int line, bool succeeded) override;
    void NextItem() override;

private:
    TransferOperation& operation_;
};
