/*
 * Walks a peripheral's registers and nested clusters and changes their fields in place, so that
 * writing can follow without further edits. Each register has its size checked before its fields
 * are touched; each field then gets its final bit positions and, if narrow enough, a prepared
 * value list. An exception stops the walk and leaves the fields already visited changed.
 */
#include "convert/ipcore_preparation.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "convert/bitfield_values.hpp"
#include "convert/ipcore_writer.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace tessaly {
namespace {

void PrepareField(Field& field, const Register& reg, const std::string& moduleName) {
    if (field.m_i_lsb > field.m_i_msb) {
        throw SvdToXmlConverterException(
            nullptr, "In module " + moduleName,
            "'end' attribute is greater than 'begin' attribute in bitfield " + field.m_name() +
                " (register " + reg.m_name().value_or("") + ")");
    }
    // A nonzero width overrides the lsb and msb checked above: offset 4 and width 3 give lsb 4 and
    // msb 6.
    if (field.m_i_bitWidth != 0) {
        field.m_i_lsb = field.m_i_bitOffset;
        field.m_i_msb = field.m_i_bitOffset + field.m_i_bitWidth - 1;
    }
    // After the check above, msb can only be below lsb here if the sum wrapped; the subtraction
    // below would then give a false width.
    if (field.m_i_msb < field.m_i_lsb) return;
    const std::uint32_t width = field.m_i_msb - field.m_i_lsb + 1;
    // A field spanning the whole 32-bit range makes width wrap to 0, which the lower bound
    // excludes.
    if (!field.m_enumeratedValues->empty() && width >= 1 && width <= kWidestValueList) {
        PrepareFieldValues(field);
    }
}

void PrepareRegister(Register& reg, const std::string& moduleName) {
    // Every slice repeats all fields, so an absurd size would write gigabytes.
    if (reg.m_i_size > kMaxRegisterBits) {
        throw SvdToXmlConverterException(
            nullptr, "In module " + moduleName,
            "register " + reg.m_name().value_or("") + " is " + std::to_string(reg.m_i_size) +
                " bits wide; at most " + std::to_string(kMaxRegisterBits) + " bits are supported");
    }
    if (!reg.m_fields) return;
    for (Field& field : reg.m_fields->m_field) PrepareField(field, reg, moduleName);
}

void PrepareClusters(std::vector<Cluster>& clusters) {
    for (Cluster& cluster : clusters) {
        for (Register& reg : cluster.m_register) {
            // Errors inside a cluster name that innermost cluster as the module, not the
            // peripheral.
            PrepareRegister(reg, cluster.m_name.value_or(""));
        }
        PrepareClusters(cluster.m_cluster);
    }
}

}  // namespace

void PrepareIPCore(Peripheral& peripheral) {
    if (!peripheral.m_registers) return;
    Registers& registers = *peripheral.m_registers;
    for (Register& reg : registers.m_register) PrepareRegister(reg, peripheral.m_name());
    PrepareClusters(registers.m_cluster);
}

}  // namespace tessaly
