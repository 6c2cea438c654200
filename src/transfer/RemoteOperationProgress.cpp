/*
 * Maps the RemoteProgress calls of remote file operations onto the shared TransferOperation, one
 * call each. Begin opens the operation as a RemoteOperation over totalItems, End closes it, and
 * the report and item calls go between them.
 */
#include "transfer/RemoteOperationProgress.h"

#include "transfer/TransferOperation.h"

void RemoteOperationProgress::Begin(int totalItems) {
    operation_.BeginTransferOperation(TransferOperation::RemoteOperation, totalItems, 0, false, true);
}

void RemoteOperationProgress::End() {
    operation_.EndTransferOperation();
}

void RemoteOperationProgress::SetAction(const std::string& action, const std::string& name) {
    operation_.SetAction(action, name);
}

int RemoteOperationProgress::AddReportLine(const std::string& text, bool done) {
    return operation_.AddReportLine(text, done);
}

int RemoteOperationProgress::AddReportLineBlink(const std::string& text) {
    return operation_.AddReportLineBlink(text);
}

// A bool can only give Done or Failed here.
void RemoteOperationProgress::SetReportState(int line, bool succeeded) {
    operation_.SetReportState(line, succeeded ? ReportState::Done : ReportState::Failed);
}

void RemoteOperationProgress::NextItem() {
    operation_.NextFile();
}
