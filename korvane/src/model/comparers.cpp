/*
 * Three-way comparisons for ordering subsystems, subsystem items and slices. The item order
 * reduces each item to a name, cuts both names into digit and non-digit runs and compares them
 * pair by pair: two digit runs by value, other pairs in locale order. The first difference
 * decides, and the lengths of the whole names break a tie.
 */
#include "model/comparers.hpp"

#include <vector>

#include "text/locale_order.hpp"

namespace korvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Cuts where digits and non-digits meet: "ch12b" gives "ch", "12", "b". Empty text gives no runs,
// so a run has at least one character and Compare can read its first.
std::vector<std::string_view> Runs(std::string_view text) {
    std::vector<std::string_view> runs;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || IsDigit(text[i]) != IsDigit(text[start])) {
            runs.push_back(text.substr(start, i - start));
            start = i;
        }
    }
    return runs;
}

// Digit runs of any length compare by value: without leading zeros, the longer is larger.
int CompareNumbers(std::string_view a, std::string_view b) {
    // Text of zeros alone strips to empty, so "0" equals "000" and sorts below "1".
    const auto strip = [](std::string_view s) {
        const auto first = s.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : s.substr(first);
    };
    a = strip(a);
    b = strip(b);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int raw = a.compare(b);
    return raw < 0 ? -1 : (raw > 0);
}

int CodePoints(std::string_view text) {
    int count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string_view Key(const SubSystemItem& item) {
    // Static, because the returned view must not point to a temporary when the name is absent.
    static const std::string kNone;
    if (const auto* instance = std::get_if<std::unique_ptr<SubSystemContainer>>(&item)) {
        return (*instance)->ShortName() ? *(*instance)->ShortName() : kNone;
    }
    const auto& sub = *std::get<std::unique_ptr<SubSystem>>(item);
    return sub.Name() ? *sub.Name() : kNone;
}

}  // namespace

int Alphabetically::Compare(const SubSystem& a, const SubSystem& b) const {
    return model::CompareInLocaleOrder(a.Name().value_or(""), b.Name().value_or(""));
}

int SubTreeAlphabetically::Compare(const SubSystemItem& a, const SubSystemItem& b) const {
    return Compare(Key(a), Key(b));
}

int SubTreeAlphabetically::Compare(std::string_view a, std::string_view b) const {
    const std::vector<std::string_view> runsA = Runs(a);
    const std::vector<std::string_view> runsB = Runs(b);
    for (std::size_t i = 0; i < runsA.size() && i < runsB.size(); ++i) {
        const bool numbers = IsDigit(runsA[i][0]) && IsDigit(runsB[i][0]);
        const int result = numbers ? CompareNumbers(runsA[i], runsB[i])
                                   : model::CompareInLocaleOrder(runsA[i], runsB[i]);
        if (result != 0) return result;
    }
    // Reached when all shared runs tie: "a1" against "a1b" gives 2 - 3 = -1, and "a01" against
    // "a1" gives 1.
    return CodePoints(a) - CodePoints(b);
}

int ByOffset::Compare(const SubModuleContainer& a, const SubModuleContainer& b) const {
    return a.mOffset < b.mOffset ? -1 : (a.mOffset > b.mOffset ? 1 : 0);
}

}  // namespace korvane
