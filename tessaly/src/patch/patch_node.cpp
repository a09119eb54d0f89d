/*
 * Turns YAML text into a tree of PatchNode values and interprets their scalars. ReadPatchFile
 * checks and loads the file, ParsePatchText parses it with yaml-cpp, and Convert copies the result
 * into nodes that share one file name and know their line. Scalars keep their written text and
 * whether they were quoted; Integer, Boolean and Text interpret it only when asked, and quoted
 * text is never taken as a number or a truth value.
 */
#include "patch/patch_node.hpp"

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "patch/patch_failure.hpp"

namespace tessaly::patch {

namespace {

// yaml-cpp counts lines from zero and gives a negative line when it has no position, which becomes
// 0 here, the mark for an unknown line.
int LineOf(const YAML::Node& node) { return node.Mark().line >= 0 ? node.Mark().line + 1 : 0; }

// Aliases let a small file stand for a huge tree ("billion laughs"); no patch set comes near.
constexpr std::size_t kMostNodes = 1000000;

PatchNode Convert(const YAML::Node& node, const std::shared_ptr<const std::string>& file,
                  std::size_t& budget) {
    // The budget is shared by reference through the whole recursion. An aliased subtree is copied
    // again at each use, so each copy is paid for.
    if (budget == 0) {
        throw PatchFailure(*file + ":" + std::to_string(LineOf(node)) +
                           ": the patch file stands for more than " + std::to_string(kMostNodes) +
                           " nodes (through its aliases)");
    }
    --budget;
    PatchNode out;
    out.file = file;
    out.line = LineOf(node);
    switch (node.Type()) {
        case YAML::NodeType::Scalar:
            out.kind = PatchNode::Kind::Scalar;
            out.text = node.Scalar();
            // yaml-cpp tags plain scalars "?" and quoted ones "!".
            out.quoted = node.Tag() == "!";
            // A quoted "" or "null" stays a scalar; only the plain forms mean null.
            if (!out.quoted && (out.text.empty() || out.text == "~" || out.text == "null" ||
                                out.text == "Null" || out.text == "NULL")) {
                out.kind = PatchNode::Kind::Null;
            }
            break;
        case YAML::NodeType::Sequence:
            out.kind = PatchNode::Kind::List;
            for (const auto& item : node) out.items.push_back(Convert(item, file, budget));
            break;
        case YAML::NodeType::Map: {
            out.kind = PatchNode::Kind::Map;
            out.entries.reserve(node.size());
            for (const auto& pair : node) {
                PatchEntry entry;
                // Keys that are not scalars all become the empty key, so two of them in one map
                // fail as duplicates.
                entry.key = pair.first.IsScalar() ? pair.first.Scalar() : std::string();
                entry.line = LineOf(pair.first);
                // Checked here because Find returns the first entry with a key, so a second one
                // would go unnoticed.
                if (out.Find(entry.key) != nullptr) {
                    throw PatchFailure(*file + ":" + std::to_string(entry.line) + ": the key '" +
                                       entry.key + "' is given twice in one map");
                }
                entry.value = Convert(pair.second, file, budget);
                out.entries.push_back(std::move(entry));
            }
            break;
        }
        default:
            out.kind = PatchNode::Kind::Null;
            break;
    }
    return out;
}

bool IsDigitOf(char c, int base) {
    // For base 8 the digits 8 and 9 are refused, so "09" is no integer and Text() returns it as
    // written.
    if (c >= '0' && c <= '9') return c - '0' < base;
    if (base == 16) return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    return false;
}

}  // namespace

const PatchNode* PatchNode::Find(const std::string& key) const {
    for (const auto& entry : entries) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

PatchNode* PatchNode::Find(const std::string& key) {
    for (auto& entry : entries) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

// Reads an optional sign, a base prefix and digits with '_' between them: "-0b101" gives -5,
// "1_000" gives 1000 and "010" gives 8. Anything left over makes the whole text no integer.
std::optional<std::int64_t> PatchNode::Integer() const {
    if (kind != Kind::Scalar || quoted || text.empty()) return std::nullopt;
    std::size_t at = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        at = 1;
    }
    int base = 10;
    if (text.compare(at, 2, "0x") == 0) {
        base = 16;
        at += 2;
    } else if (text.compare(at, 2, "0b") == 0) {
        base = 2;
        at += 2;
    } else if (text.compare(at, 2, "0o") == 0) {
        base = 8;
        // A lone "0" fails the length test and is read as decimal zero.
        at += 2;
    } else if (text.size() > at + 1 && text[at] == '0') {
        // YAML 1.1, as the patch sets were written for: a leading zero means octal.
        base = 8;
        at += 1;
    }
    if (at >= text.size()) return std::nullopt;
    std::uint64_t value = 0;
    bool anyDigit = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '_') continue;
        if (!IsDigitOf(c, base)) return std::nullopt;
        // Setting bit 0x20 makes a letter lower case, so 'A' and 'a' both give 10.
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        // Tests before multiplying whether value * base + digit would pass UINT64_MAX, since the
        // unsigned result would wrap silently.
        if (value > (UINT64_MAX - static_cast<unsigned>(digit)) / static_cast<unsigned>(base)) {
            return std::nullopt;
        }
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        anyDigit = true;
    }
    // Refuses texts made of underscores only. The magnitude must fit INT64_MAX, so the negation
    // below cannot overflow; the lowest 64-bit value is therefore not read as an integer.
    if (!anyDigit || value > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    const auto signedValue = static_cast<std::int64_t>(value);
    return negative ? -signedValue : signedValue;
}

std::optional<bool> PatchNode::Boolean() const {
    if (kind != Kind::Scalar || quoted) return std::nullopt;
    // These spellings only: "yEs" or "y" stay text.
    static const std::set<std::string> kTrue = {"yes",  "Yes", "YES", "true", "True",
                                                "TRUE", "on",  "On",  "ON"};
    static const std::set<std::string> kFalse = {"no",    "No",  "NO",  "false", "False",
                                                 "FALSE", "off", "Off", "OFF"};
    if (kTrue.count(text) != 0) return true;
    if (kFalse.count(text) != 0) return false;
    return std::nullopt;
}

// Gives one form for equal values: 0x1F becomes "31" and a plain Yes becomes "true", while the
// same words in quotes come back unchanged. Lists and maps carry no text and give an empty string.
std::string PatchNode::Text() const {
    if (kind == Kind::Null) return "";
    if (const auto number = Integer()) return std::to_string(*number);
    if (const auto truth = Boolean()) return *truth ? "true" : "false";
    return text;
}

// Tells a deliberate "" from a missing value, which Text() also shows as empty.
bool PatchNode::IsEmptyText() const { return kind == Kind::Scalar && quoted && text.empty(); }

PatchNode ParsePatchText(const std::string& text, const std::string& path) {
    // One string shared by all nodes of the file, so places taken from them stay valid after the
    // tree is gone.
    const auto file = std::make_shared<const std::string>(path);
    YAML::Node root;
    try {
        root = YAML::Load(text);
    } catch (const YAML::Exception& e) {
        // The parser's line is zero-based as well.
        throw PatchFailure(path + ":" + std::to_string(e.mark.line + 1) +
                           ": the patch file is not valid YAML: " + e.msg);
    }
    std::size_t budget = kMostNodes;
    return Convert(root, file, budget);
}

PatchNode ReadPatchFile(const std::string& path) {
    // With an error code, status reports a missing file through its result and does not throw, so
    // the failure below gives the message.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        throw PatchFailure(path + ": the patch file does not exist");
    }
    // Opening a FIFO would wait for a writer, a device would never end.
    if (!std::filesystem::is_regular_file(status)) {
        throw PatchFailure(path + ": the patch file is not a regular file");
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Streaming an empty buffer sets the fail bit, so an empty file looks like a failed read. The
    // size tells them apart: an empty file goes on as empty text, and a size that cannot be read
    // is not 0 and fails.
    if (!in || !(text << in.rdbuf())) {
        if (std::filesystem::file_size(path, error) != 0) {
            throw PatchFailure(path + ": the patch file cannot be read");
        }
    }
    return ParsePatchText(text.str(), path);
}

}  // namespace tessaly::patch
