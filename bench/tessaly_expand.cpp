// Runs the three conversion stages (sizes, expansion, derivation) over a generated device whose
// arrays stand for N elements, at N = 25 000 and N = 100 000, and reports the time per
// element. Linear expansion keeps the two figures close.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "korvane/settings.hpp"
#include "svd/stages/stages.hpp"

namespace {

using namespace tessaly;

// Eight one-bit fields, one bit apart, fill bits 0 to 7. Every expanded register therefore brings
// eight fields with it, and the time per element includes them.
Field ArrayField() {
    Field field;
    field.m_name(std::string("EN%s"));
    field.m_description(std::string("Enable %s"));
    field.m_i_dim = 8;
    field.m_i_dimIncrement = 1;
    field.m_i_bitWidth = 1;
    return field;
}

// The offset is that of the first element and the others follow four bytes apart. Each call
// creates its own Fields object, so two arrays do not share one.
Register ArrayRegister(const std::string& name, std::uint32_t dim, std::uint32_t offset) {
    Register reg;
    reg.m_name(name + "%s");
    reg.m_description(std::string("Channel %s control"));
    reg.m_i_offset = offset;
    reg.m_i_dim = dim;
    reg.m_i_dimIncrement = 4;
    reg.m_fields = std::make_shared<Fields>();
    reg.m_fields->m_field.push_back(ArrayField());
    return reg;
}

// Three peripherals share the elements: a plain register array, a cluster array of register
// arrays, and a derived register array; a fourth peripheral derives from the first.
std::unique_ptr<device> Device(std::uint32_t elements) {
    auto top = std::make_unique<device>();
    top->m_name(std::string("BENCH"));
    // The size is given only here; the registers below set none of their own.
    top->m_i_size = 32;
    top->m_peripherals.emplace();
    auto& list = top->m_peripherals->m_peripheral;
    // Integer division drops the remainder. For 25,000 elements a third is 8,333; the cluster
    // array makes 833 * 10 = 8,330, so the three arrays hold 24,996 together. What is derived from
    // them comes on top.
    const std::uint32_t third = elements / 3;

    Peripheral flat;
    flat.m_name(std::string("FLAT"));
    flat.m_registers = std::make_shared<Registers>();
    flat.m_registers->m_register.push_back(ArrayRegister("R", third, 0));
    list.push_back(std::move(flat));

    Peripheral clustered;
    clustered.m_name(std::string("CLUSTERED"));
    clustered.m_registers = std::make_shared<Registers>();
    Cluster cluster;
    cluster.m_name = "CH%s";
    cluster.m_i_dim = third / 10;
    // Clusters are 64 bytes apart and their ten registers take 40, so neighbours do not overlap.
    cluster.m_i_dimIncrement = 0x40;
    cluster.m_register.push_back(ArrayRegister("Q", 10, 0));
    clustered.m_registers->m_cluster.push_back(std::move(cluster));
    list.push_back(std::move(clustered));

    Peripheral derived;
    derived.m_name(std::string("DERIVED"));
    derived.m_registers = std::make_shared<Registers>();
    derived.m_registers->m_register.push_back(ArrayRegister("A", third, 0));
    // The offset lies beyond the end of A, which takes 33,333 * 4 = 133,332 bytes at 100,000
    // elements against 1,048,576 here. A larger element count has to keep that distance.
    Register copy = ArrayRegister("B", 0, 0x100000);
    // The source is named in its unexpanded form, with the placeholder, exactly as the array above
    // was named.
    copy.m_derivated(std::string("A%s"));
    derived.m_registers->m_register.push_back(std::move(copy));
    list.push_back(std::move(derived));

    Peripheral alias;
    alias.m_name(std::string("ALIAS"));
    // ALIAS has no registers of its own, and this text must match the name of the first
    // peripheral.
    alias.m_derivated(std::string("FLAT"));
    list.push_back(std::move(alias));
    return top;
}

double SecondsFor(std::uint32_t elements) {
    korvane::QuarlinXMLCompilationSettings settings;
    TopArchitecture architecture(settings);
    // A new device is built for each call, before the clock starts, so no run meets a device that
    // was already expanded.
    architecture.m_Top = Device(elements);
    const auto start = std::chrono::steady_clock::now();
    // The order matters: derivation comes last, when the arrays of FLAT and A have been through
    // expansion.
    CheckAndUpdateRegistersSizes(architecture);
    GenerateArrayRegister(architecture);
    InheritsComponents(architecture);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

}  // namespace

int main() {
    // The result is dropped. This run takes the one-time costs, such as first memory use, which
    // would otherwise weigh on the small figure.
    SecondsFor(1000);  // warm-up
    const std::uint32_t small = 25'000;
    const std::uint32_t large = 100'000;
    const double smallSeconds = SecondsFor(small);
    const double largeSeconds = SecondsFor(large);
    std::printf("%u elements: %.3f s (%.2f us per element)\n", small, smallSeconds,
                smallSeconds * 1e6 / small);
    std::printf("%u elements: %.3f s (%.2f us per element)\n", large, largeSeconds,
                largeSeconds * 1e6 / large);
    // Work that grew with the square of the count would show about 16 here.
    std::printf("time ratio for 4x the elements: %.2f (linear is about 4)\n",
                largeSeconds / smallSeconds);
    return 0;
}
