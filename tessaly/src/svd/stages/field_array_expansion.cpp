/*
 * Turns each field array into separate fields, one per element, and passes other fields through,
 * in the order of the input. GenerateNewFields gets the index texts of an array from IndexTexts;
 * when that fails, the array goes out as one plain field and a warning gives the reason. Otherwise
 * each text is worked into an element's name, its description and, for a derived array, its
 * reference to the base. The caller's ExpansionLimit is charged for an array before its elements
 * are built.
 */
#include <unordered_map>

#include "svd/stages/array_expansion.hpp"
#include "svd/stages/array_naming.hpp"

namespace tessaly {

namespace {

// Numeric index texts are glued to a single description piece, listed ones get a blank.
std::optional<std::string> ElementDescription(const std::optional<std::string>& description,
                                              const std::string& index, bool listedIndex) {
    // A single piece "Pin" becomes "Pin3" with the numeric index 3 and "Pin A" with the listed
    // index A; with no piece at all, the index alone is the description.
    if (!description) return std::nullopt;
    const std::vector<std::string> pieces = SplitAtPlaceholders(*description);
    if (pieces.empty()) return index;
    if (pieces.size() == 1) return pieces.front() + (listedIndex ? " " : "") + index;
    return ApplyNamingRule(*description, index);
}

// The index texts of a field array; none, after a warning, when it cannot be expanded.
std::optional<std::vector<std::string>> IndexTexts(const Field& field, ExpansionLimit& limit,
                                                   const ExpansionWarnings& warnings,
                                                   const std::string& place) {
    try {
        // Take comes before the texts are made, so a dim that it refuses by throwing costs no
        // memory for them. Only std::runtime_error and its subclasses become a warning; anything
        // else, such as std::bad_alloc, goes on to the caller.
        limit.Take(field.m_i_dim, field.m_name());
        return ArrayIndexTexts(field.m_dimIndex, field.m_i_dim, field.m_name());
    } catch (const std::runtime_error& failure) {
        warnings.Send(place + ", Field: '" + field.m_name() + "'",
                      std::string(failure.what()) + "; the field is written as it is",
                      field.m_i_sourceElement);
        return std::nullopt;
    }
}

}  // namespace

std::vector<Field> GenerateNewFields(const std::vector<Field>& fields, ExpansionLimit& limit,
                                     const ExpansionWarnings& warnings, const std::string& place) {
    // Names before expansion, for the references of field arrays.
    std::unordered_map<std::string, std::size_t> byName;
    // emplace keeps the first position of a repeated name, so a reference means the first field of
    // that name.
    for (std::size_t i = 0; i < fields.size(); ++i) byName.emplace(fields[i].m_name(), i);
    NamedIndexTexts sets(fields.size());
    std::vector<Field> result;
    result.reserve(fields.size());
    for (const Field& field : fields) {
        std::optional<std::vector<std::string>> indices;
        if (field.m_i_dim != 0) indices = IndexTexts(field, limit, warnings, place);
        if (!indices) {
            result.push_back(field);
            // With dim cleared, an array that could not be expanded is an ordinary single field
            // from here on.
            result.back().m_i_dim = 0;
            continue;
        }
        const bool listedIndex = field.m_dimIndex && !field.m_dimIndex->empty();
        const IndexTextSet* namedIndices = nullptr;
        if (field.m_p_derivated) {
            if (const auto named = byName.find(*field.m_p_derivated); named != byName.end()) {
                const Field& base = fields[named->second];
                namedIndices = sets.At(named->second, base.m_dimIndex, base.m_i_dim);
            }
        }
        std::uint32_t lsb = field.m_i_lsb;
        std::uint32_t msb = field.m_i_msb;
        // A non-zero width overrides lsb and msb: offset 4 with width 3 gives bits 4 to 6, and
        // with a dimIncrement of 8 the second element gets bits 12 to 14.
        if (field.m_i_bitWidth != 0) {
            lsb = field.m_i_bitOffset;
            msb = field.m_i_bitOffset + field.m_i_bitWidth - 1;
        }
        for (std::uint32_t i = 0; i < field.m_i_dim; ++i) {
            const std::string& index = (*indices)[i];
            Field element;
            element.m_i_lsb = lsb + i * field.m_i_dimIncrement;
            element.m_i_msb = msb + i * field.m_i_dimIncrement;
            element.m_name(ApplyNamingRule(field.m_name(), index));
            element.m_p_description = ElementDescription(field.m_p_description, index, listedIndex);
            element.m_enumeratedValues = field.m_enumeratedValues;
            element.m_i_sourceElement = field.m_i_sourceElement;
            // Elements of a derived array derive as well, so they get the base's values.
            if (field.m_p_derivated) {
                element.m_derivated(ElementReference(*field.m_p_derivated, index, namedIndices));
            }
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
