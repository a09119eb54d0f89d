/*
 * Writes the output of one compilation: a PER file with its menu, a P file with its M menu, or
 * both pairs. The model is prepared and the file names are checked before the first file is
 * opened. Then the headers go out, each written top-level subsystem adds its tree and menu lines
 * in model order, and the footers close what the headers began. Tree lines reach PER and P through
 * one writer and menu lines reach both menus through another, so most of the loop need not ask
 * which outputs are on.
 */
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <variant>

#include "korvane/diagnostic.hpp"
#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "output/compilation.hpp"
#include "output/file_sink.hpp"
#include "prepare/prepared_model.hpp"
#include "render/indented_writer.hpp"
#include "render/tree/architecture_tree_writer.hpp"
#include "render/tree/condition_blocks.hpp"
#include "render/tree/menu_entries.hpp"
#include "render/tree/output_file_names.hpp"
#include "text/ascii_text.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The files of one run; a stream pointer is null for a file that is not written.
struct OutputFiles {
    // These own the files; the stream pointers below point into them and are valid only as long as
    // the owners live.
    std::unique_ptr<SinkFile> per, p, men, m;
    std::ostream* PER = nullptr;
    std::ostream* P = nullptr;
    std::ostream* MEN = nullptr;
    std::ostream* M = nullptr;

    void drain() {
        for (SinkFile* file : {per.get(), p.get(), men.get(), m.get()}) {
            if (file != nullptr) file->Drain();
        }
    }
    void close() {
        for (SinkFile* file : {per.get(), p.get(), men.get(), m.get()}) {
            if (file != nullptr) file->Close();
        }
    }
};

void ensureDirectory(OutputSink& sink, const fs::path& directory) {
    // An error code converts to true only when it holds an error, so success falls through.
    if (const std::error_code error = sink.MakeDirectory(directory)) {
        throw QuarlinXMLException("Cannot create output directory: " + error.message() + "\"");
    }
}

std::unique_ptr<SinkFile> openTreeFile(OutputSink& sink, const fs::path& path) {
    std::unique_ptr<SinkFile> file = sink.Open(path, false);
    // A null file means failure and the reason is read from errno, so a sink has to leave errno
    // set when it returns null.
    if (file == nullptr) {
        throw QuarlinXMLException("Cannot create output file '" + path.string() +
                                  "' for writing: " + std::strerror(errno) + "\"");
    }
    return file;
}

std::unique_ptr<SinkFile> openMenuFile(OutputSink& sink, const fs::path& path) {
    std::unique_ptr<SinkFile> file = sink.Open(path, false);
    if (file == nullptr) {
        // Unlike the tree files, a menu file that cannot be opened is reported as a
        // filesystem_error, which callers must catch separately from QuarlinXMLException if they
        // tell the two apart.
        throw fs::filesystem_error("Cannot create output file", path,
                                   std::error_code(errno, std::generic_category()));
    }
    return file;
}

// Refuses two outputs of one run that would land in the same file.
void checkDistinct(const std::vector<fs::path>& paths) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        for (std::size_t j = i + 1; j < paths.size(); ++j) {
            // The comparison is purely lexical, so it works before the files exist: "out/./a.per"
            // and "out/a.per" count as the same file.
            if (paths[i].lexically_normal() == paths[j].lexically_normal()) {
                throw QuarlinXMLException("Output files share the name '" + paths[i].string() +
                                          "'; choose different peripheral and P file names");
            }
        }
    }
}

void warnUnnamed(const SubSystem& sub, MessageQueue* queue, std::mutex* mutex) {
    if (sub.Items.empty()) {
        Diagnostic unnamed = PlainDiagnostic(DiagnosticKind::Warning, "module-name-empty",
                                             "Warning: Empty name for module. Skipped.");
        unnamed.text = "a subsystem without a name is left out";
        SendDiagnostic(std::move(unnamed), queue, mutex);
        return;
    }
    // Only the first item is looked at, to give the reader an instance name to search for; when it
    // is another kind of item, no message is sent.
    if (const auto* instance =
            std::get_if<std::unique_ptr<SubSystemContainer>>(&sub.Items.front())) {
        const std::string instanceName = (*instance)->ShortName().value_or("");
        Diagnostic unnamed = PlainDiagnostic(
            DiagnosticKind::Warning, "module-name-empty",
            "Warning: Empty name for module (sub name: " + instanceName + "). Skipped.");
        unnamed.text =
            "the subsystem of instance '" + instanceName + "' has no name and is left out";
        SendDiagnostic(std::move(unnamed), queue, mutex);
    }
}

}  // namespace

void CompileAndWrite(QuarlinXML& model, const QuarlinXMLCompilationSettings& settings,
                     OutputSink& sink, MessageQueue* messageQueue, std::mutex* messageQueueMutex,
                     const std::string& requestor) {
    SendDiagnostic(
        PlainDiagnostic(DiagnosticKind::Progress, "", "Validating modules...[" + requestor + "]"),
        messageQueue, messageQueueMutex);
    // Runs ahead of all file work, so a model that is refused here leaves existing output files
    // untouched.
    const PreparedModel prepared = Prepare(model, settings, messageQueue, messageQueueMutex);

    const MenuFileNames menuNames = DeriveMenuFileNames(settings);
    // Past this check an M name exists whenever the P and M files are wanted; the empty fallback
    // further down only serves runs that never use that path.
    if (settings.createPandPHs && !menuNames.m) {
        throw QuarlinXMLException("Cannot name the M file: the menu file name '" + menuNames.menu +
                                  "' does not end in \".men\"");
    }
    const fs::path directory = OutputDirectory(settings.outputPath);
    const fs::path perPath = OutputFilePath(settings.outputPath, settings.outputQuarlinname);
    const fs::path pPath = OutputFilePath(settings.outputPath, settings.outputPFilename);
    const fs::path menPath = OutputFilePath(settings.outputPath, menuNames.menu);
    const fs::path mPath = OutputFilePath(settings.outputPath, menuNames.m.value_or(""));
    // Only paths this run will write are compared, so a name clash with a switched-off output does
    // no harm.
    std::vector<fs::path> written;
    if (settings.createPER) written.insert(written.end(), {perPath, menPath});
    if (settings.createPandPHs) written.insert(written.end(), {pPath, mPath});
    checkDistinct(written);

    OutputFiles files;
    if (settings.createPER) {
        ensureDirectory(sink, directory);
        files.per = openTreeFile(sink, perPath);
        files.PER = &files.per->stream();
        *files.PER << "autoindent.on center tree\n";
    }
    if (settings.createPandPHs) {
        ensureDirectory(sink, directory);
        files.p = openTreeFile(sink, pPath);
        files.P = &files.p->stream();
        *files.P << model.mPHeader << "\n\nautoindent.on center tree\n";
        files.m = openMenuFile(sink, mPath);
        files.M = &files.m->stream();
        // Has to come before the subsystem loop, which hands out the PH file names of this run.
        sink.ClearPhFiles(directory / settings.outputPhDirectory);
    }
    if (settings.createPER) {
        files.men = openMenuFile(sink, menPath);
        files.MEN = &files.men->stream();
    }

    // Both menus share this opening; the M menu puts its header and an include line in front of
    // it.
    const std::string popup = "    popup \"" + QuoteForMenu(model.mName) + "\"\n    (\n";
    if (files.M != nullptr) {
        *files.M << model.mMHeader << "\n\n"
                 << "add\nmenu\n(\n    %include ${TOPDIR}/arm/menarm_global.mh\n"
                 << popup;
    }
    if (files.MEN != nullptr) *files.MEN << "add\nmenu\n(\n" << popup;

    // Lives for the whole run, so that names given out for one subsystem are still known when the
    // next is written.
    PhFileNames phFileNames;
    LineDescriptions lineDescriptions;
    const TreeWriterContext context{
        prepared, settings, sink, messageQueue, messageQueueMutex, phFileNames, &lineDescriptions};
    IndentedWriter trees(files.P, files.PER, 0);
    // Inside the menu and the device's popup.
    IndentedWriter menus(files.MEN, files.M, 2 * IndentedWriter::kStep);
    const BlockStyle treeBlock = TreeBlockStyle(trees);
    const BlockStyle menuBlock = MenuBlockStyle(menus);
    // A top-level subsystem that only some of the merged devices have stands in a block of its
    // condition; neighbours of one condition share it.
    ConditionBlocks blocks("", {[&](const std::string& condition) {
                                    // Only the trees get a blank line ahead of the condition; the
                                    // menus follow on directly.
                                    trees.Text("\n");
                                    treeBlock.open(condition);
                                    menuBlock.open(condition);
                                },
                                [&] {
                                    treeBlock.close();
                                    menuBlock.close();
                                },
                                {}});
    // Goes up and down within one pass of the loop, so while a subsystem is being written it is 1
    // with a P file and 0 without.
    int openTrees = 0;
    for (std::size_t index = 0; index < model.mSubSystems.size(); ++index) {
        const SubSystem& sub = model.mSubSystems[index];
        // The index refers to positions in the model's subsystem list, so that list must not be
        // reordered between preparation and this loop.
        if (!prepared.IsWritten(index)) {
            warnUnnamed(sub, messageQueue, messageQueueMutex);
            continue;
        }
        // With three merged inputs, a subsystem found in two gets a condition block; a count of 3
        // means all have it and 0 means no count, and both go unframed.
        const bool framed = sub.sifElements > 0 && sub.sifElements < settings.inputsSize;
        const bool sifOpenedHere = blocks.Enter(framed ? sub.sifCondition : "");

        const bool canOpen = prepared.CanOpen(sub);
        // The tree line, the tree path and the menus all use the name as written.
        const std::string name = ToQuotedLineText(sub.Name().value_or(""));

        // Opening a block has already written the blank line that separates this tree from the one
        // before.
        if (!sifOpenedHere) trees.Text("\n");
        trees.Line((canOpen && settings.openNestedTrees ? "tree.open \"" : "tree \"") + name +
                   "\"\n");
        if (files.P != nullptr) ++openTrees;

        // A lone nested subsystem still needs the "," that separates its name from ours.
        const bool alone =
            !blocks.IsOpen() && openTrees == 1 &&
            (sub.Items.empty() ||
             (sub.Items.size() == 1 &&
              std::holds_alternative<std::unique_ptr<SubSystemContainer>>(sub.Items.front())));
        std::vector<std::string> menuLines;
        CompileAndWriteSubSystem(context, files.PER, files.P, alone ? name : name + ",", sub,
                                 trees.Depth() + IndentedWriter::kStep, menus.Depth(), menuLines);
        // The menu lines are gathered while the tree is written, so the menu entry can only follow
        // it.
        WriteMenuEntries(name, settings.simpleMenu, menuLines, menus.Depth(), files.MEN, files.M);

        trees.Line("tree.end\n");
        if (files.P != nullptr) --openTrees;
        // The subsystem is complete here, so no character is split, and gathered text can leave
        // memory before the next one.
        files.drain();
    }
    // No further subsystem will end the last block, so it is ended here, ahead of the footers.
    blocks.Finish();

    trees.Text("\nautoindent.off\nnewline");
    // The ends of the device's popup and of the menu.
    menus.Shallower();
    // Each closing bracket stands one step left of what it encloses: the depth goes from two steps
    // to one for the popup, then to zero for the menu.
    menus.Line(")\n");
    menus.Shallower();
    menus.Line(")\n");
    // Closing must precede the alignment below, which finds the M file by its path and needs its
    // whole text.
    files.close();
    if (settings.createPandPHs) sink.AlignMenuFile(mPath, messageQueue, messageQueueMutex);
}

void QuarlinXML::compileAndWrite(const QuarlinXMLCompilationSettings& settings,
                                 MessageQueue* messageQueue, std::mutex* messageQueueMutex,
                                 const std::string& requestor) {
    // The sink lives only for this call, so each compilation starts with a fresh one.
    FileSink sink;
    CompileAndWrite(*this, settings, sink, messageQueue, messageQueueMutex, requestor);
}

}  // namespace korvane
