/*
 * Measures the register lines of a peripheral file against the registers read from the SVD file
 * and gives a line of text for each mismatch. Shown registers are indexed by address and name; an
 * expected register claims its entry, or a run of entries when it is wide, and each claimed line
 * is then checked for trees, keyword and fields. What is still unclaimed after the last expected
 * register is reported as surplus, so that pass has to come last. Differences pile up in one list
 * instead of stopping at the first.
 */
#include "support/reference_comparison.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace korvane::test {

namespace {

std::string Hex(std::uint64_t value) {
    std::ostringstream text;
    text << "0x" << std::uppercase << std::hex << value;
    return text.str();
}

std::string Range(std::uint32_t msb, std::uint32_t lsb) {
    return "[" + std::to_string(msb) + ":" + std::to_string(lsb) + "]";
}

// The short forms "read" and "write", which the format does not know, mean what they say.
std::string KeywordFor(const std::string& access) {
    if (access == "read-only" || access == "read") return "rgroup";
    if (access == "write-only" || access == "writeOnce" || access == "write") return "wgroup";
    // Any other access, the empty one included, expects a plain "group".
    return "group";
}

// The byte size of the one register line of a register, 0 when it needs several: a line is of
// 1, 2, 3, 4 or 8 bytes and must not reach into the bytes of the next register.
std::uint32_t SingleLineBytes(std::uint32_t sizeBits) {
    // Rounds up to whole bytes: 12 bits give 2, which fits one line, while 40 bits give 5, which
    // is not a line size and so returns 0.
    const std::uint32_t bytes = (sizeBits + 7) / 8;
    return bytes == 1 || bytes == 2 || bytes == 3 || bytes == 4 || bytes == 8 ? bytes : 0;
}

// The fields a line of a wide register must show: the part of each field that lies in the
// line's bytes, counted from the line's first bit.
std::vector<ReferenceField> FieldsInLine(const std::vector<ReferenceField>& fields,
                                         std::uint64_t firstByte, std::uint32_t bytes) {
    std::vector<ReferenceField> inLine;
    const std::uint64_t first = 8 * firstByte;
    const std::uint64_t end = first + 8ull * bytes;
    for (const ReferenceField& f : fields) {
        // Bits are numbered from the register's start here, and `end` is exclusive. For the 4
        // bytes from byte 4 the window is bits 32 to 63, so a field at 28 to 35 is cut to 32 to 35
        // and returned as 0 to 3; the line before it gets 28 to 31.
        if (f.msb < first || f.lsb >= end) continue;
        const std::uint64_t lsb = std::max<std::uint64_t>(f.lsb, first);
        const std::uint64_t msb = std::min<std::uint64_t>(f.msb, end - 1);
        inLine.push_back({f.name, static_cast<std::uint32_t>(lsb - first),
                          static_cast<std::uint32_t>(msb - first)});
    }
    return inLine;
}

// The debugger's names have no white space: each blank becomes an underscore.
std::string ShownName(const std::string& name) {
    std::string shown = name;
    for (char& c : shown) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = '_';
    }
    return shown;
}

using FieldKey = std::tuple<std::string, std::uint32_t, std::uint32_t>;

class Comparison {
public:
    // Keeps a reference to `shown`, which must outlive this object; the index stores positions in
    // it.
    explicit Comparison(const std::vector<ShownRegister>& shown) : mShown(shown) {
        mUsed.assign(shown.size(), false);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            mAt.emplace(std::make_pair(shown[i].address, shown[i].name), i);
        }
    }

    std::vector<std::string> Run(const std::vector<ReferenceRegister>& expected) {
        for (const ReferenceRegister& r : expected) Check(r);
        for (std::size_t i = 0; i < mShown.size(); ++i) {
            if (!mUsed[i]) {
                mDifferences.push_back("register " + mShown[i].name + " at " +
                                       Hex(mShown[i].address) +
                                       " is shown but the SVD file has no such register");
            }
        }
        // Moving out of the member leaves the list empty, so an object serves one run.
        return std::move(mDifferences);
    }

private:
    // Claims the first unclaimed entry, in file order, with this address and name, or returns
    // null. An entry is handed out once, so a register expected twice must also be shown twice.
    const ShownRegister* Take(std::uint64_t address, const std::string& name) {
        const auto [first, last] = mAt.equal_range({address, name});
        for (auto it = first; it != last; ++it) {
            if (!mUsed[it->second]) {
                mUsed[it->second] = true;
                return &mShown[it->second];
            }
        }
        return nullptr;
    }

    void Check(const ReferenceRegister& r) {
        const std::string name = ShownName(r.name);
        const std::string what = r.peripheral + ": register " + name + " at " + Hex(r.address);
        const std::uint32_t bytes = SingleLineBytes(r.sizeBits);
        if (bytes != 0) {
            const ShownRegister* s = Take(r.address, name);
            if (s == nullptr) {
                mDifferences.push_back(what + " (" + std::to_string(r.sizeBits) +
                                       " bits) is not shown");
                return;
            }
            if (s->sizeBytes != bytes) {
                mDifferences.push_back(what + " is shown with " + std::to_string(s->sizeBytes) +
                                       " bytes instead of " + std::to_string(bytes));
            }
            CheckLine(what, r, *s);
            return;
        }
        // A wide register: lines «NAME0», «NAME1», ... one after the other, covering exactly its
        // bytes, each with the fields whose bits lie in it.
        const std::uint32_t wanted = (r.sizeBits + 7) / 8;
        std::uint64_t covered = 0;
        // The shown sizes decide how the register is split: 16 bytes may come as NAME0 at offset 0
        // and NAME1 at offset 8, or as four lines of 4 bytes. The first absent number ends the
        // run, and the gap is reported after the loop.
        for (std::uint32_t k = 0; covered < wanted; ++k) {
            const ShownRegister* s = Take(r.address + covered, name + std::to_string(k));
            if (s == nullptr) break;
            const std::string line = what + " (line " + s->name + ")";
            // Such a line would not advance `covered`; stopping here also brings up the report of
            // uncovered bytes below.
            if (s->sizeBytes == 0) {
                mDifferences.push_back(line + " has no bytes");
                break;
            }
            if (covered + s->sizeBytes > wanted) {
                mDifferences.push_back(line + " reaches " +
                                       std::to_string(covered + s->sizeBytes - wanted) +
                                       " bytes beyond the register");
            }
            // The copy keeps trees and access, so each line of the run is held to those of the
            // whole register; the fields alone are narrowed.
            ReferenceRegister part = r;
            part.fields = FieldsInLine(r.fields, covered, s->sizeBytes);
            CheckLine(line, part, *s);
            covered += s->sizeBytes;
        }
        if (covered < wanted) {
            mDifferences.push_back(what + " (" + std::to_string(r.sizeBits) +
                                   " bits) is shown for " + std::to_string(covered) + " of its " +
                                   std::to_string(wanted) + " bytes");
        }
    }

    void CheckLine(const std::string& what, const ReferenceRegister& r, const ShownRegister& s) {
        // Cluster names keep their blanks in tree names.
        if (s.trees != r.clusters) {
            mDifferences.push_back(what + " is shown under the trees '" + s.trees +
                                   "' instead of '" + r.clusters + "'");
        }
        if (s.keyword != KeywordFor(r.access)) {
            mDifferences.push_back(what + " is shown as '" + s.keyword + "' instead of '" +
                                   KeywordFor(r.access) + "' (access '" + r.access + "')");
        }
        // A field that the file lists twice alike is one field on screen.
        std::set<FieldKey> expected, shown;
        for (const ReferenceField& f : r.fields) expected.insert({ShownName(f.name), f.msb, f.lsb});
        for (const ShownField& f : s.fields) shown.insert({f.name, f.msb, f.lsb});
        std::vector<FieldKey> missing, extra;
        // Both sets share one sort order, as set_difference requires. A field with a wrong range
        // counts on both sides: [7:4] expected and [7:5] shown give one missing and one extra.
        std::set_difference(expected.begin(), expected.end(), shown.begin(), shown.end(),
                            std::back_inserter(missing));
        std::set_difference(shown.begin(), shown.end(), expected.begin(), expected.end(),
                            std::back_inserter(extra));
        for (const auto& [name, msb, lsb] : missing) {
            mDifferences.push_back(what + ": field " + name + " " + Range(msb, lsb) +
                                   " is not shown");
        }
        for (const auto& [name, msb, lsb] : extra) {
            mDifferences.push_back(what + ": field " + name + " " + Range(msb, lsb) +
                                   " is shown but the SVD file has no such field");
        }
    }

    const std::vector<ShownRegister>& mShown;
    std::vector<bool> mUsed;
    // A multimap, because two shown registers may share address and name; equal keys stay in
    // insertion order, which is the order of `shown`.
    std::multimap<std::pair<std::uint64_t, std::string>, std::size_t> mAt;
    std::vector<std::string> mDifferences;
};

}  // namespace

std::vector<std::string> ReferenceDifferences(const std::vector<ReferenceRegister>& expected,
                                              const std::vector<ShownRegister>& shown) {
    return Comparison(shown).Run(expected);
}

}  // namespace korvane::test
