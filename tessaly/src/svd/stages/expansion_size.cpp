#include "svd/stages/expansion_size.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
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

// What made a count pass the limit: the element's kind, name and dim, and where it stands.
struct TooLarge {
    std::string what;
};

// Counts before anything is expanded what the conversion will write: every copy an array,
// a derivation or a peripheral array makes, each with its fields and their named values. A
// derived element is counted with all its base holds besides its own children.
class UnitCounter {
public:
    UnitCounter(const device& top, std::uint64_t limit, bool throwing)
        : m_top(top), m_limit(limit), m_throwing(throwing) {
        for (std::size_t i = 0; i < Peripherals().size(); ++i) {
            m_peripheralByName.emplace(Peripherals()[i].m_name(), i);
        }
    }

    std::uint64_t OfDevice() {
        std::uint64_t units = 0;
        for (std::size_t i = 0; i < Peripherals().size(); ++i) {
            const Peripheral& peripheral = Peripherals()[i];
            m_peripheral = peripheral.m_name();
            const std::uint64_t total = Times(Copies(peripheral.m_i_dim), OfPeripheralBody(i, 0));
            if (peripheral.m_i_dim > 0) {
                Check(total, peripheral.m_i_dim, [] { return std::string("the array"); });
            }
            units = Add(units, total);
            if (m_throwing && units > m_limit) {
                throw TooLarge{"peripheral '" + peripheral.m_name() + "'"};
            }
        }
        return units;
    }

private:
    const std::vector<Peripheral>& Peripherals() const { return m_top.m_peripherals->m_peripheral; }

    std::uint64_t Saturated(std::uint64_t units) const { return std::min(units, m_limit + 1); }
    std::uint64_t Add(std::uint64_t a, std::uint64_t b) const { return Saturated(a + b); }
    std::uint64_t Times(std::uint64_t count, std::uint64_t units) const {
        if (units != 0 && count > (m_limit + 1) / units) return m_limit + 1;
        return Saturated(count * units);
    }

    // One element of the peripheral: its own block and what its base hands down.
    std::uint64_t OfPeripheralBody(std::size_t index, int depth) {
        if (const auto known = m_bodyOfPeripheral.find(index); known != m_bodyOfPeripheral.end()) {
            return known->second;
        }
        const Peripheral& peripheral = Peripherals()[index];
        std::uint64_t units = 0;
        if (peripheral.m_registers) {
            units = OfList(peripheral.m_registers->m_register, peripheral.m_registers->m_cluster,
                           *peripheral.m_registers);
        }
        m_bodyOfPeripheral[index] = units;
        if (peripheral.m_derivated() && depth < kMaxChain) {
            // Peripheral names read in upper case; a reference may be written either way.
            auto base = m_peripheralByName.find(*peripheral.m_derivated());
            if (base == m_peripheralByName.end()) {
                base = m_peripheralByName.find(UpperCase(*peripheral.m_derivated()));
            }
            if (base != m_peripheralByName.end() && base->second != index) {
                units = Add(units, OfPeripheralBody(base->second, depth + 1));
            }
        }
        m_bodyOfPeripheral[index] = units;
        return units;
    }

    std::uint64_t OfList(const std::vector<Register>& registers,
                         const std::vector<Cluster>& clusters, const Registers& block) {
        std::uint64_t units = 0;
        for (const Register& reg : registers) {
            units = Add(units, OfRegisterArray(reg, registers, block));
        }
        for (const Cluster& cluster : clusters) {
            units = Add(units, OfClusterArray(cluster, clusters, block));
        }
        return units;
    }

    // The base a derivedFrom names: by name among `siblings`, else by a dotted path from the
    // peripheral's block or from the device.
    template <class Element>
    const Element* BaseOf(const std::optional<std::string>& reference,
                          const std::vector<Element>& siblings, const Registers& block) const {
        if (!reference) return nullptr;
        for (const Element& sibling : siblings) {
            if (NameOf(sibling) == *reference) return &sibling;
        }
        const std::vector<std::string_view> parts = SplitPath(*reference);
        if (parts.size() < 2) return nullptr;
        if (const Element* found = AtPath<Element>(block, parts, 0)) return found;
        for (const Peripheral& peripheral : Peripherals()) {
            if (!peripheral.m_registers ||
                UpperCase(std::string(parts[0])) != peripheral.m_name()) {
                continue;
            }
            if (const Element* found = AtPath<Element>(*peripheral.m_registers, parts, 1)) return found;
        }
        return nullptr;
    }

    static std::string_view NameOf(const Register& reg) {
        return reg.m_p_name ? std::string_view(*reg.m_p_name) : std::string_view();
    }
    static std::string_view NameOf(const Cluster& cluster) {
        return cluster.m_name ? std::string_view(*cluster.m_name) : std::string_view();
    }

    template <class Element>
    static const Element* AtPath(const Registers& block, const std::vector<std::string_view>& parts,
                                 std::size_t first) {
        const std::vector<Register>* registers = &block.m_register;
        const std::vector<Cluster>* clusters = &block.m_cluster;
        for (std::size_t k = first; k + 1 < parts.size(); ++k) {
            const Cluster* next = nullptr;
            for (const Cluster& cluster : *clusters) {
                if (NameOf(cluster) == parts[k]) next = &cluster;
            }
            if (next == nullptr) return nullptr;
            registers = &next->m_register;
            clusters = &next->m_cluster;
        }
        if constexpr (std::is_same_v<Element, Register>) {
            for (const Register& reg : *registers) {
                if (NameOf(reg) == parts.back()) return &reg;
            }
        } else {
            for (const Cluster& cluster : *clusters) {
                if (NameOf(cluster) == parts.back()) return &cluster;
            }
        }
        return nullptr;
    }

    std::uint64_t OfRegisterArray(const Register& reg, const std::vector<Register>& siblings,
                                  const Registers& block) {
        std::uint32_t dim = reg.m_i_dim;
        // The expansion gives a derived register its base's dim when it has none itself.
        if (dim == 0) {
            if (const Register* base = BaseOf(reg.m_derivated(), siblings, block)) {
                dim = base->m_i_dim;
            }
        }
        const std::uint64_t total = Times(Copies(dim), OfRegister(reg, siblings, block, 0));
        Check(total, dim, [&] { return "register '" + reg.m_name().value_or("") + "'"; });
        return total;
    }

    // One copy of the register: itself, its fields and what its base hands down.
    std::uint64_t OfRegister(const Register& reg, const std::vector<Register>& siblings,
                             const Registers& block, int depth) {
        if (const auto known = m_ofRegister.find(&reg); known != m_ofRegister.end()) {
            return known->second;
        }
        std::uint64_t units = 1;
        if (reg.m_fields) {
            const std::vector<Field>& fields = reg.m_fields->m_field;
            for (const Field& field : fields) {
                const std::uint64_t copies =
                    Times(Copies(field.m_i_dim), OfField(field, fields, 0));
                Check(copies, field.m_i_dim, [&] {
                    return "field '" + field.m_name() + "' of register '" +
                           reg.m_name().value_or("") + "'";
                });
                units = Add(units, copies);
            }
        }
        // Known before its base is followed, so that a cycle ends here.
        m_ofRegister[&reg] = units;
        const Register* base =
            depth < kMaxChain ? BaseOf(reg.m_derivated(), siblings, block) : nullptr;
        if (base != nullptr && base != &reg) {
            // The copy keeps its own name; its base hands down the fields.
            units = Add(units, OfRegister(*base, siblings, block, depth + 1) - 1);
        }
        m_ofRegister[&reg] = units;
        return units;
    }

    std::uint64_t OfField(const Field& field, const std::vector<Field>& siblings, int depth) {
        std::uint64_t units = 1;
        for (const EnumeratedValues& values : *field.m_enumeratedValues) {
            units = Add(units, values.m_enumeratedValue->size());
            if (values.m_p_derivated) units = Add(units, ValuesNamed(*values.m_p_derivated));
        }
        if (field.m_p_derivated && depth < kMaxChain) {
            for (const Field& base : siblings) {
                if (&base != &field && base.m_name() == *field.m_p_derivated) {
                    units = Add(units, OfField(base, siblings, depth + 1) - 1);
                    break;
                }
            }
        }
        return units;
    }

    // The entries of the value block a derivedFrom names, by the block's name anywhere in the
    // device (the last part of a dotted path).
    std::uint64_t ValuesNamed(const std::string& reference) {
        if (!m_valueBlocks) IndexValueBlocks();
        const std::string_view name = SplitPath(reference).back();
        const auto found = m_valueBlocks->find(std::string(name));
        return found != m_valueBlocks->end() ? found->second : 0;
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
                    std::uint64_t& count = (*m_valueBlocks)[*block.m_p_name];
                    count = std::max<std::uint64_t>(count, block.m_enumeratedValue->size());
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

    std::uint64_t OfClusterArray(const Cluster& cluster, const std::vector<Cluster>& siblings,
                                 const Registers& block) {
        const std::uint64_t total =
            Times(Copies(cluster.m_i_dim), OfCluster(cluster, siblings, block, 0));
        Check(total, cluster.m_i_dim,
              [&] { return "cluster '" + cluster.m_name.value_or("") + "'"; });
        return total;
    }

    std::uint64_t OfCluster(const Cluster& cluster, const std::vector<Cluster>& siblings,
                            const Registers& block, int depth) {
        if (const auto known = m_ofCluster.find(&cluster); known != m_ofCluster.end()) {
            return known->second;
        }
        std::uint64_t units = Add(1, OfList(cluster.m_register, cluster.m_cluster, block));
        m_ofCluster[&cluster] = units;
        const Cluster* base =
            depth < kMaxChain ? BaseOf(cluster.m_derivated, siblings, block) : nullptr;
        if (base != nullptr && base != &cluster) {
            units = Add(units, OfCluster(*base, siblings, block, depth + 1) - 1);
        }
        m_ofCluster[&cluster] = units;
        return units;
    }

    // The innermost element whose own expansion passes the limit is the one to name; its name
    // is put together only then, not for every element counted.
    template <class Element>
    void Check(std::uint64_t units, std::uint32_t dim, Element element) const {
        if (!m_throwing || units <= m_limit) return;
        throw TooLarge{element() + " of peripheral '" + m_peripheral + "'" +
                       (dim > 1 ? " (dim " + std::to_string(dim) + ")" : "")};
    }

    const device& m_top;
    std::uint64_t m_limit;
    bool m_throwing;
    std::string m_peripheral;
    std::unordered_map<std::string, std::size_t> m_peripheralByName;
    std::unordered_map<std::size_t, std::uint64_t> m_bodyOfPeripheral;
    std::unordered_map<const Register*, std::uint64_t> m_ofRegister;
    std::unordered_map<const Cluster*, std::uint64_t> m_ofCluster;
    std::optional<std::unordered_map<std::string, std::uint64_t>> m_valueBlocks;
};

std::uint64_t Count(const device& top, std::uint64_t limit, bool throwing) {
    if (!top.m_peripherals) return 0;
    return UnitCounter(top, limit, throwing).OfDevice();
}

// What the writers will walk once derivation has run: every register, field and value of
// every peripheral, the shared ones once for each place they appear.
class WrittenCounter {
public:
    explicit WrittenCounter(std::uint64_t limit) : m_limit(limit) {}

    std::uint64_t OfList(const std::vector<Register>& registers,
                         const std::vector<Cluster>& clusters) {
        for (const Register& reg : registers) {
            if (Over()) return m_units;
            Add(1);
            if (!reg.m_fields) continue;
            for (const Field& field : reg.m_fields->m_field) {
                Add(1);
                for (const EnumeratedValues& values : *field.m_enumeratedValues) {
                    Add(values.m_enumeratedValue->size());
                }
            }
        }
        for (const Cluster& cluster : clusters) {
            if (Over()) return m_units;
            // The nameless groups that the expansion makes are not the file's clusters.
            if (cluster.m_name) Add(1);
            OfList(cluster.m_register, cluster.m_cluster);
        }
        return m_units;
    }

    bool Over() const { return m_units > m_limit; }

private:
    void Add(std::uint64_t units) { m_units = std::min(m_units + units, m_limit + 1); }

    std::uint64_t m_limit;
    std::uint64_t m_units = 0;
};

[[noreturn]] void ThrowTooLarge(const std::string& fileName, const std::string& what,
                                std::uint64_t limit) {
    throw SvdToXmlConverterException(nullptr, std::nullopt,
                                     "The SVD file '" + fileName +
                                         "' is too large to expand: with " + what +
                                         " the device would have more than " +
                                         std::to_string(limit) + " registers, fields and values.");
}

}  // namespace

std::uint64_t ExpandedUnits(const device& top, std::uint64_t limit) {
    return Count(top, limit, false);
}

void CheckExpansionSize(const device& top, const std::string& fileName, std::uint64_t limit) {
    try {
        Count(top, limit, true);
    } catch (const TooLarge& tooLarge) {
        ThrowTooLarge(fileName, tooLarge.what, limit);
    }
}

std::uint64_t WrittenUnits(const device& top, std::uint64_t limit) {
    if (!top.m_peripherals) return 0;
    WrittenCounter counter(limit);
    std::uint64_t units = 0;
    for (const Peripheral& peripheral : top.m_peripherals->m_peripheral) {
        if (!peripheral.m_registers) continue;
        units =
            counter.OfList(peripheral.m_registers->m_register, peripheral.m_registers->m_cluster);
        if (counter.Over()) break;
    }
    return units;
}

void CheckWrittenSize(const device& top, const std::string& fileName, std::uint64_t limit) {
    if (!top.m_peripherals) return;
    WrittenCounter counter(limit);
    for (const Peripheral& peripheral : top.m_peripherals->m_peripheral) {
        if (!peripheral.m_registers) continue;
        counter.OfList(peripheral.m_registers->m_register, peripheral.m_registers->m_cluster);
        if (counter.Over())
            ThrowTooLarge(fileName, "peripheral '" + peripheral.m_name() + "'", limit);
    }
}

}  // namespace tessaly
