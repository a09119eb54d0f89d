/*
 * Provides a snapshot of a folder as a sorted map, which tests can compare before and after a run,
 * and a generator of large SVD input. In the map, regular files appear with their content, while
 * links and other entries get a marker in angle brackets.
 */
#include "support/file_tree.hpp"

#include <fstream>

#include "support/golden.hpp"

namespace korvane::test {

namespace fs = std::filesystem;

std::map<std::string, std::string> FileTree(const fs::path& dir, const std::string& skip) {
    std::map<std::string, std::string> seen;
    // The status of the link itself is asked for, so a dangling link does not count as absent.
    if (!fs::exists(fs::symlink_status(dir))) return seen;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string rel = fs::relative(it->path(), dir).string();
        if (rel == skip) {
            // Without this, the entries below a skipped folder would still be visited, as their
            // longer relative paths differ from `skip`.
            it.disable_recursion_pending();
            continue;
        }
        // Links must be recognised before the regular-file test, otherwise a link to a file would
        // be recorded as its target's content.
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status)) {
            seen[rel] = "<link to " + fs::read_symlink(it->path()).string() + ">";
        } else if (fs::is_regular_file(status)) {
            seen[rel] = ReadFile(it->path());
        } else {
            seen[rel] = "<type " + std::to_string(static_cast<int>(status.type())) + ">";
        }
    }
    return seen;
}

void WriteManyPeripheralsDevice(const fs::path& path, const std::string& name, int count) {
    std::ofstream svd(path);
    svd << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<device schemaVersion=\"1.1\"><name>"
        << name
        << "</name><version>1</version><description>d</description>"
           "<addressUnitBits>8</addressUnitBits><width>32</width><size>32</size>"
           "<resetValue>0</resetValue><resetMask>0xFFFFFFFF</resetMask><peripherals>\n";
    for (int i = 0; i < count; ++i) {
        // Bases are 0x100 apart, so i = 3 gives 0x40000300; the eight registers fill only the
        // first 32 bytes. Decimal output is restored because the offsets and widths below are
        // written without a prefix.
        svd << "<peripheral><name>Q" << i << "X</name><baseAddress>0x" << std::hex
            << 0x40000000 + i * 0x100 << std::dec << "</baseAddress><registers>";
        for (int r = 0; r < 8; ++r) {
            svd << "<register><name>R" << r << "</name><description>r</description>"
                << "<addressOffset>" << r * 4 << "</addressOffset><fields><field><name>F</name>"
                << "<bitOffset>0</bitOffset><bitWidth>" << 1 + (i + r) % 8
                << "</bitWidth></field></fields></register>";
        }
        svd << "</registers></peripheral>\n";
    }
    svd << "</peripherals></device>\n";
}

}  // namespace korvane::test
