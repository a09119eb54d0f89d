// Compiles the body of synthetic modules of 10 000 and 100 000 registers (8 fields each) into
// two byte-counting streams and prints registers per second and memory. The cost should grow
// linearly and the writer should need no memory beyond the model's compiled value texts.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "korvane/module.hpp"

namespace {

using korvane::Field;
using korvane::Module;
using korvane::Register;
using korvane::SubModuleContainer;

// Counts what is written and keeps nothing.
class CountingBuffer : public std::streambuf {
public:
    // Runs over the buffer's whole life and is not reset between passes, so Run has to halve it to
    // get the size of one pass.
    std::size_t count = 0;

protected:
    // The buffer has no put area, so each character put on its own arrives here. The result must
    // differ from eof, or the stream sets badbit and drops what follows; not_eof ensures that even
    // when c is eof.
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) ++count;
        return traits_type::not_eof(c);
    }
    // Block writes skip overflow and are counted in one addition. Returning n reports the whole
    // block as taken; a smaller number would put the stream into a failed state.
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count += static_cast<std::size_t>(n);
        return n;
    }
};

Field MakeField(const std::string& name, int upper, int lower, bool named) {
    Field field;
    field.ShortName = name;
    field.mUpperRange = static_cast<std::uint16_t>(upper);
    field.mLowerRange = static_cast<std::uint16_t>(lower);
    field.setLongName(name + " control. Set by software");
    if (named) {
        field.Values.emplace();
        // Three entries, 0 to 2, with texts such as "S1: State 1". In a two-bit field such as MODE
        // the value 3 therefore has no entry.
        for (std::uint32_t v = 0; v < 3; ++v) {
            korvane::FieldValuesEntry entry;
            entry.mValue = v;
            entry.setDescription("S" + std::to_string(v) + ": State " + std::to_string(v));
            field.Values->Items.push_back(entry);
        }
    }
    return field;
}

// One slice per register, as converted device descriptions hold them.
Module MakeModule(std::size_t registers) {
    Module module;
    module.ShortName = "SYN";
    module.SubModules.emplace();
    for (std::size_t i = 0; i < registers; ++i) {
        auto slice = std::make_unique<SubModuleContainer>();
        // Registers lie back to back at four bytes each, so register 3 starts at byte 12.
        slice->mOffset = 4 * i;
        slice->mSize = 4;
        // Registers 0, 7, 14 and so on are read-only, so the access type changes regularly along
        // the module.
        slice->mAccess = i % 7 == 0 ? SubModuleContainer::AccessType::AccessReadOnly
                                    : SubModuleContainer::AccessType::AccessReadWrite;
        Register reg;
        reg.ShortName = "REG" + std::to_string(i);
        reg.setLongName("Register " + std::to_string(i) + " of the synthetic block. Reset 0");
        reg.mSize = 4;
        auto& fields = reg.Fields.emplace().Items;
        fields.push_back(MakeField("DATA", 31, 16, false));
        fields.push_back(MakeField("LEVEL", 15, 8, false));
        fields.push_back(MakeField("MODE", 7, 6, true));
        fields.push_back(MakeField("SEL", 5, 4, true));
        // Adds F3 down to F0, one bit each. With the fields above, the widths are 16 + 8 + 2 + 2 +
        // 4 = 32, so the register is covered without gaps.
        for (int bit = 3; bit >= 0; --bit) {
            fields.push_back(MakeField("F" + std::to_string(bit), bit, bit, false));
        }
        slice->registers.emplace().Items.push_back(std::move(reg));
        module.SubModules->Items.emplace_back(std::move(slice));
    }
    return module;
}

// The kernel keeps this as a high-water mark for the whole process, in KiB on Linux. It does not
// fall when memory is freed, so a difference of two readings shows only growth beyond the earlier
// peak.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double Run(std::size_t registers) {
    Module module = MakeModule(registers);
    korvane::QuarlinXMLCompilationSettings settings;
    CountingBuffer perBuffer;
    CountingBuffer phBuffer;
    std::ostream per(&perBuffer);
    std::ostream ph(&phBuffer);
    // A first pass compiles the value texts into the model; the timed pass is the steady state.
    module.CompileAndWrite(settings, &per, &ph, "", 4);
    // Read after the first pass, so that the model and its compiled texts already count and the
    // difference covers the timed pass alone.
    const long before = PeakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    module.CompileAndWrite(settings, &per, &ph, "", 4);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long after = PeakKilobytes();
    std::printf(
        "%7zu registers: %.3f s, %.0f registers/s, %zu bytes per file, peak %ld KiB "
        "(+%ld KiB while writing)\n",
        registers, seconds, static_cast<double>(registers) / seconds, perBuffer.count / 2, after,
        after - before);
    return seconds;
}

}  // namespace

int main() {
    // The small run has to come first: the peak left by 100,000 registers would hide any growth in
    // the smaller one.
    const double small = Run(10000);
    const double large = Run(100000);
    std::printf("time ratio 100000/10000: %.1f (linear is about 10)\n", large / small);
    return 0;
}
