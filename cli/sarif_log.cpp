/*
 * Builds a SARIF log in memory and writes a finished text to disk in one step. SarifLog completes
 * the rule list before it writes anything, because results refer to rules by their position in
 * that list. The base URI and the relative file URIs are both derived from the working folder, so
 * it must not change while a log is being built. WriteSarifFile knows nothing of the format: it
 * fills a temporary file and renames it over the target.
 */
#include "sarif_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>

#include "json_writer.hpp"
#include "korvane/version.hpp"

namespace korvane::cli {
namespace fs = std::filesystem;
namespace {

// Ties the two halves together: the key under originalUriBaseIds and each uriBaseId must be the
// same string.
constexpr const char* kBase = "SRCROOT";

std::string PercentEncoded(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri;
    // Goes byte by byte, so a UTF-8 character becomes several escapes: "ü" (C3 BC) gives "%C3%BC",
    // a space "%20". The byte must be unsigned, or the shift below could give a negative index
    // into kHex.
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

}  // namespace

std::string ArtifactUri(const std::string& path, bool& relative) {
    std::error_code error;
    const fs::path cwd = fs::current_path(error);
    // Purely lexical: links are not resolved and the file need not exist.
    const fs::path absolute = fs::absolute(path, error).lexically_normal();
    if (!cwd.empty()) {
        const fs::path inside = absolute.lexically_relative(cwd);
        if (!inside.empty() && *inside.begin() != "..") {
            relative = true;
            return PercentEncoded(inside.generic_string());
        }
    }
    relative = false;
    return "file://" + PercentEncoded(absolute.generic_string());
}

std::string SarifLog(std::vector<SarifRule> rules, const std::vector<SarifResult>& results) {
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < rules.size(); ++i) index.emplace(rules[i].id, i);
    for (const SarifResult& result : results) {
        // rules.size() is read before the push_back, so it is the position the new rule is about
        // to take: with 5 rules listed, the first unknown one gets 5. For a known id emplace
        // changes nothing, so the first result of an unlisted rule sets its level.
        if (index.emplace(result.rule, rules.size()).second) {
            rules.push_back({result.rule, "a message of the libraries", result.level});
        }
    }
    std::error_code error;
    const fs::path cwd = fs::current_path(error);

    JsonWriter json;
    json.beginObject();
    json.key("$schema");
    json.value("https://json.schemastore.org/sarif-2.1.0.json");
    json.key("version");
    json.value("2.1.0");
    json.key("runs");
    json.beginArray();
    json.beginObject();
    json.key("tool");
    json.beginObject();
    json.key("driver");
    json.beginObject();
    json.key("name");
    json.value("korvane");
    json.key("version");
    json.value(korvane::version());
    json.key("rules");
    json.beginArray();
    // Must keep the order of `rules`, since ruleIndex counts positions in this array.
    for (const SarifRule& rule : rules) {
        json.beginObject();
        json.key("id");
        json.value(rule.id);
        json.key("shortDescription");
        json.beginObject();
        json.key("text");
        json.value(rule.description);
        json.endObject();
        json.key("defaultConfiguration");
        json.beginObject();
        json.key("level");
        json.value(rule.level);
        json.endObject();
        json.endObject();
    }
    json.endArray();
    json.endObject();
    json.endObject();
    // Without a working folder ArtifactUri gives no relative URIs either, so no base is needed.
    if (!cwd.empty()) {
        json.key("originalUriBaseIds");
        json.beginObject();
        json.key(kBase);
        json.beginObject();
        json.key("uri");
        std::string base = "file://" + PercentEncoded(cwd.generic_string());
        if (base.back() != '/') base += '/';
        json.value(base);
        json.endObject();
        json.endObject();
    }
    json.key("results");
    json.beginArray();
    for (const SarifResult& result : results) {
        json.beginObject();
        json.key("ruleId");
        json.value(result.rule);
        json.key("ruleIndex");
        // at() finds every rule, because the loop at the top entered those of all results.
        json.value(index.at(result.rule));
        json.key("level");
        json.value(result.level);
        json.key("message");
        json.beginObject();
        json.key("text");
        json.value(result.message.empty() ? result.rule : result.message);
        json.endObject();
        if (!result.file.empty()) {
            json.key("locations");
            json.beginArray();
            json.beginObject();
            json.key("physicalLocation");
            json.beginObject();
            json.key("artifactLocation");
            json.beginObject();
            bool relative = false;
            const std::string uri = ArtifactUri(result.file, relative);
            json.key("uri");
            json.value(uri);
            if (relative) {
                json.key("uriBaseId");
                json.value(kBase);
            }
            json.endObject();
            if (result.line != 0) {
                json.key("region");
                json.beginObject();
                json.key("startLine");
                json.value(static_cast<long long>(result.line));
                json.key("startColumn");
                json.value(static_cast<long long>(result.column != 0 ? result.column : 1));
                json.endObject();
            }
            json.endObject();
            json.endObject();
            json.endArray();
        }
        json.endObject();
    }
    json.endArray();
    json.endObject();
    json.endArray();
    json.endObject();
    return json.text();
}

void WriteSarifFile(const std::string& path, std::string_view text) {
    const fs::path file(path);
    // A bare file name has no parent path. The temporary file must share the target's folder, as
    // rename cannot cross file systems.
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code error;
    // symlink_status does not follow links, so a link to a folder passes here and is itself
    // replaced by the rename.
    if (fs::is_directory(fs::symlink_status(file, error))) {
        throw std::runtime_error(path + ": cannot write the SARIF log: is a directory");
    }
    // Written beside its place and renamed over it when complete: a link standing there is
    // replaced, not written through, and a failed run leaves no half log.
    std::random_device seed;
    std::mt19937_64 random(seed());
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
        temporary = (dir / ("." + file.filename().string() + suffix)).string();
        // O_EXCL refuses a name that is already taken, even by a link, so no existing file is
        // overwritten. Only that case tries another name; other errors end the loop with errno
        // kept for the message.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        throw std::runtime_error(path + ": cannot write the SARIF log: " + std::strerror(errno));
    }
    std::size_t written = 0;
    int reason = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = errno;
            break;
        }
        // write may take only part of the text; the next call goes on from there.
        written += static_cast<std::size_t>(n);
    }
    // close can report a write that failed late, so it is checked before the rename; an earlier
    // error keeps precedence.
    if (::close(fd) != 0 && reason == 0) reason = errno;
    if (reason == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) reason = errno;
    // The cause was saved in `reason`, since unlink may overwrite errno.
    if (reason != 0) {
        ::unlink(temporary.c_str());
        throw std::runtime_error(path + ": cannot write the SARIF log: " + std::strerror(reason));
    }
}

}  // namespace korvane::cli
