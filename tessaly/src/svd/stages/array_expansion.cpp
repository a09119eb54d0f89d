#include "svd/stages/array_expansion.hpp"

#include <unordered_map>

#include "svd/stages/array_naming.hpp"
#include "svd/stages/stages.hpp"

namespace tessaly {

namespace {

using Specials = std::vector<korvane::QuarlinXMLCompilationSettings::special_element>;

// Register lists at every nesting depth are expanded, each under its own cluster's name.
void ExpandRegisterLists(Cluster& cluster, const Specials& specials, ExpansionLimit& limit,
                         const ExpansionWarnings& warnings, const std::string& scopeLabel) {
    // The label grows with the depth: scope TIM and cluster CH0 give "TIM' Cluster: CH0", and
    // lists nested in CH0 extend that text. A nameless cluster passes the scope on unchanged.
    const std::string label =
        cluster.m_name ? scopeLabel + "' Cluster: " + *cluster.m_name : scopeLabel;
    if (!cluster.m_register.empty()) {
        cluster.m_register = GenerateNewRegisters(cluster.m_name.value_or(""), cluster.m_register,
                                                  specials, limit, warnings, label);
    }
    for (Cluster& nested : cluster.m_cluster) {
        ExpandRegisterLists(nested, specials, limit, warnings, label);
    }
}

// The index texts of a peripheral array; none, after a warning, when it cannot be expanded.
std::optional<std::vector<std::string>> IndexTexts(const Peripheral& peripheral,
                                                   ExpansionLimit& limit,
                                                   const ExpansionWarnings& warnings) {
    try {
        limit.Take(peripheral.m_i_dim, peripheral.m_name());
        return ArrayIndexTexts(peripheral.m_dimIndex, peripheral.m_i_dim, peripheral.m_name());
    } catch (const std::runtime_error& failure) {
        warnings.Send("Peripheral: '" + peripheral.m_name() + "'",
                      std::string(failure.what()) + "; the peripheral is written as it is",
                      peripheral.m_i_sourceElement);
        return std::nullopt;
    }
}

// One peripheral per element of each peripheral array, at base + i * dimIncrement. The
// elements share the array's registers block, so they share one module body.
void ExpandPeripheralArrays(std::vector<Peripheral>& peripherals, ExpansionLimit& limit,
                            const ExpansionWarnings& warnings) {
    bool anyArray = false;
    for (const Peripheral& peripheral : peripherals) anyArray |= peripheral.m_i_dim > 0;
    // Without an array the list stays untouched, which saves the moves and the name map below.
    if (!anyArray) return;
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < peripherals.size(); ++i) {
        // The map holds the names as written, before any element is renamed. When a name occurs
        // twice, emplace keeps the first position.
        byName.emplace(peripherals[i].m_name(), i);
    }
    // `sets` owns the sets that `namedIndices` points into, so it has to live until the expansion
    // loop is done.
    NamedIndexTexts sets(peripherals.size());
    std::vector<const IndexTextSet*> namedIndices(peripherals.size(), nullptr);
    // This pass must finish before the next loop, which moves peripherals out of the list: a base
    // that stands earlier would already have lost its name and dimIndex when a later array refers
    // to it.
    for (std::size_t i = 0; i < peripherals.size(); ++i) {
        const Peripheral& peripheral = peripherals[i];
        if (peripheral.m_i_dim == 0 || !peripheral.m_p_derivated) continue;
        if (const auto named = byName.find(*peripheral.m_p_derivated); named != byName.end()) {
            const Peripheral& base = peripherals[named->second];
            namedIndices[i] = sets.At(named->second, base.m_dimIndex, base.m_i_dim);
        }
    }
    std::vector<Peripheral> expanded;
    expanded.reserve(peripherals.size());
    for (std::size_t i = 0; i < peripherals.size(); ++i) {
        Peripheral& array = peripherals[i];
        std::optional<std::vector<std::string>> indices;
        if (array.m_i_dim > 0) indices = IndexTexts(array, limit, warnings);
        // Plain peripherals and arrays that failed both come here. Setting the dim to 0 makes a
        // failed array look like a plain peripheral from now on.
        if (!indices) {
            array.m_i_dim = 0;
            expanded.push_back(std::move(array));
            continue;
        }
        for (std::uint32_t k = 0; k < array.m_i_dim; ++k) {
            // Indexing needs no check, because ArrayIndexTexts returns exactly dim texts or
            // throws.
            const std::string& index = (*indices)[k];
            Peripheral element = array;
            element.m_i_dim = 0;
            element.m_name(ApplyNamingRule(array.m_name(), index));
            if (array.m_p_description) {
                element.m_p_description = ReplacePlaceholders(*array.m_p_description, index);
            }
            if (array.m_p_derivated) {
                // With an array UART that has the index texts 0 and 1, a derivedFrom of UART
                // becomes UART1 for the element with index 1, and stays UART for an element with
                // index 2.
                element.m_derivated(ElementReference(*array.m_p_derivated, index, namedIndices[i]));
            }
            // The product is formed in 64 bits, so a large index times a large increment is not
            // cut to 32 bits. Base 0x40000000 with increment 0x400 puts element 2 at 0x40000800.
            element.m_i_baseaddr =
                array.m_i_baseaddr + std::uint64_t{k} * std::uint64_t{array.m_i_dimIncrement};
            expanded.push_back(std::move(element));
        }
    }
    peripherals = std::move(expanded);
}

}  // namespace

void GenerateArrayRegister(TopArchitecture& architecture) {
    if (!architecture.m_Top || !architecture.m_Top->m_peripherals) return;
    const auto& specials = architecture.settings().special_element_list;
    const ExpansionWarnings warnings(architecture);
    ExpansionLimit limit;
    std::vector<Peripheral>& peripherals = architecture.m_Top->m_peripherals->m_peripheral;
    for (Peripheral& peripheral : peripherals) {
        if (!peripheral.m_registers) continue;
        Registers& block = *peripheral.m_registers;
        const std::string name = peripheral.m_name();
        if (!block.m_register.empty()) {
            block.m_register =
                GenerateNewRegisters(name, block.m_register, specials, limit, warnings, name);
        }
        if (block.m_cluster.empty()) continue;
        std::vector<Cluster> expanded;
        // Cluster arrays are unrolled before the register arrays inside them, so each element gets
        // its own copy of the registers, and the register arrays in it are then expanded under the
        // element's name, not the array's.
        for (const Cluster& cluster : block.m_cluster) {
            for (Cluster& element : cluster.ExpandCluster(
                     static_cast<std::int32_t>(cluster.m_i_offset), limit, warnings, name)) {
                ExpandRegisterLists(element, specials, limit, warnings, name);
                expanded.push_back(std::move(element));
            }
        }
        block.m_cluster = std::move(expanded);
    }
    // After the register lists, so that the block the elements share is expanded once.
    ExpandPeripheralArrays(peripherals, limit, warnings);
}

}  // namespace tessaly
