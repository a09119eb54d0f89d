// `build` must give byte for byte the files that `convert` followed by `compile` give: the two
// paths share no code between the converted SVD model and the compiled model, so this is what
// keeps them from drifting apart. Every vendor file, every SVD fixture and the family pairs, each
// with the option sets that change the conversion.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/shared_svd.hpp"
#include "support/temp_dir.hpp"

namespace {
namespace fs = std::filesystem;

struct Case {
    std::string name;
    std::vector<fs::path> svds;  // several: one family, the first names it
    std::string options;         // conversion options, given to build and to convert
};

// Each input becomes one case per entry here: the first string ends the case's name, the second
// goes on the command lines. The list is static, so the returned reference stays valid.
const std::vector<std::pair<std::string, std::string>>& OptionSets() {
    static const std::vector<std::pair<std::string, std::string>> sets{
        {"plain", ""},
        {"hex", "--values hex"},
        {"bin_name", "--values bin --value-label name"},
        {"description_upper", "--value-label description --upper-case"},
    };
    return sets;
}

// The number format also shapes the compiled value lists, so compile is given it as well.
std::string valuesOption(const std::string& options) {
    // The option ends at the first space after its value, or at the end of the string. "--values
    // bin --value-label name" gives at 0 and end 12, so "--values bin " is returned with a space
    // to part it from the next argument. Nine is the length of "--values " with its space.
    const std::size_t at = options.find("--values ");
    if (at == std::string::npos) return "";
    const std::size_t end = options.find(' ', at + 9);
    return options.substr(at, end == std::string::npos ? std::string::npos : end - at) + " ";
}

struct Outcome {
    // Stays -1 when the process could not be started; it is also set when a signal ended it. No
    // exit code has this value, so it cannot be taken for a normal exit.
    int status = -1;
    std::string output;
};

Outcome runKorvane(const std::string& arguments) {
    // A fixed header time: otherwise the two paths' headers would differ by the clock.
    const std::string command = "SOURCE_DATE_EPOCH=1700000000 " + std::string(KORVANE_BINARY) +
                                " " + arguments + " -q 2>&1";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    // Drained to the end before pclose, which closes the reading side: a child still writing then
    // could be ended by SIGPIPE, and its real exit code would be lost.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.output.append(buffer, n);
    }
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// The keys are paths relative to `dir` with forward slashes, so trees under different roots can be
// compared by key, and the map keeps them sorted. A missing folder gives an empty map, since the
// iterator would throw on it.
std::map<std::string, std::string> filesBelow(const fs::path& dir) {
    std::map<std::string, std::string> files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files[fs::relative(e.path(), dir).generic_string()] = text.str();
    }
    return files;
}

std::string firstDifference(const std::string& a, const std::string& b) {
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const std::size_t offset = static_cast<std::size_t>(at.first - a.begin());
    const std::size_t line = static_cast<std::size_t>(std::count(a.begin(), at.first, '\n')) + 1;
    // Both texts are equal up to `offset`, so the same line start is found in each. Without a
    // further line feed, find gives npos and the difference is huge; the limit of 200 then cuts
    // the excerpt, and substr stops at the end of the text.
    const auto excerpt = [&](const std::string& s) {
        const std::size_t start = s.rfind('\n', offset == 0 ? 0 : offset - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        return s.substr(from, std::min<std::size_t>(s.find('\n', from) - from, 200));
    };
    return "line " + std::to_string(line) + ":\n  build:   " + excerpt(a) +
           "\n  compile: " + excerpt(b);
}

// GoogleTest takes only letters, digits and underscores in parameter names, so "svd/locale/beta"
// becomes "svd_locale_beta". The cast is needed because isalnum is undefined for negative char
// values.
std::string caseName(const std::string& text) {
    std::string name;
    for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

void addCases(std::vector<Case>& cases, const std::string& stem,
              const std::vector<fs::path>& svds) {
    for (const auto& [setName, options] : OptionSets()) {
        cases.push_back({caseName(stem) + "_" + setName, svds, options});
    }
}

std::vector<fs::path> svdFilesIn(const fs::path& dir, bool recursive) {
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
    // Directory iteration has no defined order; sorting keeps the cases in the same order from run
    // to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<Case> VendorCases() {
    std::vector<Case> cases;
    const fs::path dir = korvane::test::SharedSvdDir();
    std::vector<fs::path> files = korvane::test::SharedSvdFiles();
    for (const auto& f : svdFilesIn(dir / "quirks", false)) files.push_back(f);
    for (const auto& f : files) {
        // The prefix keeps a file in the quirks folder apart from one with the same stem in the
        // main folder; GoogleTest refuses two cases of one name in a suite.
        const std::string prefix = f.parent_path().filename() == "quirks" ? "quirks_" : "";
        addCases(cases, prefix + f.stem().string(), {f});
    }
    const std::vector<std::pair<std::string, std::string>> pairs{
        {"STM32F401.svd", "STM32F411.svd"},
        {"ATSAMD21E18A.svd", "ATSAMD21G18A.svd"},
        {"nrf52833.svd", "nrf52840.svd"},
    };
    for (const auto& [first, second] : pairs) {
        // A pair needs both its files; with one absent the pair is left out rather than failing.
        if (!fs::exists(dir / first) || !fs::exists(dir / second)) continue;
        addCases(cases, fs::path(first).stem().string() + "_" + fs::path(second).stem().string(),
                 {dir / first, dir / second});
    }
    // Without the folder one case stands for all and says why it skips.
    if (cases.empty()) cases.push_back({"absent", {}, ""});
    return cases;
}

std::vector<Case> FixtureCases() {
    std::vector<Case> cases;
    const fs::path data = fs::path(KORVANE_TESTS_DIR) / "data";
    for (const auto& f : svdFilesIn(data, true)) {
        // Named by the path below the data folder, not by the stem alone, so files with the same
        // name in different folders stay distinct cases.
        addCases(cases, fs::relative(f, data).replace_extension().generic_string(), {f});
    }
    const fs::path locale = data / "svd" / "locale";
    // Given in reverse alphabetical order, so a path that sorted its inputs instead of keeping the
    // given order could show up as a difference.
    addCases(cases, "family_beta_alpha", {locale / "beta.svd", locale / "alpha.svd"});
    return cases;
}

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BuildEqualsConvertCompile : public ::testing::TestWithParam<Case> {};

TEST_P(BuildEqualsConvertCompile, SameFiles) {
    const Case& c = GetParam();
    if (c.svds.empty()) {
        KORVANE_REQUIRE_SHARED_SVD();
        GTEST_SKIP() << "no vendor SVD file found";
    }
    korvane::test::TempDir work;
    const fs::path built = work.path() / "built";
    const fs::path compiled = work.path() / "compiled";

    std::string files;
    for (const auto& svd : c.svds) files += svd.string() + " ";
    // The documents do not carry the SVD file's vendor, which build puts into the headers;
    // given on both sides, the headers must agree too.
    const std::string header = "--manufacturer Maker ";
    const Outcome build =
        runKorvane("build " + files + c.options + " " + header + "-o " + built.string());

    std::string dirs;
    Outcome convert;
    // The loop runs only while the status is 0, and a new Outcome starts at -1, so without this
    // line no file would be converted.
    convert.status = 0;
    // Each file gets its own folder, and `dirs` lists them in the order of `svds`, because the
    // first one names the family for compile as it does for build. The loop stops at the first
    // failure, which leaves that run's status and messages in `convert`.
    for (std::size_t i = 0; i < c.svds.size() && convert.status == 0; ++i) {
        const fs::path dir = work.path() / ("intermediate" + std::to_string(i));
        convert =
            runKorvane("convert " + c.svds[i].string() + " " + c.options + " -o " + dir.string());
        dirs += dir.string() + " ";
    }
    // A failed conversion stands for the result of the whole second path, so its status and output
    // are what build is compared with; compile runs only when every conversion succeeded.
    Outcome compile = convert;
    if (convert.status == 0) {
        compile = runKorvane("compile " + dirs + valuesOption(c.options) + header + "-o " +
                             compiled.string());
    }

    // A file that fails must fail both ways, and neither way may fail silently.
    ASSERT_EQ(build.status, compile.status) << "build said:\n"
                                            << build.output << "convert and compile said:\n"
                                            << compile.output;
    if (build.status != 0) {
        EXPECT_FALSE(build.output.empty());
        EXPECT_FALSE(compile.output.empty());
        return;
    }
    const auto mine = filesBelow(built);
    const auto theirs = filesBelow(compiled);
    // Two empty trees would compare equal and prove nothing.
    ASSERT_FALSE(mine.empty());
    std::vector<std::string> namesMine, namesTheirs;
    for (const auto& [name, text] : mine) namesMine.push_back(name);
    for (const auto& [name, text] : theirs) namesTheirs.push_back(name);
    // The names are compared first and the test stops on a difference, so the lookup with `at`
    // below finds every name and a missing or extra file is reported by name.
    ASSERT_EQ(namesMine, namesTheirs);
    for (const auto& [name, text] : mine) {
        const std::string& other = theirs.at(name);
        // Compared inside EXPECT_TRUE so that a failure prints only the first differing line;
        // EXPECT_EQ would print both files.
        EXPECT_TRUE(text == other) << name << " differs at " << firstDifference(text, other);
    }
}

std::string paramName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(SharedSvd, BuildEqualsConvertCompile, ::testing::ValuesIn(VendorCases()),
                         paramName);
INSTANTIATE_TEST_SUITE_P(Fixtures, BuildEqualsConvertCompile, ::testing::ValuesIn(FixtureCases()),
                         paramName);

}  // namespace
