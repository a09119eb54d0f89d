/*
 * Compares three counts of register slices for every shared vendor file: one worked out from the
 * SVD tree, one from the converted IPCore texts and one from the compiled peripheral file.
 * SliceCounter gives the first by walking peripherals, clusters and registers and multiplying by
 * array sizes instead of spelling the copies out. The other two come from plain text searches. A
 * difference between the first two points at the conversion, one between the last two at the
 * loading or compilation. The same pass looks for slices of size 0 and for names that still hold a
 * placeholder.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/golden.hpp"
#include "support/shared_svd.hpp"
#include "support/temp_dir.hpp"
#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"
#include "vendor_device.hpp"

namespace {

namespace fs = std::filesystem;

// An independent count, straight from the SVD text, of the register slices a device holds once
// every array, cluster and derivation is spelled out.
class SliceCounter {
public:
    // Indexes all peripherals by upper-case name before any counting, so a derivedFrom may name a
    // peripheral further down the file. Of two with the same name the later one stays. The nodes
    // belong to the document, which must outlive the counter.
    explicit SliceCounter(xmlNodePtr device) {
        m_deviceSize = Number(Child(device, "size")).value_or(0);
        for (xmlNodePtr p : Children(Child(device, "peripherals"), "peripheral")) {
            m_peripherals[Upper(Text(Child(p, "name")))] = p;
        }
    }

    std::uint64_t Device(xmlNodePtr device) {
        std::uint64_t total = 0;
        for (xmlNodePtr p : Children(Child(device, "peripherals"), "peripheral")) {
            total += Peripheral(p, 0);
        }
        return total;
    }

private:
    // Looks at direct element children only, in document order. A null node gives an empty list,
    // so calls can be chained without a check when an element is absent.
    static std::vector<xmlNodePtr> Children(xmlNodePtr node, const char* name) {
        std::vector<xmlNodePtr> out;
        for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next) {
            if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST name) == 0) {
                out.push_back(c);
            }
        }
        return out;
    }
    static xmlNodePtr Child(xmlNodePtr node, const char* name) {
        const auto found = Children(node, name);
        return found.empty() ? nullptr : found.front();
    }
    static std::string Text(xmlNodePtr node) {
        if (!node) return "";
        xmlChar* text = xmlNodeGetContent(node);
        std::string out(reinterpret_cast<const char*>(text));
        xmlFree(text);
        // Blanks and line breaks around the content are cut off, since numbers and names are
        // compared and parsed as bare text.
        const auto first = out.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) return "";
        return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
    }
    static std::string Upper(std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }
    static std::optional<std::string> Attribute(xmlNodePtr node, const char* name) {
        xmlChar* value = xmlGetProp(node, BAD_CAST name);
        if (!value) return std::nullopt;
        std::string out(reinterpret_cast<const char*>(value));
        xmlFree(value);
        return out;
    }
    // An absent element gives nullopt, which lets callers fall back to an inherited value. "0x20"
    // gives 32, "#101" is binary and gives 5, other text is read as decimal; std::stoull throws
    // when there is no digit to read.
    static std::optional<std::uint64_t> Number(xmlNodePtr node) {
        if (!node) return std::nullopt;
        const std::string text = Text(node);
        if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) {
            return std::stoull(text.substr(2), nullptr, 16);
        }
        if (text.rfind("#", 0) == 0) return std::stoull(text.substr(1), nullptr, 2);
        return std::stoull(text);
    }
    // Up to 8 bytes make one slice, above that one slice per started 8 bytes: 32 bits are 4 bytes
    // and 1 slice, 65 bits are 9 bytes and 2 slices, 136 bits are 17 bytes and 3 slices. A size of
    // 0 still gives 1.
    static std::uint64_t Slices(std::uint64_t bits) {
        const std::uint64_t bytes = (bits + 7) / 8;
        return bytes <= 8 ? 1 : (bytes + 7) / 8;
    }

    // A peripheral with its own <registers> is counted from that alone, even if it also derives.
    // Otherwise the count is that of its base, with the size the base gives, not the size of the
    // deriving peripheral.
    std::uint64_t Peripheral(xmlNodePtr p, int depth) {
        if (xmlNodePtr registers = Child(p, "registers")) {
            return Block(registers, Number(Child(p, "size")).value_or(m_deviceSize));
        }
        const auto base = Attribute(p, "derivedFrom");
        // The depth limit ends a derivation cycle, which then counts as 0, as does a base that no
        // peripheral is named after.
        if (!base || depth > 64 || !m_peripherals.count(Upper(*base))) return 0;
        return Peripheral(m_peripherals[Upper(*base)], depth + 1);
    }

    std::uint64_t Block(xmlNodePtr block, std::uint64_t size) {
        std::uint64_t total = 0;
        const auto registers = Children(block, "register");
        for (xmlNodePtr r : registers) total += Register(r, registers, size);
        const auto clusters = Children(block, "cluster");
        for (xmlNodePtr c : clusters) total += Cluster(c, clusters, size, 0);
        return total;
    }

    // Takes the array size and the register size from the register itself, then from a sibling
    // named by derivedFrom, then the size from the surroundings, and at last 32 bits. For example,
    // dim 3 with 128 bits gives 3 * 2 = 6 slices.
    std::uint64_t Register(xmlNodePtr r, const std::vector<xmlNodePtr>& siblings,
                           std::uint64_t size) {
        std::uint64_t dim = Number(Child(r, "dim")).value_or(0);
        std::optional<std::uint64_t> own = Number(Child(r, "size"));
        // A size of 0 is treated like an absent one, so that the base or the surroundings can
        // supply it.
        if (own == 0u) own.reset();
        if (const auto base = Attribute(r, "derivedFrom")) {
            for (xmlNodePtr b : siblings) {
                if (Text(Child(b, "name")) != *base) continue;
                if (dim == 0) dim = Number(Child(b, "dim")).value_or(0);
                if (!own) own = Number(Child(b, "size"));
            }
        }
        // A register without dim, or with dim 0, still stands for one register.
        return std::max<std::uint64_t>(dim, 1) * Slices(own.value_or(size ? size : 32));
    }

    std::uint64_t Inner(xmlNodePtr c, std::uint64_t size) {
        // The size a cluster gives replaces the inherited one for everything inside it, nested
        // clusters included.
        size = Number(Child(c, "size")).value_or(size);
        std::uint64_t inner = 0;
        const auto registers = Children(c, "register");
        for (xmlNodePtr r : registers) inner += Register(r, registers, size);
        const auto nested = Children(c, "cluster");
        for (xmlNodePtr n : nested) inner += Cluster(n, nested, size, 0);
        return inner;
    }

    std::uint64_t Cluster(xmlNodePtr c, const std::vector<xmlNodePtr>& siblings, std::uint64_t size,
                          int depth) {
        const std::uint64_t dim = Number(Child(c, "dim")).value_or(0);
        std::uint64_t inner = Inner(c, size);
        const auto base = Attribute(c, "derivedFrom");
        // The base is used only if the cluster holds no slices of its own. Its content is counted
        // with the size that applies around the deriving cluster, unless the base gives one; the
        // array size is not taken from it.
        if (inner == 0 && base && depth < 64) {
            for (xmlNodePtr b : siblings) {
                if (Text(Child(b, "name")) == *base) inner = Inner(b, size);
            }
        }
        // Array sizes multiply through the levels: a cluster of dim 2 around a register of dim 3
        // with one slice gives 6.
        return std::max<std::uint64_t>(dim, 1) * inner;
    }

    std::uint64_t m_deviceSize = 0;
    std::map<std::string, xmlNodePtr> m_peripherals;
};

std::uint64_t ExpectedSlices(const fs::path& svd) {
    xmlDocPtr doc = xmlReadFile(svd.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
    EXPECT_NE(doc, nullptr);
    if (!doc) return 0;
    SliceCounter counter(xmlDocGetRootElement(doc));
    // Counting has to finish before the document is freed, because the counter keeps raw pointers
    // to its nodes.
    const std::uint64_t count = counter.Device(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return count;
}

std::uint64_t Count(const std::string& text, const std::string& what) {
    std::uint64_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// Register lines of a compiled peripheral file, and those whose name keeps a placeholder.
std::pair<std::uint64_t, std::vector<std::string>> RegisterLines(const std::string& text) {
    std::uint64_t count = 0;
    std::vector<std::string> placeholders;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        // A last line without a line break is still looked at; `start` then moves past the end and
        // the loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const auto first = line.find_first_not_of(' ');
        // Register lines are those that begin with "line." or "hide." after any indentation by
        // spaces.
        if (first != std::string::npos &&
            (line.compare(first, 5, "line.") == 0 || line.compare(first, 5, "hide.") == 0)) {
            ++count;
            if (line.find("%s") != std::string::npos || line.find("%S") != std::string::npos) {
                placeholders.push_back(line);
            }
        }
        start = end + 1;
    }
    return {count, placeholders};
}

// Register names in the IPCore texts that still carry an array placeholder.
std::set<std::string> PlaceholderNames(const std::string& text) {
    std::set<std::string> names;
    for (auto at = text.find("<ShortName>"); at != std::string::npos;
         at = text.find("<ShortName>", at + 1)) {
        const auto end = text.find("</ShortName>", at);
        // "<ShortName>" is 11 characters long, so this cuts out just the text between the two
        // tags.
        const std::string name = text.substr(at + 11, end - at - 11);
        if (name.find("%s") != std::string::npos || name.find("%S") != std::string::npos) {
            names.insert(name);
        }
    }
    return names;
}

// Every vendor file converts and compiles; the compiled peripheral file holds one register line
// per slice the SVD describes, none of size 0 (the compilation refuses those) and none named
// with a placeholder.
TEST(SharedSvdStages, EveryFileExpandsAndCompilesCompletely) {
    KORVANE_REQUIRE_SHARED_SVD();
    for (const fs::path& svd : korvane::test::SharedSvdFiles()) {
        SCOPED_TRACE(svd.filename().string());
        const auto device = korvane::test::ConvertVendorFile(svd);
        if (!device) continue;
        const auto& converter = device->converter;
        for (const std::string& line : device->messages) {
            // rfind with position 0 can only match at the start, so this says that no message
            // begins with these words.
            EXPECT_NE(line.rfind("Load architecture exception", 0), 0u) << line;
        }
        std::uint64_t slices = 0;
        for (const std::string& xml : converter.m_XMLs) {
            slices += Count(xml, "<Slice ");
            EXPECT_EQ(Count(xml, "size=\"0\""), 0u);
            EXPECT_EQ(PlaceholderNames(xml), std::set<std::string>{});
        }
        EXPECT_EQ(slices, ExpectedSlices(svd));
        korvane::QuarlinXML model;
        try {
            // The converted texts are loaded from memory, without a queue or mutex, so trouble
            // shows up here as an exception rather than as a message.
            model.LoadXMLs(converter.m_XMLs, converter.m_XMLsNames, converter.m_TopXML,
                           converter.m_TopXMLID.value_or(""), "", nullptr, nullptr, "per.p");
            model.ValidateIPCores();
        } catch (const korvane::QuarlinXMLException& e) {
            ADD_FAILURE() << e.Message;
            continue;
        }
        korvane::test::TempDir out;
        korvane::QuarlinXMLCompilationSettings compile;
        compile.outputPath = out.path().string();
        compile.outputQuarlinname = "perdevice.per";
        compile.outputPFilename = "perdevice.p";
        compile.outputPhDirectory = "ph";
        try {
            model.compileAndWrite(compile, nullptr, nullptr, "test");
        } catch (const korvane::QuarlinXMLException& e) {
            ADD_FAILURE() << e.Message;
            continue;
        }
        const auto [lines, placeholders] =
            RegisterLines(korvane::test::ReadFile(out.path() / "perdevice.per"));
        // `slices` has already been compared with the SVD, so equality here carries that count
        // through to the compiled file.
        EXPECT_EQ(lines, slices);
        EXPECT_EQ(placeholders, std::vector<std::string>{});
    }
}

}  // namespace
