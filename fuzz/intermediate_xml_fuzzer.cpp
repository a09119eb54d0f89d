// Feeds arbitrary bytes as intermediate XML through the loader and the compiler. The input is a
// `Top` document followed by `IPCore` documents, each ended by a NUL byte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "korvane/exception.hpp"
#include "korvane/message_queue.hpp"
#include "korvane/quarlin_xml.hpp"
#include "korvane/settings.hpp"

namespace {

std::vector<std::string> SplitDocuments(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> documents(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            documents.emplace_back();
        } else {
            documents.back() += static_cast<char>(data[i]);
        }
    }
    if (documents.size() > 1 && documents.back().empty()) documents.pop_back();
    return documents;
}

// Output goes to memory-backed storage, one folder per fuzzing process.
const std::string& OutputFolder() {
    static const std::string folder =
        "/dev/shm/korvane-fuzz-xml-" + std::to_string(static_cast<long>(getpid()));
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> documents = SplitDocuments(data, size);
    const std::string top = std::move(documents.front());
    documents.erase(documents.begin());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < documents.size(); ++i) names.push_back("xml" + std::to_string(i));

    korvane::MessageQueue queue;
    std::mutex mutex;
    korvane::QuarlinXML model;
    korvane::QuarlinXMLCompilationSettings settings;
    settings.outputPath = OutputFolder();
    settings.outputQuarlinname = "perfuzz.per";
    settings.outputPFilename = "perfuzz.p";
    settings.outputPhDirectory = "ph";
    // The low bits pick a few layout settings, so that one input reaches more writers.
    settings.useRepeatCommands = (size & 1) != 0;
    settings.setColumnsCountInRow((size & 2) != 0 ? 6 : 3);
    settings.sortFields = (size & 4) == 0;
    try {
        model.LoadXMLs(documents, names, top, "fuzz", "", &queue, &mutex, "perfuzz.p");
        model.compileAndWrite(settings, &queue, &mutex, "fuzz");
    } catch (const korvane::QuarlinXMLException&) {
    } catch (const std::filesystem::filesystem_error& error) {
        // A full memory folder is the machine's doing; any other such error escaped the
        // library's own messages and is a finding.
        if (error.code() != std::errc::no_space_on_device) throw;
    }
    return 0;
}
