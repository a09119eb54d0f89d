/*
 * Checks the step that gives registers the size and access they do not state themselves. Both are
 * passed down from device to peripheral to cluster to register, and a level that states its own
 * value replaces the inherited one for everything below it. Each test builds a device, runs the
 * step once on the whole tree and reads the registers back in place; messages are collected beside
 * the device.
 */
#include <gtest/gtest.h>

#include "svd/stages/stages.hpp"
#include "svd_builders.hpp"

namespace tessaly {
namespace {

using test::Architecture;
using test::MakeCluster;
using test::MakePeripheral;
using test::MakeRegister;

TEST(RegisterSizes, DeviceSizeFillsRegistersWithoutOne) {
    // A has no size and takes the device's 32 bits; B states 16 and keeps them.
    Architecture arch({MakePeripheral("P", {MakeRegister("A", 0), MakeRegister("B", 4, 16)})}, 32);
    CheckAndUpdateRegistersSizes(arch.top);
    const auto& regs = arch.Get(0).m_registers->m_register;
    EXPECT_EQ(regs[0].m_i_size, 32u);
    EXPECT_EQ(regs[1].m_i_size, 16u);
    EXPECT_TRUE(arch.messages.empty());
}

// Mend: the nearest level that gives a size wins: register, cluster, peripheral, device.
TEST(RegisterSizes, NearestLevelGivesTheSizeMended) {
    Cluster inner = MakeCluster("IN", 0x10, {MakeRegister("I", 0)});
    Cluster outer = MakeCluster("OUT", 0x100, {MakeRegister("O", 0)});
    outer.m_i_size = 8;
    // The tree is built from the inside out, because each cluster is moved into its parent and the
    // local variable must not be filled after that.
    inner.m_cluster.push_back(MakeCluster("DEEP", 0, {MakeRegister("D", 0)}));
    outer.m_cluster.push_back(std::move(inner));
    Peripheral sized = MakePeripheral("SIZED", {MakeRegister("R", 0)});
    sized.m_i_size = 16;
    sized.m_registers->m_cluster.push_back(std::move(outer));
    Architecture arch({std::move(sized), MakePeripheral("PLAIN", {MakeRegister("R", 0)})}, 32);
    CheckAndUpdateRegistersSizes(arch.top);
    const Registers& block = *arch.Get(0).m_registers;
    EXPECT_EQ(block.m_register[0].m_i_size, 16u);
    // OUT states 8 bits, which replaces the 16 of the peripheral. IN and DEEP state nothing, so
    // the 8 reaches the register two clusters further down.
    EXPECT_EQ(block.m_cluster[0].m_register[0].m_i_size, 8u);
    EXPECT_EQ(block.m_cluster[0].m_cluster[0].m_register[0].m_i_size, 8u);
    EXPECT_EQ(block.m_cluster[0].m_cluster[0].m_cluster[0].m_register[0].m_i_size, 8u);
    // The 16 bits of the first peripheral must not carry over to its neighbour, which falls back
    // to the device's 32.
    EXPECT_EQ(arch.Get(1).m_registers->m_register[0].m_i_size, 32u);
}

// Mend: a device without a size no longer leaves registers at 0 bits (which the compilation
// refuses); they become 32 bits with one warning for the device.
TEST(RegisterSizes, NoSizeAnywhereGives32BitsAndOneWarningMended) {
    Peripheral sized = MakePeripheral("A", {MakeRegister("R", 0)});
    sized.m_i_size = 16;
    // A device size of 0 stands for no size given.
    Architecture arch({std::move(sized), MakePeripheral("B", {MakeRegister("R", 0)}),
                       MakePeripheral("C", {MakeRegister("R", 0), MakeRegister("S", 4)})},
                      0);
    CheckAndUpdateRegistersSizes(arch.top);
    // A size on the peripheral is enough, so this register does not take the 32-bit fallback.
    EXPECT_EQ(arch.Get(0).m_registers->m_register[0].m_i_size, 16u);
    EXPECT_EQ(arch.Get(1).m_registers->m_register[0].m_i_size, 32u);
    EXPECT_EQ(arch.Get(2).m_registers->m_register[1].m_i_size, 32u);
    // Three registers in two peripherals fall back to 32 bits, yet the queue holds a single
    // message.
    EXPECT_EQ(arch.messages,
              korvane::MessageQueue{"Warning (Device: 'CHIP'): Registers without a size on any "
                                    "level are taken as 32 bits"});
}

TEST(RegisterSizes, AccessIsInheritedWhereTheRegisterGivesNone) {
    Register own = MakeRegister("OWN", 4);
    own.m_access("write-only");
    Peripheral peripheral = MakePeripheral("P", {MakeRegister("R", 0), std::move(own)});
    peripheral.m_access("read-only");
    Cluster cluster = MakeCluster("C", 0x10, {MakeRegister("CR", 0)});
    cluster.m_access("writeOnce");
    peripheral.m_registers->m_cluster.push_back(std::move(cluster));
    Architecture arch({std::move(peripheral)});
    // The device's access and the peripheral Q are added after construction, so both must be in
    // place before the step runs.
    arch.top.m_Top->m_access("read-write");
    arch.top.m_Top->m_peripherals->m_peripheral.push_back(
        MakePeripheral("Q", {MakeRegister("R", 0)}));
    CheckAndUpdateRegistersSizes(arch.top);
    const Registers& block = *arch.Get(0).m_registers;
    // R takes read-only from its peripheral and CR takes writeOnce from its cluster. OWN keeps
    // write-only, and Q states no access, so its register gets the device's read-write.
    EXPECT_EQ(block.m_register[0].m_e_access, Register::AccessType::ReadOnly);
    EXPECT_EQ(block.m_register[1].m_e_access, Register::AccessType::WriteOnly);
    EXPECT_EQ(block.m_cluster[0].m_register[0].m_e_access, Register::AccessType::WriteOnce);
    EXPECT_EQ(arch.Get(1).m_registers->m_register[0].m_e_access, Register::AccessType::ReadWrite);
}

// A derived register waits for its base's size; the inherited size is kept for later.
TEST(RegisterSizes, DerivedRegisterWaitsForItsBase) {
    Register derived = MakeRegister("D", 4);
    derived.m_derivated(std::string("B"));
    // B has 8 bits and the device 32. Writing 32 into D now would make it look like a size of its
    // own, so D stays at 0 and the 32 goes into m_i_defaultSize.
    Architecture arch({MakePeripheral("P", {MakeRegister("B", 0, 8), std::move(derived)})}, 32);
    CheckAndUpdateRegistersSizes(arch.top);
    const Register& reg = arch.Get(0).m_registers->m_register[1];
    EXPECT_EQ(reg.m_i_size, 0u);
    EXPECT_EQ(reg.m_i_defaultSize, 32u);
}

}  // namespace
}  // namespace tessaly
