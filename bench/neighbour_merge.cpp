// Compiles devices of 12,500 to 100,000 top-level peripherals P0, P1, ... whose names share
// one stem, so that all of them merge into one tree, and prints the time per peripheral; it
// should stay flat as the count doubles.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "korvane/quarlin_xml.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::Field;
using korvane::Module;
using korvane::QuarlinXML;
using korvane::Register;
using korvane::SubModuleContainer;
using korvane::SubSystem;
using korvane::SubSystemContainer;

// One small module per peripheral, as the converter writes them.
Module MakeModule(int index) {
    Module module;
    // MakeDevice gives the instance of the same index the same string, "xml7" for index 7. Change
    // both places together.
    module.id = "xml" + std::to_string(index);
    module.ShortName = "P" + std::to_string(index);
    module.LongName = "Peripheral " + std::to_string(index);
    module.SubModules.emplace();
    module.SubModules->setName("");
    auto slice = std::make_unique<SubModuleContainer>();
    // The slice is exactly as large as the one four-byte register it holds.
    slice->mSize = 4;
    slice->mAccess = SubModuleContainer::AccessType::AccessReadWrite;
    Register reg;
    reg.ShortName = "CTRL";
    reg.setLongName("Control");
    reg.mSize = 4;
    reg.Fields.emplace();
    Field field;
    field.ShortName = "EN";
    field.setLongName("Enable");
    // Upper and lower bit are the same, so EN is the single bit 0.
    field.setRange("0:0");
    field.setMAccess("Normal");
    field.setMRGAccess("Other");
    reg.Fields->Items.push_back(std::move(field));
    slice->registers.emplace();
    slice->registers->Items.push_back(std::move(reg));
    module.SubModules->Items.push_back(std::move(slice));
    return module;
}

QuarlinXML MakeDevice(int peripherals) {
    QuarlinXML model;
    model.mName = "DEV";
    // Each turn adds one module and one subsystem, so position i in both lists belongs to the same
    // peripheral.
    for (int i = 0; i < peripherals; ++i) {
        model.mComponents.push_back(MakeModule(i));
        SubSystem sub;
        sub.setName("P" + std::to_string(i));
        auto instance = std::make_unique<SubSystemContainer>();
        instance->id = "xml" + std::to_string(i);
        instance->setShortName("P" + std::to_string(i));
        instance->setLongName("Peripheral " + std::to_string(i));
        instance->base = "0x" + std::to_string(40000000 + i * 16);
        // The instance is held by a unique_ptr and has to be moved; its fields are therefore
        // filled in before this line.
        sub.Items.push_back(std::move(instance));
        model.mSubSystems.push_back(std::move(sub));
    }
    return model;
}

}  // namespace

int main() {
    // The process id keeps two benchmarks that run at the same time out of each other's folder.
    const fs::path out =
        fs::temp_directory_path() / ("korvane-bench-neighbours-" + std::to_string(getpid()));
    korvane::QuarlinXMLCompilationSettings settings;
    settings.outputPath = out.string();
    settings.outputQuarlinname = "perdev.per";
    settings.outputPFilename = "perdev.p";
    settings.createPandPHs = false;
    // Zero means that no size has been timed yet. The first round then sets the baseline and
    // prints 1.00x.
    double first = 0;
    // Each count is twice the one before. Work that grew with the square of the count would double
    // the time per peripheral at every step, while linear work leaves it level.
    for (const int peripherals : {12'500, 25'000, 50'000, 100'000}) {
        // Each round gets a new model, message queue and mutex, all built before the clock starts,
        // so only compiling and writing are timed.
        QuarlinXML model = MakeDevice(peripherals);
        korvane::MessageQueue messages;
        std::mutex mutex;
        const auto start = std::chrono::steady_clock::now();
        model.compileAndWrite(settings, &messages, &mutex, "bench");
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Seconds become microseconds per peripheral: 0.5 s for 25,000 peripherals gives 20 us.
        const double perPeripheral = s / peripherals * 1e6;
        if (first == 0) first = perPeripheral;
        std::printf("%7d peripherals: compile %7.2f s, %6.2f us per peripheral (%.2fx the first)\n",
                    peripherals, s, perPeripheral, perPeripheral / first);
    }
    // The four rounds share this folder, so it can go only after the last one.
    fs::remove_all(out);
    return 0;
}
