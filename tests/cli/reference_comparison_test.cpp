// Every register and field that an SVD file describes, as the independent reader of the test
// support reads it, must be shown at its address, and nothing else, both in the peripheral file
// that `korvane build` writes and in its P file with the PH files put in: over the vendor files
// (when present) and every SVD fixture, with and without repeat commands.

#include "support/reference_comparison.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "support/golden.hpp"
#include "support/per_file_registers.hpp"
#include "support/shared_svd.hpp"
#include "support/svd_reference.hpp"
#include "support/temp_dir.hpp"

namespace {
namespace fs = std::filesystem;

// Files whose comparison fails today for known converter faults, by file name. Each entry
// goes once its fault is mended: the test fails when a listed file matches.
const std::map<std::string, std::string> kKnownFailures = {
};

// Files on which a comparison says nothing: the converter refuses them on purpose, or the
// format gives them no meaning.
const std::map<std::string, std::string> kNotComparable = {
    {"bad_values.svd", "refused on purpose: schemaVersion 'one' is no number"},
    {"too_few_index_texts.svd", "dimIndex names fewer elements than dim"},
    // The format defines no factor for a scale suffix, so "4K" is refused rather than guessed.
    {"every_construct.svd", "refused on purpose: the scale suffix of '4K'"},
    {"bad_elements.svd", "arrays that cannot be expanded are written as they are, with a warning"},
    {"missing_parts.svd", "required parts left out; a field with lsb 1 and no msb is refused"},
    {"huge_array.svd", "refused on purpose: its expansion would be too large"},
    {"derived_array.svd", "refused on purpose: its derived copies would be too many"},
    {"array_beyond_every_limit.svd", "refused on purpose: its expansion would be too large"},
    {"many_values.svd", "refused on purpose: its named values would be too many"},
    {"peripheral_array.svd", "refused on purpose: its peripheral array would be too large"},
    {"field_beyond_register.svd", "a field beyond its register is left out, with a warning"},
    {"truncated.svd", "refused on purpose: the file ends inside an element"},
    {"refused_number.svd", "refused on purpose: an addressOffset '4k'"},
    {"bad_schema_version.svd", "refused on purpose: schemaVersion 'one' is no number"},
    {"not_utf8.svd", "refused on purpose: a byte that is not UTF-8 and no declared encoding"},
    {"double_hyphen_comment.svd", "refused on purpose: not well-formed XML"},
    // Faults that the check's fixtures show on purpose.
    {"fields.svd", "a field beyond its register is left out, with a warning"},
    {"unreadable.svd", "an addressOffset that is no number is refused"},
};

struct Case {
    fs::path file;  // empty: the vendor folder is absent
    bool repeat = false;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.file.string() << (c.repeat ? " with --repeat" : "");
}

std::vector<fs::path> SvdFilesIn(const fs::path& dir, bool recursive) {
    std::vector<fs::path> files;
    if (!fs::is_directory(dir)) return files;
    const auto take = [&](const fs::directory_entry& e) {
        if (e.is_regular_file() && e.path().extension() == ".svd") files.push_back(e.path());
    };
    if (recursive) {
        for (const auto& e : fs::recursive_directory_iterator(dir)) take(e);
    } else {
        for (const auto& e : fs::directory_iterator(dir)) take(e);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<Case> Cases(const std::vector<fs::path>& files) {
    std::vector<Case> cases;
    for (const fs::path& file : files) {
        cases.push_back({file, false});
        cases.push_back({file, true});
    }
    if (cases.empty()) cases.push_back({});
    return cases;
}

std::vector<Case> VendorCases() {
    std::vector<fs::path> files = korvane::test::SharedSvdFiles();
    for (const fs::path& f : korvane::test::SharedSvdQuirkFiles()) {
        files.push_back(f);
    }
    for (const fs::path& f : korvane::test::SharedCaseFiles()) files.push_back(f);
    return Cases(files);
}

std::vector<Case> FixtureCases() {
    return Cases(SvdFilesIn(korvane::test::TestPath("data"), true));
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

int Build(const Case& c, const fs::path& out, std::string& output) {
    const std::string command = Quoted(KORVANE_BINARY) + " build " + Quoted(c.file) + " -o " +
                                Quoted(out) + " --name ref -q" + (c.repeat ? " --repeat" : "") +
                                " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int raw = pclose(pipe);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The P file with the PH file of each "%include" line put in its place.
std::string InlinedPFile(const fs::path& out) {
    std::string inlined;
    std::istringstream in(korvane::test::ReadFile(out / "perref.p"));
    for (std::string line; std::getline(in, line);) {
        const std::size_t include = line.find("%include ");
        inlined += include == std::string::npos
                       ? line + "\n"
                       : korvane::test::ReadFile(out / line.substr(include + 9));
    }
    return inlined;
}

// The differences between the reference and the peripheral file and the P file, or the reason there
// is no peripheral file to compare.
std::vector<std::string> Differences(const Case& c) {
    korvane::test::SvdReference expected;
    try {
        expected = korvane::test::ReadSvdReference(c.file);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the reference reader cannot read " << c.file << ": " << e.what();
        return {};
    }
    for (const std::string& problem : expected.problems) {
        std::cout << "[ SVD      ] " << c.file.filename().string() << ": " << problem << "\n";
    }
    korvane::test::TempDir out;
    std::string output;
    const int status = Build(c, out.path(), output);
    if (status != 0) return {"korvane build exits " + std::to_string(status) + ": " + output};
    std::size_t fields = 0;
    for (const auto& r : expected.registers) fields += r.fields.size();
    std::cout << "[ COMPARED ] " << c.file.filename().string() << ": " << expected.registers.size()
              << " registers with " << fields << " fields described\n";
    std::vector<std::string> differences;
    const std::pair<const char*, std::string> views[] = {
        {"peripheral file", korvane::test::ReadFile(out.path() / "perref.per")},
        {"P file", InlinedPFile(out.path())}};
    for (const auto& [view, text] : views) {
        try {
            for (const std::string& difference : korvane::test::ReferenceDifferences(
                     expected.registers, korvane::test::ReadPerFileRegisters(text))) {
                differences.push_back(std::string(view) + ": " + difference);
            }
        } catch (const std::exception& e) {
            differences.push_back(std::string("the ") + view + " cannot be read: " + e.what());
        }
    }
    return differences;
}

void ExpectMatchesReference(const Case& c) {
    if (const auto it = kNotComparable.find(c.file.filename().string());
        it != kNotComparable.end()) {
        GTEST_SKIP() << c.file.filename() << " is not compared: " << it->second;
    }
    const std::vector<std::string> differences = Differences(c);
    const auto known = kKnownFailures.find(c.file.filename().string());
    constexpr std::size_t kShown = 20;
    if (known != kKnownFailures.end()) {
        EXPECT_FALSE(differences.empty())
            << c.file.filename() << " now matches the reference; remove it from the list of "
            << "known failures (" << known->second << ")";
        std::cout << "[ KNOWN    ] " << c.file.filename().string() << ": " << known->second << "; "
                  << differences.size() << " differences, first:\n";
        for (std::size_t i = 0; i < differences.size() && i < kShown; ++i) {
            std::cout << "    " << differences[i] << "\n";
        }
        return;
    }
    for (std::size_t i = 0; i < differences.size() && i < kShown; ++i) {
        ADD_FAILURE() << differences[i];
    }
    EXPECT_TRUE(differences.empty()) << differences.size() << " differences in all";
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    if (info.param.file.empty()) return "absent";
    std::string name;
    const fs::path data = korvane::test::TestPath("data");
    const std::string shown = info.param.file.lexically_relative(data).string().find("..") == 0
                                  ? info.param.file.filename().string()
                                  : info.param.file.lexically_relative(data).string();
    for (char c : fs::path(shown).replace_extension().string()) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name + (info.param.repeat ? "_repeat" : "");
}

class VendorReference : public ::testing::TestWithParam<Case> {};

TEST_P(VendorReference, ShowsEveryRegisterAndField) {
    KORVANE_REQUIRE_SHARED_SVD();
    ExpectMatchesReference(GetParam());
}

INSTANTIATE_TEST_SUITE_P(SharedSvd, VendorReference, ::testing::ValuesIn(VendorCases()), CaseName);

class FixtureReference : public ::testing::TestWithParam<Case> {};

TEST_P(FixtureReference, ShowsEveryRegisterAndField) { ExpectMatchesReference(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureReference, ::testing::ValuesIn(FixtureCases()), CaseName);

}  // namespace
