/*
 * Turns one peripheral into an IPCore document, sent to a DocumentSink as a sequence of element
 * calls. WriteIPCore opens the document and hands registers to WriteSlices, directly or through
 * WriteClusters; each register is cut into slices, whose fields go to WriteField and their named
 * values to WriteValues. The call order is the document order, so attributes come before children
 * and each StartElement needs its EndElement. PrepareIPCore must have run before, as bit positions
 * and value lists are taken as they stand. One ValueBuffers travels down the whole walk and is
 * refilled on the way, so its contents must not be kept.
 */
#include "convert/ipcore_writer.hpp"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

#include "convert/bitfield_values.hpp"
#include "convert/slice_layout.hpp"
#include "convert/xml_text_writer.hpp"
#include "korvane/register_fields.hpp"
#include "svd/model/number_parsing.hpp"
#include "svd/model/string_normalizator.hpp"
#include "text/trim.hpp"
#include "text/utf8_text.hpp"

namespace tessaly {
namespace {

using Format = korvane::QuarlinXMLCompilationSettings::BitFieldValuesFormat;

constexpr std::size_t kOversize = kLongestValueDescriptions;

// The width matters to the binary format alone. Decimal leaves the switch for the shared return at
// the end.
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

// Characters of a label. Nearly every label is ASCII, which eight bytes at a time find out;
// only the others are counted character by character.
std::size_t Characters(std::string_view text) {
    // The top bit of each of the eight bytes. ASCII characters leave it clear, while each byte of
    // a longer UTF-8 character sets it.
    constexpr std::uint64_t kTops = 0x8080808080808080ULL;
    std::uint64_t high = 0;
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        // The words are merged and tested once at the end, which keeps the loop free of branches.
        high |= word;
    }
    // The up to seven bytes left over land in the lowest byte of high, which the mask covers too:
    // an 11-byte text is one word and three single bytes.
    for (; at < text.size(); ++at) high |= static_cast<unsigned char>(text[at]);
    return (high & kTops) == 0 ? text.size() : korvane::CodePointCount(text);
}

// Characters of an entry's name and description, counted once per block.
struct LabelLengths {
    std::size_t name = 0;
    std::size_t description = 0;
};

// The bits of a field that one slice shows, counted from the slice's first bit.
struct FieldPart {
    // Points into the register's field list, which must not change while the parts are in use.
    const Field* field;
    std::uint32_t msb;
    std::uint32_t lsb;
    // False when a slice border cuts the field; such a part is written without values.
    bool whole;
};

// What WriteValues fills anew for each block of values; kept from one field to the next, so
// that a peripheral's fields do not each allocate their own.
struct ValueBuffers {
    std::vector<LabelLengths> lengths;
    // A value and the entry that labels it. The pointers lead into the current block's entry list
    // and hold for that block alone.
    std::vector<std::pair<std::uint32_t, const EnumeratedValue*>> items;
    // Filled by WriteSlices, unlike the two above, and still being walked while WriteValues
    // refills those.
    std::vector<FieldPart> parts;
};

// Apart from the two fixed choices, the longer text wins and a tie goes to the name. The result
// refers into the entry, so the entry must outlive it.
const std::string& Label(const EnumeratedValue& entry, const LabelLengths& lengths,
                         const WriterOptions& options) {
    if (options.label == ValueLabel::Name) return entry.mName();
    if (options.label == ValueLabel::Description) return entry.mDescription();
    return lengths.description > lengths.name ? entry.mDescription() : entry.mName();
}

bool HasUsage(const EnumeratedValues& block, std::string_view usage) {
    return block.m_usage && korvane::TrimXmlWhiteSpace(*block.m_usage) == usage;
}

// A field may describe what it reads and what is written in two blocks; a value that the two
// name differently shows both names, the read one first. Blanks around the "/" keep the
// description rules from taking the second for a word of the first.
struct ReadWritePair {
    // After construction both pointers are set or both are null, so testing one of them is enough.
    const EnumeratedValues* read = nullptr;
    const EnumeratedValues* write = nullptr;

    explicit ReadWritePair(const Field& field) {
        for (const EnumeratedValues& block : *field.m_enumeratedValues) {
            // The first block of each usage counts; later ones with the same usage stay outside
            // the pair.
            if (read == nullptr && HasUsage(block, "read")) read = &block;
            if (write == nullptr && HasUsage(block, "write")) write = &block;
        }
        if (read == nullptr || write == nullptr) read = write = nullptr;
    }

    // The entry of the other block of the pair that names `value` itself.
    const EnumeratedValue* Partner(const EnumeratedValues& block, std::uint32_t value) const {
        // The block is recognised by its address, so callers must pass the field's own block and
        // not a copy. A block outside the pair has no partner.
        const EnumeratedValues* other = &block == read ? write : &block == write ? read : nullptr;
        if (other == nullptr) return nullptr;
        for (const EnumeratedValue& entry : *other->m_enumeratedValue) {
            if (!entry.mIsDefaultValue && entry.GetIntValue() == value) return &entry;
        }
        return nullptr;
    }
};

// Goes through the blocks in order and writes each value below the limit at most once, so the
// first block that has a value decides its entry. Labels come from the options, except in a block
// whose descriptions are too long together, which falls back to names.
void WriteValues(DocumentSink& xml, const Field& field, const Register& reg, std::uint32_t width,
                 const WriterOptions& options, ValueBuffers& buffers) {
    // A 3-bit field has the limit 8 and shows values 0 to 7. The caller's width check matters
    // here, because the 64-bit sets below cannot hold values of 64 or more.
    const std::uint64_t limit = std::uint64_t{1} << width;
    // Keeps an empty Values element out of the document.
    if (!HasValueBelow(field, limit)) return;
    const ReadWritePair pair(field);

    xml.StartElement("Values");
    std::bitset<64> written;
    // Collected over all blocks beforehand, so that an isDefault entry in an early block does not
    // claim a value that a later block names.
    const std::bitset<64> named = NamedValuesBelow(field, limit);
    // At most one entry per value below the limit, and without isDefault one per SVD entry.
    std::size_t expected = 0;
    for (const EnumeratedValues& block : *field.m_enumeratedValues) {
        for (const EnumeratedValue& entry : *block.m_enumeratedValue) {
            expected += entry.mIsDefaultValue ? limit : 1;
        }
    }
    // For a 2-bit field with two plain entries and one isDefault entry the sum is 1 + 1 + 4 = 6,
    // and the limit brings it down to 4.
    xml.ExpectChildren(std::min<std::size_t>(expected, limit));
    for (const EnumeratedValues& block : *field.m_enumeratedValues) {
        const std::vector<EnumeratedValue>& entries = *block.m_enumeratedValue;
        std::vector<LabelLengths>& lengths = buffers.lengths;
        lengths.clear();
        std::size_t descriptions = 0;
        std::size_t names = 0;
        for (const EnumeratedValue& entry : entries) {
            // One element per entry in the same order, so that an entry's position also finds its
            // lengths further down.
            lengths.push_back({Characters(entry.mName()), Characters(entry.mDescription())});
            names += lengths.back().name;
            descriptions += lengths.back().description;
        }
        // The sum over the whole block is compared, not a single text, so all labels of a block
        // switch to names together.
        const bool oversize = descriptions > kOversize;
        bool namesOversize = false;
        if (oversize && options.queue != nullptr) {
            const std::string where = "[file: " + options.fileName +
                                      ", bitfield: " + field.m_name() +
                                      ", register: " + reg.m_name().value_or("") + "]";
            // The warning points at the block, or at the field when the block has no source
            // element.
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
                // With 0 and 1 named in a 2-bit field, the isDefault entry is added for 2 and 3.
                // Its own value can enter the list twice this way; the written set drops the
                // repeat.
                if (!named.test(value)) items.emplace_back(value, &entry);
            }
        }
        const auto byValue = [](const auto& a, const auto& b) { return a.first < b.first; };
        // Prepared blocks are in order already unless isDefault added values.
        if (!std::is_sorted(items.begin(), items.end(), byValue)) {
            // Stable, so that among items of equal value the one added first stays in front and is
            // the one written.
            std::stable_sort(items.begin(), items.end(), byValue);
        }
        for (const auto& [value, item] : items) {
            const EnumeratedValue& entry = *item;
            // The limit is tested first, because bitset::test throws for a position outside the
            // set. The written set spans all blocks of the field.
            if (value >= limit || written.test(value)) continue;
            written.set(value);
            if (oversize && namesOversize) {
                options.Warn("\tWarrning: Value names are oversized!",
                             "the value names of field '" + field.m_name() + "' of register '" +
                                 reg.m_name().value_or("") + "' are oversized",
                             field.m_i_sourceElement);
            }
            // A pointer, because the label may be switched to the joined text below. The item's
            // distance from the start of the entry list is its index into lengths.
            const std::string* label =
                &(oversize ? entry.mName()
                           : Label(entry, lengths[static_cast<std::size_t>(item - entries.data())],
                                   options));
            std::string joined;
            if (const EnumeratedValue* partner =
                    pair.read != nullptr ? pair.Partner(block, value) : nullptr) {
                // Counted here because the buffer holds the lengths of the current block, not
                // those of the partner's block.
                const LabelLengths partnerLengths{Characters(partner->mName()),
                                                  Characters(partner->mDescription())};
                const std::string& other =
                    oversize ? partner->mName() : Label(*partner, partnerLengths, options);
                if (other != *label) {
                    // Read "Empty" and write "Clear" become "Empty / Clear" from whichever block
                    // the value is written; equal labels are shown once.
                    joined = &block == pair.read ? *label + " / " + other : other + " / " + *label;
                    label = &joined;
                }
            }
            std::string description = FormattedValue(value, width, options);
            description += ": ";
            // The number in front keeps its form; just the label is put in capitals. Value 2 with
            // the label "Off" reads "2: OFF" in decimal.
            if (options.upperCase) {
                description += ToUpperText(*label);
            } else {
                description += *label;
            }
            xml.StartElement("Entry");
            // An entry's own value keeps the text stored with it. A value that an isDefault entry
            // merely stands for has no such text and is written in decimal.
            xml.Element("Value", value == entry.GetIntValue() ? OrEmpty(entry.mSValue)
                                                              : std::to_string(value));
            xml.ElementMoved("Description", std::move(description));
            xml.EndElement();
        }
    }
    xml.EndElement();
}

void WriteField(DocumentSink& xml, const Field& field, const FieldPart& part, const Register& reg,
                bool readWriteSlice, const WriterOptions& options, ValueBuffers& buffers) {
    xml.StartElement("Field");
    // Formatted in place: the range is the one attribute of every field. A number takes at
    // most ten digits.
    char range[24];
    char* const colon = std::to_chars(range, range + 10, part.msb).ptr;
    *colon = ':';
    char* const end = std::to_chars(colon + 1, range + sizeof range, part.lsb).ptr;
    // to_chars adds no terminating zero, so the length is taken from the end pointer.
    xml.Attribute("range", std::string_view(range, static_cast<std::size_t>(end - range)));
    if (options.upperCase) {
        xml.ElementMoved("ShortName", ToUpperText(field.m_name()));
    } else {
        xml.Element("ShortName", field.m_name());
    }
    xml.Element("LongName", OrEmpty(field.m_description()));
    xml.Element("Access", FieldAccessText(field.m_e_access, part.msb, part.lsb));
    xml.Element("RGAccess", RGAccessText(readWriteSlice, field.m_e_access));
    // Other kinds of modified write are left out of the document.
    if (field.m_e_modifiedWriteValues == Field::ModifiedWriteValuesType::OneToClear) {
        xml.Element("modifiedWriteValues", OrEmpty(field.m_modifiedWriteValues()));
    }
    // A part of a field cannot show the values of the whole.
    if (part.whole && field.m_i_msb >= field.m_i_lsb) {
        const std::uint32_t width = field.m_i_msb - field.m_i_lsb + 1;
        // A field from bit 0 to 4294967295 would wrap the width to 0, which the lower bound turns
        // away. The upper bound keeps the limit in WriteValues within its 64-bit sets.
        if (!field.m_enumeratedValues->empty() && width >= 1 && width <= kWidestValueList) {
            WriteValues(xml, field, reg, width, options, buffers);
        }
    }
    xml.EndElement();
}

void WriteSlices(DocumentSink& xml, const Register& reg, const WriterOptions& options,
                 ValueBuffers& buffers);

// A cluster's own registers come before its nested clusters, which open their SubSlices inside
// this one.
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

// Writes one Slice per piece of the register's layout, each holding a single Register with the
// fields that fall into it. A register with one piece keeps its name and field positions
// unchanged.
void WriteSlices(DocumentSink& xml, const Register& reg, const WriterOptions& options,
                 ValueBuffers& buffers) {
    const SliceLayout layout = LayoutForRegisterSize(reg.m_i_size);
    const SliceAccess access = SliceAccessFor(reg.m_e_access);
    // The shown name is referred to where it is stored; only upper case needs a text of its own.
    static const std::string unknown = "UNKN_MNEMO";
    // The display name wins over the name, and the fixed text stands in when the register has
    // neither.
    const std::string& stored = reg.m_p_displayName ? *reg.m_p_displayName
                                : reg.m_p_name      ? *reg.m_p_name
                                                    : unknown;
    const std::string upper = options.upperCase ? ToUpperText(stored) : std::string();
    const std::string& name = options.upperCase ? upper : stored;
    const bool split = layout.count > 1;
    std::vector<FieldPart>& parts = buffers.parts;
    // Register bit at which the current slice begins; subtracting it turns register positions into
    // slice positions.
    std::uint64_t first = 0;
    for (std::uint32_t k = 0; k < layout.count; ++k) {
        const std::uint32_t bytes = layout.ByteSize(k);
        const std::string size = std::to_string(bytes);
        const bool last = k + 1 == layout.count;
        // Each slice shows the fields whose bits lie in it; bits beyond the register stay with
        // the last slice, where the compilation reports them.
        parts.clear();
        if (reg.m_fields) {
            for (const Field& field : reg.m_fields->m_field) {
                const std::uint64_t end = first + 8ull * bytes;
                if (!split) {
                    // With a single slice nothing is cut or shifted, and fields go on as they are,
                    // even beyond the register's size.
                    parts.push_back({&field, field.m_i_msb, field.m_i_lsb, true});
                } else if (field.m_i_lsb > field.m_i_msb) {
                    // Left for the compilation to refuse, in the slice of its lsb.
                    if (field.m_i_lsb >= first && (last || field.m_i_lsb < end)) {
                        parts.push_back({&field, static_cast<std::uint32_t>(field.m_i_msb - first),
                                         static_cast<std::uint32_t>(field.m_i_lsb - first), true});
                    }
                } else if (field.m_i_msb >= first && (last || field.m_i_lsb < end)) {
                    // The field is clipped to the slice. With two 8-byte slices, a field at 70:60
                    // appears as 63:60 in the first and, counted from bit 64, as 6:0 in the
                    // second.
                    const std::uint64_t lsb = std::max<std::uint64_t>(field.m_i_lsb, first);
                    const std::uint64_t msb =
                        last ? field.m_i_msb : std::min<std::uint64_t>(field.m_i_msb, end - 1);
                    parts.push_back({&field, static_cast<std::uint32_t>(msb - first),
                                     static_cast<std::uint32_t>(lsb - first),
                                     lsb == field.m_i_lsb && msb == field.m_i_msb});
                }
            }
        }
        xml.StartElement("Slice");
        // Bits become bytes: a register at 0x10 in 8-byte slices gives the offsets 0x10 and 0x18.
        // The sum is made in 64 bits, so a high register offset does not wrap.
        xml.Attribute("offset", ToHexText(std::uint64_t{reg.m_i_offset} + first / 8));
        // Moved on only after the offset was written; the parts are relative to the old start
        // already.
        first += 8ull * bytes;
        xml.Attribute("access", access.text);
        xml.Attribute("size", size);
        xml.StartElement("Registers");
        xml.StartElement("Register");
        // The Slice element carries the address, so the register in it starts at zero.
        xml.Attribute("offset", "0x0");
        xml.Attribute("size", size);
        if (split) {
            // The slice number keeps the names apart: DATA becomes DATA0 and DATA1.
            xml.ElementMoved("ShortName", name + std::to_string(k));
            xml.ElementMoved("LongName",
                             reg.m_description().value_or("") + " " + std::to_string(k));
        } else {
            xml.Element("ShortName", name);
            xml.Element("LongName", OrEmpty(reg.m_description()));
        }
        if (!parts.empty()) {
            xml.StartElement("Fields");
            xml.ExpectChildren(parts.size());
            // WriteField does not touch the parts it is given.
            for (const FieldPart& part : parts) {
                WriteField(xml, *part.field, part, reg, access.readWrite, options, buffers);
            }
            xml.EndElement();
        }
        // Closes Register, Registers and Slice, in that order.
        xml.EndElement();
        xml.EndElement();
        xml.EndElement();
    }
}

}  // namespace

// Writes one register on its own, with buffers that last for this call; its fields need their bit
// positions set beforehand.
void WriteRegisterSlices(DocumentSink& xml, const Register& reg, const WriterOptions& options) {
    ValueBuffers buffers;
    WriteSlices(xml, reg, options, buffers);
}

// Without the body the Slices element stays empty. ModelDocuments uses that for a peripheral whose
// registers block was built before, and copies the contents from there.
void WriteIPCore(DocumentSink& xml, const Peripheral& peripheral, std::size_t index,
                 const WriterOptions& options, bool withBody) {
    xml.StartElement("IPCore");
    xml.SchemaNamespaces();
    // Index 3 gives the id "xml3", so ids differ as long as the caller's indexes do.
    xml.Element("id", "xml" + std::to_string(index));
    xml.Element("ShortName", peripheral.m_name());
    xml.Element("LongName", OrEmpty(peripheral.m_description()));
    xml.Element("DerivedFrom", OrEmpty(peripheral.m_derivated()));
    xml.StartElement("Slices");
    xml.Attribute("Name", "");
    if (withBody && peripheral.m_registers) {
        const Registers& registers = *peripheral.m_registers;
        ValueBuffers buffers;
        // Registers outside clusters share one SubSlices with an empty name, left out when there
        // are none; each cluster opens a named one of its own.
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
    // Uses the room that the options offer, if there is one, and otherwise a writer of its own.
    XmlTextWriter xml = options.room != nullptr ? XmlTextWriter(*options.room) : XmlTextWriter();
    WriteIPCore(xml, peripheral, index, options);
    return xml.Finish();
}

}  // namespace tessaly
