#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "korvane/quarlin_xml.hpp"
#include "support/block_balance.hpp"
#include "support/family_projection.hpp"
#include "support/model_builder.hpp"
#include "support/output_projection.hpp"
#include "support/temp_dir.hpp"

// Families drawn from a small pool of parts, so that devices share, lack and vary subsystems,
// instances, bases, module ids, sub-slice trees and slices in every combination.
namespace korvane {
namespace {

using namespace test::build;

class FamilyDraw {
public:
    /// With `distinctNames`, each device names its instances apart and its subsystems with
    /// different stems, as converted devices do; the peripheral file can only tell instances
    /// apart then (two base lines of one group share one body).
    explicit FamilyDraw(unsigned seed, bool distinctNames = false)
        : mSeed(seed), mDistinctNames(distinctNames) {}

    QuarlinXML Device(std::size_t index) const {
        mNamesUsed.clear();
        std::mt19937 random(mSeed * 7919u + static_cast<unsigned>(index));
        QuarlinXML model;
        model.mName = "DEV" + std::to_string(index);
        for (int s = 0; s < 3; ++s) {
            if (Chance(random, 70)) model.mSubSystems.push_back(SubSystemOf(random, model, s, 0));
        }
        return model;
    }

private:
    static bool Chance(std::mt19937& random, int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    }
    static int Pick(std::mt19937& random, int count) {
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    }

    static SubModuleItem RandomSlice(std::mt19937& random) {
        const int reg = Pick(random, 4);
        const std::uint64_t offset = 4u * static_cast<std::uint64_t>(Pick(random, 3));
        std::vector<std::string> fields = {"EN"};
        if (Chance(random, 25)) fields.push_back("MODE");
        return Slice(offset, std::vector<Register>{Reg("R" + std::to_string(reg), fields)},
                     Chance(random, 80) ? "read-write" : "read-only");
    }

    // Every register group holds a slice: an empty body would leave a base line of the
    // peripheral file without registers, which reads like a base sharing the next body.
    static SubModule RandomGroup(std::mt19937& random, const std::string& name) {
        SubModule group;
        group.setName(name);
        const int slices = 1 + Pick(random, 3);
        for (int i = 0; i < slices; ++i) group.Items.push_back(RandomSlice(random));
        if (Chance(random, 10)) group.Items.push_back(EmptySlice(0x20));
        return group;
    }

    static Module RandomModule(std::mt19937& random, const std::string& id,
                               const std::string& name) {
        Module module = Mod(id, name);
        module.SubModules->Items.push_back(std::make_unique<SubModule>(RandomGroup(random, "")));
        if (Chance(random, 35)) {
            module.SubModules->Items.push_back(
                std::make_unique<SubModule>(RandomGroup(random, "CL")));
        }
        return module;
    }

    SubSystem SubSystemOf(std::mt19937& random, QuarlinXML& model, int s, int depth) const {
        SubSystem sub;
        const std::string stem = mDistinctNames ? std::string(1, static_cast<char>('A' + s)) : "";
        sub.setName((depth == 0 ? "S" : "N") + (mDistinctNames ? stem : std::to_string(s)));
        std::set<std::pair<int, int>> taken;  // name and base of each instance
        const int instances = Pick(random, 4);
        for (int i = 0; i < instances; ++i) {
            const int name = Pick(random, 4);
            const int base = Pick(random, 3);
            if (!taken.insert({name, base}).second) continue;
            if (mDistinctNames && !mNamesUsed.insert(name).second) continue;
            const std::string shortName = "P" + std::to_string(name);
            // Ids are numbered per device, as the converter numbers them, so devices reuse
            // one another's ids for other parts.
            std::string id = "xml" + std::to_string(model.mComponents.size());
            const Module* shared = nullptr;
            for (const Module& m : model.mComponents) {
                if (m.ShortName == shortName) shared = &m;
            }
            if (shared && Chance(random, 40)) {
                id = *shared->id;  // a second instance of the same module type
            } else {
                model.mComponents.push_back(RandomModule(random, id, shortName));
            }
            sub.Items.push_back(Inst(shortName, "0x" + std::to_string(base + 1) + "000", id));
        }
        if (depth == 0) {
            for (int n = 0; n < 2; ++n) {
                if (Chance(random, 30)) {
                    sub.Items.push_back(
                        std::make_unique<SubSystem>(SubSystemOf(random, model, n, depth + 1)));
                }
            }
        }
        return sub;
    }

    unsigned mSeed;
    bool mDistinctNames;
    mutable std::set<int> mNamesUsed;
};

TEST(MergeRandomFamilies, EveryDeviceSeesExactlyItsOwnModel) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const std::size_t devices = 2 + seed % 3;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(devices) + " devices");
        const FamilyDraw draw(seed);
        test::ExpectFamilyProjects([&draw](std::size_t i) { return draw.Device(i); }, devices);
        if (HasFailure()) break;
    }
}

TEST(MergeRandomFamilies, MergedFilesKeepTheirBlocksBalanced) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const std::size_t devices = 2 + seed % 3;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(devices) + " devices");
        const FamilyDraw draw(seed);
        QuarlinXML merged =
            test::MergeFamily([&draw](std::size_t i) { return draw.Device(i); }, devices);
        test::TempDir temp;
        QuarlinXMLCompilationSettings settings;
        settings.outputPath = (temp.path() / "out").string();
        settings.outputQuarlinname = "perfamily.per";
        settings.outputPFilename = "perfamily.p";
        settings.outputPhDirectory = "ph";
        settings.inputsSize = static_cast<std::int32_t>(devices);
        settings.useRepeatCommands = seed % 2 == 0;
        settings.openNestedTrees = seed % 4 == 0;
        merged.compileAndWrite(settings, nullptr, nullptr, "family");
        test::ExpectBalancedOutputFiles(temp.path() / "out");
        if (HasFailure()) break;
    }
}

TEST(MergeRandomFamilies, EveryDeviceReadsExactlyItsOwnRegisters) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const std::size_t devices = 2 + seed % 3;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(devices) + " devices");
        const FamilyDraw draw(seed, true);
        test::ExpectPeripheralFilesProject([&draw](std::size_t i) { return draw.Device(i); },
                                           devices);
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace korvane
