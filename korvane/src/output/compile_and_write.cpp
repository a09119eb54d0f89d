#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <variant>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "model/comparers.hpp"
#include "model/fields_beyond_register.hpp"
#include "model/top_module_ids.hpp"
#include "output/architecture_tree_writer.hpp"
#include "output/ascii_output_file.hpp"
#include "output/ascii_text.hpp"
#include "output/display_name.hpp"
#include "output/m_file_check.hpp"
#include "output/menu_entries.hpp"
#include "output/name_parts.hpp"
#include "output/output_file_names.hpp"
#include "output/sif_condition.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

std::string blanks(int count) {
    return std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
}

// The files of one run; a stream pointer is null for a file that is not written.
struct OutputFiles {
    AsciiOutputFile per, p, men, m;
    std::ostream* PER = nullptr;
    std::ostream* P = nullptr;
    std::ostream* MEN = nullptr;
    std::ostream* M = nullptr;

    void toTrees(const std::string& text) {
        if (P != nullptr) *P << text;
        if (PER != nullptr) *PER << text;
    }
    void toMenus(const std::string& text) {
        if (MEN != nullptr) *MEN << text;
        if (M != nullptr) *M << text;
    }
    void drain() {
        per.Drain();
        p.Drain();
        men.Drain();
        m.Drain();
    }
};

void ensureDirectory(const fs::path& directory) {
    if (directory.empty()) return;
    std::error_code error;
    if (fs::is_directory(directory, error)) return;
    fs::create_directories(directory, error);
    if (error) {
        throw QuarlinXMLException("Cannot create output directory: " + error.message() + "\"");
    }
}

void openTreeFile(AsciiOutputFile& file, const fs::path& path) {
    if (!file.Open(path)) {
        throw QuarlinXMLException("Cannot create output file '" + path.string() +
                                  "' for writing: " + std::strerror(errno) + "\"");
    }
}

void openMenuFile(AsciiOutputFile& file, const fs::path& path) {
    if (!file.Open(path)) {
        throw fs::filesystem_error("Cannot create output file", path,
                                   std::error_code(errno, std::generic_category()));
    }
}

// Creates the PH directory, or empties it of old "*.ph" files (nothing else is touched).
void preparePhDirectory(const fs::path& directory) {
    if (!fs::exists(directory)) {
        fs::create_directories(directory);
        return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 3 || name.compare(name.size() - 3, 3, ".ph") != 0) continue;
        if (entry.is_directory()) continue;
        fs::remove(entry.path());
    }
}

// Refuses two outputs of one run that would land in the same file.
void checkDistinct(const std::vector<fs::path>& paths) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        for (std::size_t j = i + 1; j < paths.size(); ++j) {
            if (paths[i].lexically_normal() == paths[j].lexically_normal()) {
                throw QuarlinXMLException("Output files share the name '" + paths[i].string() +
                                          "'; choose different peripheral and P file names");
            }
        }
    }
}

// The joined subsystem exists wherever either neighbour does; keeping the current one's
// condition alone would hide the other neighbour's instances on the devices only it has.
void joinConditions(SubSystem& current, const SubSystem& previous) {
    if (current.sifCondition.empty() || previous.sifCondition.empty()) {
        current.sifCondition.clear();
        current.sifElements = 0;
        return;
    }
    current.sifCondition = sortAndRemoveDuplicatesFromSifCondition(current.sifCondition + "||" +
                                                                   previous.sifCondition);
    current.sifElements =
        static_cast<std::int32_t>(explodeSifCondition(current.sifCondition).size());
}

// Items that merging left unmarked exist wherever their subsystem does; once they move into a
// joined subsystem they carry that subsystem's condition themselves, or they would show on the
// devices of the other neighbour too.
void stampConditions(SubSystem& sub) {
    if (sub.sifCondition.empty()) return;
    for (SubSystemItem& item : sub.Items) {
        std::visit(
            [&](auto& element) {
                if (!element->sifCondition.empty()) return;
                element->sifCondition = sub.sifCondition;
                element->sifElements = sub.sifElements;
            },
            item);
    }
}

// Neighbours whose names have the same stem become one subsystem named by the stem. Names
// without a letter or "_" have no stem: joined, they would get the empty name, which is
// skipped, and their instances would be lost, so they stay apart. Each run of neighbours is
// gathered first and its items sorted once: later neighbours' items come first among equals,
// as if each neighbour had been merged into the next in turn.
void mergeNeighbours(std::vector<SubSystem>& subSystems) {
    std::vector<SubSystem> kept;
    kept.reserve(subSystems.size());
    for (std::size_t start = 0; start < subSystems.size();) {
        const std::string stem = NameStem(subSystems[start].Name().value_or(""));
        std::size_t end = start + 1;
        while (!stem.empty() && end < subSystems.size() &&
               NameStem(subSystems[end].Name().value_or("")) == stem) {
            ++end;
        }
        if (end - start == 1) {
            kept.push_back(std::move(subSystems[start]));
            start = end;
            continue;
        }
        // Each item takes its own subsystem's condition; the joined one covers them all.
        stampConditions(subSystems[start]);
        std::size_t itemCount = subSystems[start].Items.size();
        for (std::size_t k = start + 1; k < end; ++k) {
            stampConditions(subSystems[k]);
            joinConditions(subSystems[k], subSystems[k - 1]);
            itemCount += subSystems[k].Items.size();
        }
        SubSystem& merged = subSystems[end - 1];
        merged.setName(stem);
        std::vector<SubSystemItem> items;
        items.reserve(itemCount);
        for (std::size_t k = end; k-- > start;) {
            for (SubSystemItem& item : subSystems[k].Items) items.push_back(std::move(item));
            subSystems[k].Items.clear();
        }
        std::stable_sort(items.begin(), items.end(),
                         [](const SubSystemItem& a, const SubSystemItem& b) {
                             return SubTreeAlphabetically{}.Compare(a, b) < 0;
                         });
        merged.Items = std::move(items);
        kept.push_back(std::move(merged));
        start = end;
    }
    subSystems = std::move(kept);
}

FirstItemOfSubSystem firstItemOf(const SubSystem& sub) {
    FirstItemOfSubSystem first;
    if (sub.Items.empty()) return first;
    if (const auto* instance =
            std::get_if<std::unique_ptr<SubSystemContainer>>(&sub.Items.front())) {
        first.isInstance = true;
        first.longName = (*instance)->LongName();
    }
    return first;
}

void warnUnnamed(const SubSystem& sub, MessageQueue* queue, std::mutex* mutex) {
    if (sub.Items.empty()) {
        SendMessage("Warning: Empty name for module. Skipped.", queue, mutex);
        return;
    }
    if (const auto* instance =
            std::get_if<std::unique_ptr<SubSystemContainer>>(&sub.Items.front())) {
        SendMessage("Warning: Empty name for module (sub name: " +
                        (*instance)->ShortName().value_or("") + "). Skipped.",
                    queue, mutex);
    }
}

}  // namespace

void QuarlinXML::compileAndWrite(const QuarlinXMLCompilationSettings& settings,
                                 MessageQueue* messageQueue, std::mutex* messageQueueMutex,
                                 const std::string& requestor) {
    SendMessage("Validating modules...[" + requestor + "]", messageQueue, messageQueueMutex);
    const model::ModuleIdSet moduleIds = model::ModuleIds(mComponents);
    for (const SubSystem& sub : mSubSystems) model::ValidateTopModules(sub, moduleIds);
    model::LeaveOutFieldsBeyondRegisters(mComponents, messageQueue, messageQueueMutex);
    ValidateIPCores();
    const ModuleIndex modules(mComponents);
    for (const SubSystem& sub : mSubSystems) ValidateInstancesBindable(sub, modules);
    Sort(settings);

    const MenuFileNames menuNames = DeriveMenuFileNames(settings);
    if (settings.createPandPHs && !menuNames.m) {
        throw QuarlinXMLException("Cannot name the M file: the menu file name '" + menuNames.menu +
                                  "' does not end in \".men\"");
    }
    const fs::path directory = OutputDirectory(settings.outputPath);
    const fs::path perPath = OutputFilePath(settings.outputPath, settings.outputQuarlinname);
    const fs::path pPath = OutputFilePath(settings.outputPath, settings.outputPFilename);
    const fs::path menPath = OutputFilePath(settings.outputPath, menuNames.menu);
    const fs::path mPath = OutputFilePath(settings.outputPath, menuNames.m.value_or(""));
    std::vector<fs::path> written;
    if (settings.createPER) written.insert(written.end(), {perPath, menPath});
    if (settings.createPandPHs) written.insert(written.end(), {pPath, mPath});
    checkDistinct(written);

    OutputFiles files;
    if (settings.createPER) {
        ensureDirectory(directory);
        openTreeFile(files.per, perPath);
        files.PER = &files.per.stream();
        *files.PER << "autoindent.on center tree\n";
    }
    if (settings.createPandPHs) {
        ensureDirectory(directory);
        openTreeFile(files.p, pPath);
        files.P = &files.p.stream();
        *files.P << mPHeader << "\n\nautoindent.on center tree\n";
        openMenuFile(files.m, mPath);
        files.M = &files.m.stream();
        preparePhDirectory(directory / settings.outputPhDirectory);
    }
    if (settings.createPER) {
        openMenuFile(files.men, menPath);
        files.MEN = &files.men.stream();
    }

    const std::string popup = "    popup \"" + QuoteForMenu(mName) + "\"\n    (\n";
    if (files.M != nullptr) {
        *files.M << mMHeader << "\n\n"
                 << "add\nmenu\n(\n    %include ${TOPDIR}/arm/menarm_global.mh\n"
                 << popup;
    }
    if (files.MEN != nullptr) *files.MEN << "add\nmenu\n(\n" << popup;

    mergeNeighbours(mSubSystems);

    PhFileNames phFileNames;
    const TreeWriterContext context{*this,       settings, messageQueue, messageQueueMutex,
                                    phFileNames, modules};
    int treeIndent = 0;
    int menuIndent = 8;
    std::string condition;
    bool sifOpen = false;
    int openTrees = 0;
    for (SubSystem& sub : mSubSystems) {
        if (!sub.Name() || sub.Name()->empty()) {
            warnUnnamed(sub, messageQueue, messageQueueMutex);
            continue;
        }
        const std::string previousCondition = condition;
        condition = sub.sifCondition;
        bool sifOpenedHere = false;
        if (previousCondition != condition) {
            if (sifOpen) {
                treeIndent -= 4;
                files.toTrees(blanks(treeIndent) + "endif\n");
                menuIndent -= 4;
                files.toMenus(blanks(menuIndent) + ")\n");
                sifOpen = false;
            }
            if (sub.sifElements > 0 && sub.sifElements < settings.inputsSize) {
                files.toTrees("\nsif " + condition + "\n");
                treeIndent += 4;
                files.toMenus(blanks(menuIndent) + "if (" + condition + ")\n" + blanks(menuIndent) +
                              "(\n");
                menuIndent += 4;
                sifOpen = true;
                sifOpenedHere = true;
            }
        }

        sub.setName(SubSystemDisplayName(sub.Name(), firstItemOf(sub)));
        const bool canOpen = CanOpenTree_CompileAndWriteSubSystem(sub.Name().value_or(""), sub);
        // The tree line, the tree path and the menus all use the name as written.
        const std::string name = ToQuotedLineText(sub.Name().value_or(""));

        files.toTrees(std::string(sifOpenedHere ? "" : "\n") + blanks(treeIndent) +
                      (canOpen && settings.openNestedTrees ? "tree.open \"" : "tree \"") + name +
                      "\"\n");
        if (files.P != nullptr) ++openTrees;

        // A lone nested subsystem still needs the "," that separates its name from ours.
        const bool alone =
            !sifOpen && openTrees == 1 &&
            (sub.Items.empty() ||
             (sub.Items.size() == 1 &&
              std::holds_alternative<std::unique_ptr<SubSystemContainer>>(sub.Items.front())));
        std::vector<std::string> menuLines;
        CompileAndWriteSubSystem(context, files.PER, files.P, alone ? name : name + ",", sub,
                                 treeIndent + 4, menuIndent, menuLines);
        WriteMenuEntries(name, settings.simpleMenu, menuLines, menuIndent, files.MEN, files.M);

        files.toTrees(blanks(treeIndent) + "tree.end\n");
        if (files.P != nullptr) --openTrees;
        files.drain();
    }
    if (sifOpen) {
        files.toTrees(blanks(treeIndent - 4) + "endif\n");
        menuIndent -= 4;
        files.toMenus(blanks(menuIndent) + ")\n");
    }

    files.toTrees("\nautoindent.off\nnewline");
    const std::string open = blanks(menuIndent - 8);
    files.toMenus(open + "    )\n" + open + ")\n");
    files.per.Close();
    files.p.Close();
    files.men.Close();
    files.m.Close();
    if (settings.createPandPHs) ParseMFile(mPath.string(), messageQueue, messageQueueMutex);
}

}  // namespace korvane
