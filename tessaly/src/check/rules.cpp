#include "check/rule_ids.hpp"
#include "tessaly/svd_checker.hpp"

namespace tessaly {

const std::vector<CheckRule>& SvdChecker::Rules() {
    using S = CheckSeverity;
    static const std::vector<CheckRule> rules = {
        {rule::kRegisterOverlap, S::Error,
         "two registers of one peripheral share bytes, though neither is marked as the other's "
         "alternative (alternateRegister, alternateGroup, alternateCluster) and they are not a "
         "read-only and a write-only register",
         "correct addressOffset or size, or mark the alternative"},
        {rule::kFieldOverlap, S::Error, "two fields of one register share bits",
         "correct bitOffset/bitWidth, bitRange or lsb/msb of one of them"},
        {rule::kFieldOutsideRegister, S::Error, "a field reaches beyond its register's size",
         "correct the field's position or the register's size"},
        {rule::kFieldRangeInverted, S::Error,
         "a field's lsb lies above its msb (the conversion reads the bits between them, with a "
         "warning)",
         "swap the two ends of bitRange or lsb/msb"},
        {rule::kValueTooWide, S::Error, "an enumerated value does not fit its field's width",
         "correct the value or the field's width"},
        {rule::kValueRepeated, S::Warning,
         "one value is named twice in one enumeratedValues block (the view joins the names)",
         "remove one entry or give it its own value"},
        {rule::kValueUsageRepeated, S::Warning,
         "two enumeratedValues blocks of one field have the same usage",
         "join the blocks, or give them the usages read and write"},
        {rule::kResetBeyondSize, S::Warning,
         "a register's resetValue or resetMask has bits beyond the register's size",
         "correct the value or the register's size"},
        {rule::kRegisterOutsideBlock, S::Warning,
         "a register lies outside every addressBlock of its peripheral",
         "correct the register's addressOffset or extend the addressBlock"},
        {rule::kBlockOverlap, S::Error,
         "address blocks of two peripherals overlap (a derived peripheral or an "
         "alternatePeripheral at its base's own address aside)",
         "correct baseAddress or the blocks, or name the alternatePeripheral"},
        {rule::kNameRepeated, S::Error,
         "a name is given twice among the peripherals, the registers of one peripheral or "
         "cluster, the clusters of one level, or the fields of one register",
         "rename one of them"},
        {rule::kNameNotIdentifier, S::Warning,
         "a peripheral, cluster, register or field name is not a C identifier after array "
         "naming",
         "use letters, digits and '_' only, starting with a letter or '_'; name arrays with %s"},
        {rule::kDerivedUnknown, S::Error, "derivedFrom names no element of its kind",
         "correct the name, or add the element it should name"},
        {rule::kDerivedCycle, S::Error, "derivedFrom references lead round in a cycle",
         "let one element of the cycle describe itself"},
        {rule::kDimIndexCount, S::Error,
         "dimIndex gives another number of names than dim, or a range of non-numbers",
         "make dim and dimIndex agree"},
        {rule::kDimIncrementSmall, S::Error,
         "dimIncrement is smaller than the element it repeats, so the copies overlap",
         "correct dimIncrement or the element's size"},
        {rule::kInterruptNames, S::Warning, "one interrupt number has two names",
         "give every peripheral that shares the interrupt the same name"},
        {rule::kInterruptNumbers, S::Warning, "one interrupt name has two numbers",
         "correct the value or rename one interrupt"},
        {rule::kConversionNote, S::Warning,
         "what the conversion warns about or leaves out: its own warnings, named values of "
         "fields wider than 6 bits, forced access, registers split into 64-bit parts, very "
         "long value descriptions",
         "read the note; mend the file where the view should show more"},
        {rule::kSchema, S::Warning, "the SVD schema does not accept the file here",
         "follow the schema: spelling, order and count of elements"},
        {rule::kContainerRepeated, S::Error,
         "a second peripherals, registers or fields block where the format allows one",
         "move the second block's contents into the first"},
        {rule::kLoadFailed, S::Error,
         "the file cannot be read into the device model, or a stage stopped on it",
         "mend what the message names"},
    };
    return rules;
}

std::string_view SvdChecker::SeverityName(CheckSeverity severity) {
    switch (severity) {
        case CheckSeverity::Off:
            return "off";
        case CheckSeverity::Warning:
            return "warning";
        case CheckSeverity::Error:
            return "error";
    }
    return "error";
}

}  // namespace tessaly
