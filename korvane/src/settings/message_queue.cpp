#include "korvane/message_queue.hpp"

#include "korvane/diagnostic.hpp"

namespace korvane {
namespace {
// The libraries never start a thread, so the capture of the calling thread sees all they send.
thread_local DiagnosticList* tCapture = nullptr;
}  // namespace

DiagnosticCapture::DiagnosticCapture(DiagnosticList* records) : m_previous(tCapture) {
    tCapture = records;
}

DiagnosticCapture::~DiagnosticCapture() { tCapture = m_previous; }

bool DiagnosticCapture::Active() { return tCapture != nullptr; }

void SendDiagnostic(Diagnostic diagnostic, MessageQueue* messageQueue,
                    std::mutex* messageQueueMutex) {
    if (messageQueue == nullptr || messageQueueMutex == nullptr) {
        return;
    }
    // Hold the lock for the append alone so the host's reader never waits on our work.
    std::lock_guard<std::mutex> lock(*messageQueueMutex);
    messageQueue->push_back(diagnostic.message);
    if (tCapture != nullptr) tCapture->push_back(std::move(diagnostic));
}

Diagnostic PlainDiagnostic(DiagnosticKind kind, std::string rule, std::string message) {
    Diagnostic diagnostic;
    diagnostic.kind = kind;
    diagnostic.rule = std::move(rule);
    diagnostic.text = message;
    diagnostic.message = std::move(message);
    return diagnostic;
}

void SendMessage(const std::string& message, MessageQueue* messageQueue,
                 std::mutex* messageQueueMutex) {
    // A host's own line, or one without a kind: counted as a warning rather than hidden.
    SendDiagnostic(PlainDiagnostic(DiagnosticKind::Warning, "message", message), messageQueue,
                   messageQueueMutex);
}

}  // namespace korvane
