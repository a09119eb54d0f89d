#include "svd/stages/expansion_size.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>

#include "svd/stages/expansion_limit.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace tessaly {
namespace {

// The copies an array of `dim` makes. An array beyond the expansion's own element limit is
// written as it is, with a warning of that stage, so it counts once.
std::uint64_t Copies(std::uint32_t dim) {
    if (dim == 0 || dim > ExpansionLimit::kMaxElements) return 1;
    return dim;
}

// What made a count pass the limit: the element's kind, name and dim, and where it stands.
struct TooLarge {
    std::string what;
};

class UnitCounter {
public:
    UnitCounter(std::uint64_t limit, bool throwing) : m_limit(limit), m_throwing(throwing) {}

    std::uint64_t OfPeripheral(const Peripheral& peripheral, const Registers& block) {
        m_peripheral = peripheral.m_name();
        std::uint64_t units = 0;
        for (const Register& reg : block.m_register) units = Add(units, OfRegister(reg));
        for (const Cluster& cluster : block.m_cluster) units = Add(units, OfCluster(cluster));
        if (peripheral.m_i_dim == 0) return units;
        // The elements of a peripheral array share one registers block and one body.
        const std::uint64_t total = Add(units, Copies(peripheral.m_i_dim));
        Check(total, peripheral.m_i_dim, [] { return std::string("the array"); });
        return total;
    }

    std::uint64_t Saturated(std::uint64_t units) const { return std::min(units, m_limit + 1); }
    std::uint64_t Limit() const { return m_limit; }

private:
    std::uint64_t Add(std::uint64_t a, std::uint64_t b) const { return Saturated(a + b); }
    std::uint64_t Times(std::uint64_t count, std::uint64_t units) const {
        if (units != 0 && count > (m_limit + 1) / units) return m_limit + 1;
        return Saturated(count * units);
    }

    std::uint64_t OfRegister(const Register& reg) {
        std::uint64_t units = 1;
        if (reg.m_fields) {
            for (const Field& field : reg.m_fields->m_field) {
                const std::uint64_t copies = Copies(field.m_i_dim);
                Check(copies, field.m_i_dim, [&] {
                    return "field '" + field.m_name() + "' of register '" +
                           reg.m_name().value_or("") + "'";
                });
                units = Add(units, copies);
            }
        }
        const std::uint64_t total = Times(Copies(reg.m_i_dim), units);
        Check(total, reg.m_i_dim, [&] { return "register '" + reg.m_name().value_or("") + "'"; });
        return total;
    }

    std::uint64_t OfCluster(const Cluster& cluster) {
        std::uint64_t units = 1;
        for (const Register& reg : cluster.m_register) units = Add(units, OfRegister(reg));
        for (const Cluster& nested : cluster.m_cluster) units = Add(units, OfCluster(nested));
        const std::uint64_t total = Times(Copies(cluster.m_i_dim), units);
        Check(total, cluster.m_i_dim,
              [&] { return "cluster '" + cluster.m_name.value_or("") + "'"; });
        return total;
    }

    // The innermost element whose own expansion passes the limit is the one to name; its name
    // is put together only then, not for every element counted.
    template <class Element>
    void Check(std::uint64_t units, std::uint32_t dim, Element element) const {
        if (!m_throwing || units <= m_limit) return;
        throw TooLarge{element() + " of peripheral '" + m_peripheral + "'" +
                       (dim > 1 ? " (dim " + std::to_string(dim) + ")" : "")};
    }

    std::uint64_t m_limit;
    bool m_throwing;
    std::string m_peripheral;
};

// A derived peripheral without registers of its own is written with its base's registers.
const Registers* BlockOf(const Peripheral& peripheral,
                         const std::unordered_map<std::string, const Peripheral*>& byName) {
    const Peripheral* at = &peripheral;
    for (int depth = 0; depth < 64 && at != nullptr; ++depth) {
        if (at->m_registers) return at->m_registers.get();
        if (!at->m_derivated()) return nullptr;
        // Peripheral names read in upper case; a reference may be written either way.
        std::string name = *at->m_derivated();
        auto base = byName.find(name);
        if (base == byName.end()) {
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            base = byName.find(name);
        }
        at = base != byName.end() ? base->second : nullptr;
    }
    return nullptr;
}

std::uint64_t Count(const device& top, std::uint64_t limit, bool throwing) {
    if (!top.m_peripherals) return 0;
    std::unordered_map<std::string, const Peripheral*> byName;
    for (const Peripheral& peripheral : top.m_peripherals->m_peripheral) {
        byName.emplace(peripheral.m_name(), &peripheral);
    }
    UnitCounter counter(limit, throwing);
    std::uint64_t units = 0;
    for (const Peripheral& peripheral : top.m_peripherals->m_peripheral) {
        const Registers* block = BlockOf(peripheral, byName);
        if (block == nullptr) continue;
        units = counter.Saturated(units + counter.OfPeripheral(peripheral, *block));
        if (throwing && units > limit) {
            throw TooLarge{"peripheral '" + peripheral.m_name() + "'"};
        }
    }
    return units;
}

}  // namespace

std::uint64_t ExpandedUnits(const device& top, std::uint64_t limit) {
    return Count(top, limit, false);
}

void CheckExpansionSize(const device& top, const std::string& fileName, std::uint64_t limit) {
    try {
        Count(top, limit, true);
    } catch (const TooLarge& tooLarge) {
        throw SvdToXmlConverterException(nullptr, std::nullopt,
                                         "The SVD file '" + fileName +
                                             "' is too large to expand: with " + tooLarge.what +
                                             " the device would have more than " +
                                             std::to_string(limit) + " registers and fields.");
    }
}

}  // namespace tessaly
