// One diagnostic, the same everywhere: build and check print the same line for the same
// element, both JSON documents carry it with the same keys, and both SARIF logs locate it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run.hpp"
#include "support/golden.hpp"
#include "support/json_value.hpp"
#include "support/temp_dir.hpp"

namespace {
namespace fs = std::filesystem;
using korvane::test::JsonValue;
using korvane::test::ParseJson;
using korvane::test::ReadFile;
using korvane::test::TempDir;

// What one call leaves behind: its exit status and the full text of both streams.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Calls the command's entry function inside the test process, with string streams in place of the
// real ones. The program name is put in front because the function expects it as the first
// argument, so callers pass only what follows it. The list is taken by value, so the insertion
// touches this function's own copy.
Result run(std::vector<std::string> args) {
    args.insert(args.begin(), "korvane");
    std::ostringstream out, err;
    const int status = korvane::cli::run(args, out, err);
    return {status, out.str(), err.str()};
}

// The tests search the printed lines and the JSON for this very string, so pass the result to
// run() unchanged.
std::string fixture(const char* folder, const char* name) {
    return (fs::path(KORVANE_TESTS_DIR) / "data" / folder / name).string();
}

// Gives false for a missing key and also for a value that is no object. A chain such as has(a,
// "b") && has(a["b"], "c") therefore stops before it indexes into something that is not there.
bool has(const JsonValue& object, const std::string& key) {
    const auto* members = std::get_if<std::shared_ptr<JsonValue::Object>>(&object.value);
    return members != nullptr && (*members)->count(key) != 0;
}

bool isText(const JsonValue& value) { return std::holds_alternative<std::string>(value.value); }

// True for a whole number from 1. JSON numbers are held as double, so the round trip through long
// long drops a fraction and shows it: 2.5 becomes 2 and differs, 3 stays 3. The type is tested
// first because number() is only meant for values that hold one.
bool isCount(const JsonValue& value) {
    return std::holds_alternative<double>(value.value) && value.number() >= 1 &&
           value.number() == static_cast<double>(static_cast<long long>(value.number()));
}

// What the SARIF 2.1.0 schema asks of the parts we write, as a list of faults: the log's
// version and runs, the driver and its rules (unique ids, a short description, a level of
// the schema's enumeration), and per result a rule of the driver at its index, a level, a
// message text and physical locations with a URI reference and a region from line 1.
std::vector<std::string> SarifFaults(const JsonValue& log) {
    // Faults are gathered in the order met, so one pass can report several; an empty list means
    // none was found.
    std::vector<std::string> faults;
    auto fault = [&](const std::string& what) { faults.push_back(what); };
    const std::set<std::string> levels = {"none", "note", "warning", "error"};
    // A wrong version does not end the walk; the runs are still looked at.
    if (!has(log, "version") || !isText(log["version"]) || log["version"].text() != "2.1.0") {
        fault("version is not 2.1.0");
    }
    // The comma expression adds the text and then yields the list as the return value. A log with
    // version 2.0.0 and an empty runs array thus gives two faults, the version and "no runs".
    if (!has(log, "runs") || log["runs"].size() == 0) return faults.push_back("no runs"), faults;
    for (std::size_t r = 0; r < log["runs"].size(); ++r) {
        const JsonValue& run = log["runs"][r];
        if (!has(run, "tool") || !has(run["tool"], "driver")) {
            fault("run without tool.driver");
            // Without a driver there are no rules to hold the results against, so the rest of this
            // run is skipped.
            continue;
        }
        const JsonValue& driver = run["tool"]["driver"];
        if (!has(driver, "name") || !isText(driver["name"]) || driver["name"].text().empty()) {
            fault("driver without name");
        }
        // Position i holds the id of rule i, which is what ruleIndex is looked up in further down.
        std::vector<std::string> ids;
        if (has(driver, "rules")) {
            for (std::size_t i = 0; i < driver["rules"].size(); ++i) {
                const JsonValue& rule = driver["rules"][i];
                if (!has(rule, "id") || !isText(rule["id"])) {
                    fault("rule without id");
                    // An empty entry keeps the positions in step: if rule 0 has no id, ruleIndex 1
                    // must still lead to the second rule.
                    ids.emplace_back();
                    continue;
                }
                ids.push_back(rule["id"].text());
                if (!has(rule, "shortDescription") || !has(rule["shortDescription"], "text")) {
                    fault("rule " + ids.back() + " without shortDescription.text");
                }
                if (!has(rule, "defaultConfiguration") ||
                    !has(rule["defaultConfiguration"], "level") ||
                    !levels.count(rule["defaultConfiguration"]["level"].text())) {
                    fault("rule " + ids.back() + " without a valid default level");
                }
            }
        }
        // A set drops duplicates, so a, b, a gives 2 against 3. Two rules without an id count as a
        // repeat as well, since both left an empty entry.
        if (std::set<std::string>(ids.begin(), ids.end()).size() != ids.size()) {
            fault("rule ids repeat");
        }
        // The key must be there, but an empty array passes: a run may have found nothing.
        if (!has(run, "results")) {
            fault("run without results");
            continue;
        }
        for (std::size_t i = 0; i < run["results"].size(); ++i) {
            const JsonValue& result = run["results"][i];
            const std::string at = "result " + std::to_string(i) + ": ";
            if (!has(result, "message") || !has(result["message"], "text") ||
                result["message"]["text"].text().empty()) {
                fault(at + "no message text");
            }
            if (!has(result, "level") || !levels.count(result["level"].text())) {
                fault(at + "no valid level");
            }
            if (!has(result, "ruleId") || !has(result, "ruleIndex") ||
                !std::holds_alternative<double>(result["ruleIndex"].value)) {
                fault(at + "no ruleId and ruleIndex");
            } else {
                // The range is tested before the element is read. With the single rule "a",
                // ruleIndex 0 and ruleId "b", index 0 is in range but the ids differ, which is a
                // fault. When the driver lists no rules, ids is empty and index 0 is already out
                // of range.
                const auto index = static_cast<std::size_t>(result["ruleIndex"].number());
                if (index >= ids.size() || ids[index] != result["ruleId"].text()) {
                    fault(at + "ruleIndex does not lead to ruleId");
                }
            }
            // Locations are optional here; a result about the run as a whole has no place to name.
            if (!has(result, "locations")) continue;
            for (std::size_t k = 0; k < result["locations"].size(); ++k) {
                const JsonValue& location = result["locations"][k];
                if (!has(location, "physicalLocation") ||
                    !has(location["physicalLocation"], "artifactLocation") ||
                    !has(location["physicalLocation"]["artifactLocation"], "uri")) {
                    fault(at + "location without artifactLocation.uri");
                    continue;
                }
                const JsonValue& physical = location["physicalLocation"];
                const std::string uri = physical["artifactLocation"]["uri"].text();
                // A rough test, not the full URI grammar: it catches an empty text, unescaped
                // spaces, quotes and the backslashes of a Windows path.
                if (uri.empty() || uri.find_first_of(" \"\\") != std::string::npos) {
                    fault(at + "uri '" + uri + "' is no URI reference");
                }
                // A base id is only a name; the run has to define it in originalUriBaseIds, or the
                // relative URI cannot be resolved.
                if (has(physical["artifactLocation"], "uriBaseId") &&
                    (!has(run, "originalUriBaseIds") ||
                     !has(run["originalUriBaseIds"],
                          physical["artifactLocation"]["uriBaseId"].text()))) {
                    fault(at + "uriBaseId without originalUriBaseIds");
                }
                // The region may be left out. If it is there, startLine is required and
                // startColumn is optional, and both count from 1, so a 0 that means "place
                // unknown" must not be written.
                if (has(physical, "region") && (!has(physical["region"], "startLine") ||
                                                !isCount(physical["region"]["startLine"]) ||
                                                (has(physical["region"], "startColumn") &&
                                                 !isCount(physical["region"]["startColumn"])))) {
                    fault(at + "region without a start line and column from 1");
                }
            }
        }
    }
    return faults;
}

// The result of rule `rule` at `line`:`column` of a file whose URI ends in `name`.
bool Locates(const JsonValue& log, const std::string& rule, const std::string& name, int line,
             int column) {
    // Looks at the first run only, and at the first location of each result.
    const JsonValue& results = log["runs"][0]["results"];
    for (std::size_t i = 0; i < results.size(); ++i) {
        const JsonValue& result = results[i];
        // The test for locations has to come before the [0] below, because results without them
        // are allowed.
        if (result["ruleId"].text() != rule || !has(result, "locations")) continue;
        const JsonValue& physical = result["locations"][0]["physicalLocation"];
        const std::string uri = physical["artifactLocation"]["uri"].text();
        // Compares the end of the URI: for "data/check/schema.svd" (21 characters) and
        // "schema.svd" (10) it compares from position 11, and 0 means equal. The length test must
        // come first, since a shorter URI would make the subtraction wrap around and compare()
        // throw.
        if (uri.size() < name.size() || uri.compare(uri.size() - name.size(), name.size(), name)) {
            continue;
        }
        // A result at another place does not end the search; one match among all results is
        // enough.
        if (has(physical, "region") && physical["region"]["startLine"].number() == line &&
            physical["region"]["startColumn"].number() == column) {
            return true;
        }
    }
    return false;
}

// A fixture with one misspelt element and the place where each form of output must report it.
struct MisspeltCase {
    const char* folder;
    const char* file;
    int line;  // by line feeds, whatever lone carriage returns the file holds
    int column;
    const char* element;
};

// The second file is the one where two ways of counting part: 17:11 is expected here, while the
// log test below expects 20, 22 for the same element.
const MisspeltCase kMisspelt[] = {
    {"check", "schema.svd", 16, 13, "descripton"},
    {"cli", "lone_carriage_returns.svd", 17, 11, "descripton"},
};

// Takes the whole line from what check prints and looks for exactly that line in what build
// prints, so any difference in wording, place or rule name fails.
TEST(Diagnostics, BuildAndCheckPrintTheSameLineForAMisspeltElement) {
    for (const MisspeltCase& c : kMisspelt) {
        TempDir out;
        const std::string svd = fixture(c.folder, c.file);
        const Result build = run({"build", svd, "-o", out.path().string()});
        const Result check = run({"check", svd});
        const std::string lead = svd + ":" + std::to_string(c.line) + ":" +
                                 std::to_string(c.column) + ": warning: Element '" + c.element +
                                 "': This element is not expected.";
        const auto at = check.out.find(lead);
        // This has to be an assertion that ends the test: substr() below would throw if the start
        // were npos.
        ASSERT_NE(at, std::string::npos) << check.out;
        // Cuts from the start of the match up to, but not including, the line feed.
        const std::string line = check.out.substr(at, check.out.find('\n', at) - at);
        EXPECT_TRUE(line.ends_with(" [schema]")) << line;
        // The line feed is added again so that build's line must end there too. Note the streams:
        // check reports on standard output, build on standard error.
        EXPECT_NE(build.err.find(line + "\n"), std::string::npos) << build.err;
    }
}

TEST(Diagnostics, TheLogKeepsTheLibrarysLines) {
    TempDir out;
    const std::string svd = fixture("cli", "lone_carriage_returns.svd");
    const auto log = out.path() / "run.log";
    // Status 0 shows that a misspelt element is only a warning to build. The test ends here
    // otherwise, as the log is read next.
    ASSERT_EQ(run({"build", svd, "-o", out.path().string(), "--log", log.string()}).status, 0);
    // The library's line keeps the parser's count, which the mended text gives it.
    EXPECT_NE(ReadFile(log).find("Warning (20, 22) in " + svd +
                                 ": Element 'descripton': This element is not expected."),
              std::string::npos)
        << ReadFile(log);
}

TEST(Diagnostics, BothJsonDocumentsGiveTheSixKeys) {
    for (const MisspeltCase& c : kMisspelt) {
        TempDir out;
        const std::string svd = fixture(c.folder, c.file);
        const Result build = run({"build", svd, "-o", out.path().string(), "--json"});
        const Result check = run({"check", svd, "--json"});
        // Pointers let one loop body hold both documents to the same demands.
        for (const Result* r : {&build, &check}) {
            const JsonValue doc = ParseJson(r->out);
            EXPECT_EQ(doc["format"].number(), 1);
            EXPECT_TRUE(isText(doc["version"]));
            // Each call was given a single input, so its diagnostics are under the first entry.
            const JsonValue& found = doc["inputs"][0]["diagnostics"];
            // Every diagnostic must carry all six keys, but only one has to be the misspelt
            // element; other findings may stand beside it.
            bool located = false;
            for (std::size_t i = 0; i < found.size(); ++i) {
                const JsonValue& d = found[i];
                for (const char* key : {"file", "line", "column", "severity", "rule", "message"}) {
                    EXPECT_TRUE(has(d, key)) << key << "\n" << r->out;
                }
                located = located ||
                          (d["rule"].text() == "schema" && d["file"].text() == svd &&
                           d["line"].number() == c.line && d["column"].number() == c.column &&
                           d["severity"].text() == "warning" &&
                           d["message"].text().starts_with(std::string("Element '") + c.element));
            }
            EXPECT_TRUE(located) << r->out;
        }
    }
}

TEST(Diagnostics, BothSarifLogsAreValidAndLocateTheElement) {
    for (const MisspeltCase& c : kMisspelt) {
        TempDir out;
        const std::string svd = fixture(c.folder, c.file);
        const auto buildLog = out.path() / "build.sarif";
        const auto checkLog = out.path() / "check.sarif";
        // The status of these two calls is not looked at; the logs they write are what counts.
        run({"build", svd, "-o", out.path().string(), "--sarif", buildLog.string()});
        run({"check", svd, "--sarif", checkLog.string()});
        for (const fs::path& path : {buildLog, checkLog}) {
            const JsonValue log = ParseJson(ReadFile(path));
            // Each fault is reported as its own failure, and the search for the element still runs
            // afterwards.
            for (const std::string& fault : SarifFaults(log))
                ADD_FAILURE() << path << ": " << fault;
            EXPECT_TRUE(Locates(log, "schema", c.file, c.line, c.column)) << ReadFile(path);
        }
    }
}

TEST(Diagnostics, ABatchFailureIsInItsSarifLogWithItsCause) {
    TempDir dir;
    const auto in = dir.path() / "in";
    fs::create_directories(in);
    // The fixture is copied into a folder of its own, so that the batch meets this one file and
    // its status depends on nothing else.
    fs::copy_file(fixture("cli", "refused_number.svd"), in / "refused_number.svd");
    const auto path = dir.path() / "batch.sarif";
    EXPECT_EQ(
        run({"batch", in.string(), "-o", (dir.path() / "out").string(), "--sarif", path.string()})
            .status,
        1);
    const JsonValue log = ParseJson(ReadFile(path));
    for (const std::string& fault : SarifFaults(log)) ADD_FAILURE() << fault;
    // The failure must be found under the rule load-failed and at the place in the input that
    // caused it, not merely as a failed file.
    EXPECT_TRUE(Locates(log, "load-failed", "refused_number.svd", 15, 11)) << ReadFile(path);
}

// The validator itself finds the faults it is there for.
TEST(Diagnostics, TheSarifValidatorFindsBrokenLogs) {
    // A log with a known defect and the text that SarifFaults must report for it.
    struct Case {
        const char* log;
        const char* fault;
    };
    const Case cases[] = {
        {R"({"version": "2.0.0", "runs": []})", "version is not 2.1.0"},
        {R"({"version": "2.1.0", "runs": [{"tool": {"driver": {"name": "k", "rules": [
            {"id": "a", "shortDescription": {"text": "x"},
             "defaultConfiguration": {"level": "fatal"}}]}}, "results": []}]})",
         "rule a without a valid default level"},
        {R"({"version": "2.1.0", "runs": [{"tool": {"driver": {"name": "k", "rules": [
            {"id": "a", "shortDescription": {"text": "x"},
             "defaultConfiguration": {"level": "error"}}]}},
            "results": [{"ruleId": "b", "ruleIndex": 0, "level": "error",
                         "message": {"text": "m"}}]}]})",
         "result 0: ruleIndex does not lead to ruleId"},
        {R"({"version": "2.1.0", "runs": [{"tool": {"driver": {"name": "k"}},
            "results": [{"ruleId": "a", "ruleIndex": 0, "level": "error",
                         "message": {"text": "m"}, "locations": [{"physicalLocation": {
                         "artifactLocation": {"uri": "a.svd"},
                         "region": {"startLine": 0}}}]}]}]})",
         "result 0: region without a start line and column from 1"},
    };
    for (const Case& c : cases) {
        const auto faults = SarifFaults(ParseJson(c.log));
        EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end()) << c.log;
    }
}

}  // namespace
