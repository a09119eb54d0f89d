/*
 * Expands field arrays into single fields. The index texts are made first; each element then gets
 * its bit range by shifting the array's range, and its name and description by working in its
 * index text. Fields that are no arrays pass through unchanged, and the order of the list is kept.
 */
#include "svd/array_expansion.hpp"
#include "svd/array_naming.hpp"

namespace tessaly {

namespace {

// Numeric index texts are glued to a single description piece, listed ones get a blank.
std::optional<std::string> ElementDescription(const std::optional<std::string>& description,
                                              const std::string& index, bool listedIndex) {
    if (!description) return std::nullopt;
    const std::vector<std::string> pieces = SplitAtPlaceholders(*description);
    // Nothing is left around the placeholders, as with "%s" alone, so the index text is the whole
    // description.
    if (pieces.empty()) return index;
    // "Channel" becomes "Channel3" for the counted index 3, but "Channel A" for the listed index
    // A.
    if (pieces.size() == 1) return pieces.front() + (listedIndex ? " " : "") + index;
    return ApplyNamingRule(*description, index);
}

}  // namespace

std::vector<Field> GenerateNewFields(const std::vector<Field>& fields) {
    std::vector<Field> result;
    result.reserve(fields.size());
    for (const Field& field : fields) {
        if (field.m_i_dim == 0) {
            result.push_back(field);
            continue;
        }
        // Throws when there are fewer texts than elements, so indices[i] below stays in range.
        const std::vector<std::string> indices =
            ArrayIndexTexts(field.m_dimIndex, field.m_i_dim, field.m_name());
        const bool listedIndex = field.m_dimIndex && !field.m_dimIndex->empty();
        std::uint32_t lsb = field.m_i_lsb;
        std::uint32_t msb = field.m_i_msb;
        // A bit width takes precedence over the lsb and msb given directly: offset 4 and width 3
        // give bits 4 to 6.
        if (field.m_i_bitWidth != 0) {
            lsb = field.m_i_bitOffset;
            msb = field.m_i_bitOffset + field.m_i_bitWidth - 1;
        }
        for (std::uint32_t i = 0; i < field.m_i_dim; ++i) {
            // Starts from a fresh Field, not a copy of the array: a property that is not set below
            // does not reach the elements.
            Field element;
            // Both ends move by the same step, which keeps the width. Bits 0 to 3 with an
            // increment of 4 give bits 8 to 11 for i = 2.
            element.m_i_lsb = lsb + i * field.m_i_dimIncrement;
            element.m_i_msb = msb + i * field.m_i_dimIncrement;
            element.m_name(ApplyNamingRule(field.m_name(), indices[i]));
            element.m_p_description =
                ElementDescription(field.m_p_description, indices[i], listedIndex);
            element.m_enumeratedValues = field.m_enumeratedValues;
            // All elements carry the array's own position, since they stem from one element of the
            // document.
            element.m_i_sourceElement = field.m_i_sourceElement;
            // Elements keep the array's access kinds: a read-only or one-to-clear array
            // stays so in every element.
            if (field.m_s_access) element.m_access(*field.m_s_access);
            if (field.m_s_readAction) element.m_readAction(*field.m_s_readAction);
            if (field.m_s_modifiedWriteValues) {
                element.m_modifiedWriteValues(*field.m_s_modifiedWriteValues);
            }
            result.push_back(std::move(element));
        }
    }
    return result;
}

}  // namespace tessaly
