#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "korvane/export.hpp"
#include "korvane/message_queue.hpp"

namespace korvane {

/// What a message of the libraries is to the user.
enum class DiagnosticKind {
    Progress,  ///< what the work is doing now
    Note,      ///< describes the result; never a fault
    Warning,   ///< a problem the work went on after
    Error,     ///< a problem that stopped a step or spoils an output file
};

/// One message of the libraries as data: where it arose, what it is about and the line the
/// message queue receives for it.
struct Diagnostic {
    DiagnosticKind kind = DiagnosticKind::Warning;
    /// The rule or kind of problem, such as "schema" or "load-failed"; empty for progress.
    std::string rule;
    /// The input file the message is about, as the host named it; empty when none.
    std::string file;
    /// The element's number in document order (from 1) in `file`; 0 when none.
    std::uint32_t element = 0;
    /// Line (lines counted by line feeds) and column (in characters) of the element's start
    /// tag, both from 1; 0 when unknown.
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    /// The element's path: the names of its peripheral, register and field, where known.
    std::string peripheral;
    std::string registerName;
    std::string field;
    /// What happened, without the place.
    std::string text;
    /// The line the message queue receives (the libraries' documented message line).
    std::string message;
};

/// A host-owned list of records, filled under the message queue's mutex.
using DiagnosticList = std::vector<Diagnostic>;

/// While one lives, every message the libraries send to a message queue on this thread also
/// arrives in `records`, in the same order and under the same mutex. The libraries run on the
/// caller's thread, so a host that converts on several threads makes one per thread.
class KORVANE_API DiagnosticCapture {
public:
    explicit DiagnosticCapture(DiagnosticList* records);
    ~DiagnosticCapture();
    DiagnosticCapture(const DiagnosticCapture&) = delete;
    DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;

    /// Whether records are wanted on this thread (work that locates messages can be skipped
    /// otherwise).
    static bool Active();

private:
    DiagnosticList* m_previous;
};

/// Sends the record: its `message` to the queue and, while a DiagnosticCapture lives on this
/// thread, the record to its list, both under the mutex. Nothing when the queue or the mutex is
/// absent.
KORVANE_API void SendDiagnostic(Diagnostic diagnostic, MessageQueue* messageQueue,
                                std::mutex* messageQueueMutex);

/// A record of `kind` and `rule` whose text and message are `message`.
KORVANE_API Diagnostic PlainDiagnostic(DiagnosticKind kind, std::string rule, std::string message);

}  // namespace korvane
