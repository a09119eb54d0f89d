/*
 * Shared helpers with which the rules list a peripheral's registers, work out bit positions and
 * access, word an element's place and read names and numbers. They keep no state; the register
 * lists hold pointers into the device, which must stay alive and unchanged while they are used.
 */
#include "check/device_walk.hpp"

#include <stdexcept>

#include "svd/model/access_tables.hpp"
#include "svd/model/number_parsing.hpp"
#include "text/trim.hpp"

namespace tessaly {

namespace {

// One marked cluster anywhere on the path is enough, so registers in clusters nested below it
// count as alternates too.
bool IsAlternate(const std::vector<const Cluster*>& path) {
    for (const Cluster* cluster : path) {
        if (cluster->m_alternateCluster) return true;
    }
    return false;
}

// `path` holds the clusters from the outermost to the current one; each push is undone after the
// recursion so that siblings do not inherit the mark. A cluster's own registers come before those
// of its inner clusters.
void CollectClusters(const std::vector<Cluster>& clusters, std::vector<const Cluster*>& path,
                     std::vector<PlacedRegister>& out) {
    for (const Cluster& cluster : clusters) {
        path.push_back(&cluster);
        const bool alternate = IsAlternate(path);
        for (const Register& reg : cluster.m_register) out.push_back({&reg, &cluster, alternate});
        CollectClusters(cluster.m_cluster, path, out);
        path.pop_back();
    }
}

}  // namespace

std::vector<PlacedRegister> AllRegisters(const Peripheral& peripheral) {
    std::vector<PlacedRegister> out;
    if (!peripheral.m_registers) return out;
    for (const Register& reg : peripheral.m_registers->m_register) {
        out.push_back({&reg, nullptr, false});
    }
    std::vector<const Cluster*> path;
    CollectClusters(peripheral.m_registers->m_cluster, path, out);
    return out;
}

FieldBits BitsOf(const Field& field) {
    // A width of 0 means that the ends are given directly, and these may be reversed, so callers
    // check the order. Offset 4 with width 3 gives bits 4 to 6.
    if (field.m_i_bitWidth != 0) {
        return {field.m_i_bitOffset, field.m_i_bitOffset + field.m_i_bitWidth - 1};
    }
    return {field.m_i_lsb, field.m_i_msb};
}

AccessWays AccessOf(const std::optional<std::string>& text) {
    if (!text) return {};
    Register::AccessType kind = Register::AccessType::Unknown;
    ReadAccess(*text, kind);
    using A = Register::AccessType;
    switch (kind) {
        case A::ReadOnly:
            return {true, true, false};
        case A::WriteOnly:
        case A::WriteOnce:
            return {true, false, true};
        case A::ReadWrite:
        case A::ReadWriteOnce:
            return {true, true, true};
        // Hidden and unrecognised texts end here and, like a missing text, count as not known.
        default:
            return {};
    }
}

AccessWays FieldAccess(const Field& field, const Register& reg) {
    // The field's text wins whenever it is present, even if it cannot be recognised; the
    // register's is not tried then.
    return AccessOf(field.m_s_access ? field.m_s_access : reg.m_s_access);
}

std::string ScopeText(const Peripheral& peripheral, const Cluster* cluster) {
    if (cluster != nullptr && cluster->m_name && !cluster->m_name->empty()) {
        return "cluster '" + *cluster->m_name + "' of peripheral '" + peripheral.m_name() + "'";
    }
    return "peripheral '" + peripheral.m_name() + "'";
}

std::string RegisterName(const Register& reg) { return reg.m_p_name.value_or("UNKN_MNEMO"); }

bool NameMatches(const std::string& pattern, const std::string& name) {
    auto at = pattern.find("%s");
    if (at == std::string::npos) at = pattern.find("%S");
    if (at == std::string::npos) return pattern == name;
    const std::string_view prefix(pattern.data(), at);
    const std::string_view suffix(pattern.data() + at + 2, pattern.size() - at - 2);
    // For "CH%s_CR" the fixed parts take 5 characters, so "CH0_CR" with 6 matches and "CH_CR" does
    // not. The length test must come first: it demands at least one character for the placeholder
    // and keeps the subtraction below from wrapping.
    return name.size() > prefix.size() + suffix.size() && name.compare(0, at, prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Hex(std::uint64_t value) { return ToHexText(value); }

bool ReadNumber(const std::string& text, std::uint64_t& value) {
    // The check reads numbers leniently; a form the conversion refuses is found elsewhere.
    std::string plain(korvane::TrimXmlWhiteSpace(text));
    if (plain.size() > 1 && plain[0] == '0' && plain[1] == 'X') plain[1] = 'x';
    try {
        // When parsing throws, the assignment never happens and `value` keeps what the caller put
        // there.
        value = ParseSvdNumber64(plain);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace tessaly
