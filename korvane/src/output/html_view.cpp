#include "korvane/html_view.hpp"

#include "korvane/diagnostic.hpp"
#include "prepare/prepared_model.hpp"
#include "render/html/page_writer.hpp"

namespace korvane {

void WriteHtmlView(QuarlinXML& model, const QuarlinXMLCompilationSettings& settings,
                   const std::vector<ViewFinding>& findings, std::ostream& out,
                   MessageQueue* messageQueue, std::mutex* messageQueueMutex) {
    SendDiagnostic(
        PlainDiagnostic(DiagnosticKind::Progress, "", "Validating modules...[korvane view]"),
        messageQueue, messageQueueMutex);
    const PreparedModel prepared = Prepare(model, settings, messageQueue, messageQueueMutex);
    WriteViewPage(prepared, findings, out);
}

}  // namespace korvane
