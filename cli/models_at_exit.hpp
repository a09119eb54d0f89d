#pragma once

#include <vector>

#include "korvane/quarlin_xml.hpp"

namespace korvane::cli {

/// A compiled model is freed piece by piece when it goes out of scope, which costs about a
/// twentieth of a whole build. When the process ends right after the run (the command itself,
/// not a test or host calling run()), the models are kept instead, and the system takes their
/// memory back at once when the process ends.
class ModelsAtExit {
public:
    /// Called by main() only, before the run.
    static void ProcessEndsAfterRun();
    /// Takes the models if the process ends after the run; otherwise leaves them to the caller.
    static void Keep(std::vector<QuarlinXML>& models);
};

}  // namespace korvane::cli
