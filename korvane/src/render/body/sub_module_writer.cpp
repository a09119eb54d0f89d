/*
 * Writes the body of one module to two text streams side by side: tree blocks for named
 * sub-modules, register blocks for their slices and repeat blocks for runs of alike siblings. One
 * recursive walk does this in item order, handing the indent down as blocks open. Runs are looked
 * up for a whole level before its items are written, and a run is then written through its first
 * member alone. The two Module methods at the end run a preparation step first and start the walk
 * after it.
 */
#include <ostream>
#include <unordered_map>
#include <variant>

#include "korvane/double_stream_writer.hpp"
#include "korvane/module.hpp"
#include "prepare/module_fields.hpp"
#include "render/body/module_body_render.hpp"
#include "text/ascii_text.hpp"

namespace korvane {

namespace {

void WriteLine(std::ostream* out, std::int32_t indent, const std::string& text) {
    // Either stream may be null, which drops that output without a check at each call.
    if (out == nullptr) return;
    *out << std::string(static_cast<std::size_t>(indent), ' ') << text;
}

// Where a child stands in the runs of its parent.
struct RunPlace {
    // Points into the vector of runs held by the walk, so that vector must not change while places
    // are in use.
    const SubModuleRun* run;
    // Position 0 marks the member that the whole repeat block is written from.
    std::size_t position;
};

}  // namespace

void RenderModuleBody(const Module& module, const QuarlinXMLCompilationSettings& settings,
                      std::ostream* PER, std::ostream* PH,
                      const std::string& merged_modules_sif_condition, std::int32_t deep,
                      LineDescriptions* descriptions) {
    if (!module.SubModules) return;
    DoubleStreamWriter writer(PER, PH);
    // Used when the caller passes no descriptions; it lives for this one walk.
    LineDescriptions own;
    RenderSubModules(module, writer, *module.SubModules, settings, PER, PH,
                     merged_modules_sif_condition, deep, false, false, nullptr,
                     descriptions != nullptr ? descriptions : &own);
}

// `repeat` is the run that `slices` opens. `close_repeat` tells that an enclosing block is already
// a repeat, and it is handed on to all levels below.
void RenderSubModules(const Module& module, DoubleStreamWriter& double_wr, const SubModule& slices,
                      const QuarlinXMLCompilationSettings& settings, std::ostream* PER,
                      std::ostream* PH, const std::string& merged_modules_sif_condition,
                      std::int32_t deep, bool is_repeat, bool close_repeat,
                      const SubModuleRun* repeat, LineDescriptions* descriptions) {
    // Without a run of at least two members the sub-module falls back to a plain tree under its
    // own name.
    const bool writesRepeat = is_repeat && repeat != nullptr && repeat->members.size() >= 2;
    const std::string name = slices.Name().value_or("");
    const bool named = !name.empty();
    bool inRepeat = close_repeat;

    if (named) {
        if (writesRepeat) {
            const std::string count = std::to_string(repeat->members.size());
            // For members at 0x100 and 0x120, offsets[1] is "0x20" and the header is "repeat 2.
            // (increment 0 1)(increment  0 0x20)". The first increment supplies the $1 in the tree
            // line.
            const std::string header = repeat->offsets.size() >= 2
                                           ? "repeat " + count + ". (increment 0 1)(increment  0 " +
                                                 repeat->offsets[1] + ")\n"
                                           : "repeat " + count + ". (increment 0 1)\n";
            const std::string tree = "tree \"" + ToQuotedLineText(repeat->stem) + "[$1]\"\n";
            WriteLine(PER, deep, header);
            deep += 4;
            WriteLine(PER, deep, tree);
            deep += 4;
            WriteLine(PH, 0, header);
            WriteLine(PH, 0, tree);
            inRepeat = true;
        } else {
            // Sub-module names are any text; a line break or quote would end the tree line.
            const std::string tree = "tree \"" + ToQuotedLineText(name) + "\"\n";
            WriteLine(PER, deep, tree);
            deep += 4;
            WriteLine(PH, 0, tree);
        }
    }

    std::vector<SubModuleRun> runs;
    std::unordered_map<const SubModule*, RunPlace> places;
    // Inside a repeat no further runs are looked for, so nested sub-modules are written one by one
    // there.
    if (settings.useRepeatCommands && slices.Items.size() > 1 && !inRepeat) {
        runs = Module::setRepeatableInModules(slices);
        // Addresses of the runs are taken only now that the vector is complete; adding to it later
        // could leave them dangling.
        for (const SubModuleRun& run : runs) {
            for (std::size_t i = 0; i < run.members.size(); ++i) {
                places.emplace(run.members[i], RunPlace{&run, i});
            }
        }
    }

    bool afterSubModule = false;
    std::vector<const SubModuleContainer*> block;
    std::size_t i = 0;
    while (i < slices.Items.size()) {
        if (const auto* child = std::get_if<std::unique_ptr<SubModule>>(&slices.Items[i])) {
            ++i;
            const auto place = places.find(child->get());
            // The block written at position 0 already covers the later members, so they are passed
            // over.
            if (place != places.end() && place->second.position > 0) continue;
            const SubModuleRun* run = place != places.end() ? place->second.run : nullptr;
            RenderSubModules(module, double_wr, **child, settings, PER, PH,
                             merged_modules_sif_condition, deep, run != nullptr, inRepeat, run,
                             descriptions);
            afterSubModule = true;
            continue;
        }
        // Only registers that follow a sub-module need the line break; neighbouring sub-modules
        // get none.
        if (afterSubModule) {
            WriteLine(PER, deep, "newline\n");
            WriteLine(PH, deep, "newline\n");
            afterSubModule = false;
        }
        block.clear();
        // Neighbouring slices are gathered so that they are rendered as one block; the next
        // sub-module ends it. The item at i is a slice here, so the loop always advances.
        while (i < slices.Items.size()) {
            const auto* slice = std::get_if<std::unique_ptr<SubModuleContainer>>(&slices.Items[i]);
            if (slice == nullptr) break;
            block.push_back(slice->get());
            ++i;
        }
        double_wr.setPerIndent(deep);
        // PER is indented by nesting depth, PH by one fixed step under a named tree.
        double_wr.setPhIndent(named ? 4 : 0);
        RenderRegisterBlock(module, settings, block, double_wr, merged_modules_sif_condition,
                            inRepeat, deep, descriptions);
        double_wr.setPerIndent(0);
        double_wr.setPhIndent(0);
    }

    if (named) {
        // Undoes the steps taken above: from 0, a repeat opens at 0, its tree at 4 and the
        // contents at 8, so tree.end goes to 4 and repeat.end to 0.
        WriteLine(PER, deep - 4, "tree.end\n");
        WriteLine(PH, 0, "tree.end\n");
        if (writesRepeat) {
            WriteLine(PER, deep - 8, "repeat.end\n");
            WriteLine(PH, 0, "repeat.end\n");
        }
    }
}

void Module::CompileAndWrite(const QuarlinXMLCompilationSettings& settings, std::ostream* PER,
                             std::ostream* PH, const std::string& merged_modules_sif_condition,
                             std::int32_t deep) {
    PrepareModuleBody(*this, settings);
    RenderModuleBody(*this, settings, PER, PH, merged_modules_sif_condition, deep);
}

void Module::CompileAndWriteSubModules(DoubleStreamWriter& double_wr, SubModule& slices,
                                       const QuarlinXMLCompilationSettings& settings,
                                       std::ostream* PER, std::ostream* PH,
                                       const std::string& merged_modules_sif_condition,
                                       std::int32_t deep, bool is_repeat, bool close_repeat,
                                       const SubModuleRun* repeat) {
    // Has to precede the walk, which takes the slices as const.
    CompileFieldsBelow(ShortName, slices, settings);
    RenderSubModules(*this, double_wr, slices, settings, PER, PH, merged_modules_sif_condition,
                     deep, is_repeat, close_repeat, repeat);
}

}  // namespace korvane
