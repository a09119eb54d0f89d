#include "intermediate_dir.hpp"

#include <libxml/xmlreader.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace korvane::cli {
namespace fs = std::filesystem;
namespace {

// The K of a name "xml<K>" or "xml<K>.xml" (with `suffix`), or -1.
long long documentNumber(const std::string& name, const std::string& suffix) {
    if (name.size() <= 3 + suffix.size() || name.compare(0, 3, "xml") != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return -1;
    }
    const std::string digits = name.substr(3, name.size() - 3 - suffix.size());
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    return std::stoll(digits);
}

// Whether something other than a regular file stands at `path`: opening a FIFO would block,
// a device would never end or would swallow the text.
bool irregular(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return fs::exists(status) && !fs::is_regular_file(status);
}

std::ifstream openDocument(const fs::path& path) {
    if (irregular(path)) throw std::runtime_error(path.string() + " is not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return in;
}

void writeFile(const fs::path& path, const std::string& text) {
    if (irregular(path)) {
        throw std::runtime_error("cannot write " + path.string() + ": not a regular file");
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

int readChunk(void* context, char* buffer, int length) {
    auto& in = *static_cast<std::ifstream*>(context);
    in.read(buffer, length);
    return in.bad() ? -1 : static_cast<int>(in.gcount());
}

// The Name attribute of the root element, read from the file only up to that element and
// without loading any DTD or entity. The parser stays silent: a damaged document is reported
// once, by the error below or by loading.
std::string topName(const fs::path& path) {
    std::ifstream in = openDocument(path);
    xmlTextReaderPtr reader =
        xmlReaderForIO(&readChunk, nullptr, &in, path.string().c_str(), nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    std::string name;
    bool found = false;
    if (reader != nullptr) {
        while (xmlTextReaderRead(reader) == 1) {
            if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT) {
                if (xmlChar* value = xmlTextReaderGetAttribute(reader, BAD_CAST "Name")) {
                    name = reinterpret_cast<const char*>(value);
                    found = true;
                    xmlFree(value);
                }
                break;
            }
        }
        xmlFreeTextReader(reader);
    }
    if (!found) throw std::runtime_error(path.string() + ": no Name attribute on the Top element");
    return name;
}

}  // namespace

bool IsModuleDocumentName(const std::string& name) { return documentNumber(name, ".xml") >= 0; }

void WriteIntermediateDirectory(const IntermediateDocuments& docs, const fs::path& dir) {
    for (const auto& id : docs.ids) {
        if (documentNumber(id, "") < 0) {
            throw std::runtime_error("unexpected module document id '" + id + "'");
        }
    }
    fs::create_directories(dir);
    writeFile(dir / "top.xml", docs.top);
    for (std::size_t i = 0; i < docs.modules.size(); ++i) {
        writeFile(dir / (docs.ids.at(i) + ".xml"), docs.modules[i]);
    }
}

std::string ReadIntermediateDocument(const fs::path& path) {
    std::ifstream in = openDocument(path);
    std::string text;
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (!error) text.reserve(size);
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return text;
}

IntermediateDocuments FindIntermediateDocuments(const fs::path& dir, const std::string* device) {
    if (!fs::is_directory(dir)) throw std::runtime_error("not a directory: " + dir.string());
    IntermediateDocuments docs;
    docs.source = dir.string();
    docs.topFile = dir / "top.xml";
    openDocument(docs.topFile);
    docs.deviceName = device != nullptr ? *device : topName(docs.topFile);
    std::vector<std::pair<long long, fs::path>> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const long long k = documentNumber(entry.path().filename().string(), ".xml");
        if (k < 0) continue;
        // A module document that cannot be read must not vanish from the device unnoticed.
        if (irregular(entry.path())) {
            throw std::runtime_error(entry.path().string() + " is not a regular file");
        }
        if (entry.is_regular_file()) found.emplace_back(k, entry.path());
    }
    std::sort(found.begin(), found.end());
    for (const auto& [k, path] : found) {
        // Opened here so that an unreadable document stops the run before any device loads.
        openDocument(path);
        docs.moduleFiles.push_back(path);
        docs.names.push_back(path.filename().string());
        docs.ids.push_back("xml" + std::to_string(k));
    }
    return docs;
}

}  // namespace korvane::cli
