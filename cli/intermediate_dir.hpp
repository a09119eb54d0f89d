#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvane::cli {

/// The intermediate XML of one device: the `Top` document and one `IPCore` document per module.
struct IntermediateDocuments {
    std::string deviceName;
    std::string top;
    std::vector<std::string> modules;
    /// Name of each module document, used in messages.
    std::vector<std::string> names;
    /// Id of each module document ("xml0", "xml1", ...).
    std::vector<std::string> ids;
    /// The file or directory it was read from, as the user named it; messages name it.
    std::string source;
    /// The vendor the SVD file names, for the headers.
    std::optional<std::string> vendor;
    /// Where `top` and `modules` stand on disk when they are left there to be read one at a
    /// time while loading (compile); empty otherwise.
    std::filesystem::path topFile;
    std::vector<std::filesystem::path> moduleFiles;
};

/// Writes `docs` as DIR/top.xml and DIR/<id>.xml; ids must be "xml" followed by digits, so no
/// name taken from the input can place a file elsewhere.
void WriteIntermediateDirectory(const IntermediateDocuments& docs,
                                const std::filesystem::path& dir);

/// Whether `name` is that of a module document ("xml" followed by digits, then ".xml").
bool IsModuleDocumentName(const std::string& name);

/// Finds DIR/top.xml and the DIR/xml<K>.xml documents in the order of K and makes sure each
/// can be opened, without reading their texts: the returned `topFile` and `moduleFiles` are
/// read when the device is loaded. The device name is the `Name` attribute of the `Top`
/// element, read up to that element only, unless `device` is given.
IntermediateDocuments FindIntermediateDocuments(const std::filesystem::path& dir,
                                                const std::string* device);

/// The whole text of one document that FindIntermediateDocuments found.
std::string ReadIntermediateDocument(const std::filesystem::path& path);

}  // namespace korvane::cli
