#include "svd/stages/expansion_size.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace tessaly {
namespace {

// Deeper derivation chains are cycles or nonsense; the derivation stage warns about them.
constexpr int kMaxChain = 64;

std::uint64_t Copies(std::uint32_t dim) { return dim == 0 ? 1 : dim; }

std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto dot = path.find('.');
        parts.push_back(path.substr(0, dot));
        if (dot == std::string_view::npos) return parts;
        path.remove_prefix(dot + 1);
    }
}

// What made a count pass a limit: the element's kind, name and dim, and where it stands, and
// whether the texts or the elements passed it.
struct TooLarge {
    std::string what;
    bool text;
};

// The elements one thing will be written with, and the bytes of their names and descriptions.
struct Size {
    std::uint64_t units = 0;
    std::uint64_t bytes = 0;
};

std::uint64_t Length(const std::optional<std::string>& text) { return text ? text->size() : 0; }

// A value with don't-care digits stands for one entry per pattern, at most 64 (values of 64
// and more are never written, so higher digits are pinned).
std::uint64_t EntriesOf(const EnumeratedValue& value) {
    if (!value.CheckDontCareBits()) return 1;
    const std::string& digits = *value.mSValue;
    const std::size_t low = digits.size() > 6 ? digits.size() - 6 : 0;
    const auto free = std::count_if(digits.begin() + static_cast<std::ptrdiff_t>(low), digits.end(),
                                    [](char c) { return c == 'x' || c == 'X'; });
    return std::uint64_t{1} << free;
}

// The entries and texts of one value block's list.
Size OfValues(const std::vector<EnumeratedValue>& values) {
    Size size;
    for (const EnumeratedValue& value : values) {
        const std::uint64_t entries = EntriesOf(value);
        size.units += entries;
        size.bytes += entries * (Length(value.mPName) + Length(value.mPDescription));
    }
    return size;
}

// Counts before anything is expanded what the conversion will write: every copy an array,
// a derivation or a peripheral array makes, each with its fields and their named values. A
// derived element is counted with all its base holds besides its own children.
class UnitCounter {
public:
    UnitCounter(const device& top, const ExpansionLimits& limits, bool throwing)
        : m_top(top), m_limits(limits), m_throwing(throwing) {
        for (std::size_t i = 0; i < Peripherals().size(); ++i) {
            m_peripheralByName.emplace(Peripherals()[i].m_name(), i);
        }
    }

    Size OfDevice() {
        Size size;
        for (std::size_t i = 0; i < Peripherals().size(); ++i) {
            const Peripheral& peripheral = Peripherals()[i];
            m_peripheral = peripheral.m_name();
            const Size total = Times(Copies(peripheral.m_i_dim), OfPeripheralBody(i, 0));
            if (peripheral.m_i_dim > 0) {
                Check(total, peripheral.m_i_dim, [] { return std::string("the array"); });
            }
            size = Add(size, total);
            if (m_throwing && Over(size)) {
                throw TooLarge{"peripheral '" + peripheral.m_name() + "'", OverText(size)};
            }
        }
        return size;
    }

private:
    const std::vector<Peripheral>& Peripherals() const { return m_top.m_peripherals->m_peripheral; }

    Size Saturated(Size size) const {
        return {std::min(size.units, m_limits.units + 1), std::min(size.bytes, m_limits.bytes + 1)};
    }
    Size Add(Size a, Size b) const { return Saturated({a.units + b.units, a.bytes + b.bytes}); }
    static std::uint64_t Times(std::uint64_t count, std::uint64_t each, std::uint64_t limit) {
        if (each != 0 && count > (limit + 1) / each) return limit + 1;
        return std::min(count * each, limit + 1);
    }
    Size Times(std::uint64_t count, Size each) const {
        return {Times(count, each.units, m_limits.units), Times(count, each.bytes, m_limits.bytes)};
    }
    // What a copy hands down without the element itself, which its derived copy stands for.
    static Size Without(Size size, std::uint64_t bytes) {
        return {size.units - 1, size.bytes - std::min(size.bytes, bytes)};
    }
    bool Over(Size size) const {
        return size.units > m_limits.units || size.bytes > m_limits.bytes;
    }
    // Only the texts are over: the message names the bound of the elements first.
    bool OverText(Size size) const {
        return size.units <= m_limits.units && size.bytes > m_limits.bytes;
    }

    // One element of the peripheral: its own block and what its base hands down.
    Size OfPeripheralBody(std::size_t index, int depth) {
        if (const auto known = m_bodyOfPeripheral.find(index); known != m_bodyOfPeripheral.end()) {
            return known->second;
        }
        const Peripheral& peripheral = Peripherals()[index];
        Size size{0, Length(peripheral.m_p_name) + Length(peripheral.m_p_description)};
        if (peripheral.m_registers) {
            size = Add(size, OfList(peripheral.m_registers->m_register,
                                    peripheral.m_registers->m_cluster, *peripheral.m_registers));
        }
        // Known before its base is followed, so that a cycle ends here.
        m_bodyOfPeripheral[index] = size;
        if (peripheral.m_derivated() && depth < kMaxChain) {
            // Peripheral names read in upper case; a reference may be written either way.
            auto base = m_peripheralByName.find(*peripheral.m_derivated());
            if (base == m_peripheralByName.end()) {
                base = m_peripheralByName.find(UpperCase(*peripheral.m_derivated()));
            }
            if (base != m_peripheralByName.end() && base->second != index) {
                const Peripheral& from = Peripherals()[base->second];
                const Size inherited = OfPeripheralBody(base->second, depth + 1);
                size =
                    Add(size, {inherited.units,
                               inherited.bytes - std::min(inherited.bytes, Length(from.m_p_name))});
            }
        }
        m_bodyOfPeripheral[index] = size;
        return size;
    }

    Size OfList(const std::vector<Register>& registers, const std::vector<Cluster>& clusters,
                const Registers& block) {
        Size size;
        for (const Register& reg : registers) {
            size = Add(size, OfRegisterArray(reg, registers, block));
        }
        for (const Cluster& cluster : clusters) {
            size = Add(size, OfClusterArray(cluster, clusters, block));
        }
        return size;
    }

    // The base a derivedFrom names: by name among `siblings`, else by a dotted path from the
    // peripheral's block or from the device.
    template <class Element>
    const Element* BaseOf(const std::optional<std::string>& reference,
                          const std::vector<Element>& siblings, const Registers& block) const {
        if (!reference) return nullptr;
        if (const Element* sibling = Sibling(*reference, siblings)) return sibling;
        const std::vector<std::string_view> parts = SplitPath(*reference);
        if (parts.size() < 2) return nullptr;
        if (const Element* found = AtPath<Element>(block, parts, 0)) return found;
        for (const Peripheral& peripheral : Peripherals()) {
            if (!peripheral.m_registers ||
                UpperCase(std::string(parts[0])) != peripheral.m_name()) {
                continue;
            }
            if (const Element* found = AtPath<Element>(*peripheral.m_registers, parts, 1)) {
                return found;
            }
        }
        return nullptr;
    }

    // The element of `siblings` named `name` (the last of several, as the expansion takes it),
    // through one index per list: a long list of derived elements is not searched once each.
    template <class Element>
    const Element* Sibling(std::string_view name, const std::vector<Element>& siblings) const {
        auto& indices = std::get<NameIndices<Element>>(m_siblings);
        auto [index, made] = indices.try_emplace(&siblings);
        if (made) {
            for (const Element& sibling : siblings) index->second[NameOf(sibling)] = &sibling;
        }
        const auto found = index->second.find(name);
        return found != index->second.end() ? found->second : nullptr;
    }

    static std::string_view NameOf(const Register& reg) {
        return reg.m_p_name ? std::string_view(*reg.m_p_name) : std::string_view();
    }
    static std::string_view NameOf(const Cluster& cluster) {
        return cluster.m_name ? std::string_view(*cluster.m_name) : std::string_view();
    }

    template <class Element>
    const Element* AtPath(const Registers& block, const std::vector<std::string_view>& parts,
                          std::size_t first) const {
        const std::vector<Register>* registers = &block.m_register;
        const std::vector<Cluster>* clusters = &block.m_cluster;
        for (std::size_t k = first; k + 1 < parts.size(); ++k) {
            const Cluster* next = Sibling(parts[k], *clusters);
            if (next == nullptr) return nullptr;
            registers = &next->m_register;
            clusters = &next->m_cluster;
        }
        if constexpr (std::is_same_v<Element, Register>) {
            return Sibling(parts.back(), *registers);
        } else {
            return Sibling(parts.back(), *clusters);
        }
    }

    Size OfRegisterArray(const Register& reg, const std::vector<Register>& siblings,
                         const Registers& block) {
        std::uint32_t dim = reg.m_i_dim;
        // The expansion gives a derived register its base's dim when it has none itself.
        if (dim == 0) {
            if (const Register* base = BaseOf(reg.m_derivated(), siblings, block)) {
                dim = base->m_i_dim;
            }
        }
        const Size total = Times(Copies(dim), OfRegister(reg, siblings, block, 0));
        Check(total, dim, [&] { return "register '" + reg.m_name().value_or("") + "'"; });
        return total;
    }

    static std::uint64_t OwnText(const Register& reg) {
        return Length(reg.m_p_name) + Length(reg.m_p_displayName) + Length(reg.m_p_description);
    }

    // One copy of the register: itself, its fields and what its base hands down.
    Size OfRegister(const Register& reg, const std::vector<Register>& siblings,
                    const Registers& block, int depth) {
        if (const auto known = m_ofRegister.find(&reg); known != m_ofRegister.end()) {
            return known->second;
        }
        Size size{1, OwnText(reg)};
        if (reg.m_fields) {
            const std::vector<Field>& fields = reg.m_fields->m_field;
            for (const Field& field : fields) {
                const Size copies = Times(Copies(field.m_i_dim), OfField(field, fields, 0));
                Check(copies, field.m_i_dim, [&] {
                    return "field '" + field.m_name() + "' of register '" +
                           reg.m_name().value_or("") + "'";
                });
                size = Add(size, copies);
            }
        }
        // Known before its base is followed, so that a cycle ends here.
        m_ofRegister[&reg] = size;
        const Register* base =
            depth < kMaxChain ? BaseOf(reg.m_derivated(), siblings, block) : nullptr;
        if (base != nullptr && base != &reg) {
            // The copy keeps its own name; its base hands down the fields.
            size = Add(size, Without(OfRegister(*base, siblings, block, depth + 1),
                                     Length(base->m_p_name)));
        }
        m_ofRegister[&reg] = size;
        return size;
    }

    Size OfField(const Field& field, const std::vector<Field>& siblings, int depth) {
        Size size{1, Length(field.m_p_name) + Length(field.m_p_description)};
        for (const EnumeratedValues& values : *field.m_enumeratedValues) {
            size = Add(size, OfValues(*values.m_enumeratedValue));
            if (values.m_p_derivated) size = Add(size, ValuesNamed(*values.m_p_derivated));
        }
        if (field.m_p_derivated && depth < kMaxChain) {
            for (const Field& base : siblings) {
                if (&base != &field && base.m_name() == *field.m_p_derivated) {
                    size = Add(size,
                               Without(OfField(base, siblings, depth + 1), Length(base.m_p_name)));
                    break;
                }
            }
        }
        return size;
    }

    // The entries of the value block a derivedFrom names, by the block's name anywhere in the
    // device (the last part of a dotted path).
    Size ValuesNamed(const std::string& reference) {
        if (!m_valueBlocks) IndexValueBlocks();
        const std::string_view name = SplitPath(reference).back();
        const auto found = m_valueBlocks->find(std::string(name));
        return found != m_valueBlocks->end() ? found->second : Size{};
    }

    void IndexValueBlocks() {
        m_valueBlocks.emplace();
        std::unordered_set<const std::vector<EnumeratedValues>*> seen;
        auto visitFields = [&](const Register& reg) {
            if (!reg.m_fields) return;
            for (const Field& field : reg.m_fields->m_field) {
                if (!seen.insert(field.m_enumeratedValues.get()).second) continue;
                for (const EnumeratedValues& block : *field.m_enumeratedValues) {
                    if (!block.m_p_name) continue;
                    const Size size = OfValues(*block.m_enumeratedValue);
                    Size& known = (*m_valueBlocks)[*block.m_p_name];
                    known = {std::max(known.units, size.units), std::max(known.bytes, size.bytes)};
                }
            }
        };
        std::vector<const Cluster*> clusters;
        for (const Peripheral& peripheral : Peripherals()) {
            if (!peripheral.m_registers) continue;
            for (const Register& reg : peripheral.m_registers->m_register) visitFields(reg);
            for (const Cluster& cluster : peripheral.m_registers->m_cluster) {
                clusters.push_back(&cluster);
            }
        }
        while (!clusters.empty()) {
            const Cluster* cluster = clusters.back();
            clusters.pop_back();
            for (const Register& reg : cluster->m_register) visitFields(reg);
            for (const Cluster& nested : cluster->m_cluster) clusters.push_back(&nested);
        }
    }

    Size OfClusterArray(const Cluster& cluster, const std::vector<Cluster>& siblings,
                        const Registers& block) {
        const Size total = Times(Copies(cluster.m_i_dim), OfCluster(cluster, siblings, block, 0));
        Check(total, cluster.m_i_dim,
              [&] { return "cluster '" + cluster.m_name.value_or("") + "'"; });
        return total;
    }

    Size OfCluster(const Cluster& cluster, const std::vector<Cluster>& siblings,
                   const Registers& block, int depth) {
        if (const auto known = m_ofCluster.find(&cluster); known != m_ofCluster.end()) {
            return known->second;
        }
        Size size =
            Add({1, Length(cluster.m_name)}, OfList(cluster.m_register, cluster.m_cluster, block));
        m_ofCluster[&cluster] = size;
        const Cluster* base =
            depth < kMaxChain ? BaseOf(cluster.m_derivated, siblings, block) : nullptr;
        if (base != nullptr && base != &cluster) {
            size = Add(size,
                       Without(OfCluster(*base, siblings, block, depth + 1), Length(base->m_name)));
        }
        m_ofCluster[&cluster] = size;
        return size;
    }

    // The innermost element whose own expansion passes a limit is the one to name; its name
    // is put together only then, not for every element counted.
    template <class Element>
    void Check(Size size, std::uint32_t dim, Element element) const {
        if (!m_throwing || !Over(size)) return;
        throw TooLarge{element() + " of peripheral '" + m_peripheral + "'" +
                           (dim > 1 ? " (dim " + std::to_string(dim) + ")" : ""),
                       OverText(size)};
    }

    const device& m_top;
    ExpansionLimits m_limits;
    bool m_throwing;
    std::string m_peripheral;
    std::unordered_map<std::string, std::size_t> m_peripheralByName;
    std::unordered_map<std::size_t, Size> m_bodyOfPeripheral;
    std::unordered_map<const Register*, Size> m_ofRegister;
    std::unordered_map<const Cluster*, Size> m_ofCluster;
    std::optional<std::unordered_map<std::string, Size>> m_valueBlocks;
    template <class Element>
    using NameIndices = std::unordered_map<const std::vector<Element>*,
                                           std::unordered_map<std::string_view, const Element*>>;
    mutable std::tuple<NameIndices<Register>, NameIndices<Cluster>> m_siblings;
};

Size Count(const device& top, const ExpansionLimits& limits, bool throwing) {
    if (!top.m_peripherals) return {};
    return UnitCounter(top, limits, throwing).OfDevice();
}

// What the writers will walk once derivation has run: every register, field and value of
// every peripheral, the shared ones once for each place they appear.
class WrittenCounter {
public:
    explicit WrittenCounter(const ExpansionLimits& limits) : m_limits(limits) {}

    void OfPeripheral(const Peripheral& peripheral) {
        Add({0, Length(peripheral.m_p_name) + Length(peripheral.m_p_description)});
        if (peripheral.m_registers) {
            OfList(peripheral.m_registers->m_register, peripheral.m_registers->m_cluster);
        }
    }

    bool Over() const { return m_size.units > m_limits.units || m_size.bytes > m_limits.bytes; }
    bool OverText() const {
        return m_size.units <= m_limits.units && m_size.bytes > m_limits.bytes;
    }
    std::uint64_t Units() const { return m_size.units; }

private:
    void OfList(const std::vector<Register>& registers, const std::vector<Cluster>& clusters) {
        for (const Register& reg : registers) {
            if (Over()) return;
            Add({1,
                 Length(reg.m_p_name) + Length(reg.m_p_displayName) + Length(reg.m_p_description)});
            if (!reg.m_fields) continue;
            for (const Field& field : reg.m_fields->m_field) {
                Add({1, Length(field.m_p_name) + Length(field.m_p_description)});
                for (const EnumeratedValues& values : *field.m_enumeratedValues) {
                    Add(OfValues(*values.m_enumeratedValue));
                }
            }
        }
        for (const Cluster& cluster : clusters) {
            if (Over()) return;
            // The nameless groups that the expansion makes are not the file's clusters.
            if (cluster.m_name) Add({1, cluster.m_name->size()});
            OfList(cluster.m_register, cluster.m_cluster);
        }
    }

    void Add(Size size) {
        m_size = {std::min(m_size.units + size.units, m_limits.units + 1),
                  std::min(m_size.bytes + size.bytes, m_limits.bytes + 1)};
    }

    ExpansionLimits m_limits;
    Size m_size;
};

[[noreturn]] void ThrowTooLarge(const std::string& fileName, const TooLarge& tooLarge,
                                const ExpansionLimits& limits) {
    const std::string what = tooLarge.text
                                 ? std::to_string(limits.bytes) + " bytes of names and descriptions"
                                 : std::to_string(limits.units) + " registers, fields and values";
    throw SvdToXmlConverterException(nullptr, std::nullopt,
                                     "The SVD file '" + fileName +
                                         "' is too large to expand: with " + tooLarge.what +
                                         " the device would have more than " + what + ".");
}

}  // namespace

std::uint64_t ExpandedUnits(const device& top, std::uint64_t limit) {
    return Count(top, {limit, kMaxExpandedTextBytes}, false).units;
}

void CheckExpansionSize(const device& top, const std::string& fileName,
                        const ExpansionLimits& limits) {
    try {
        Count(top, limits, true);
    } catch (const TooLarge& tooLarge) {
        ThrowTooLarge(fileName, tooLarge, limits);
    }
}

std::uint64_t WrittenUnits(const device& top, std::uint64_t limit) {
    if (!top.m_peripherals) return 0;
    WrittenCounter counter({limit, kMaxExpandedTextBytes});
    for (const Peripheral& peripheral : top.m_peripherals->m_peripheral) {
        counter.OfPeripheral(peripheral);
        if (counter.Over()) break;
    }
    return counter.Units();
}

void CheckWrittenSize(const device& top, const std::string& fileName,
                      const ExpansionLimits& limits) {
    if (!top.m_peripherals) return;
    WrittenCounter counter(limits);
    for (const Peripheral& peripheral : top.m_peripherals->m_peripheral) {
        counter.OfPeripheral(peripheral);
        if (counter.Over()) {
            ThrowTooLarge(fileName,
                          {"peripheral '" + peripheral.m_name() + "'", counter.OverText()}, limits);
        }
    }
}

}  // namespace tessaly
