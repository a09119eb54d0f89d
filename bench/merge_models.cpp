// Merges 2, 4, 8 and 16 copies of a large generated device model (each under its own device
// name) and prints the time of each merge run; the time per merged device should stay flat.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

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

// These set the size of the model: 40 x 5 = 200 instances, and with two groups of 24 slices per
// module 9600 slices per device.
constexpr int kSubSystems = 40;
constexpr int kInstancesPerSubSystem = 5;
constexpr int kSlicesPerGroup = 24;
// MakeSlice gives a field 4 bits, so 8 fields fill the 32 bits of a register; a higher count would
// produce ranges beyond it.
constexpr int kFieldsPerRegister = 8;

// Makes a slice around a single 4-byte register. The index sets both the register's name and the
// slice's offset: index 25 gives REG25 at offset 100. The register's own offset is not set here.
std::unique_ptr<SubModuleContainer> MakeSlice(int index) {
    auto slice = std::make_unique<SubModuleContainer>();
    slice->mOffset = static_cast<std::uint64_t>(index) * 4;
    slice->mSize = 4;
    slice->mAccess = SubModuleContainer::AccessType::AccessReadWrite;
    Register reg;
    reg.ShortName = "REG" + std::to_string(index);
    reg.setLongName("Register " + std::to_string(index));
    reg.mSize = 4;
    reg.Fields.emplace();
    for (int f = 0; f < kFieldsPerRegister; ++f) {
        Field field;
        field.ShortName = "F" + std::to_string(f);
        field.setLongName("Field " + std::to_string(f));
        field.setRange(std::to_string(f * 4 + 3) + ":" + std::to_string(f * 4));
        field.setMAccess("Normal");
        field.setMRGAccess("Other");
        reg.Fields->Items.push_back(std::move(field));
    }
    slice->registers.emplace();
    slice->registers->Items.push_back(std::move(reg));
    return slice;
}

// One module per instance, as the converter writes them: a register group and a cluster.
Module MakeModule(const std::string& id, const std::string& name) {
    Module module;
    module.id = id;
    module.ShortName = name;
    module.LongName = name + " unit";
    module.SubModules.emplace();
    module.SubModules->setName("");
    auto registers = std::make_unique<SubModule>();
    registers->setName("");
    for (int s = 0; s < kSlicesPerGroup; ++s) registers->Items.push_back(MakeSlice(s));
    auto cluster = std::make_unique<SubModule>();
    cluster->setName("CH");
    for (int s = 0; s < kSlicesPerGroup; ++s) {
        // Continues the numbering after the first group: the cluster holds REG24 to REG47 at
        // offsets 96 to 188, so names and offsets stay distinct within the module.
        cluster->Items.push_back(MakeSlice(kSlicesPerGroup + s));
    }
    module.SubModules->Items.push_back(std::move(registers));
    module.SubModules->Items.push_back(std::move(cluster));
    return module;
}

// Only mName depends on the device, so two devices agree in ids, names, bases and module contents.
// The merge is thus measured on models that match throughout.
QuarlinXML MakeDevice(const std::string& device) {
    QuarlinXML model;
    model.mName = device;
    for (int s = 0; s < kSubSystems; ++s) {
        SubSystem sub;
        sub.setName("SUB" + std::to_string(s));
        for (int i = 0; i < kInstancesPerSubSystem; ++i) {
            // Numbers the instances across subsystems, which keeps ids and names unique in the
            // model: s = 3, i = 2 gives index 17, hence xml17 and P17.
            const int index = s * kInstancesPerSubSystem + i;
            const std::string id = "xml" + std::to_string(index);
            const std::string name = "P" + std::to_string(index);
            auto instance = std::make_unique<SubSystemContainer>();
            instance->id = id;
            instance->setShortName(name);
            instance->setLongName(name + " unit");
            // Index 17 gives 4017 and then 0x4017000; the bases differ because the index does.
            instance->base = "0x" + std::to_string(4000 + index) + "000";
            sub.Items.push_back(std::move(instance));
            model.mComponents.push_back(MakeModule(id, name));
        }
        model.mSubSystems.push_back(std::move(sub));
    }
    return model;
}

}  // namespace

int main() {
    std::printf("device model: %d instances, %d slices each\n",
                kSubSystems * kInstancesPerSubSystem, 2 * kSlicesPerGroup);
    for (const int devices : {2, 4, 8, 16}) {
        // Starts afresh for each family size, so no merge result carries over from the previous
        // one.
        QuarlinXML merged = MakeDevice("DEV0");
        std::chrono::steady_clock::duration spent{};
        for (int d = 1; d < devices; ++d) {
            // Built before the clock starts and destroyed after it stops, so spent adds up the
            // UpdateFrom calls alone.
            QuarlinXML other = MakeDevice("DEV" + std::to_string(d));
            const auto start = std::chrono::steady_clock::now();
            merged.UpdateFrom(other);
            spent += std::chrono::steady_clock::now() - start;
        }
        const double ms = std::chrono::duration<double, std::milli>(spent).count();
        // DEV0 is the starting model and is not merged, so 4 devices mean 3 merges. A family size
        // of 1 would divide by zero here.
        std::printf("%2d devices: merge %8.2f ms, %6.2f ms per merged device\n", devices, ms,
                    ms / (devices - 1));
    }
    return 0;
}
