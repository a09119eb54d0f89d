/*
 * Turns the text of a peripheral file into a flat list of registers in two passes. The trimmed
 * lines first go through Unroll, which replaces each repeat block by its written-out lines, so the
 * second pass sees no repeat syntax. Walker then takes those lines in order, tracking open trees,
 * pending base lines and the register body below them, and Flush places that body at each pending
 * base. The order matters throughout: group before register line, register line before bit-fields.
 * A line that fits nowhere throws, so a new line form cannot be dropped unnoticed.
 */
#include "support/per_file_registers.hpp"

#include <sstream>
#include <stdexcept>

#include "support/text_lines.hpp"

namespace korvane::test {

namespace {

// «0x1F», «31» or «31.»; an address may carry a memory class («AD:0x1000»).
std::uint64_t ReadNumber(std::string text, const std::string& line) {
    // The memory class goes first: «AD:0x1000» becomes «0x1000».
    if (const std::size_t colon = text.rfind(':'); colon != std::string::npos) {
        text.erase(0, colon + 1);
    }
    // A trailing dot marks a decimal number, so «31.» is read as 31.
    if (!text.empty() && text.back() == '.') text.pop_back();
    int base = 10;
    if (StartsWith(text, "0x")) {
        base = 16;
        text.erase(0, 2);
    }
    std::size_t used = 0;
    std::uint64_t value = 0;
    try {
        // stoull throws on a text without digits or a value beyond 64 bits; both end in the same
        // error as trailing characters, because npos never equals the text's length.
        value = std::stoull(text, &used, base);
    } catch (const std::exception&) {
        used = std::string::npos;
    }
    if (text.empty() || used != text.size()) {
        throw std::runtime_error("cannot read the number '" + text + "' in: " + line);
    }
    return value;
}

// «0x04», «(0x100+0x4)» or, with the repeat values put in, «(0x20+0x04)».
std::uint64_t ReadAddress(const std::string& text, const std::string& line) {
    std::string plain;
    for (char c : text) {
        // Sums are the only arithmetic here, so the parentheses can go: «(0x100+0x4)» becomes
        // «0x100+0x4» and gives 0x104.
        if (c != '(' && c != ')') plain += c;
    }
    std::uint64_t sum = 0;
    std::stringstream in(plain);
    for (std::string term; std::getline(in, term, '+');) sum += ReadNumber(term, line);
    return sum;
}

// The values of $1, $2, ... for each pass of a repeat line.
std::vector<std::vector<std::string>> RepeatValues(const std::string& header) {
    std::size_t at = header.find(' ');
    const std::size_t dot = header.find('.', at);
    if (at == std::string::npos || dot == std::string::npos) {
        throw std::runtime_error("cannot read the repeat line: " + header);
    }
    // The count stands between the first blank and the dot: «repeat 4. (...)» gives 4.
    const std::uint64_t count = ReadNumber(header.substr(at + 1, dot - at - 1), header);
    std::vector<std::vector<std::string>> columns;
    // Each parenthesised list becomes one column: the first supplies $1, the second $2. The search
    // resumes at the closing parenthesis of the list just read.
    for (at = header.find('(', dot); at != std::string::npos; at = header.find('(', at)) {
        const std::size_t close = header.find(')', at);
        if (close == std::string::npos) throw std::runtime_error("unclosed '(' in: " + header);
        std::stringstream in(header.substr(at + 1, close - at - 1));
        at = close;
        std::string kind;
        in >> kind;
        std::vector<std::string> values;
        if (kind == "increment") {
            std::string first, step;
            in >> first >> step;
            // One hexadecimal operand is enough to write the whole column in hexadecimal. With a
            // count of 3, «increment 0x0 0x4» gives 0x0, 0x4, 0x8, while «increment 0 1» gives 0,
            // 1, 2.
            const bool hex = StartsWith(first, "0x") || StartsWith(step, "0x");
            for (std::uint64_t i = 0; i < count; ++i) {
                const std::uint64_t value =
                    ReadNumber(first, header) + i * ReadNumber(step, header);
                std::ostringstream text;
                if (hex) text << "0x" << std::uppercase << std::hex;
                text << value;
                values.push_back(text.str());
            }
        } else if (kind == "list") {
            for (std::string value; in >> value;) values.push_back(value);
        } else if (kind == "strings") {
            // Strings are cut out between their quotes instead of read word by word, so blanks
            // inside them survive.
            const std::string rest = in.str();
            for (std::size_t q = rest.find('"'); q != std::string::npos;
                 q = rest.find('"', q + 1)) {
                const std::size_t end = rest.find('"', q + 1);
                if (end == std::string::npos) break;
                values.push_back(rest.substr(q + 1, end - q - 1));
                // Continue behind the closing quote, or it would be taken for the opening quote of
                // the next string.
                q = end;
            }
        } else {
            throw std::runtime_error("unknown repeat list '" + kind + "' in: " + header);
        }
        // PutValues indexes every column by the pass number, so each one must hold exactly one
        // value per pass.
        if (values.size() != count) {
            throw std::runtime_error("repeat list of another length than the count: " + header);
        }
        columns.push_back(std::move(values));
    }
    return columns;
}

std::string PutValues(std::string line, const std::vector<std::vector<std::string>>& columns,
                      std::size_t pass) {
    // The highest mark goes first, because «$1» is also the start of «$10» and would destroy it.
    for (std::size_t c = columns.size(); c-- > 0;) {
        const std::string mark = "$" + std::to_string(c + 1);
        for (std::size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at)) {
            line.replace(at, mark.size(), columns[c][pass]);
            // Step over the inserted text, so that a value containing the same mark is not
            // replaced again.
            at += columns[c][pass].size();
        }
    }
    return line;
}

// Unrolls the repeat blocks of lines[from ..), up to the "repeat.end" that closes the block
// around them (or the end); `next` receives the position after that line.
std::vector<std::string> Unroll(const std::vector<std::string>& lines, std::size_t from,
                                std::size_t& next, bool inBlock) {
    std::vector<std::string> out;
    std::size_t i = from;
    while (i < lines.size()) {
        const std::string& line = lines[i];
        if (line == "repeat.end") {
            if (!inBlock) throw std::runtime_error("'repeat.end' without 'repeat'");
            next = i + 1;
            return out;
        }
        if (StartsWith(line, "repeat ")) {
            const auto columns = RepeatValues(line);
            std::size_t after = 0;
            // Inner blocks first: their "$n" are their own.
            const std::vector<std::string> body = Unroll(lines, i + 1, after, true);
            // RepeatValues has checked that all columns are equally long, so the first one tells
            // the number of passes.
            const std::size_t passes = columns.empty() ? 0 : columns.front().size();
            for (std::size_t pass = 0; pass < passes; ++pass) {
                for (const std::string& b : body) out.push_back(PutValues(b, columns, pass));
            }
            // Go on behind the matching "repeat.end", which the inner call has already consumed.
            i = after;
            continue;
        }
        out.push_back(line);
        ++i;
    }
    if (inBlock) throw std::runtime_error("'repeat' without 'repeat.end'");
    next = i;
    return out;
}

// The name runs from the first quote to the next comma: «line.long 0x00 "CR,Control"» gives CR.
// Without a comma the line is rejected.
std::string QuotedName(const std::string& line) {
    const std::size_t quote = line.find('"');
    const std::size_t comma = line.find(',', quote);
    if (quote == std::string::npos || comma == std::string::npos) {
        throw std::runtime_error("no quoted name in: " + line);
    }
    return line.substr(quote + 1, comma - quote - 1);
}

// The dot belongs to the comparison, so a longer word that merely begins with a keyword does not
// match.
bool IsOneOf(const std::string& line, std::initializer_list<const char*> keywords) {
    for (const char* keyword : keywords) {
        if (StartsWith(line, std::string(keyword) + ".")) return true;
    }
    return false;
}

// Reads unrolled lines one at a time. A module body is held back with offsets relative to its
// base, and becomes visible registers only in Flush, when the next line shows that the body is
// over or the input ends. Run moves the result out, so one object serves one file.
class Walker {
public:
    std::vector<ShownRegister> Run(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) Take(line);
        // No later line closes the last body if its base stands outside any tree.
        Flush();
        return std::move(mShown);
    }

private:
    void Take(const std::string& line) {
        if (StartsWith(line, "tree ") || StartsWith(line, "tree.open ")) {
            const std::size_t open = line.find('"');
            const std::size_t close = line.rfind('"');
            // Equal positions mean either no quote at all (both npos) or a single one.
            if (open == close) throw std::runtime_error("tree line without name: " + line);
            // The first open tree gets depth 1; depth 0 is outside all trees.
            mTrees.emplace_back(line.substr(open + 1, close - open - 1), ++mDepth);
        } else if (line == "tree.end") {
            if (mTrees.empty()) throw std::runtime_error("'tree.end' without tree");
            mTrees.pop_back();
            // A body ends with the tree that holds its base lines, empty or not.
            if (--mDepth < mBaseDepth) Flush();
        } else if (StartsWith(line, "base ")) {
            // Base lines that directly follow each other at one depth are instances sharing the
            // next body. One that comes after register lines, or at another depth, starts a new
            // body.
            if (mInBody || (!mBases.empty() && mDepth != mBaseDepth)) Flush();
            mBaseDepth = mDepth;
            mBases.push_back(ReadAddress(line.substr(5), line));
        } else if (IsOneOf(line, {"group", "rgroup", "wgroup", "hgroup"})) {
            // «group.long 0x04++0x03»
            const std::size_t space = line.find(' ');
            const std::size_t plus = line.find("++", space);
            if (space == std::string::npos || plus == std::string::npos) {
                throw std::runtime_error("cannot read the group line: " + line);
            }
            ShownRegister r;
            r.keyword = line.substr(0, line.find('.'));
            r.address = ReadAddress(line.substr(space + 1, plus - space - 1), line);
            // The number after «++» is the last byte's distance from the first, so «++0x03» means
            // 4 bytes.
            r.sizeBytes = static_cast<std::uint32_t>(ReadNumber(line.substr(plus + 2), line) + 1);
            // Only trees opened below the base line count; those around it belong to the module,
            // not to the register's path.
            for (const auto& [name, depth] : mTrees) {
                if (depth <= mBaseDepth) continue;
                r.trees += (r.trees.empty() ? "" : "/") + name;
            }
            mBody.push_back(std::move(r));
            mInBody = true;
            // The new group needs its own register line before any bit-field may follow.
            mNamed = false;
        } else if (IsOneOf(line, {"line", "hide"})) {
            // A group holds one register line: a second one without a new group is an error too.
            if (mBody.empty() || mNamed)
                throw std::runtime_error("register line without group: " + line);
            mBody.back().name = QuotedName(line);
            mNamed = true;
        } else if (IsOneOf(line, {"bitfld", "rbitfld", "abitfld", "eventfld", "hexmask"})) {
            if (!mNamed) throw std::runtime_error("bit-field line without register: " + line);
            // «bitfld.long 0x00 1.--2. "MODE,..." ...»: the range is the third word.
            std::stringstream in(line);
            std::string keyword, offset, range;
            in >> keyword >> offset >> range;
            ShownField f;
            f.name = QuotedName(line);
            // «1.--2.» splits into «1» and «2.», giving lsb 1 and msb 2. A single bit such as «3.»
            // has no «.--», and lsb and msb are both 3.
            const std::size_t dash = range.find(".--");
            f.lsb = static_cast<std::uint32_t>(ReadNumber(range.substr(0, dash), line));
            f.msb = dash == std::string::npos
                        ? f.lsb
                        : static_cast<std::uint32_t>(ReadNumber(range.substr(dash + 3), line));
            mBody.back().fields.push_back(std::move(f));
        } else if (!Ignored(line)) {
            throw std::runtime_error("unexpected line in the peripheral file: " + line);
        }
    }

    // Condition lines are skipped without being evaluated, so the lines of every branch are read.
    // That is why the text must be one for a single device.
    static bool Ignored(const std::string& line) {
        return line.empty() || line == "newline" || line == "in" || line == "else" ||
               line == "endif" || StartsWith(line, "sif ") || StartsWith(line, "elif ") ||
               StartsWith(line, "autoindent.") || StartsWith(line, "//") || StartsWith(line, ";");
    }

    void Flush() {
        for (const std::uint64_t base : mBases) {
            // The register is copied on purpose: mBody must keep its plain offsets for the next
            // base. Bases 0x1000 and 0x2000 with offset 0x04 give 0x1004 and 0x2004.
            for (ShownRegister r : mBody) {
                r.address += base;
                mShown.push_back(std::move(r));
            }
        }
        if (mBases.empty() && !mBody.empty()) {
            throw std::runtime_error("register lines before any base line");
        }
        mBases.clear();
        mBody.clear();
        mInBody = false;
        // No depth is below -1, so a "tree.end" cannot flush until the next base line sets the
        // depth.
        mBaseDepth = -1;
    }

    // Bases waiting for the body that follows them.
    std::vector<std::uint64_t> mBases;
    std::vector<ShownRegister> mBody;
    bool mInBody = false;
    // Whether the last register of mBody has had its register line.
    bool mNamed = false;
    int mDepth = 0;
    int mBaseDepth = -1;
    std::vector<std::pair<std::string, int>> mTrees;  // the open trees with their depths
    std::vector<ShownRegister> mShown;
};

}  // namespace

std::vector<ShownRegister> ReadPerFileRegisters(const std::string& per) {
    std::size_t next = 0;
    return Walker().Run(Unroll(TrimmedLines(per), 0, next, false));
}

}  // namespace korvane::test
