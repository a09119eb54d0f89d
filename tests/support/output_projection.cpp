/*
 * Checks that a merged family's output, seen as one device, matches the output compiled for that
 * device alone. VisibleLines evaluates the sif chains for the device, Extractor turns the
 * remaining lines into records keyed by base address, and PeripheralFileDifferences pairs the
 * records of both sides. ExpectPeripheralFilesProject drives this for each device, against both
 * the merged peripheral file and the merged P file with its includes put in place. The comparison
 * ignores the order of instances and of register blocks, but not the order of lines within a
 * block.
 */
#include "support/output_projection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "support/golden.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace korvane::test {

namespace {

// Compares whole terms between "||", so cpuis("AB1") isn't found in cpuis("AB12"). For the last
// term `end` is npos and substr takes the rest.
bool Holds(const std::string& condition, const std::string& term) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = condition.find("||", start);
        if (TrimLine(condition.substr(start, end - start)) == term) return true;
        if (end == std::string::npos) return false;
        start = end + 2;
    }
}

bool IsBlockStart(const std::string& line) {
    for (const char* keyword : {"group.", "rgroup.", "wgroup.", "hgroup."}) {
        if (StartsWith(line, keyword)) return true;
    }
    return false;
}

// Base address -> register blocks of each instance at it, every block list sorted.
using Records = std::multimap<std::string, std::vector<std::string>>;

// A small state machine over the lines: mDepth counts open trees, and from a base line until
// Finish the lines gather into blocks of one instance.
class Extractor {
public:
    Records Run(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) Take(line);
        // The last instance may have no line after it that closes it, so it is stored here.
        Finish();
        return std::move(mRecords);
    }

private:
    void Take(const std::string& line) {
        if (StartsWith(line, "tree \"") || StartsWith(line, "tree.open \"")) {
            // Keeps the name from its quote on, so "tree" and "tree.open" compare equal, together
            // with the depth outside the tree, which tells when to drop it.
            if (mInBody) mClusters.emplace_back(line.substr(line.find('"')), mDepth);
            ++mDepth;
        } else if (line == "tree.end") {
            --mDepth;
            while (!mClusters.empty() && mClusters.back().second >= mDepth) mClusters.pop_back();
            // With a base at depth 1, closing an inner tree returns to 1 and the instance goes on;
            // the next tree.end gives 0 and finishes it.
            if (mInBody && mDepth < mBaseDepth) Finish();
        } else if (StartsWith(line, "base ")) {
            // Base lines that follow each other at one depth share the body after them. Once body
            // lines were seen, or at another depth, a base starts a new instance.
            if (mInBody && (mSawBody || mDepth != mBaseDepth)) Finish();
            if (!mInBody) {
                mInBody = true;
                mBaseDepth = mDepth;
                mClusters.clear();
            }
            mBases.push_back(line.substr(5));
        } else if (mInBody && !line.empty() && line != "newline" &&
                   !StartsWith(line, "autoindent.")) {
            mSawBody = true;
            // Lines ahead of the first group keyword also need a block to go into.
            if (IsBlockStart(line) || mBlocks.empty()) {
                std::string path;
                // The path of enclosing trees opens the block's text, so the same registers under
                // another tree count as different.
                for (const auto& cluster : mClusters) path += cluster.first + "/";
                mBlocks.push_back(path);
            }
            mBlocks.back() += "\n" + line;
        }
    }

    void Finish() {
        if (mInBody) {
            // Sorting makes block order irrelevant when lists are compared, and set_difference
            // later relies on it.
            std::sort(mBlocks.begin(), mBlocks.end());
            for (const std::string& base : mBases) mRecords.emplace(base, mBlocks);
        }
        // mDepth and mRecords stay as they are, since the walk goes on after an instance ends.
        mInBody = false;
        mSawBody = false;
        mBases.clear();
        mBlocks.clear();
        mClusters.clear();
    }

    Records mRecords;
    int mDepth = 0;
    int mBaseDepth = 0;
    bool mInBody = false;
    bool mSawBody = false;
    std::vector<std::string> mBases;
    std::vector<std::string> mBlocks;
    std::vector<std::pair<std::string, int>> mClusters;
};

}  // namespace

// Keeps a stack with one entry per open sif, the innermost last. For device B, a chain with sif on
// A, elif on B and else shows just the elif branch. The directives of a chain are left out of the
// result.
std::vector<std::string> VisibleLines(const std::string& per, const std::string& device) {
    const std::string term = "cpuis(\"" + device + "\")";
    struct Chain {
        // Whether the lines around the chain show; when they don't, no branch inside can.
        bool outerVisible;
        bool taken;    // some branch of the chain was true
        bool visible;  // the current branch shows
    };
    std::vector<Chain> chains;
    const auto showing = [&] { return chains.empty() || chains.back().visible; };
    std::vector<std::string> visible;
    for (const std::string& line : TrimmedLines(per)) {
        if (StartsWith(line, "sif ")) {
            const bool outer = showing();
            const bool holds = Holds(line.substr(4), term);
            chains.push_back({outer, holds, outer && holds});
        } else if (StartsWith(line, "elif ") && !chains.empty()) {
            Chain& chain = chains.back();
            // Once a branch was taken, later ones stay hidden even if their condition names the
            // device.
            const bool holds = !chain.taken && Holds(line.substr(5), term);
            chain.taken = chain.taken || holds;
            chain.visible = chain.outerVisible && holds;
        } else if (line == "else" && !chains.empty()) {
            Chain& chain = chains.back();
            // Has to use `taken` before the next line sets it.
            chain.visible = chain.outerVisible && !chain.taken;
            chain.taken = true;
        } else if (line == "endif" && !chains.empty()) {
            chains.pop_back();
        } else if (showing()) {
            visible.push_back(line);
        }
    }
    return visible;
}

// The merged text is filtered for the device first, while the device's own text is used whole. An
// empty result means that the records pair up one to one.
std::vector<std::string> PeripheralFileDifferences(const std::string& mergedPer,
                                                   const std::string& ownPer,
                                                   const std::string& device) {
    Records shown = Extractor().Run(VisibleLines(mergedPer, device));
    Records own = Extractor().Run(TrimmedLines(ownPer));
    std::vector<std::string> differences;
    for (auto it = own.begin(); it != own.end(); ++it) {
        const auto [first, last] = shown.equal_range(it->first);
        const auto match =
            std::find_if(first, last, [&](const auto& s) { return s.second == it->second; });
        if (match != last) {
            // A shown record can serve just one of the device's instances, so duplicates at one
            // base must occur equally often on both sides.
            shown.erase(match);
            continue;
        }
        std::string detail;
        if (first != last) {
            // Name the first block that differs from the nearest shown instance at that base.
            const auto& a = first->second;
            const auto& b = it->second;
            std::vector<std::string> missing, extra;
            // Both block lists were sorted in Finish, as set_difference requires.
            std::set_difference(b.begin(), b.end(), a.begin(), a.end(),
                                std::back_inserter(missing));
            std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(extra));
            if (!missing.empty()) detail += "; not shown:" + missing.front();
            if (!extra.empty()) detail += "; shown instead:" + extra.front();
        }
        differences.push_back(device + ": instance at " + it->first + " differs" + detail);
    }
    // What is left had no partner. An instance that differs is therefore reported twice, once
    // above and once here.
    for (const auto& [base, blocks] : shown) {
        differences.push_back(device + ": instance at " + base + " is shown but not the device's");
    }
    return differences;
}

namespace {

QuarlinXMLCompilationSettings ProjectionSettings(const std::filesystem::path& out,
                                                 std::int32_t inputs) {
    QuarlinXMLCompilationSettings settings;
    settings.outputPath = out.string();
    settings.outputQuarlinname = "perfamily.per";
    settings.outputPFilename = "perfamily.p";
    settings.outputPhDirectory = "ph";
    settings.inputsSize = inputs;
    return settings;
}

}  // namespace

// Replaces each "%include " line with the lines of the named file, looked up under the output
// directory, and drops that file's "//!" lines. This goes one level deep. `rawP`, when not null,
// receives the P file as written.
std::string CompileInlinedPFile(QuarlinXML& model, std::int32_t inputs, std::string* rawP) {
    TempDir temp;
    model.compileAndWrite(ProjectionSettings(temp.path() / "out", inputs), nullptr, nullptr,
                          "projection");
    std::string inlined;
    const std::string written = ReadFile(temp.path() / "out" / "perfamily.p");
    if (rawP) *rawP = written;
    for (const std::string& line : TrimmedLines(written)) {
        // The prefix is 9 characters long, which is why substr(9) below leaves the path.
        if (!StartsWith(line, "%include ")) {
            inlined += line + "\n";
            continue;
        }
        for (const std::string& body :
             TrimmedLines(ReadFile(temp.path() / "out" / line.substr(9)))) {
            if (!StartsWith(body, "//!")) inlined += body + "\n";
        }
    }
    return inlined;
}

std::string CompilePeripheralFile(QuarlinXML& model, std::int32_t inputs) {
    TempDir temp;
    QuarlinXMLCompilationSettings settings;
    settings.outputPath = (temp.path() / "out").string();
    settings.outputQuarlinname = "perfamily.per";
    settings.outputPFilename = "perfamily.p";
    settings.outputPhDirectory = "ph";
    // Only the peripheral file is read back.
    settings.createPandPHs = false;
    settings.inputsSize = inputs;
    model.compileAndWrite(settings, nullptr, nullptr, "projection");
    return ReadFile(temp.path() / "out" / "perfamily.per");
}

void ExpectPeripheralFilesProject(const DeviceLoader& load, std::size_t count) {
    QuarlinXML merged = MergeFamily(load, count);
    const std::string per = CompilePeripheralFile(merged, static_cast<std::int32_t>(count));
    // The compile functions take the model by non-const reference, so each gets a freshly merged
    // one and the second can't see what the first did to its model.
    QuarlinXML mergedAgain = MergeFamily(load, count);
    const std::string p = CompileInlinedPFile(mergedAgain, static_cast<std::int32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        QuarlinXML own = load(i);
        const std::string device = own.mName;
        const std::string ownPer = CompilePeripheralFile(own, 1);
        for (const std::string& difference : PeripheralFileDifferences(per, ownPer, device)) {
            // ADD_FAILURE doesn't stop the test, so the differences of all devices are listed in
            // one run.
            ADD_FAILURE() << "peripheral file: " << difference;
        }
        for (const std::string& difference : PeripheralFileDifferences(p, ownPer, device)) {
            ADD_FAILURE() << "P file: " << difference;
        }
    }
}

}  // namespace korvane::test
