/*
 * Checks how derivedFrom references between peripherals, clusters, registers, fields and
 * enumerated value blocks of an SVD device model are resolved. A test builds a small model in
 * memory, hands it to an Architecture, runs InheritsComponents on arch.top, then reads elements
 * back by position through arch.Get and warnings from arch.messages. Where filled-in sizes, access
 * or cluster addresses matter, CheckAndUpdateRegistersSizes and GenerateArrayRegister run first,
 * in that order. Content taken over whole is shared, so equal handles on two elements mean a plain
 * takeover and different handles mean own or merged content. Message lists are compared whole,
 * which makes the wording, number and order of warnings part of the contract.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "svd/model/register_copy.hpp"
#include "svd/stages/stages.hpp"
#include "svd_builders.hpp"

namespace tessaly {
namespace {

using test::Architecture;
using test::Layout;
using test::MakeCluster;
using test::MakeField;
using test::MakePeripheral;
using test::MakeRegister;
using test::Regs;
using test::WithFields;
using Placed = std::vector<std::pair<std::string, std::uint32_t>>;

// Pass a register that has fields as an rvalue: the parameter is taken by value, and a copy of a
// register does not take its fields. The return moves the parameter out, so the fields survive the
// way back.
Register Derived(Register reg, const std::string& base) {
    reg.m_derivated(base);
    return reg;
}

// States a name and a base and nothing else. Registers, description or size found on such a
// peripheral after the stage therefore came from the base, unless the test set them itself.
Peripheral DerivedPeripheral(const std::string& name, const std::string& base) {
    Peripheral peripheral;
    peripheral.m_name(name);
    peripheral.m_derivated(base);
    return peripheral;
}

// Entries of a block differ in their name alone; the other two arguments are the same for all of
// them. Tests must tell blocks apart by entry names or by the handle of the entry list, not by
// entry values.
EnumeratedValues Block(const std::string& name, std::vector<std::string> values) {
    EnumeratedValues block;
    block.m_name(name);
    for (const std::string& value : values) block.m_enumeratedValue->emplace_back(value, "", "1");
    return block;
}

// Replaces the list behind the field's handle instead of adding to it or installing a new handle,
// so a field that shared its list would change the other holder too. An empty vector leaves a
// field with a list that has no blocks, to which a test can still push.
Field WithBlocks(Field field, std::vector<EnumeratedValues> blocks) {
    *field.m_enumeratedValues = std::move(blocks);
    return field;
}

// A block named `name` (none when empty) that derives from `reference` and holds one entry
// of its own, so that a block left unresolved shows.
EnumeratedValues DerivingBlock(const std::string& name, const std::string& reference) {
    // The single entry OWN is the marker: if it is still there after the stage, the reference was
    // not resolved; a resolved block shows the entries of its base instead.
    EnumeratedValues block = Block(name, {"OWN"});
    // Block has just stored an empty string, which is a name that is present but empty. Resetting
    // to nullopt makes the block nameless.
    if (name.empty()) block.m_name(std::nullopt);
    block.m_derivated(reference);
    return block;
}

// Keeps the order of the entries, so comparisons against a vector check order as well as names.
std::vector<std::string> EntryNames(const EnumeratedValues& block) {
    std::vector<std::string> names;
    for (const EnumeratedValue& entry : *block.m_enumeratedValue) names.push_back(entry.mName());
    return names;
}

// The arguments are positions, counted in the order the test built the model, and reach registers
// directly under the peripheral, not those inside clusters. Nothing is bounds checked, and the
// returned reference lives only as long as the model and the vectors it points into.
const EnumeratedValues& BlockOf(Peripheral& peripheral, std::size_t reg, std::size_t field,
                                std::size_t block = 0) {
    return (*peripheral.m_registers->m_register[reg]
                 .m_fields->m_field[field]
                 .m_enumeratedValues)[block];
}

TEST(PeripheralDerivation, TakesRegistersDescriptionAndGroup) {
    Peripheral base = MakePeripheral("UART0", {MakeRegister("DR", 0)});
    base.m_description(std::string("Serial port"));
    base.m_groupName(std::string("UART"));
    base.m_baseaddr("0x1000");
    // The base is written in lower case although the peripheral is called UART0; the reference
    // must still resolve.
    Peripheral derived = DerivedPeripheral("UART1", "uart0");
    derived.m_baseaddr("0x2000");
    // UART2 has a register of its own, which forces a merge with the base's registers instead of a
    // shared block.
    Peripheral own = MakePeripheral("UART2", {MakeRegister("OWN", 0)});
    own.m_derivated(std::string("UART0"));
    Architecture arch({std::move(base), std::move(derived), std::move(own)});
    InheritsComponents(arch.top);
    const Peripheral& uart1 = arch.Get(1);
    // UART1 states no registers, so it must hold the very block of UART0, not an equal copy.
    EXPECT_EQ(uart1.m_registers, arch.Get(0).m_registers);
    EXPECT_EQ(uart1.m_description(), "Serial port");
    EXPECT_EQ(uart1.m_groupName(), "UART");
    // What the derived peripheral states itself wins: 0x2000 stays although the base says 0x1000,
    // and the name is not taken over either.
    EXPECT_EQ(uart1.m_baseaddr(), "0x2000");
    EXPECT_EQ(uart1.m_name(), "UART1");
    // Mend: a derived peripheral with registers of its own keeps its base's too.
    EXPECT_EQ(Layout(arch.Get(2).m_registers->m_register), (Placed{{"DR", 0}, {"OWN", 0}}));
    // The merge has to build a new block. Adding OWN to the shared one would give UART0 a register
    // it never had, which the next check would show. DR and OWN both lie at offset 0 and both
    // stay, because replacement goes by name and not by address.
    EXPECT_NE(arch.Get(2).m_registers, arch.Get(0).m_registers);
    EXPECT_EQ(Layout(arch.Get(0).m_registers->m_register), (Placed{{"DR", 0}}));
    EXPECT_TRUE(arch.messages.empty());
}

// Mend: what a derived element states itself replaces the base's element of the same name, in
// its place, or is added after the base's; the base keeps its own.
TEST(PeripheralDerivation, OwnRegistersReplaceOrAddToTheBase) {
    Peripheral base =
        MakePeripheral("TMR10", {MakeRegister("CTRL1", 0), MakeRegister("CNT", 0x24)});
    Peripheral derived =
        MakePeripheral("TMR14", {MakeRegister("RMP", 0x50), MakeRegister("CNT", 0x28)});
    derived.m_derivated(std::string("TMR10"));
    // The derived peripheral comes first here, so index 0 is TMR14 and its base stands later in
    // the device.
    Architecture arch({std::move(derived), std::move(base)});
    InheritsComponents(arch.top);
    // The order is the base's: CTRL1 is taken over, CNT stays in second place but with the derived
    // offset 0x28 instead of 0x24, and RMP, unknown to the base, goes to the end although TMR14
    // lists it first.
    EXPECT_EQ(Layout(arch.Get(0).m_registers->m_register),
              (Placed{{"CTRL1", 0}, {"CNT", 0x28}, {"RMP", 0x50}}));
    EXPECT_EQ(Layout(arch.Get(1).m_registers->m_register), (Placed{{"CTRL1", 0}, {"CNT", 0x24}}));
    EXPECT_TRUE(arch.messages.empty());
}

// Mend: a derived peripheral's own size reaches the registers it takes over that gave none;
// without a size of its own it shares its base's block.
TEST(PeripheralDerivation, OwnSizeReachesInheritedRegisters) {
    // R gives no size while W states 16; that difference decides which of them a derived
    // peripheral's size may change.
    Peripheral base = MakePeripheral("A", {MakeRegister("R", 0), MakeRegister("W", 4, 16)});
    Peripheral sized = DerivedPeripheral("B", "A");
    sized.m_size("8");
    Architecture arch({std::move(base), std::move(sized), DerivedPeripheral("C", "A")});
    // This stage runs before inheritance, so R of A is already 32 when B takes it over. B must
    // still turn it into 8, which means a size that was filled in has to stay distinguishable from
    // a stated one.
    CheckAndUpdateRegistersSizes(arch.top);
    GenerateArrayRegister(arch.top);
    InheritsComponents(arch.top);
    const auto sizes = [](const Peripheral& p) {
        std::vector<std::uint32_t> out;
        for (const Register& reg : p.m_registers->m_register) out.push_back(reg.m_i_size);
        return out;
    };
    EXPECT_EQ(sizes(arch.Get(0)), (std::vector<std::uint32_t>{32, 16}));
    // B's size of 8 replaces the filled-in 32 of R but leaves the stated 16 of W. B therefore
    // needs registers separate from A's, whose R still reads 32.
    EXPECT_EQ(sizes(arch.Get(1)), (std::vector<std::uint32_t>{8, 16}));
    EXPECT_EQ(arch.Get(2).m_registers, arch.Get(0).m_registers);
}

TEST(RegisterDerivation, TakesFieldsDescriptionAndSizeWhereMissing) {
    Register base = WithFields(MakeRegister("CR1", 0, 16), {MakeField("EN", 0, 0)});
    base.m_description(std::string("Control 1"));
    // CR3 states both a size and a field, the counterpart to CR2 below, which states neither.
    Register own = WithFields(MakeRegister("CR3", 8, 32), {MakeField("X", 1, 1)});
    Architecture arch(
        {MakePeripheral("P", Regs(std::move(base), Derived(MakeRegister("CR2", 4), "CR1"),
                                  Derived(std::move(own), "CR1")))});
    InheritsComponents(arch.top);
    const auto& regs = arch.Get(0).m_registers->m_register;
    // CR2 has no fields of its own and shares CR1's block. It also takes the description and the
    // size of 16, but keeps its own offset 4.
    EXPECT_EQ(regs[1].m_fields, regs[0].m_fields);
    EXPECT_EQ(regs[1].m_description(), "Control 1");
    EXPECT_EQ(regs[1].m_i_size, 16u);
    EXPECT_EQ(regs[1].m_i_offset, 4u);
    // A field of its own makes CR3 a merge: the base's EN first, then X, in a new block. CR1 must
    // still count one field afterwards, so the merge may not write into the base's block.
    EXPECT_NE(regs[2].m_fields, regs[0].m_fields);
    EXPECT_EQ(regs[2].m_i_size, 32u);
    // Mend: fields of its own come beside the base's.
    ASSERT_EQ(regs[2].m_fields->m_field.size(), 2u);
    EXPECT_EQ(regs[2].m_fields->m_field[0].m_name(), "EN");
    EXPECT_EQ(regs[2].m_fields->m_field[1].m_name(), "X");
    EXPECT_EQ(regs[0].m_fields->m_field.size(), 1u);
}

TEST(FieldDerivation, TakesTheBaseBlocksAndKeepsItsPosition) {
    Field mode = WithBlocks(MakeField("MODE", 1, 0), {Block("VALS", {"A"})});
    // The derived field brings a block of its own on purpose, to show what happens to it.
    Field derived = WithBlocks(MakeField("MODE2", 5, 4), {Block("OWN", {"B"})});
    derived.m_derivated(std::string("MODE"));
    Architecture arch({MakePeripheral(
        "P", Regs(WithFields(MakeRegister("CR", 0), {std::move(mode), std::move(derived)})))});
    InheritsComponents(arch.top);
    const auto& fields = arch.Get(0).m_registers->m_register[0].m_fields->m_field;
    // Blocks are not merged the way registers and fields are: the field takes the base's list
    // whole and its own block OWN is no longer in it. Its bit position 5:4 stays.
    EXPECT_EQ(fields[1].m_enumeratedValues, fields[0].m_enumeratedValues);
    EXPECT_EQ(fields[1].m_bitRange(), "[5:4]");
}

// Mend: paths through clusters and across peripherals, both ways in the file, for registers,
// fields and value blocks, searched from the element's scope outwards.
TEST(PathDerivation, AcrossPeripheralsAndClusters) {
    Register ctrl = WithFields(MakeRegister("CTRL", 0, 16),
                               {WithBlocks(MakeField("MODE", 1, 0), {Block("VALS", {"A"})})});
    // Built in place: a copy of a register does not take its fields.
    Cluster channel = MakeCluster("CH", 0x10, {});
    channel.m_register.push_back(std::move(ctrl));
    Field user = MakeField("U", 5, 4);
    // This path leaves out the peripheral, so it is looked up from PB, where no cluster CH exists.
    // It is the one reference in this test that must fail.
    user.m_derivated(std::string("CH.CTRL.MODE"));
    EnumeratedValues block;
    block.m_name(std::string("B"));
    // A full path to a block: peripheral, cluster, register, field, block. The cluster adds a part
    // compared with a register that lies directly in its peripheral.
    block.m_derivated(std::string("PA.CH.CTRL.MODE.VALS"));
    Field valued = WithBlocks(MakeField("V", 7, 6), {std::move(block)});
    // CHAINED names PB.R, which itself derives from PA.CH.CTRL, so it has to end up with the
    // fields of a register two steps away.
    Peripheral pb = MakePeripheral(
        "PB", Regs(Derived(MakeRegister("R", 0), "PA.CH.CTRL"),
                   Derived(MakeRegister("CHAINED", 4), "PB.R"),
                   WithFields(MakeRegister("F", 8), {std::move(user), std::move(valued)})));
    std::vector<Cluster> clusters;
    clusters.push_back(std::move(channel));
    Peripheral pa = MakePeripheral("PA", {}, std::move(clusters));
    // PB is placed before PA, so its references point forward in the device.
    Architecture arch({std::move(pb), std::move(pa)});
    InheritsComponents(arch.top);
    // A field path from a register of PB finds nothing there: "CH" is PA's.
    EXPECT_EQ(arch.messages,
              korvane::MessageQueue{"Warning (Peripheral: 'PB', Register: 'F'): Field 'U' is "
                                    "claimed to be derived from field 'CH.CTRL.MODE' but field "
                                    "'CH.CTRL.MODE' cannot be found"});
    const auto& regs = arch.Get(0).m_registers->m_register;
    const Register& base = arch.Get(1).m_registers->m_cluster[0].m_register[0];
    // Without this check two null handles would compare equal below and pass for a resolved
    // reference; the later lines also read through the pointer.
    ASSERT_NE(base.m_fields, nullptr);
    EXPECT_EQ(regs[0].m_fields, base.m_fields);
    EXPECT_EQ(regs[0].m_i_size, 16u);
    // The chain shares the handle of the original register, not that of a copy made halfway.
    EXPECT_EQ(regs[1].m_fields, base.m_fields);
    const auto& values = base.m_fields->m_field[0].m_enumeratedValues;
    // U's reference failed, so it keeps the blocks it had. V's block, whose path named the
    // peripheral, shares the entries of VALS.
    EXPECT_NE(regs[2].m_fields->m_field[0].m_enumeratedValues, values);
    EXPECT_EQ((*regs[2].m_fields->m_field[1].m_enumeratedValues)[0].m_enumeratedValue,
              values->front().m_enumeratedValue);
}

TEST(EnumeratedValuesDerivation, Paths) {
    struct Case {
        std::string_view what;
        std::string reference;
        bool found;
    };
    // The register lies directly in its peripheral, so peripheral, register, field and block make
    // four parts the longest path that fits. An extra part in front is not skipped to match the
    // rest: the five-part path must fail although its last four parts name a real block.
    const Case cases[] = {
        {"same field", "VALS", true},
        {"two parts", "MODE.VALS", true},
        {"three parts", "CR.MODE.VALS", true},
        {"four parts", "UART0.CR.MODE.VALS", true},
        // Mend: peripheral names are read in upper case, so a path names them in any case; a
        // path that names nothing says so.
        {"four parts in lower case", "uart0.CR.MODE.VALS", true},
        {"five parts", "X.UART0.CR.MODE.VALS", false},
        {"no such register", "UART0.NONE.MODE.VALS", false},
    };
    for (const Case& c : cases) {
        EnumeratedValues deriving;
        deriving.m_name(std::string("D"));
        deriving.m_derivated(c.reference);
        Field mode = WithBlocks(MakeField("MODE", 1, 0), {Block("VALS", {"A"})});
        Field user = WithBlocks(MakeField("USER", 3, 2), {std::move(deriving)});
        // A one-part name is to be found in the block's own field, so USER gets a VALS of its own
        // in front of the deriving block. MODE holds a VALS as well, and the target chosen below
        // proves that the nearer one is taken.
        if (c.reference == "VALS") {
            user = WithBlocks(MakeField("USER", 3, 2), {Block("VALS", {"A"})});
            EnumeratedValues same;
            same.m_name(std::string("D"));
            same.m_derivated(c.reference);
            user.m_enumeratedValues->push_back(std::move(same));
        }
        Architecture arch({MakePeripheral(
            "UART0", Regs(WithFields(MakeRegister("CR", 0), {std::move(mode), std::move(user)})))});
        InheritsComponents(arch.top);
        const auto& fields = arch.Get(0).m_registers->m_register[0].m_fields->m_field;
        // The deriving block stands last in both layouts, alone in USER or behind VALS, so back()
        // finds it in either case.
        const auto& entries = fields[1].m_enumeratedValues->back().m_enumeratedValue;
        const auto& target = c.reference == "VALS"
                                 ? fields[1].m_enumeratedValues->front().m_enumeratedValue
                                 : fields[0].m_enumeratedValues->front().m_enumeratedValue;
        EXPECT_EQ(entries == target, c.found) << c.what;
        if (c.found) {
            EXPECT_TRUE(arch.messages.empty()) << c.what;
        } else {
            // The warning repeats the reference exactly as written, with all its parts, and places
            // it by the register and field that hold the block.
            EXPECT_EQ(arch.messages,
                      korvane::MessageQueue{"Warning (Peripheral: 'UART0', Register: 'CR'): Field "
                                            "'USER' is claimed to be derived from field enumerated "
                                            "values '" +
                                            c.reference + "' but enumerated value '" + c.reference +
                                            "' cannot be found"})
                << c.what;
        }
    }
}

TEST(Derivation, WarningsForMissingBases) {
    Field field = MakeField("F", 0, 0);
    field.m_derivated(std::string("NOFIELD"));
    EnumeratedValues block;
    block.m_name(std::string("B"));
    block.m_derivated(std::string("NOVALS"));
    // F fails at field level and G at block level, so one register yields both kinds of warning.
    Field withBlock = WithBlocks(MakeField("G", 1, 1), {});
    withBlock.m_enumeratedValues->push_back(std::move(block));
    Cluster cluster = MakeCluster("C", 0x100, {Derived(MakeRegister("CR", 0), "NOPE")});
    cluster.m_derivated = "NOCLUSTER";
    Architecture arch(
        {MakePeripheral(
             "P", Regs(Derived(MakeRegister("R", 0), "NOPE"),
                       WithFields(MakeRegister("S", 4), {std::move(field), std::move(withBlock)}))),
         DerivedPeripheral("Q", "NOPERIPH")});
    // The cluster is added to the finished model, before the stage runs, so that P has registers
    // of its own and a cluster with a failing register inside.
    arch.Get(0).m_registers->m_cluster.push_back(std::move(cluster));
    InheritsComponents(arch.top);
    // The expected order goes from the inside out: value blocks before fields, then registers,
    // registers in clusters, clusters and finally peripherals. G's block therefore warns before
    // field F, although F comes first in S, and S warns before R, although R comes first in P.
    EXPECT_EQ(arch.messages,
              (korvane::MessageQueue{
                  "Warning (Peripheral: 'P', Register: 'S'): Field 'G' is claimed to be derived "
                  "from field enumerated values 'NOVALS' but enumerated value 'NOVALS' cannot be "
                  "found",
                  "Warning (Peripheral: 'P', Register: 'S'): Field 'F' is claimed to be derived "
                  "from field 'NOFIELD' but field 'NOFIELD' cannot be found",
                  "Warning (Peripheral: 'P', Register: 'R'): Register is claimed to be derived "
                  "from register 'NOPE' but register 'NOPE' cannot be found",
                  "Warning (Peripheral: 'P' Cluster: C', Register: 'CR'): Register is claimed to "
                  "be derived from register 'NOPE' but register 'NOPE' cannot be found",
                  "Warning (Peripheral: 'P', Cluster: 'C'): Cluster is claimed to be derived from "
                  "cluster 'NOCLUSTER' but cluster 'NOCLUSTER' cannot be found",
                  "Warning (Peripheral: 'Q'): Peripheral is claimed to be derived from peripheral "
                  "'NOPERIPH' but peripheral 'NOPERIPH' cannot be found"}));
    // A failed reference leaves the register without fields instead of giving it an empty block.
    EXPECT_EQ(arch.Get(0).m_registers->m_register[0].m_fields, nullptr);
}

// Two peripherals of one name still end the stage: the conversion refuses the device anyway.
TEST(Derivation, TwoPeripheralsOfOneNameEndTheStage) {
    Architecture arch(
        {MakePeripheral("P", {MakeRegister("R", 0)}), MakePeripheral("P", {MakeRegister("R", 0)})});
    // A repeated peripheral name throws instead of adding a warning. The try block is written out
    // so that the text of the exception can be checked too.
    try {
        InheritsComponents(arch.top);
        // Reached when nothing was thrown; without it the test would pass silently in that case.
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "More than one peripheral has the name 'P'");
    }
}

// Mend: a register or field that cannot be entered into its name table (no name, or its
// name-plus-position key taken) warns and stays out of the table; every other reference of
// the device resolves, derived peripherals included.
TEST(Derivation, ElementsThatCannotBeEnteredWarnAndTheRestResolvesMended) {
    struct Case {
        std::string_view what;
        std::vector<std::optional<std::string>> registers;
        std::vector<std::string> fields;
        std::string warning;
    };
    // A repeated name falls back to the name followed by its position, counted from zero. With XR,
    // XR2, XR the third register finds XR taken and tries XR2 because it stands at position 2, but
    // the second register already holds that key. F, F2, F runs into the same clash among fields.
    const Case cases[] = {
        {"register key taken",
         {"XR", "XR2", "XR"},
         {},
         "Warning (Peripheral: 'P', Register: 'XR'): Register cannot be entered as 'XR2', which "
         "another register holds; no derivedFrom can name it"},
        {"register without name",
         {"XR", std::nullopt},
         {},
         "Warning (Peripheral: 'P', Register: ''): A register has no name; no derivedFrom can name "
         "it"},
        {"field key taken",
         {"XR"},
         {"F", "F2", "F"},
         "Warning (Peripheral: 'P', Register: 'XR'): Field 'F' cannot be entered as 'F2', which "
         "another field holds; no derivedFrom can name it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Register> regs;
        for (const auto& name : c.registers) {
            // A missing name leaves the register as constructed, with no name set at all.
            regs.emplace_back();
            if (name) regs.back().m_name(*name);
        }
        std::vector<Field> fields;
        for (const std::string& name : c.fields) fields.push_back(MakeField(name, 0, 0));
        // The field case needs a register that has fields, so the bare XR at the front is replaced
        // by one that holds them.
        if (!fields.empty()) regs[0] = WithFields(MakeRegister("XR", 0), std::move(fields));
        // COPY and BASE go behind the troublesome elements, so they prove that the stage carries
        // on after the warning. COPY also stands before its base, which makes it a forward
        // reference. They are the last two registers in every case, which is why the checks count
        // from the end.
        regs.push_back(Derived(MakeRegister("COPY", 8), "BASE"));
        regs.push_back(WithFields(MakeRegister("BASE", 12, 16), {MakeField("EN", 0, 0)}));
        Peripheral base = MakePeripheral("P", std::move(regs));
        base.m_description(std::string("The base"));
        // Q derives from the peripheral with the troublesome element, and LATER comes after both;
        // the two show that neither a derived nor a following peripheral is held up.
        Architecture arch({std::move(base), DerivedPeripheral("Q", "P"),
                           MakePeripheral("LATER", Regs(Derived(MakeRegister("R2", 4), "R1"),
                                                        WithFields(MakeRegister("R1", 0, 8),
                                                                   {MakeField("G", 1, 1)})))});
        InheritsComponents(arch.top);
        // Exactly one warning: the element that cannot be entered must not set off further ones
        // for references that have nothing to do with it.
        EXPECT_EQ(arch.messages, korvane::MessageQueue{c.warning});
        const auto& own = arch.Get(0).m_registers->m_register;
        EXPECT_EQ(own[own.size() - 2].m_fields, own.back().m_fields);
        EXPECT_EQ(own[own.size() - 2].m_i_size, 16u);
        // Q shares the whole block, including the element that no reference can name.
        EXPECT_EQ(arch.Get(1).m_registers, arch.Get(0).m_registers);
        EXPECT_EQ(arch.Get(1).m_description(), "The base");
        const auto& later = arch.Get(2).m_registers->m_register;
        EXPECT_EQ(later[0].m_fields, later[1].m_fields);
    }
}

// The elements of a peripheral array share one registers block, which resolves once: one
// warning, not one per element.
TEST(Derivation, SharedRegistersBlockResolvesOnce) {
    Architecture arch({MakePeripheral("TIM0", Regs(Derived(MakeRegister("R", 0), "NOPE"))),
                       MakePeripheral("TIM1", {})});
    // From here on both peripherals hold the same block, so resolving it once per peripheral would
    // report R twice. The single warning names TIM0, the first holder.
    arch.Get(1).m_registers = arch.Get(0).m_registers;
    InheritsComponents(arch.top);
    EXPECT_EQ(arch.messages,
              korvane::MessageQueue{"Warning (Peripheral: 'TIM0', Register: 'R'): Register is "
                                    "claimed to be derived from register 'NOPE' but register "
                                    "'NOPE' cannot be found"});
}

// Registers that share one fields block (the elements of an array) each resolve it: a taken
// field key warns for every one of them; a block whose names all enter warns for none.
TEST(Derivation, EveryRegisterSharingAFieldsBlockResolvesIt) {
    // The second F stands at position 2 and would be entered as F2, a key the field before it
    // holds.
    Register first = WithFields(
        MakeRegister("R0", 0), {MakeField("F", 0, 0), MakeField("F2", 1, 1), MakeField("F", 2, 2)});
    Register second = MakeRegister("R1", 4);
    // Shares the handle as array elements do, so R1 has the same clash without fields of its own.
    second.m_fields = first.m_fields;
    Register plain =
        WithFields(MakeRegister("S0", 8), {MakeField("A", 0, 0), MakeField("B", 1, 1)});
    Register plainToo = MakeRegister("S1", 12);
    plainToo.m_fields = plain.m_fields;
    Architecture arch({MakePeripheral(
        "P", Regs(std::move(first), std::move(second), std::move(plain), std::move(plainToo)))});
    InheritsComponents(arch.top);
    // The text is the same for both registers; what differs is the register named in front of it,
    // so the second warning is not a mere repeat.
    const std::string taken =
        "Field 'F' cannot be entered as 'F2', which another field holds; no derivedFrom can name "
        "it";
    EXPECT_EQ(arch.messages,
              (korvane::MessageQueue{"Warning (Peripheral: 'P', Register: 'R0'): " + taken,
                                     "Warning (Peripheral: 'P', Register: 'R1'): " + taken}));
}

// Mend: bases that stand later in their scope resolve completely, chains included.
TEST(Derivation, ForwardReferencesAndChainsMended) {
    Peripheral base = MakePeripheral("BASE", {MakeRegister("DR", 0)});
    base.m_description(std::string("The base"));
    // A derives from B and B from BASE, each base standing after its user. A single pass in file
    // order would give A the state of B before B had taken over anything.
    Architecture arch(
        {DerivedPeripheral("A", "B"), DerivedPeripheral("B", "BASE"), std::move(base)});
    // The same pattern among registers: R1 needs R2, which needs R3, and R3 comes last. With DR at
    // position 0 they end up at 1, 2 and 3.
    arch.Get(2).m_registers->m_register.push_back(Derived(MakeRegister("R1", 4), "R2"));
    arch.Get(2).m_registers->m_register.push_back(Derived(MakeRegister("R2", 8), "R3"));
    arch.Get(2).m_registers->m_register.push_back(
        WithFields(MakeRegister("R3", 12, 16), {MakeField("F", 0, 0)}));
    InheritsComponents(arch.top);
    // The block travels through B unchanged, so A and BASE share one handle.
    EXPECT_EQ(arch.Get(0).m_registers, arch.Get(2).m_registers);
    EXPECT_EQ(arch.Get(0).m_description(), "The base");
    const auto& regs = arch.Get(2).m_registers->m_register;
    EXPECT_EQ(regs[1].m_fields, regs[3].m_fields);
    EXPECT_EQ(regs[1].m_i_size, 16u);
    // Keeps the equality above from passing on two null handles; R1 must really have received R3's
    // fields.
    EXPECT_NE(regs[1].m_fields, nullptr);
    EXPECT_TRUE(arch.messages.empty());
}

// Mend: a cycle gives one warning per element on it; each keeps its own content, and an
// element that derives from a cycle member takes that member's own content.
TEST(Derivation, CyclesWarnOncePerElementMended) {
    // A and B name each other. Each has a register of its own, so it shows whether anything
    // crossed over.
    Peripheral a = MakePeripheral("A", {MakeRegister("RA", 0)});
    a.m_derivated(std::string("B"));
    Peripheral b = MakePeripheral("B", {MakeRegister("RB", 0)});
    b.m_derivated(std::string("A"));
    // C stands outside the cycle and points into it, while R in SELF is the shortest cycle, a
    // register that names itself.
    Architecture arch({std::move(a), std::move(b), DerivedPeripheral("C", "A"),
                       MakePeripheral("SELF", {Derived(MakeRegister("R", 0), "R")})});
    arch.Get(3).m_registers->m_register[0].m_i_size = 8;
    InheritsComponents(arch.top);
    // The register warning comes first although SELF is the last peripheral, because registers are
    // resolved before peripherals. C gets no warning, since it is not on the cycle.
    EXPECT_EQ(arch.messages,
              (korvane::MessageQueue{
                  "Warning (Peripheral: 'SELF', Register: 'R'): Register is claimed to be derived "
                  "from register 'R' but the references form a cycle",
                  "Warning (Peripheral: 'A'): Peripheral is claimed to be derived from peripheral "
                  "'B' but the references form a cycle",
                  "Warning (Peripheral: 'B'): Peripheral is claimed to be derived from peripheral "
                  "'A' but the references form a cycle"}));
    // No merge took place in either direction: A has no RB and B has no RA.
    EXPECT_EQ(Layout(arch.Get(0).m_registers->m_register), (Placed{{"RA", 0}}));
    EXPECT_EQ(Layout(arch.Get(1).m_registers->m_register), (Placed{{"RB", 0}}));
    // A cycle member still serves as a base, so C shares the block A kept.
    EXPECT_EQ(arch.Get(2).m_registers, arch.Get(0).m_registers);
}

// Mend: registers taken over from a base cluster lie at the derived cluster's own address,
// also in nested clusters.
TEST(ClusterDerivation, DerivedClusterLiesAtItsOwnAddressMended) {
    Cluster base = MakeCluster("CHA", 0x100, {MakeRegister("CR", 0), MakeRegister("SR", 4)});
    base.m_cluster.push_back(MakeCluster("SUB", 0x10, {MakeRegister("X", 0)}));
    Cluster derived = MakeCluster("CHB", 0x200, {});
    derived.m_derivated = "CHA";
    // CHC refers forward to CHD, while CHB refers back to CHA, so both directions are covered.
    Cluster forward = MakeCluster("CHC", 0x300, {});
    forward.m_derivated = "CHD";
    Cluster later = MakeCluster("CHD", 0x400, {MakeRegister("DR", 8)});
    later.m_cluster.push_back(MakeCluster("IN", 0x20, {MakeRegister("Y", 0)}));
    // A derivation one level down: IN2 names its sibling IN inside CHD.
    Cluster nestedDerived = MakeCluster("IN2", 0x40, {});
    nestedDerived.m_derivated = "IN";
    later.m_cluster.push_back(std::move(nestedDerived));
    std::vector<Cluster> clusters;
    clusters.push_back(std::move(base));
    clusters.push_back(std::move(derived));
    clusters.push_back(std::move(forward));
    clusters.push_back(std::move(later));
    Architecture arch({MakePeripheral("P", {}, std::move(clusters))});
    CheckAndUpdateRegistersSizes(arch.top);
    GenerateArrayRegister(arch.top);
    InheritsComponents(arch.top);
    EXPECT_TRUE(arch.messages.empty());
    const auto& out = arch.Get(0).m_registers->m_cluster;
    ASSERT_EQ(out.size(), 4u);
    // The offsets include the cluster's address: CHB lies at 0x200, so CR at 0 becomes 0x200 and
    // SR at 4 becomes 0x204. The base's 0x100 must not show through.
    EXPECT_EQ(Layout(out[1].m_register), (Placed{{"CR", 0x200}, {"SR", 0x204}}));
    // After the stages the nested clusters sit one level deeper than they were built: m_cluster
    // has a single element, and the clusters of the description are in that element's own
    // m_cluster.
    ASSERT_EQ(out[1].m_cluster.size(), 1u);
    ASSERT_EQ(out[1].m_cluster[0].m_cluster.size(), 1u);
    // The addresses add up over the levels: 0x200 for CHB, 0x10 for SUB and 0 for X give 0x210.
    EXPECT_EQ(Layout(out[1].m_cluster[0].m_cluster[0].m_register), (Placed{{"X", 0x210}}));
    // 0x300 of CHC plus the offset 8 of DR in CHD.
    EXPECT_EQ(Layout(out[2].m_register), (Placed{{"DR", 0x308}}));
    const auto& nested = out[3].m_cluster[0].m_cluster;
    ASSERT_EQ(nested.size(), 2u);
    // 0x400 of CHD plus 0x40 of IN2 plus 0 for Y; the 0x20 of the base IN plays no part.
    EXPECT_EQ(Layout(nested[1].m_register), (Placed{{"Y", 0x440}}));
    EXPECT_EQ(out[1].m_register[0].m_i_size, 32u);
}

// Mend: a derived cluster with registers of its own keeps its base's too, at its own address;
// its own size and access reach the registers it takes over that gave none themselves.
TEST(ClusterDerivation, OwnRegistersSizeAndAccessMended) {
    // The one register that states both a size and an access, so neither may change when CB takes
    // it over.
    Register sized = MakeRegister("SIZED", 8, 32);
    sized.m_access("read-only");
    Cluster base =
        MakeCluster("CA", 0, {MakeRegister("R", 0), MakeRegister("S", 4), std::move(sized)});
    base.m_size("16");
    // S is in the base as well and has to replace it; T is new and goes to the end.
    Cluster derived = MakeCluster("CB", 0x10, {MakeRegister("S", 6), MakeRegister("T", 0xC)});
    derived.m_derivated = "CA";
    derived.m_size("8");
    derived.m_access("write-only");
    std::vector<Cluster> clusters;
    clusters.push_back(std::move(base));
    clusters.push_back(std::move(derived));
    Architecture arch({MakePeripheral("P", {}, std::move(clusters))});
    CheckAndUpdateRegistersSizes(arch.top);
    GenerateArrayRegister(arch.top);
    InheritsComponents(arch.top);
    EXPECT_TRUE(arch.messages.empty());
    const auto& out = arch.Get(0).m_registers->m_cluster;
    ASSERT_EQ(out.size(), 2u);
    // The base stays as described: neither T nor the moved S reaches CA.
    EXPECT_EQ(Layout(out[0].m_register), (Placed{{"R", 0}, {"S", 4}, {"SIZED", 8}}));
    // S shows that the derived register won: 0x10 plus its own 6 gives 0x16, where the base's
    // offset 4 would give 0x14. It keeps the second place it has in the base.
    EXPECT_EQ(Layout(out[1].m_register),
              (Placed{{"R", 0x10}, {"S", 0x16}, {"SIZED", 0x18}, {"T", 0x1C}}));
    std::vector<std::uint32_t> sizes;
    std::vector<Register::AccessType> access;
    for (const Register& reg : out[1].m_register) {
        sizes.push_back(reg.m_i_size);
        access.push_back(reg.m_e_access);
    }
    using A = Register::AccessType;
    // R takes CB's 8 in place of the 16 it has in CA, S and T are CB's own and get 8 too, and
    // SIZED keeps its stated 32. Access follows the same pattern, with read-only surviving on
    // SIZED alone.
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{8, 8, 32, 8}));
    EXPECT_EQ(access, (std::vector<A>{A::WriteOnly, A::WriteOnly, A::ReadOnly, A::WriteOnly}));
    // CB's size and access must not leak back into the base. R still has CA's 16, and its access
    // stays Unknown because nothing around it gives one.
    EXPECT_EQ(out[0].m_register[0].m_i_size, 16u);
    EXPECT_EQ(out[0].m_register[0].m_e_access, A::Unknown);
}

// Mend: a derived register without a size of its own takes its base's size rather than the
// inherited default; it falls back to that default when the base cannot be found.
TEST(RegisterDerivation, DerivedRegisterTakesTheBaseSizeMended) {
    // PMUX0_%s states 8 bits, while PMUX1_%s passes 0 and so has no size of its own. The reference
    // uses the array name with its placeholder, and it has to resolve although the arrays have
    // been expanded by the time inheritance runs.
    Architecture arch(
        {MakePeripheral("PORT", {test::MakeArray("PMUX0_%s", 0xB0, 2, 1, 8),
                                 Derived(test::MakeArray("PMUX1_%s", 0xC0, 2, 1, 0), "PMUX0_%s"),
                                 Derived(MakeRegister("LOST", 0xD0), "NOPE")})});
    CheckAndUpdateRegistersSizes(arch.top);
    GenerateArrayRegister(arch.top);
    InheritsComponents(arch.top);
    const auto& regs = arch.Get(0).m_registers->m_register;
    // Two arrays of two elements and the single register LOST; PMUX1_0 and PMUX1_1 are at
    // positions 2 and 3.
    ASSERT_EQ(regs.size(), 5u);
    EXPECT_EQ(regs[2].m_p_name, "PMUX1_0");
    EXPECT_EQ(regs[2].m_i_size, 8u);
    // The second element of the array must get the base's size too, not just the first.
    EXPECT_EQ(regs[3].m_i_size, 8u);
    // LOST has no base to take a size from, so the default of 32 filled in earlier stays.
    EXPECT_EQ(regs[4].m_i_size, 32u);
}

// Mend: a derived register without an access of its own takes its base's, before the access
// its peripheral gives; one with its own keeps it, and a forced access stays.
TEST(RegisterDerivation, DerivedRegisterTakesTheBaseAccessMended) {
    Register base = MakeRegister("DR", 0, 16);
    base.m_access("read-only");
    Register own = Derived(MakeRegister("OWN", 8), "DR");
    own.m_access("read-write");
    Peripheral adc =
        MakePeripheral("ADC", Regs(std::move(base), Derived(MakeRegister("DR2", 4), "DR"),
                                   std::move(own), Derived(MakeRegister("FORCED", 12), "DR"),
                                   Derived(MakeRegister("LOST", 16), "NOPE")));
    // Gives the registers a fallback access that differs from the base's, so the result shows
    // which of the two was used.
    adc.m_access("write-only");
    Architecture arch({std::move(adc)});
    // Forces the access of FORCED in ADC to hidden. The names are in lower case here and still
    // match the upper-case elements. The entry has to be in place before the stages run.
    arch.settings.special_element_list.emplace_back("forced", "adc", "hidden");
    CheckAndUpdateRegistersSizes(arch.top);
    GenerateArrayRegister(arch.top);
    InheritsComponents(arch.top);
    using A = Register::AccessType;
    std::vector<A> access;
    for (const Register& reg : arch.Get(0).m_registers->m_register)
        access.push_back(reg.m_e_access);
    // In order: DR states read-only; DR2 takes that from DR and not write-only from the
    // peripheral; OWN keeps read-write; FORCED stays hidden although its base is read-only; LOST
    // found no base and falls back to the peripheral's write-only.
    EXPECT_EQ(access,
              (std::vector<A>{A::ReadOnly, A::ReadOnly, A::ReadWrite, A::Hidden, A::WriteOnly}));
}

// Mend: a plain name that the block's own field lacks reaches a block of another field,
// register or peripheral, whatever the order of the description, and chains through blocks
// that derive from such a block inside their field or through a path.
TEST(EnumeratedValuesDerivation, PlainNamesBeyondTheFieldFollowChainsMended) {
    // Field F holds no X, so A must look beyond it, while B finds A beside it and depends on how A
    // turns out.
    std::vector<EnumeratedValues> sameField;
    sameField.push_back(DerivingBlock("A", "X"));
    sameField.push_back(DerivingBlock("B", "A"));
    // The definition of X sits in the last peripheral, so every chain in P ends at a block further
    // on. The longest runs from D by plain name to B in another register, then to A, then to X.
    Architecture arch(
        {MakePeripheral(
             "P",
             Regs(WithFields(MakeRegister("USE", 0),
                             {WithBlocks(MakeField("F", 0, 0), std::move(sameField))}),
                  WithFields(MakeRegister("PATH", 4),
                             {WithBlocks(MakeField("G", 0, 0), {DerivingBlock("C", "USE.F.A")}),
                              WithBlocks(MakeField("H", 1, 1), {DerivingBlock("D", "B")})}))),
         MakePeripheral("Q", Regs(WithFields(MakeRegister("DEF", 0),
                                             {WithBlocks(MakeField("X0", 1, 0),
                                                         {Block("X", {"ONE", "TWO"})})})))});
    InheritsComponents(arch.top);
    EXPECT_TRUE(arch.messages.empty());
    // The entry list of X itself; the blocks of the table must share this handle, however many
    // steps lie between.
    const auto& base = BlockOf(arch.Get(1), 0, 0).m_enumeratedValue;
    // The handle check alone would also pass if X had been overwritten by the content of a
    // deriving block, so its entries are checked by name.
    EXPECT_EQ(EntryNames(BlockOf(arch.Get(1), 0, 0)), (std::vector<std::string>{"ONE", "TWO"}));
    const struct {
        std::string_view what;
        std::size_t reg, field, block;
    } cases[] = {
        {"other peripheral, later", 0, 0, 0},
        {"same field, from a block resolved beyond it", 0, 0, 1},
        {"path to a block resolved beyond its field", 1, 0, 0},
        {"other register, to a block resolved beyond its field", 1, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BlockOf(arch.Get(0), c.reg, c.field, c.block).m_enumeratedValue, base) << c.what;
    }
}

// Mend: plain names that lead back to their own block across fields warn once per block on
// the cycle; those blocks keep their own entries and a block deriving from one takes them.
TEST(EnumeratedValuesDerivation, PlainNameCycleBeyondTheFieldWarnsMended) {
    // A and B name each other from different fields, so the cycle closes only once the search
    // leaves the field. C points into it from outside.
    Architecture arch({MakePeripheral(
        "P", Regs(WithFields(MakeRegister("R", 0),
                             {WithBlocks(MakeField("F", 0, 0), {DerivingBlock("A", "B")}),
                              WithBlocks(MakeField("G", 1, 1), {DerivingBlock("B", "A")}),
                              WithBlocks(MakeField("H", 2, 2), {DerivingBlock("C", "A")})})))});
    // Copies of the handles taken before the stage, to prove afterwards that the blocks still hold
    // the same lists and not merely equal ones.
    const auto ownA = BlockOf(arch.Get(0), 0, 0).m_enumeratedValue;
    const auto ownB = BlockOf(arch.Get(0), 0, 1).m_enumeratedValue;
    InheritsComponents(arch.top);
    // H gets no warning: its block C is not on the cycle and simply takes the entries A kept.
    EXPECT_EQ(arch.messages,
              (korvane::MessageQueue{
                  "Warning (Peripheral: 'P', Register: 'R'): Field 'F' is claimed to be derived "
                  "from field enumerated values 'B' but the references form a cycle",
                  "Warning (Peripheral: 'P', Register: 'R'): Field 'G' is claimed to be derived "
                  "from field enumerated values 'A' but the references form a cycle"}));
    EXPECT_EQ(BlockOf(arch.Get(0), 0, 0).m_enumeratedValue, ownA);
    EXPECT_EQ(BlockOf(arch.Get(0), 0, 1).m_enumeratedValue, ownB);
    EXPECT_EQ(BlockOf(arch.Get(0), 0, 2).m_enumeratedValue, ownA);
}

// Mend: the nearest scope that holds the name decides. A block that array copies share
// counts once; a block of a field that takes another field's blocks is still found; a name
// the nearest scope holds twice, or no scope holds, warns and the block keeps its entry.
TEST(EnumeratedValuesDerivation, NearestScopeDecidesMended) {
    Register shared = WithFields(MakeRegister("ARR0", 0),
                                 {WithBlocks(MakeField("S", 0, 0), {Block("SHARED", {"S1"})})});
    // PlacedCopy is needed here, since an ordinary copy of a register does not take its fields.
    // ARR0 and ARR1 then hold the same SHARED block, which must not count as two candidates. The
    // new name keeps the two registers apart.
    Register copy = PlacedCopy(shared, 4);
    copy.m_name(std::string("ARR1"));
    // G takes K's blocks, so DROPPED is gone from G once fields are resolved. A reference to
    // DROPPED must still find it.
    Field dropping = WithBlocks(MakeField("G", 1, 1), {Block("DROPPED", {"D1"})});
    dropping.m_derivated(std::string("K"));
    Register drops = WithFields(
        MakeRegister("DROP", 8),
        {WithBlocks(MakeField("K", 0, 0), {Block("KEPT", {"K1"})}), std::move(dropping)});
    // DUP stands in two fields of this register with different entries, so T3, in the same
    // register, has no single match, and neither has a field elsewhere in P.
    Register twice = WithFields(MakeRegister("TWICE", 12),
                                {WithBlocks(MakeField("T0", 0, 0), {Block("DUP", {"P0"})}),
                                 WithBlocks(MakeField("T1", 1, 1), {Block("DUP", {"P1"})}),
                                 WithBlocks(MakeField("T2", 2, 2), {Block("NEAR", {"N0"})}),
                                 WithBlocks(MakeField("T3", 3, 3), {DerivingBlock("", "DUP")})});
    // OWN as the expected entry means that the reference stays unresolved: DUP because the name is
    // held twice, NOSUCH because nobody holds it. FAR is found in the other peripheral, as P has
    // no such block.
    const struct {
        std::string reference;
        std::vector<std::string> entries;
    } cases[] = {
        {"SHARED", {"S1"}}, {"DROPPED", {"D1"}}, {"DUP", {"OWN"}},
        {"NEAR", {"N0"}},   {"FAR", {"F0"}},     {"NOSUCH", {"OWN"}},
    };
    std::vector<Field> users;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // One field per case, U0 to U5, each at the bit of its index so that they do not overlap.
        // Their blocks have no name and so cannot become candidates for one another.
        users.push_back(WithBlocks(MakeField("U" + std::to_string(i), i, i),
                                   {DerivingBlock("", cases[i].reference)}));
    }
    // NEAR is held once in this peripheral and once in the other: this one counts.
    Architecture arch(
        {MakePeripheral("P",
                        Regs(std::move(shared), std::move(copy), std::move(drops), std::move(twice),
                             WithFields(MakeRegister("USE", 16), std::move(users)))),
         MakePeripheral(
             "Q", Regs(WithFields(MakeRegister("FARREG", 0),
                                  {WithBlocks(MakeField("A", 0, 0), {Block("NEAR", {"N1"})}),
                                   WithBlocks(MakeField("B", 1, 1), {Block("FAR", {"F0"})})})))});
    InheritsComponents(arch.top);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // USE is the fifth register, behind ARR0, ARR1, DROP and TWICE, hence position 4; the
        // field position is the index of the case.
        EXPECT_EQ(EntryNames(BlockOf(arch.Get(0), 4, i)), cases[i].entries) << cases[i].reference;
    }
    EXPECT_EQ(EntryNames(BlockOf(arch.Get(0), 3, 3)), (std::vector<std::string>{"OWN"}));
    const std::string where = "Warning (Peripheral: 'P', Register: '";
    const std::string middle = "' is claimed to be derived from field enumerated values '";
    // A name held twice is reported in the same words as one that does not exist. T3 comes first
    // because TWICE stands before USE; U2 is the DUP case and U5 the NOSUCH case.
    EXPECT_EQ(
        arch.messages,
        (korvane::MessageQueue{where + "TWICE'): Field 'T3" + middle +
                                   "DUP' but enumerated value 'DUP' " + "cannot be found",
                               where + "USE'): Field 'U2" + middle +
                                   "DUP' but enumerated value 'DUP' " + "cannot be found",
                               where + "USE'): Field 'U5" + middle +
                                   "NOSUCH' but enumerated value " + "'NOSUCH' cannot be found"}));
}

}  // namespace
}  // namespace tessaly
