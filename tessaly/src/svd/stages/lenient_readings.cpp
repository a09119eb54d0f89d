/*
 * Walks the whole device and warns about input that is accepted although it departs from the
 * format: placeholders in names without a dim, short access words, and fields whose lsb lies above
 * their msb. ReadLenientForms hands each peripheral to Readings, which goes down through
 * registers, clusters and fields and passes the opening of the warning text along. Only reversed
 * field ends are changed in the model; the other findings are just reported. The walk belongs
 * before field expansion, which clears the dim of arrays it cannot expand and would make them look
 * like placeholders without a dim.
 */
#include <utility>

#include "svd/model/access_tables.hpp"
#include "svd/stages/array_naming.hpp"
#include "svd/stages/stages.hpp"

namespace tessaly {

namespace {

// Starts with the quote that closes the access text and ends with the one that opens its meaning,
// so the caller adds only the last quote.
const char* kUnknownAccess = "', which the format does not know; it is read as '";
const char* kPlaceholder = "The name holds a placeholder but dim is 0; ";

class Readings {
public:
    explicit Readings(TopArchitecture& architecture) : m_architecture(architecture) {}

    // The parameter type needs its namespace because the method of the same name hides it inside
    // the class; Cluster has the same need.
    void Peripheral(tessaly::Peripheral& peripheral) {
        const std::string where = "Warning (Peripheral: '" + peripheral.m_name() + "'): ";
        if (peripheral.m_i_dim == 0 && HasPlaceholder(peripheral.m_name())) {
            Send(where + kPlaceholder + "the peripheral is written as it is",
                 peripheral.m_i_sourceElement);
        }
        ShortAccess(where, "The peripheral", peripheral.m_s_access, peripheral.m_i_sourceElement);
        if (!peripheral.m_registers) return;
        for (Register& reg : peripheral.m_registers->m_register) {
            OneRegister(peripheral.m_name(), reg);
        }
        for (tessaly::Cluster& cluster : peripheral.m_registers->m_cluster) {
            Cluster(peripheral.m_name(), cluster);
        }
    }

private:
    void Send(const std::string& text, std::uint32_t element,
              const char* rule = "conversion-note") {
        m_architecture.SendMessage(text, element, rule);
    }

    // Sends nothing when the element has no access or ShortAccessMeaning knows no meaning for it.
    // The text itself stays as written.
    void ShortAccess(const std::string& where, const std::string& what,
                     const std::optional<std::string>& text, std::uint32_t element) {
        if (!text) return;
        if (const auto meaning = ShortAccessMeaning(*text)) {
            Send(where + what + " has the access '" + *text + kUnknownAccess +
                     std::string(*meaning) + "'",
                 element);
        }
    }

    void Cluster(const std::string& peripheral, tessaly::Cluster& cluster) {
        const std::string name = cluster.m_name.value_or("");
        const std::string where =
            "Warning (Peripheral: '" + peripheral + "', Cluster: '" + name + "'): ";
        if (cluster.m_i_dim == 0 && HasPlaceholder(name)) {
            Send(where + kPlaceholder + "the cluster is written as it is",
                 cluster.m_i_sourceElement);
        }
        ShortAccess(where, "The cluster", cluster.m_s_access, cluster.m_i_sourceElement);
        for (Register& reg : cluster.m_register) OneRegister(peripheral, reg);
        // Nested clusters are reported under the peripheral and their own name, without the
        // clusters around them.
        for (tessaly::Cluster& nested : cluster.m_cluster) Cluster(peripheral, nested);
    }

    // The register's own name is reported by the expansion, which knows whether it can expand.
    void OneRegister(const std::string& peripheral, Register& reg) {
        const std::string where = "Warning (Peripheral: '" + peripheral + "', Register: '" +
                                  reg.m_p_name.value_or("") + "'): ";
        if (reg.m_i_dim == 0 && reg.m_p_displayName && HasPlaceholder(*reg.m_p_displayName)) {
            Send(where + "The displayName '" + *reg.m_p_displayName +
                     "' holds a placeholder but dim is 0; it is written as it is",
                 reg.m_i_sourceElement);
        }
        // A register that merely inherited its access is passed over, so one short word is not
        // reported again for the registers below it.
        if (!reg.m_b_accessInherited) {
            ShortAccess(where, "The register", reg.m_s_access, reg.m_i_sourceElement);
        }
        if (!reg.m_fields) return;
        for (Field& field : reg.m_fields->m_field) OneField(where, field);
    }

    void OneField(const std::string& where, Field& field) {
        const std::string what = "Field '" + field.m_name() + "'";
        ShortAccess(where, what, field.m_s_access, field.m_i_sourceElement);
        if (field.m_i_dim == 0 && HasPlaceholder(field.m_name())) {
            Send(where + what + ": " + kPlaceholder + "the field is written as it is",
                 field.m_i_sourceElement);
        }
        // Ends given the wrong way round («[8:11]», lsb above msb) still name the same bits;
        // one such field must not cost the whole device.
        if (field.m_i_bitWidth != 0 || field.m_i_lsb <= field.m_i_msb) return;
        // Reached only by fields without a bit width whose lsb is greater than their msb; equal
        // ends are a valid field of one bit.
        Send(where + what +
                 (field.m_i_sourceLine != 0 ? " (line " + std::to_string(field.m_i_sourceLine) + ")"
                                            : std::string()) +
                 " gives its lsb " + std::to_string(field.m_i_lsb) + " above its msb " +
                 std::to_string(field.m_i_msb) + "; it is read as bits " +
                 std::to_string(field.m_i_msb) + " to " + std::to_string(field.m_i_lsb),
             field.m_i_sourceElement, "field-range-inverted");
        // The message quotes the ends as written, so the swap has to follow it: lsb 11 and msb 8
        // are reported first and then become lsb 8 and msb 11.
        std::swap(field.m_i_lsb, field.m_i_msb);
        field.m_b_endsReversed = true;
    }

    TopArchitecture& m_architecture;
};

}  // namespace

void ReadLenientForms(TopArchitecture& architecture) {
    if (!architecture.m_Top || !architecture.m_Top->m_peripherals) return;
    Readings readings(architecture);
    for (Peripheral& peripheral : architecture.m_Top->m_peripherals->m_peripheral) {
        readings.Peripheral(peripheral);
    }
}

}  // namespace tessaly
