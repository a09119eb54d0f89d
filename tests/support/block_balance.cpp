/*
 * Two line scanners record the blocks open at each point and collect problem texts instead of
 * stopping at the first one. The tree scanner needs a stack of kinds because sif, tree and repeat
 * blocks nest in each other; the menu scanner has one kind of bracket, so line numbers are enough.
 * ExpectBalancedOutputFiles picks a scanner by file extension and turns each problem into a test
 * failure.
 */
#include "support/block_balance.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "support/golden.hpp"
#include "support/text_lines.hpp"

namespace korvane::test {

namespace {}  // namespace

std::vector<std::string> UnbalancedTreeBlocks(const std::string& text) {
    std::vector<std::string> problems;
    std::vector<std::pair<std::string, std::size_t>> open;  // kind, line number
    // A closer that does not match the innermost open block is reported and pops nothing, so that
    // block can still be closed later: for sif, tree, endif, tree.end, the endif is reported,
    // tree.end closes the tree, and sif is left as never closed.
    const auto close = [&](const std::string& kind, std::size_t number) {
        if (open.empty() || open.back().first != kind) {
            problems.push_back("line " + std::to_string(number) + ": closes " + kind + " but " +
                               (open.empty() ? "nothing" : open.back().first) + " is open");
            return;
        }
        open.pop_back();
    };
    const std::vector<std::string> lines = TrimmedLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t number = i + 1;
        if (line == "sif" || line == "elif" || StartsWith(line, "sif ") ||
            StartsWith(line, "elif ")) {
            const bool elif = StartsWith(line, "elif");
            // The rest after the keyword, 4 characters for elif and 3 for sif, is the condition; a
            // bare "sif" leaves an empty one.
            if (TrimLine(line.substr(elif ? 4 : 3)).empty()) {
                problems.push_back("line " + std::to_string(number) + ": empty condition");
            }
            // An elif continues the sif on top of the stack and pushes nothing, so one endif
            // closes the whole chain; inside a tree opened within that sif it is reported.
            if (!elif) {
                open.emplace_back("sif", number);
            } else if (open.empty() || open.back().first != "sif") {
                problems.push_back("line " + std::to_string(number) + ": elif outside a sif");
            }
        } else if (line == "endif") {
            close("sif", number);
        } else if (StartsWith(line, "tree \"") || StartsWith(line, "tree.open \"")) {
            open.emplace_back("tree", number);
        } else if (line == "tree.end") {
            close("tree", number);
        } else if (StartsWith(line, "repeat ")) {
            open.emplace_back("repeat", number);
        } else if (line == "repeat.end") {
            close("repeat", number);
        }
    }
    for (const auto& [kind, number] : open) {
        problems.push_back("line " + std::to_string(number) + ": " + kind + " never closed");
    }
    return problems;
}

std::vector<std::string> UnbalancedMenuBlocks(const std::string& text) {
    std::vector<std::string> problems;
    std::vector<std::size_t> open;
    const std::vector<std::string> lines = TrimmedLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string number = "line " + std::to_string(i + 1);
        if (StartsWith(line, "if ")) {
            // The size test comes first because size() - 5 is unsigned and would wrap for a
            // shorter line. "if (a)" has 6 characters, so substr(4, 1) yields "a", while "if ()"
            // yields an empty condition.
            if (line.size() < 5 || line[3] != '(' || line.back() != ')' ||
                TrimLine(line.substr(4, line.size() - 5)).empty()) {
                problems.push_back(number + ": if without condition");
            }
            if (i + 1 >= lines.size() || lines[i + 1] != "(") {
                problems.push_back(number + ": if not followed by a ( line");
            }
        } else if (line == "(") {
            open.push_back(i + 1);
        } else if (line == ")") {
            if (open.empty()) {
                problems.push_back(number + ": ) without (");
            } else {
                open.pop_back();
            }
        }
    }
    for (const std::size_t number : open) {
        problems.push_back("line " + std::to_string(number) + ": ( never closed");
    }
    return problems;
}

// The count lets a caller notice an empty directory, which produces no failure here.
std::size_t ExpectBalancedOutputFiles(const std::filesystem::path& outputDir) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outputDir)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string ext = entry.path().extension().string();
        const std::string text = ReadFile(entry.path());
        const std::vector<std::string> problems =
            ext == ".men" || ext == ".m" ? UnbalancedMenuBlocks(text) : UnbalancedTreeBlocks(text);
        for (const std::string& problem : problems) {
            ADD_FAILURE() << entry.path().filename() << " " << problem;
        }
    }
    return files;
}

}  // namespace korvane::test
