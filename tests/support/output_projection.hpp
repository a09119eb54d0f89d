#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "korvane/quarlin_xml.hpp"
#include "support/family_projection.hpp"

namespace korvane::test {

/// The lines of a peripheral file that the debugger reads on `device`: "sif"/"elif"/"else"
/// chains evaluated for "cpuis(\"<device>\")" terms, the condition lines themselves left out.
std::vector<std::string> VisibleLines(const std::string& per, const std::string& device);

/// Compares what a merged peripheral file shows on `device` with the peripheral file compiled
/// from that device's own model, by content: for every base line, the register blocks of its
/// body (a group line with its register and field lines, keyed by the sub-slice trees around
/// it), in any order; tree names of subsystems and groups, blank and "newline" lines do not
/// count. One line per difference; empty when they match.
std::vector<std::string> PeripheralFileDifferences(const std::string& mergedPer,
                                                   const std::string& ownPer,
                                                   const std::string& device);

/// The peripheral file compiled from `model` with the default settings and `inputs` merged
/// inputs (the model is changed by the compilation).
std::string CompilePeripheralFile(QuarlinXML& model, std::int32_t inputs);

/// The P file compiled from `model` (as CompilePeripheralFile), with every "%include" line
/// replaced by the body of the PH file it names, so that it reads like a peripheral file.
/// `rawP`, when given, receives the P file as written.
std::string CompileInlinedPFile(QuarlinXML& model, std::int32_t inputs,
                                std::string* rawP = nullptr);

/// Merges the family, compiles it, and expects every device's view of the merged peripheral
/// file, and of its P file with the PH files put in, to hold exactly what the peripheral file
/// compiled from that device alone holds.
void ExpectPeripheralFilesProject(const DeviceLoader& load, std::size_t count);

}  // namespace korvane::test
