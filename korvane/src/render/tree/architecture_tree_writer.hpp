#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "korvane/message_queue.hpp"
#include "korvane/module.hpp"
#include "korvane/settings.hpp"
#include "korvane/sub_system.hpp"
#include "prepare/prepared_model.hpp"
#include "render/body/line_descriptions.hpp"
#include "render/tree/output_sink.hpp"
#include "render/tree/ph_file_names.hpp"

namespace korvane {

/// What stays the same while the trees of one compilation are written.
struct TreeWriterContext {
    /// The prepared model being written; the writers only read it.
    const PreparedModel& prepared;
    const QuarlinXMLCompilationSettings& settings;
    /// Where the PH files go.
    OutputSink& sink;
    MessageQueue* messageQueue = nullptr;
    std::mutex* messageQueueMutex = nullptr;
    /// PH file names given out so far in this run.
    PhFileNames& phFileNames;
    /// Line descriptions worked out so far in this run; none kept when null.
    LineDescriptions* lineDescriptions = nullptr;
};

/// Writes the inside of one subsystem's tree (groups, conditions, repeats, base lines, include
/// lines, bodies, nested subsystems) into `PER` and `P` (either may be null), indented by
/// `deep`, and appends its menu lines, indented from `mDeep`, to `mMenLines`.
void CompileAndWriteSubSystem(const TreeWriterContext& context, std::ostream* PER, std::ostream* P,
                              const std::string& treePath, const SubSystem& sub, int deep,
                              int mDeep, std::vector<std::string>& mMenLines);

/// `v` with every "/" replaced by "_" and then every "\\" by "__".
std::string StripSlashes(std::string v);

}  // namespace korvane
