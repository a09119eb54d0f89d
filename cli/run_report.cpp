#include "run_report.hpp"

#include <algorithm>
#include <filesystem>

#include "json_writer.hpp"
#include "message_kinds.hpp"
#include "output_manifest.hpp"

namespace korvane::cli {
namespace fs = std::filesystem;
namespace {

void writeWarnings(JsonWriter& json, const std::vector<std::string>& lines) {
    json.beginArray();
    for (const auto& line : lines) {
        json.beginObject();
        const auto position = PositionOf(line);
        json.key("line");
        if (position) {
            json.value(position->line);
        } else {
            json.null();
        }
        json.key("column");
        if (position) {
            json.value(position->column);
        } else {
            json.null();
        }
        json.key("text");
        json.value(line);
        json.endObject();
    }
    json.endArray();
}

void writeList(JsonWriter& json, const std::vector<std::string>& items) {
    json.beginArray();
    for (const auto& item : items) json.value(item);
    json.endArray();
}

}  // namespace

std::string RunReportJson(const RunReport& r) {
    JsonWriter json;
    json.beginObject();
    json.key("command");
    json.value(r.command);
    json.key("exit_status");
    json.value(r.exitStatus);
    if (!r.outputDir.empty()) {
        json.key("output_directory");
        json.value(r.outputDir);
    }
    std::size_t warnings = r.otherWarnings.size(), failed = 0;
    std::vector<std::string> written = r.filesWritten;
    for (const auto& input : r.inputs) {
        warnings += input.warnings.size();
        failed += input.built ? 0 : 1;
        written.insert(written.end(), input.filesWritten.begin(), input.filesWritten.end());
    }
    json.key("files_written");
    writeList(json, written);
    json.key("inputs");
    json.beginArray();
    for (const auto& input : r.inputs) {
        json.beginObject();
        json.key("path");
        json.value(input.path);
        if (!input.outputDir.empty()) {
            json.key("output_directory");
            json.value(input.outputDir);
        }
        json.key("built");
        json.value(input.built);
        json.key("error");
        json.value(input.error);
        json.key("warnings");
        writeWarnings(json, input.warnings);
        json.key("milliseconds");
        json.value(input.milliseconds);
        json.endObject();
    }
    json.endArray();
    json.key("other_warnings");
    writeWarnings(json, r.otherWarnings);
    json.key("failures");
    json.beginArray();
    for (const auto& input : r.inputs) {
        if (!input.error) continue;
        json.beginObject();
        json.key("path");
        json.value(input.path);
        json.key("message");
        json.value(*input.error);
        json.endObject();
    }
    if (r.error) {
        json.beginObject();
        json.key("path");
        json.null();
        json.key("message");
        json.value(*r.error);
        json.endObject();
    }
    json.endArray();
    json.key("totals");
    json.beginObject();
    json.key("inputs");
    json.value(r.inputs.size());
    json.key("failed");
    json.value(failed);
    json.key("warnings");
    json.value(warnings);
    json.key("milliseconds");
    json.value(r.milliseconds);
    json.endObject();
    json.endObject();
    return json.text();
}

std::vector<std::string> WrittenFiles(const Options& o, const std::string& stem) {
    std::vector<fs::path> names;
    if (!o.noPer) names.insert(names.end(), {"per" + stem + ".per", "men" + stem + ".men"});
    if (!o.noP) names.insert(names.end(), {"per" + stem + ".p", "men" + stem + ".m"});
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& name : names) {
        const fs::path path = fs::path(o.outputDir) / name;
        if (fs::is_regular_file(path, error)) files.push_back(path.string());
    }
    if (!o.noP) {
        // The build's record names its PH files; any other one there was kept, not written.
        std::vector<std::string> ph;
        const fs::path dir = fs::path(o.outputDir) / o.phDir;
        const auto recorded = ReadManifest(fs::path(o.outputDir), ManifestName(stem));
        for (const auto& entry : fs::directory_iterator(dir, error)) {
            if (entry.path().extension() == ".ph" && entry.is_regular_file(error) &&
                recorded.count(PlainRelative(fs::path(o.phDir) / entry.path().filename())) != 0) {
                ph.push_back(entry.path().string());
            }
        }
        std::sort(ph.begin(), ph.end());
        files.insert(files.end(), ph.begin(), ph.end());
    }
    return files;
}

}  // namespace korvane::cli
