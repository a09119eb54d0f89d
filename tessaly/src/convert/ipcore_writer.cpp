#include "convert/ipcore_writer.hpp"

#include <algorithm>
#include <bitset>
#include <utility>
#include <vector>

#include "convert/bitfield_values.hpp"
#include "convert/slice_layout.hpp"
#include "convert/xml_text_writer.hpp"
#include "korvane/register_fields.hpp"
#include "svd/model/number_parsing.hpp"
#include "svd/model/string_normalizator.hpp"
#include "text/utf8_text.hpp"

namespace tessaly {
namespace {

using Format = korvane::QuarlinXMLCompilationSettings::BitFieldValuesFormat;

constexpr std::size_t kOversize = kLongestValueDescriptions;

std::string FormattedValue(std::uint32_t value, std::uint32_t width, const WriterOptions& options) {
    switch (options.format) {
        case Format::Hexadecimal:
            return ToHexText(value);
        case Format::Binary:
            return korvane::RegisterFields::ConvertIntToBinaryString(
                value, static_cast<std::int32_t>(width));
        case Format::Decimal:
            break;
    }
    return std::to_string(value);
}

// Characters of an entry's name and description, counted once per block.
struct LabelLengths {
    std::size_t name = 0;
    std::size_t description = 0;
};

// What WriteValues fills anew for each block of values; kept from one field to the next, so
// that a peripheral's fields do not each allocate their own.
struct ValueBuffers {
    std::vector<LabelLengths> lengths;
    std::vector<std::pair<std::uint32_t, const EnumeratedValue*>> items;
};

const std::string& Label(const EnumeratedValue& entry, const LabelLengths& lengths,
                         const WriterOptions& options) {
    if (options.label == ValueLabel::Name) return entry.mName();
    if (options.label == ValueLabel::Description) return entry.mDescription();
    return lengths.description > lengths.name ? entry.mDescription() : entry.mName();
}

void WriteValues(DocumentSink& xml, const Field& field, const Register& reg, std::uint32_t width,
                 const WriterOptions& options, ValueBuffers& buffers) {
    const std::uint64_t limit = std::uint64_t{1} << width;
    if (!HasValueBelow(field, limit)) return;

    xml.StartElement("Values");
    std::bitset<64> written;
    const std::bitset<64> named = NamedValuesBelow(field, limit);
    // At most one entry per value below the limit, and without isDefault one per SVD entry.
    std::size_t expected = 0;
    for (const EnumeratedValues& block : *field.m_enumeratedValues) {
        for (const EnumeratedValue& entry : *block.m_enumeratedValue) {
            expected += entry.mIsDefaultValue ? limit : 1;
        }
    }
    xml.ExpectChildren(std::min<std::size_t>(expected, limit));
    for (const EnumeratedValues& block : *field.m_enumeratedValues) {
        const std::vector<EnumeratedValue>& entries = *block.m_enumeratedValue;
        std::vector<LabelLengths>& lengths = buffers.lengths;
        lengths.clear();
        std::size_t descriptions = 0;
        std::size_t names = 0;
        for (const EnumeratedValue& entry : entries) {
            lengths.push_back({korvane::CodePointCount(entry.mName()),
                               korvane::CodePointCount(entry.mDescription())});
            names += lengths.back().name;
            descriptions += lengths.back().description;
        }
        const bool oversize = descriptions > kOversize;
        bool namesOversize = false;
        if (oversize && options.queue != nullptr) {
            const std::string where = "[file: " + options.fileName +
                                      ", bitfield: " + field.m_name() +
                                      ", register: " + reg.m_name().value_or("") + "]";
            options.Warn(
                "Warning: Bitfield values oversizded! " + where,
                "the value descriptions of field '" + field.m_name() + "' of register '" +
                    reg.m_name().value_or("") + "' exceed " + std::to_string(kOversize) +
                    " characters; its values are labelled by name",
                block.m_i_sourceElement != 0 ? block.m_i_sourceElement : field.m_i_sourceElement);
            namesOversize = names > kOversize;
        }
        // The block's entries by value; an entry with isDefault also stands for every value
        // that no entry of the field names.
        auto& items = buffers.items;
        items.clear();
        for (const EnumeratedValue& entry : *block.m_enumeratedValue) {
            items.emplace_back(entry.GetIntValue(), &entry);
            if (!entry.mIsDefaultValue) continue;
            for (std::uint32_t value = 0; value < limit; ++value) {
                if (!named.test(value)) items.emplace_back(value, &entry);
            }
        }
        const auto byValue = [](const auto& a, const auto& b) { return a.first < b.first; };
        // Prepared blocks are in order already unless isDefault added values.
        if (!std::is_sorted(items.begin(), items.end(), byValue)) {
            std::stable_sort(items.begin(), items.end(), byValue);
        }
        for (const auto& [value, item] : items) {
            const EnumeratedValue& entry = *item;
            if (value >= limit || written.test(value)) continue;
            written.set(value);
            if (oversize && namesOversize) {
                options.Warn("\tWarrning: Value names are oversized!",
                             "the value names of field '" + field.m_name() + "' of register '" +
                                 reg.m_name().value_or("") + "' are oversized",
                             field.m_i_sourceElement);
            }
            const std::string& label =
                oversize ? entry.mName()
                         : Label(entry, lengths[static_cast<std::size_t>(item - entries.data())],
                                 options);
            std::string description = FormattedValue(value, width, options);
            description += ": ";
            if (options.upperCase) {
                description += ToUpperText(label);
            } else {
                description += label;
            }
            xml.StartElement("Entry");
            xml.Element("Value", value == entry.GetIntValue() ? OrEmpty(entry.mSValue)
                                                              : std::to_string(value));
            xml.ElementMoved("Description", std::move(description));
            xml.EndElement();
        }
    }
    xml.EndElement();
}

void WriteField(DocumentSink& xml, const Field& field, const Register& reg, bool readWriteSlice,
                const WriterOptions& options, ValueBuffers& buffers) {
    xml.StartElement("Field");
    xml.Attribute("range", std::to_string(field.m_i_msb) + ":" + std::to_string(field.m_i_lsb));
    if (options.upperCase) {
        xml.ElementMoved("ShortName", ToUpperText(field.m_name()));
    } else {
        xml.Element("ShortName", field.m_name());
    }
    xml.Element("LongName", OrEmpty(field.m_description()));
    xml.Element("Access", FieldAccessText(field.m_e_access, field.m_i_msb, field.m_i_lsb));
    xml.Element("RGAccess", RGAccessText(readWriteSlice, field.m_e_access));
    if (field.m_e_modifiedWriteValues == Field::ModifiedWriteValuesType::OneToClear) {
        xml.Element("modifiedWriteValues", OrEmpty(field.m_modifiedWriteValues()));
    }
    if (field.m_i_msb >= field.m_i_lsb) {
        const std::uint32_t width = field.m_i_msb - field.m_i_lsb + 1;
        if (!field.m_enumeratedValues->empty() && width >= 1 && width <= kWidestValueList) {
            WriteValues(xml, field, reg, width, options, buffers);
        }
    }
    xml.EndElement();
}

void WriteSlices(DocumentSink& xml, const Register& reg, const WriterOptions& options,
                 ValueBuffers& buffers);

void WriteClusters(DocumentSink& xml, const std::vector<Cluster>& clusters,
                   const WriterOptions& options, ValueBuffers& buffers) {
    for (const Cluster& cluster : clusters) {
        xml.StartElement("SubSlices");
        xml.Attribute("Name", OrEmpty(cluster.m_name));
        for (const Register& reg : cluster.m_register) WriteSlices(xml, reg, options, buffers);
        if (!cluster.m_cluster.empty()) WriteClusters(xml, cluster.m_cluster, options, buffers);
        xml.EndElement();
    }
}

void WriteSlices(DocumentSink& xml, const Register& reg, const WriterOptions& options,
                 ValueBuffers& buffers) {
    const SliceLayout layout = LayoutForRegisterSize(reg.m_i_size);
    const SliceAccess access = SliceAccessFor(reg.m_e_access);
    // The shown name is referred to where it is stored; only upper case needs a text of its own.
    static const std::string unknown = "UNKN_MNEMO";
    const std::string& stored = reg.m_p_displayName ? *reg.m_p_displayName
                                : reg.m_p_name      ? *reg.m_p_name
                                                    : unknown;
    const std::string upper = options.upperCase ? ToUpperText(stored) : std::string();
    const std::string& name = options.upperCase ? upper : stored;
    for (std::uint32_t k = 0; k < layout.count; ++k) {
        const bool split = layout.count > 1;
        const std::string size =
            std::to_string(k + 1 == layout.count ? layout.lastByteSize : layout.byteSize);
        xml.StartElement("Slice");
        xml.Attribute("offset", ToHexText(std::uint64_t{reg.m_i_offset} + (split ? 8ull * k : 0)));
        xml.Attribute("access", access.text);
        xml.Attribute("size", size);
        xml.StartElement("Registers");
        xml.StartElement("Register");
        xml.Attribute("offset", "0x0");
        xml.Attribute("size", size);
        if (split) {
            xml.ElementMoved("ShortName", name + std::to_string(k));
            xml.ElementMoved("LongName",
                             reg.m_description().value_or("") + " " + std::to_string(k));
        } else {
            xml.Element("ShortName", name);
            xml.Element("LongName", OrEmpty(reg.m_description()));
        }
        if (reg.m_fields && !reg.m_fields->m_field.empty()) {
            xml.StartElement("Fields");
            xml.ExpectChildren(reg.m_fields->m_field.size());
            for (const Field& field : reg.m_fields->m_field) {
                WriteField(xml, field, reg, access.readWrite, options, buffers);
            }
            xml.EndElement();
        }
        xml.EndElement();
        xml.EndElement();
        xml.EndElement();
    }
}

}  // namespace

void WriteRegisterSlices(DocumentSink& xml, const Register& reg, const WriterOptions& options) {
    ValueBuffers buffers;
    WriteSlices(xml, reg, options, buffers);
}

void WriteIPCore(DocumentSink& xml, const Peripheral& peripheral, std::size_t index,
                 const WriterOptions& options, bool withBody) {
    xml.StartElement("IPCore");
    xml.SchemaNamespaces();
    xml.Element("id", "xml" + std::to_string(index));
    xml.Element("ShortName", peripheral.m_name());
    xml.Element("LongName", OrEmpty(peripheral.m_description()));
    xml.Element("DerivedFrom", OrEmpty(peripheral.m_derivated()));
    xml.StartElement("Slices");
    xml.Attribute("Name", "");
    if (withBody && peripheral.m_registers) {
        const Registers& registers = *peripheral.m_registers;
        ValueBuffers buffers;
        if (!registers.m_register.empty()) {
            xml.StartElement("SubSlices");
            xml.Attribute("Name", "");
            xml.ExpectChildren(registers.m_register.size());
            for (const Register& reg : registers.m_register) {
                WriteSlices(xml, reg, options, buffers);
            }
            xml.EndElement();
        }
        if (!registers.m_cluster.empty()) {
            WriteClusters(xml, registers.m_cluster, options, buffers);
        }
    }
    xml.EndElement();
    xml.EndElement();
}

std::string WriteIPCore(const Peripheral& peripheral, std::size_t index,
                        const WriterOptions& options) {
    XmlTextWriter xml = options.room != nullptr ? XmlTextWriter(*options.room) : XmlTextWriter();
    WriteIPCore(xml, peripheral, index, options);
    return xml.Finish();
}

}  // namespace tessaly
