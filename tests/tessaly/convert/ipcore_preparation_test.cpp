/*
 * Checks the step that readies a peripheral model for the IPCore writer. PrepareIPCore fills in
 * bit positions in place, in registers directly under the peripheral and in those inside clusters,
 * and throws on models it refuses; WriteIPCore then turns the prepared model into text.
 */
#include "convert/ipcore_preparation.hpp"

#include <gtest/gtest.h>

#include <string>

#include "convert/ipcore_writer.hpp"
#include "tessaly/svd/svd_builders.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace tessaly {
namespace {

using test::MakeCluster;
using test::MakeField;
using test::MakePeripheral;
using test::MakeRegister;
using test::Regs;
using test::WithFields;

TEST(PrepareIPCore, SetsBitPositionsFromOffsetAndWidthOnce) {
    Field field = MakeField("MODE", 0, 0);
    // Offset 4 and width 3 must give lsb 4 and msb 4 + 3 - 1 = 6, replacing the zeros passed to
    // MakeField.
    field.m_i_bitOffset = 4;
    field.m_i_bitWidth = 3;
    Peripheral peripheral =
        MakePeripheral("UART", Regs(WithFields(MakeRegister("CR", 0, 32), {field})),
                       test::ListOf<Cluster>(MakeCluster(
                           "CH", 0x10, Regs(WithFields(MakeRegister("DR", 0, 32), {field})))));
    PrepareIPCore(peripheral);
    // These references point into the peripheral itself, so they show the result of the second
    // preparation as well.
    const Field& top = peripheral.m_registers->m_register[0].m_fields->m_field[0];
    const Field& inCluster =
        peripheral.m_registers->m_cluster[0].m_register[0].m_fields->m_field[0];
    for (const Field* prepared : {&top, &inCluster}) {
        EXPECT_EQ(prepared->m_i_lsb, 4U);
        EXPECT_EQ(prepared->m_i_msb, 6U);
    }
    // Preparing again, as for a second slice of the same register, changes nothing.
    PrepareIPCore(peripheral);
    EXPECT_EQ(top.m_i_msb, 6U);

    // The writer reads the prepared model only, so writing twice gives the same document.
    const Peripheral& ready = peripheral;
    const std::string first = WriteIPCore(ready, 0, WriterOptions{});
    EXPECT_EQ(WriteIPCore(ready, 0, WriterOptions{}), first);
    // The range is written with the high bit first.
    EXPECT_NE(first.find("range=\"6:4\""), std::string::npos) << first;
}

TEST(PrepareIPCore, RefusesBadRegistersAndFieldsBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        Peripheral peripheral;
        const char* message;
    };
    Case cases[] = {
        {"lsb above msb",
         MakePeripheral("ADC",
                        Regs(WithFields(MakeRegister("SR", 0, 32), {MakeField("EOC", 1, 3)}))),
         "'end' attribute is greater than 'begin' attribute in bitfield EOC (register SR)"},
        {"register too wide", MakePeripheral("ADC", Regs(MakeRegister("BIG", 0, 8192))),
         "register BIG is 8192 bits wide; at most 4096 bits are supported"},
    };
    // Each case must throw, and its text need only occur somewhere in the message, so added
    // context does not break the test. Reaching ADD_FAILURE means that PrepareIPCore accepted the
    // model.
    for (Case& c : cases) {
        try {
            PrepareIPCore(c.peripheral);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const SvdToXmlConverterException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace tessaly
