#include "support/svd_reference.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace korvane::test {

namespace {

// This reader deliberately shares nothing with the converter: it is the yardstick the
// converter's output is measured against, so it follows the format's own rules.

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string NodeName(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

std::string NodeText(xmlNode* node) {
    // libxml2 returns an allocated copy here, so it is freed once the text is in the string.
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return Trim(text);
}

// Tells a container from a simple value; Read keeps only the latter as text.
bool HasElementChildren(const xmlNode* node) {
    for (const xmlNode* c = node->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) return true;
    }
    return false;
}

// scaledNonNegativeInteger: decimal, 0x/0X hexadecimal or # binary, optional k/M/G/T scale.
// Empty on a text that is none of these.
std::optional<std::uint64_t> ParseNumber(const std::string& raw) {
    std::string text = Trim(raw);
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    std::uint64_t scale = 1;
    if (!text.empty()) {
        // None of the scale letters is a hexadecimal digit.
        const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(text.back())));
        // «4k» becomes 4 with scale 1024, so 4096; «2M» becomes 2 * 1024 * 1024 = 2097152.
        if (last == 'k' || last == 'm' || last == 'g' || last == 't') {
            const int power = last == 'k' ? 1 : last == 'm' ? 2 : last == 'g' ? 3 : 4;
            for (int i = 0; i < power; ++i) scale *= 1024;
            text.pop_back();
        }
    }
    int base = 10;
    // A bare «0x» is too short for this branch. It is then read as decimal, stops at the x and is
    // rejected below.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.erase(0, 2);
    } else if (!text.empty() && text[0] == '#') {
        base = 2;
        text.erase(0, 1);
    }
    // stoull by itself would skip blanks and accept a sign, so «-1» has to be turned away here.
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
    std::size_t used = 0;
    std::uint64_t value = 0;
    try {
        value = std::stoull(text, &used, base);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Characters left over, as in «12ab», make the whole text unreadable instead of giving 12.
    if (used != text.size()) return std::nullopt;
    return value * scale;
}

// One SVD element (device, peripheral, cluster, register or field) with its simple values and
// its children in document order; repeated container blocks are joined.
struct Element {
    std::string kind;
    std::map<std::string, std::string> values;  // a repeated value: the last counts
    bool hasBlock = false;                      // a "registers" or "fields" block was given
    std::vector<Element*> children;
    Element* parent = nullptr;

    bool Has(const std::string& key) const { return values.count(key) != 0; }
    // A missing key and an empty value both give ""; use Has where the difference counts.
    std::string Get(const std::string& key) const {
        const auto it = values.find(key);
        return it == values.end() ? "" : it->second;
    }
};

// Array properties that a derived element does not take over from its base.
const std::set<std::string> kArrayKeys = {"dim", "dimIncrement", "dimIndex", "dimName",
                                          "dimArrayIndex"};
// All the ways to state a field's position. They are replaced as a group, never one by one.
const std::set<std::string> kPosition = {"bitRange", "lsb", "msb", "bitOffset", "bitWidth"};
// Values that a level passes down to the levels inside it unless they give their own.
const std::set<std::string> kInherited = {"size", "access", "resetValue"};
// Names belong to the element itself, also when it derives from another.
const std::set<std::string> kOwn = {"name", "displayName", "derivedFrom"};

// Every "%s" replaced by the index text; a name without one gets it appended.
std::string ElementName(const std::string& pattern, const std::string& index) {
    // «CH[%s]» with index 3 gives «CH[3]», and «CH» gives «CH3».
    if (pattern.find("%s") == std::string::npos) return pattern + index;
    std::string name;
    for (std::size_t at = 0;;) {
        const std::size_t hit = pattern.find("%s", at);
        // Without a further hit the length is huge, and substr cuts it to the rest of the pattern.
        name += pattern.substr(at, hit - at);
        if (hit == std::string::npos) break;
        name += index;
        at = hit + 2;
    }
    return name;
}

// One element of an array (or the element itself): its name, index text and position.
struct Instance {
    std::string name;
    std::string index;
    std::uint64_t position = 0;
};

class Reader {
public:
    SvdReference Run(xmlNode* root) {
        if (root == nullptr || NodeName(root) != "device") {
            throw std::runtime_error("the root element is not 'device'");
        }
        mDevice = Read(root, "device", nullptr);
        // Device-wide defaults are the outermost level of the inheritance.
        std::map<std::string, std::string> context;
        for (const std::string& key : kInherited) {
            if (mDevice->Has(key)) context[key] = mDevice->Get(key);
        }
        for (Element* peripheral : mDevice->children) ExpandPeripheral(peripheral, context);
        return {std::move(mRegisters), std::move(mProblems)};
    }

private:
    // A deque does not move its elements when it grows at the end. The returned pointers, held all
    // over the tree and in mResolved, depend on that.
    Element* Make() { return &mStore.emplace_back(); }

    // Copies one XML node and, through ReadChildren, what lies below it. Nothing is resolved yet,
    // since a base may stand later in the document.
    Element* Read(xmlNode* node, const std::string& kind, Element* parent) {
        Element* e = Make();
        e->kind = kind;
        e->parent = parent;
        // xmlGetProp also returns a copy that the caller has to free.
        if (xmlChar* derived = xmlGetProp(node, BAD_CAST "derivedFrom")) {
            e->values["derivedFrom"] = Trim(reinterpret_cast<const char*>(derived));
            xmlFree(derived);
        }
        for (xmlNode* c = node->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            const std::string name = NodeName(c);
            if (kind == "device" && name == "peripherals") {
                ReadChildren(c, e, {"peripheral"});
            } else if (kind == "peripheral" && name == "registers") {
                e->hasBlock = true;
                ReadChildren(c, e, {"register", "cluster"});
            } else if (kind == "cluster" && (name == "register" || name == "cluster")) {
                e->hasBlock = true;
                e->children.push_back(Read(c, name, e));
            } else if (kind == "register" && name == "fields") {
                e->hasBlock = true;
                ReadChildren(c, e, {"field"});
            } else if (!HasElementChildren(c)) {
                e->values[name] = NodeText(c);
            }
        }
        return e;
    }

    // Appends to the children already there, which is how repeated blocks are joined.
    void ReadChildren(xmlNode* block, Element* into, const std::set<std::string>& kinds) {
        for (xmlNode* c = block->children; c; c = c->next) {
            if (c->type == XML_ELEMENT_NODE && kinds.count(NodeName(c))) {
                into->children.push_back(Read(c, NodeName(c), into));
            }
        }
    }

    void Problem(const std::string& text) {
        // The same element can be visited many times, through arrays and through derivation; each
        // text is still listed once, at its first occurrence.
        if (mProblemSet.insert(text).second) mProblems.push_back(text);
    }

    static std::string Describe(const Element& e) { return e.kind + " " + e.Get("name"); }

    // A number of the element; 0 when it is missing or unreadable.
    std::uint64_t Number(const Element& e, const std::string& key) {
        if (!e.Has(key)) {
            Problem(Describe(e) + " has no " + key + "; taken as 0");
            return 0;
        }
        const auto value = ParseNumber(e.Get(key));
        if (!value) Problem(Describe(e) + " has the unreadable " + key + " '" + e.Get(key) + "'");
        return value.value_or(0);
    }

    // The fallback covers only a missing value. An unreadable one is reported by Number and counts
    // as 0.
    std::uint64_t Optional(const Element& e, const std::string& key, std::uint64_t fallback) {
        return e.Has(key) ? Number(e, key) : fallback;
    }

    // --- arrays ----------------------------------------------------------------------------

    // More elements than this would only come from a damaged file; they are not made.
    static constexpr std::uint64_t kMostElements = 1 << 16;

    // A dim of 0 makes no array: the element is then read as a single one.
    bool IsArray(const Element& e) { return e.Has("dim") && Number(e, "dim") > 0; }

    // The index texts of an array: a dimIndex list «A,B», a number range «3-6», a letter
    // range «A-D», or 0 .. dim-1.
    std::vector<std::string> IndexTexts(const Element& e) {
        std::uint64_t dim = Number(e, "dim");
        if (dim > kMostElements) {
            Problem(Describe(e) + " has dim " + std::to_string(dim) + "; only " +
                    std::to_string(kMostElements) + " elements are made");
            dim = kMostElements;
        }
        std::vector<std::string> texts;
        const std::string index = Trim(e.Get("dimIndex"));
        const std::size_t dash = index.find('-');
        if (index.empty()) {
            // Without a dimIndex the texts count from 0: a dim of 3 gives 0, 1 and 2.
            for (std::uint64_t i = 0; i < dim; ++i) texts.push_back(std::to_string(i));
        } else if (dash != std::string::npos && index.find(',') == std::string::npos) {
            const std::string from = Trim(index.substr(0, dash));
            const std::string to = Trim(index.substr(dash + 1));
            const auto a = ParseNumber(from);
            const auto b = ParseNumber(to);
            // A letter range needs single capitals on both sides: «A-D» gives A, B, C, D. A range
            // that runs backwards gives no texts and is reported by the count check below.
            if (from.size() == 1 && to.size() == 1 &&
                std::isupper(static_cast<unsigned char>(from[0])) &&
                std::isupper(static_cast<unsigned char>(to[0]))) {
                for (char c = from[0]; c <= to[0]; ++c) texts.emplace_back(1, c);
            } else if (a && b) {
                // Stops one text beyond dim, so a damaged range such as «0-4000000000» does not
                // fill the memory. With dim 4, «3-6» gives 3, 4, 5, 6.
                for (std::uint64_t i = *a; i <= *b && texts.size() <= dim; ++i) {
                    texts.push_back(std::to_string(i));
                }
            } else {
                Problem(Describe(e) + " has the unreadable dimIndex '" + index + "'");
            }
        } else {
            std::stringstream in(index);
            for (std::string part; std::getline(in, part, ',');) texts.push_back(Trim(part));
        }
        if (texts.size() < dim) {
            Problem(Describe(e) + " has dim " + std::to_string(dim) + " but " +
                    std::to_string(texts.size()) + " index texts; only those are read");
        }
        // Surplus index texts are dropped without a problem text; dim decides.
        if (texts.size() > dim) texts.resize(dim);
        return texts;
    }

    std::vector<Instance> Instances(const Element& e) {
        // A debugger line needs a name: the tool shows a missing one as its placeholder.
        if (!IsArray(e)) {
            const std::string name = Trim(e.Get("name"));
            return {{name.empty() ? "UNKN_MNEMO" : name, "", 0}};
        }
        std::vector<Instance> all;
        std::uint64_t i = 0;
        for (const std::string& index : IndexTexts(e)) {
            // The position counts the elements and ignores the index text: with «3-6» and a step
            // of 4, the element named by 3 still lies at offset 0 and the one named by 6 at 12.
            all.push_back({ElementName(e.Get("name"), index), index, i++});
        }
        return all;
    }

    // The names an element answers to: its own, and those of its array elements.
    bool AnswersTo(const Element& e, const std::string& name) {
        // The pattern as written also counts, so an array can be named as a whole by «CH%s» as
        // well as by a single element such as «CH1».
        if (e.Get("name") == name) return true;
        if (!IsArray(e)) return false;
        for (const Instance& instance : Instances(e)) {
            if (instance.name == name) return true;
        }
        return false;
    }

    // --- derivedFrom -----------------------------------------------------------------------

    std::vector<Element*> Candidates(Element* scope, const std::string& name,
                                     const std::string& kind) {
        // An empty kind accepts children of every kind; Descend uses that for the inner parts of a
        // path.
        std::vector<Element*> found;
        for (Element* c : scope->children) {
            if ((kind.empty() || c->kind == kind) && AnswersTo(*c, name)) found.push_back(c);
        }
        return found;
    }

    // Follows the dotted parts down from `scope`; the last part must be of `kind`.
    Element* Descend(Element* scope, const std::vector<std::string>& parts,
                     const std::string& kind) {
        Element* at = scope;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const bool last = i + 1 == parts.size();
            const auto found = Candidates(at, parts[i], last ? kind : "");
            if (found.empty()) return nullptr;
            // Inner parts are resolved before going deeper, because a derived peripheral or
            // cluster may have its children only through its base.
            at = last ? found.front() : Resolve(found.front());
        }
        return at;
    }

    Element* FindBase(Element* e, const std::string& reference) {
        std::vector<std::string> parts;
        std::stringstream in(reference);
        for (std::string part; std::getline(in, part, '.');) parts.push_back(Trim(part));
        if (parts.empty()) return nullptr;
        // A plain name is a sibling, or an element of an enclosing scope; a dotted path is
        // taken from the device first and then from each enclosing scope outwards.
        if (parts.size() == 1) {
            // Scopes are tried from the inside out, so the nearest match wins.
            for (Element* scope = e->parent; scope; scope = scope->parent) {
                for (Element* c : Candidates(scope, parts[0], e->kind)) {
                    // An element may derive from one of the same name further out; without this
                    // test it would find itself first.
                    if (c != e) return c;
                }
            }
            return nullptr;
        }
        if (Element* base = Descend(mDevice, parts, e->kind)) return base;
        for (Element* scope = e->parent; scope; scope = scope->parent) {
            if (Element* base = Descend(scope, parts, e->kind)) return base;
        }
        return nullptr;
    }

    Element* Resolve(Element* e) { return ResolveAs(e, e->Get("derivedFrom")); }

    // The element derived from `reference`: the base's values where the element gives none of
    // its own, and the base's children beside its own; the array properties are always the
    // element's own.
    Element* ResolveAs(Element* e, const std::string& reference) {
        if (reference.empty()) return e;
        const auto key = std::make_pair(e, reference);
        if (const auto done = mResolved.find(key); done != mResolved.end()) return done->second;
        if (!mResolving.insert(key).second) {
            Problem(Describe(*e) + " derives from itself through '" + reference + "'");
            mCycleOpen.insert(e);
            return e;
        }
        Element* result = e;
        Element* base = FindBase(e, reference);
        if (base != nullptr) base = Resolve(base);
        // The elements of a cycle have no base to copy: each keeps its own content.
        if (!mCycleOpen.empty()) {
            mCycleOpen.erase(e);
            base = nullptr;
        }
        if (base != nullptr) {
            result = Make();
            result->kind = e->kind;
            result->parent = e->parent;
            result->values = base->values;
            for (const std::string& k : kArrayKeys) result->values.erase(k);
            for (const std::string& k : kOwn) result->values.erase(k);
            // A field that gives its own position in any form does not mix it with the base's.
            if (std::any_of(kPosition.begin(), kPosition.end(),
                            [&](const std::string& k) { return e->Has(k); })) {
                for (const std::string& k : kPosition) result->values.erase(k);
            }
            for (const auto& [k, value] : e->values) result->values[k] = value;
            result->values.erase("derivedFrom");
            result->hasBlock = e->hasBlock || base->hasBlock;
            // A copy of the base: the element's own children replace those of the same name
            // and the others are added.
            result->children = base->children;
            for (Element* own : e->children) {
                const auto same = std::find_if(
                    result->children.begin(), result->children.end(), [&](const Element* c) {
                        return c->kind == own->kind && c->Get("name") == own->Get("name");
                    });
                if (same != result->children.end()) {
                    *same = own;
                } else {
                    result->children.push_back(own);
                }
            }
        } else if (FindBase(e, reference) == nullptr) {
            Problem(Describe(*e) + " derives from '" + reference + "', which does not exist");
        }
        mResolving.erase(key);
        mResolved[key] = result;
        return result;
    }

    // The element for one of its instances: a derivedFrom with "%s" names a base per element.
    Element* ResolveInstance(Element* e, const Instance& instance) {
        const std::string reference = e->Get("derivedFrom");
        if (!instance.index.empty() && reference.find("%s") != std::string::npos) {
            // «UART%s» with index 2 derives from UART2.
            return ResolveAs(e, ElementName(reference, instance.index));
        }
        return Resolve(e);
    }

    // --- expansion -------------------------------------------------------------------------

    using Context = std::map<std::string, std::string>;

    // The context is taken by value, so what one element sets cannot reach its siblings.
    static Context Inherit(Context context, const Element& e) {
        for (const std::string& key : kInherited) {
            if (e.Has(key)) context[key] = e.Get(key);
        }
        return context;
    }

    void ExpandPeripheral(Element* raw, const Context& device) {
        // Names and array properties come from the element as read; everything else comes from its
        // resolved form, which has no array properties of the base.
        for (const Instance& instance : Instances(*raw)) {
            Element* p = ResolveInstance(raw, instance);
            // With base 0x40000000 and a step of 0x400, the element at position 2 starts at
            // 0x40000800.
            const std::uint64_t base =
                Number(*p, "baseAddress") + instance.position * Optional(*raw, "dimIncrement", 0);
            ExpandContents(p, base, Inherit(device, *p), instance.name, "");
        }
    }

    // Calls itself for clusters. The address is the absolute start of the container, and the
    // clusters text is the path of names down to it, joined by "/".
    void ExpandContents(Element* container, std::uint64_t address, const Context& context,
                        const std::string& peripheral, const std::string& clusters) {
        for (Element* raw : container->children) {
            const std::uint64_t step = Optional(*raw, "dimIncrement", 0);
            for (const Instance& instance : Instances(*raw)) {
                Element* e = ResolveInstance(raw, instance);
                // Offsets are relative to the container: a cluster at 0x100 holding a register
                // with offset 0x8, step 4 and position 1 puts it at 0x10C.
                const std::uint64_t at =
                    address + Number(*e, "addressOffset") + instance.position * step;
                if (e->kind == "cluster") {
                    ExpandContents(
                        e, at, Inherit(context, *e), peripheral,
                        clusters.empty() ? instance.name : clusters + "/" + instance.name);
                } else {
                    AddRegister(e, instance, at, Inherit(context, *e), peripheral, clusters);
                }
            }
        }
    }

    void AddRegister(Element* e, const Instance& instance, std::uint64_t address,
                     const Context& context, const std::string& peripheral,
                     const std::string& clusters) {
        ReferenceRegister r;
        r.peripheral = peripheral;
        r.clusters = clusters;
        r.name = instance.name;
        if (e->Has("displayName")) {
            // The display name replaces the plain one and, in an array, gets the index in the same
            // way.
            r.name = instance.index.empty() ? e->Get("displayName")
                                            : ElementName(e->Get("displayName"), instance.index);
        }
        r.address = address;
        // 32 bits stand in both when no level gives a size and when the size found is unreadable;
        // each case leaves a problem text.
        r.sizeBits = 32;
        if (context.count("size")) {
            const auto size = ParseNumber(context.at("size"));
            if (!size)
                Problem("register " + r.name + " has the unreadable size " + context.at("size"));
            r.sizeBits = static_cast<std::uint32_t>(size.value_or(32));
        } else {
            Problem("a register has no size on any level; taken as 32 bits");
        }
        // The access stays empty when no level names one.
        r.access = context.count("access") ? Trim(context.at("access")) : "";
        r.resetValue = context.count("resetValue") ? Trim(context.at("resetValue")) : "";
        r.fields = Fields(e);
        mRegisters.push_back(std::move(r));
    }

    std::vector<ReferenceField> Fields(Element* reg) {
        std::vector<ReferenceField> fields;
        for (Element* raw : reg->children) {
            const std::uint64_t step = Optional(*raw, "dimIncrement", 0);
            // A register without fields leaves this list empty, which is no problem.
            for (const Instance& instance : Instances(*raw)) {
                Element* f = ResolveInstance(raw, instance);
                const auto [lsb, msb] = BitRange(*f, reg->Get("name"));
                // Field arrays step in bits: bits 1 to 0 with a dimIncrement of 2 continue as 3 to
                // 2, then 5 to 4.
                const std::uint64_t shift = instance.position * step;
                fields.push_back({instance.name, static_cast<std::uint32_t>(lsb + shift),
                                  static_cast<std::uint32_t>(msb + shift)});
            }
        }
        return fields;
    }

    // Ends given the wrong way round still name the same bits.
    std::pair<std::uint64_t, std::uint64_t> Ordered(const Element& f, const std::string& reg,
                                                    std::uint64_t lsb, std::uint64_t msb) {
        if (lsb <= msb) return {lsb, msb};
        Problem(Describe(f) + " of " + reg + " gives its lsb above its msb; read the other way");
        return {msb, lsb};
    }

    // bitRange «[msb:lsb]», lsb and msb, or bitOffset with bitWidth (1 when not given).
    std::pair<std::uint64_t, std::uint64_t> BitRange(const Element& f, const std::string& reg) {
        if (f.Has("bitRange")) {
            const std::string range = f.Get("bitRange");
            const std::size_t open = range.find('[');
            const std::size_t colon = range.find(':');
            const std::size_t close = range.find(']');
            if (open < colon && colon < close && close != std::string::npos) {
                const auto msb = ParseNumber(range.substr(open + 1, colon - open - 1));
                const auto lsb = ParseNumber(range.substr(colon + 1, close - colon - 1));
                if (msb && lsb) return Ordered(f, reg, *lsb, *msb);
            }
            Problem(Describe(f) + " of " + reg + " has the unreadable bitRange '" + range + "'");
        } else if (f.Has("lsb") && f.Has("msb")) {
            return Ordered(f, reg, Number(f, "lsb"), Number(f, "msb"));
        } else if (f.Has("bitOffset")) {
            const std::uint64_t lsb = Number(f, "bitOffset");
            return {lsb, lsb + std::max<std::uint64_t>(Optional(f, "bitWidth", 1), 1) - 1};
        } else {
            Problem(Describe(f) + " of " + reg + " has no bit position; taken as bit 0");
        }
        return {0, 0};
    }

    std::deque<Element> mStore;
    Element* mDevice = nullptr;
    std::map<std::pair<Element*, std::string>, Element*> mResolved;
    std::set<std::pair<Element*, std::string>> mResolving;
    // Elements at which a cycle of references was found, until the cycle has been unwound.
    std::set<Element*> mCycleOpen;
    std::vector<ReferenceRegister> mRegisters;
    std::vector<std::string> mProblems;
    std::set<std::string> mProblemSet;
};

// Lets unique_ptr release the document, also when Reader throws.
struct DocumentDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

}  // namespace

SvdReference ReadSvdReferenceText(const std::string& text) {
    // Named character entities of descriptions are not declared in the files; recovery drops
    // them, which only touches texts this reader does not use.
    const int options = XML_PARSE_NONET | XML_PARSE_RECOVER | XML_PARSE_NOERROR |
                        XML_PARSE_NOWARNING | XML_PARSE_HUGE;
    std::unique_ptr<xmlDoc, DocumentDeleter> doc(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), "svd", nullptr, options));
    // Even with recovery, some inputs give no document at all.
    if (!doc) throw std::runtime_error("not an XML text");
    // Reader copies all texts into its own strings, so the result stays valid after the document
    // is freed.
    return Reader().Run(xmlDocGetRootElement(doc.get()));
}

SvdReference ReadSvdReference(const std::filesystem::path& file) {
    // Binary mode hands the parser the bytes exactly as they are in the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return ReadSvdReferenceText(text.str());
}

}  // namespace korvane::test
