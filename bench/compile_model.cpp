// Compiles a synthetic device (200 subsystems, 5 000 module instances, each with its own module
// type) into all output files, then the same device twice as large, and prints files per second
// and peak memory. The time of the larger run should be about twice that of the smaller.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "korvane/quarlin_xml.hpp"

namespace {

using korvane::Field;
using korvane::Module;
using korvane::QuarlinXML;
using korvane::Register;
using korvane::SubModule;
using korvane::SubModuleContainer;
using korvane::SubSystem;
using korvane::SubSystemContainer;

// Builds a module type: an unnamed root SubModule holding a single slice of eight registers with
// four fields apiece. The variant number goes only into the registers' long names, so two modules
// made with the same variant differ just in id and ShortName.
Module makeModule(const std::string& name, int variant) {
    Module module;
    module.id = "id_" + name;
    module.ShortName = name;
    module.LongName = "Synthetic unit";
    SubModule root;
    root.setName("");
    auto slice = std::make_unique<SubModuleContainer>();
    slice->setAccess("read-write");
    slice->mSize = 64;
    slice->registers.emplace();
    for (int r = 0; r < 8; ++r) {
        Register reg;
        reg.ShortName = "R" + std::to_string(r);
        reg.setLongName("Register " + std::to_string(r) + " of variant " + std::to_string(variant));
        reg.mOffset = static_cast<std::uint64_t>(r) * 4;
        reg.mSize = 4;
        reg.Fields.emplace();
        for (int f = 0; f < 4; ++f) {
            Field field;
            field.ShortName = "F" + std::to_string(f);
            field.setLongName("Field " + std::to_string(f));
            // Written high bit first, 8 bits wide: f = 0 gives 7:0 and f = 3 gives 31:24, so four
            // fields cover the 4-byte register exactly.
            field.setRange(std::to_string(f * 8 + 7) + ":" + std::to_string(f * 8));
            field.setMAccess("Normal");
            field.setMRGAccess("Other");
            reg.Fields->Items.push_back(std::move(field));
        }
        slice->registers->Items.push_back(std::move(reg));
    }
    root.Items.emplace_back(std::move(slice));
    module.SubModules = std::move(root);
    return module;
}

// `subsystems` subsystems of `perSubsystem` instances; instances of one subsystem share contents.
QuarlinXML makeModel(int subsystems, int perSubsystem) {
    QuarlinXML model;
    model.mName = "BENCH";
    model.mSvnHeader = "//! $Id:  $";
    model.mPHeader = "; P header";
    model.mMHeader = "; M header";
    for (int s = 0; s < subsystems; ++s) {
        SubSystem sub;
        // The X keeps the two numbers apart: without it, instance 11 of subsystem 1 and instance 1
        // of subsystem 11 would both be P111, and their ids would clash too.
        const std::string stem = "P" + std::to_string(s) + "X";
        sub.setName("Sub" + std::to_string(s) + "X");
        for (int k = 0; k < perSubsystem; ++k) {
            const std::string name = stem + std::to_string(k);
            model.mComponents.push_back(makeModule(name, s));
            auto instance = std::make_unique<SubSystemContainer>();
            // The same id string that makeModule gives the module of this name, so the two can be
            // matched.
            instance->id = "id_" + name;
            instance->setShortName(name);
            instance->setLongName("Synthetic unit");
            // Decimal digits placed after 0x: k = 1 gives 0x40001000 and k = 10 gives 0x40010000.
            // The count restarts in the next subsystem, so base addresses repeat across
            // subsystems.
            instance->base = "0x" + std::to_string(40000000 + k * 1000);
            sub.Items.emplace_back(std::move(instance));
        }
        model.mSubSystems.push_back(std::move(sub));
    }
    return model;
}

struct Result {
    double seconds;
    std::size_t files;
};

// Times compileAndWrite alone; building the model and counting the files stay off the clock. The
// folder must hold no older output on entry, since the count takes in whatever regular files lie
// under it.
Result compile(int scale, const std::filesystem::path& out) {
    // Only the number of subsystems scales: 200 x 25 = 5000 modules at scale 1, 400 x 25 = 10000
    // at scale 2.
    QuarlinXML model = makeModel(200 * scale, 25);
    korvane::QuarlinXMLCompilationSettings settings;
    settings.outputPath = out.string();
    settings.outputQuarlinname = "perbench.per";
    settings.outputPFilename = "perbench.p";
    settings.outputPhDirectory = "ph";
    const auto start = std::chrono::steady_clock::now();
    model.compileAndWrite(settings, nullptr, nullptr, "bench");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
        files += entry.is_regular_file() ? 1 : 0;
    }
    return {seconds, files};
}

}  // namespace

int main() {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("korvane-bench-" + std::to_string(::getpid()));
    double previous = 0;
    for (int scale : {1, 2}) {
        std::filesystem::remove_all(root);
        const Result result = compile(scale, root);
        // ru_maxrss is the high-water mark of the whole process and never falls, so the smaller
        // model has to run first. Linux counts it in KiB, hence the division by 1024.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf(
            "%d subsystems, %d modules: %zu files in %.3f s, %.0f files/s, peak memory %.1f MiB",
            200 * scale, 5000 * scale, result.files, result.seconds, result.files / result.seconds,
            usage.ru_maxrss / 1024.0);
        if (previous > 0)
            std::printf(", time ratio to the smaller model %.2f", result.seconds / previous);
        std::printf("\n");
        previous = result.seconds;
    }
    // With an error_code the removal does not throw on a file system error, so a failed cleanup
    // leaves the exit status at 0.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
