#include "convert/bitfield_values.hpp"

#include <algorithm>

namespace tessaly {

std::vector<std::string> FieldValuePatterns(const std::string& pattern) {
    // Values of 64 or more are never written (fields with values are at most 6 bits wide), so
    // high don't-care digits are pinned to 0; without this a long pattern expands into
    // billions of entries.
    constexpr std::size_t kUsefulDigits = 6;
    std::string bounded = pattern;
    if (bounded.size() > kUsefulDigits) {
        const std::size_t high = bounded.size() - kUsefulDigits;
        const bool tooLarge = bounded.find('1', 0) < high;
        for (std::size_t i = 0; i < (tooLarge ? bounded.size() : high); ++i) {
            if (bounded[i] == 'x' || bounded[i] == 'X') bounded[i] = '0';
        }
    }
    return EnumeratedValue::ResolveDontCareBits(bounded);
}

void PrepareFieldValues(Field& field) {
    for (EnumeratedValues& block : *field.m_enumeratedValues) {
        std::vector<EnumeratedValue>& entries = *block.m_enumeratedValue;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].CheckDontCareBits()) continue;
            const std::vector<std::string> patterns = FieldValuePatterns(*entries[i].mSValue);
            entries[i].mValue("#" + patterns.front());
            const EnumeratedValue source = entries[i];
            for (std::size_t k = 1; k < patterns.size(); ++k) {
                // Same label as the entry it comes from: normalising the name again would turn
                // a blank left by a comma into "_".
                EnumeratedValue& added = entries.emplace_back(source, "#" + patterns[k]);
                added.mPName = source.mPName;
                added.mPDescription = source.mPDescription;
            }
        }
        if (entries.size() < 2) continue;
        const auto before = [](const EnumeratedValue& a, const EnumeratedValue& b) {
            return a.CompareTo(b) < 0;
        };
        const auto sameValue = [](const EnumeratedValue& a, const EnumeratedValue& b) {
            return a.GetIntValue() == b.GetIntValue();
        };
        // Blocks are shared by array copies and written once per slice; after the first
        // pass they are in order and merged already.
        if (std::is_sorted(entries.begin(), entries.end(), before) &&
            std::adjacent_find(entries.begin(), entries.end(), sameValue) == entries.end()) {
            continue;
        }
        std::stable_sort(entries.begin(), entries.end(), before);
        std::vector<EnumeratedValue> merged;
        merged.reserve(entries.size());
        for (EnumeratedValue& entry : entries) {
            // An entry with isDefault stands for other values than its own; it is not merged.
            if (!merged.empty() && merged.back().GetIntValue() == entry.GetIntValue() &&
                !merged.back().mIsDefaultValue && !entry.mIsDefaultValue) {
                merged.back().mName(merged.back().mName() + "/" + entry.mName());
            } else {
                merged.push_back(std::move(entry));
            }
        }
        entries = std::move(merged);
    }
}

std::bitset<64> NamedValuesBelow(const Field& field, std::uint64_t limit) {
    std::bitset<64> named;
    for (const EnumeratedValues& block : *field.m_enumeratedValues) {
        for (const EnumeratedValue& entry : *block.m_enumeratedValue) {
            if (!entry.mIsDefaultValue && entry.GetIntValue() < limit)
                named.set(entry.GetIntValue());
        }
    }
    return named;
}

bool HasValueBelow(const Field& field, std::uint64_t limit) {
    bool anyDefault = false;
    for (const EnumeratedValues& block : *field.m_enumeratedValues) {
        for (const EnumeratedValue& entry : *block.m_enumeratedValue) {
            if (entry.GetIntValue() < limit) return true;
            anyDefault |= entry.mIsDefaultValue;
        }
    }
    return anyDefault && NamedValuesBelow(field, limit).count() < limit;
}

}  // namespace tessaly
