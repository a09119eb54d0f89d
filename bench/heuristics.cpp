// Runs the description heuristics over every <description> of the largest vendor SVD file and
// prints how many descriptions per second they handle and how many patterns were compiled.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pattern/compiled_pattern.hpp"
#include "prepare/description/utility.hpp"

namespace fs = std::filesystem;
using korvane::Utility;

namespace {

// Looks at the folder's direct entries only. Returns an empty path when no .svd file is larger
// than 0 bytes, which main checks before parsing; of two files of equal size the one met first
// stays.
fs::path LargestSvd(const fs::path& dir) {
    fs::path largest;
    std::uintmax_t size = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".svd" &&
            entry.file_size() > size) {
            size = entry.file_size();
            largest = entry.path();
        }
    }
    return largest;
}

// Walks the siblings in a loop and the children by recursion, so the call depth follows the
// nesting of the document, not its length. A null node, as from a document without a root, adds
// nothing.
void Collect(xmlNode* node, std::vector<std::string>& out) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcmp(node->name, BAD_CAST "description") == 0) {
            // xmlNodeGetContent hands back an allocated copy, so the text is copied into the
            // vector and then released with xmlFree.
            xmlChar* text = xmlNodeGetContent(node);
            out.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            xmlFree(text);
        }
        Collect(node->children, out);
    }
}

// One pass of what the writers ask of a description.
std::size_t RunOnce(const std::string& description) {
    // Adding up the result sizes gives the calls a used result, so the compiler cannot drop them
    // as dead work; main prints the sum as the checksum.
    std::size_t sink = 0;
    sink +=
        Utility::CutSentences(Utility::GetFirstSentenceFromString(description, true), 244).size();
    sink +=
        Utility::CutSentences(Utility::GetFirstSentenceFromString(description, false), 50).size();
    if (Utility::DoesDescriptionContainStates(description)) {
        sink += Utility::ExtractStatesFromDescription(description, 8).size();
    }
    return sink;
}

}  // namespace

int main() {
    const fs::path dir = KORVANE_SHARED_SVD_DIR;
    if (!fs::is_directory(dir)) {
        std::printf("vendor SVD folder %s is absent; nothing to measure\n", dir.c_str());
        return 0;
    }
    const fs::path svd = LargestSvd(dir);
    if (svd.empty()) {
        std::printf("no .svd file in %s; nothing to measure\n", dir.c_str());
        return 0;
    }
    // NONET forbids network access while parsing, and HUGE lifts the parser's built-in size
    // limits, which a very large file could otherwise hit.
    xmlDoc* doc = xmlReadFile(svd.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    if (doc == nullptr) {
        std::printf("%s does not parse\n", svd.c_str());
        return 1;
    }
    std::vector<std::string> descriptions;
    Collect(xmlDocGetRootElement(doc), descriptions);
    xmlFreeDoc(doc);

    // Warm up: the first calls compile the patterns.
    for (const std::string& d : descriptions) RunOnce(d);
    // Taken after the warm-up has seen the same descriptions that the timed loop uses, so a later
    // rise means that a pattern was compiled again or for the first time inside the loop.
    const std::size_t compiledBefore = korvane::PatternCompilationCount();

    std::size_t rounds = 0;
    std::size_t sink = 0;
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    // The clock is read only after a full round, so at least one round runs and the loop may
    // overshoot one second. The rate divides by the time really spent: 3 rounds of 1000
    // descriptions in 1.2 s give 2500 per second.
    do {
        for (const std::string& d : descriptions) sink += RunOnce(d);
        ++rounds;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (seconds < 1.0);

    const double perSecond = static_cast<double>(rounds * descriptions.size()) / seconds;
    std::printf("file: %s (%zu descriptions)\n", svd.filename().c_str(), descriptions.size());
    std::printf("descriptions per second: %.0f (%zu rounds in %.2f s, checksum %zu)\n", perSecond,
                rounds, seconds, sink);
    std::printf("pattern compilations: %zu in total, %zu during the measured loop\n",
                korvane::PatternCompilationCount(),
                korvane::PatternCompilationCount() - compiledBefore);
    return 0;
}
