#include "run.hpp"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>

#include "batch.hpp"
#include "check.hpp"
#include "command_line.hpp"
#include "intermediate_dir.hpp"
#include "pipeline.hpp"
#include "tessaly/logger.hpp"

namespace korvane::cli {
namespace {

// The conversion log, when --log asks for one; the message pump feeds it.
std::unique_ptr<tessaly::Logger> openLog(const Options& o) {
    if (!o.logFile) return nullptr;
    auto logger = std::make_unique<tessaly::Logger>(*o.logFile);
    const auto dir = std::filesystem::path(logger->getOutputLogFilePath()).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir);
    logger->create();
    return logger;
}

std::function<void(const std::string&)> logSink(tessaly::Logger* logger) {
    if (logger == nullptr) return {};
    return [logger](const std::string& line) { logger->addMessage(line); };
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Command command;
    if (const auto status = ParseCommandLine(args, command, out, err)) {
        return *status;
    }
    const Options& o = command.options;
    try {
        if (command.name == "check") return RunCheck(command.inputs, o, out, err);
        if (command.name == "batch") {
            const bool terminal = &err == &std::cerr && isatty(STDERR_FILENO) == 1;
            return RunBatch(command.inputs.front(), o, out, err, terminal);
        }
        auto logger = openLog(o);
        MessagePump pump(err, o.verbose, o.quiet, {}, logSink(logger.get()));
        if (command.name == "compile") {
            std::vector<IntermediateDocuments> devices;
            for (std::size_t i = 0; i < command.inputs.size(); ++i) {
                devices.push_back(ReadIntermediateDirectory(
                    command.inputs[i], o.devices.empty() ? nullptr : &o.devices[i]));
            }
            CompileDevices(devices, o, pump);
        } else if (command.name == "convert") {
            WriteIntermediateDirectory(ConvertSvd(command.inputs.front(), o, pump), o.outputDir);
        } else {
            // build: straight from the converted SVD model, no intermediate text.
            std::vector<QuarlinXML> models;
            for (const auto& svd : command.inputs)
                models.push_back(ConvertSvdToModel(svd, o, pump));
            CompileModels(models, o, pump);
        }
        pump.stop();
        if (logger) logger->close();
    } catch (...) {
        err << "korvane: error: " << CurrentErrorText() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace korvane::cli
