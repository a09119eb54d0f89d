/*
 * Holds the table that describes the check's rules to users and converts severities to and from
 * their names. The table shares its identifiers with the code that reports findings, but it takes
 * no part in the checking itself. SeverityNamed is built on SeverityName, so the spelling of each
 * severity is written down once and both directions agree.
 */
#include "check/rule_ids.hpp"
#include "tessaly/svd_checker.hpp"

namespace tessaly {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Since C++11 the language makes this first call safe when several threads reach it
// together.
const std::vector<CheckRule>& SvdChecker::Rules() {
    using S = CheckSeverity;
    // Each row gives the identifier, the severity, what the rule finds and how to mend it, in that
    // order; the fields are matched by position. Neighbouring string literals are joined without a
    // separator, so a piece that continues needs its own space at the end, and a lost comma would
    // melt two texts into one. A new rule needs a constant in rule_ids.hpp and a row here.
    // FindingList::Finish reads severities from the map it is given, not from this table, and
    // drops findings whose rule that map lacks.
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
        {rule::kFieldAccessContradiction, S::Warning,
         "a field's access contradicts its register's: a writable field in a read-only register, "
         "or a readable field in a write-only register",
         "give the register or the field the access the hardware has"},
        {rule::kAlternateUnknown, S::Warning,
         "alternateRegister names no register of its scope, or the register itself; or a "
         "register of an alternateGroup shares its address with no other register",
         "name the register that shares the address, or drop the alternative"},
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
        {rule::kRegisterOutsideBlock, S::Error,
         "a register lies outside every addressBlock of its peripheral",
         "correct the register's addressOffset or extend the addressBlock"},
        {rule::kBlockOverlap, S::Warning,
         "address blocks of two peripherals overlap (a derived peripheral or an "
         "alternatePeripheral at its base's own address aside)",
         "correct baseAddress or the blocks, or name the alternatePeripheral"},
        {rule::kBlockOverlapOwn, S::Warning,
         "address blocks of one peripheral overlap each other (one finding per peripheral)",
         "join the blocks or correct their offset and size"},
        {rule::kBlockMissing, S::Warning,
         "a peripheral has no addressBlock, neither its own nor its base's",
         "add the addressBlock that holds the peripheral's registers"},
        {rule::kBlockEmpty, S::Warning, "an addressBlock has size zero, or no offset or size",
         "give the block the offset and size of the addresses it decodes"},
        {rule::kBlockBeyondAddressSpace, S::Warning,
         "an address block ends beyond the 32-bit address space (it takes no part in the "
         "overlap rules)",
         "correct the block's size or the peripheral's baseAddress"},
        {rule::kPeripheralUnaligned, S::Warning,
         "a peripheral's baseAddress is not a multiple of 4", "correct baseAddress"},
        {rule::kNameRepeated, S::Error,
         "a name is given twice among the peripherals, the registers of one peripheral or "
         "cluster, the clusters of one level, or the fields of one register",
         "rename one of them"},
        {rule::kReservedNameRepeated, S::Warning,
         "fields or registers named RESERVED are given several times in one register or "
         "peripheral (one finding for all of them)",
         "leave reserved bits and addresses out, or number the names"},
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
        {rule::kInterruptNumberMissing, S::Warning, "an interrupt has no value that is a number",
         "give the interrupt its number"},
        {rule::kInterruptBeyondCount, S::Warning,
         "an interrupt number is at or above the cpu's deviceNumInterrupts",
         "correct the value or deviceNumInterrupts"},
        {rule::kInterruptCoreName, S::Warning,
         "a vendor interrupt takes the name of a core exception (such as SysTick or HardFault)",
         "rename the interrupt; core exceptions are not listed in the file"},
        {rule::kCpuNameUnknown, S::Warning,
         "the cpu's name is none of the format's processor names",
         "use one of the names the format lists (CM0, CM0PLUS, CM3, CM4, CM33, ...; or other)"},
        {rule::kCpuIncomplete, S::Warning, "the cpu element lacks revision, endian or nvicPrioBits",
         "add the missing elements"},
        {rule::kConversionNote, S::Note,
         "what the conversion warns about or leaves out: its own warnings, named values of "
         "fields wider than 6 bits, forced access, registers split into 64-bit parts, very "
         "long value descriptions",
         "read the note; mend the file where the view should show more"},
        {rule::kDescriptionMissing, S::Note, "a peripheral, register or field has no description",
         "describe the element; the view shows the description beside the name"},
        {rule::kDescriptionRepeatsName, S::Note, "a description only repeats the element's name",
         "say what the element is for"},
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

// The returned views point at string literals and stay valid for the whole run. These words are
// also what SeverityNamed accepts, so a change here changes the accepted input too.
std::string_view SvdChecker::SeverityName(CheckSeverity severity) {
    // With no default case, compilers that check switches over enums can point out an enumerator
    // that was added without a name here.
    switch (severity) {
        case CheckSeverity::Off:
            return "off";
        case CheckSeverity::Note:
            return "note";
        case CheckSeverity::Warning:
            return "warning";
        case CheckSeverity::Error:
            return "error";
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer; it
    // is shown as an error.
    return "error";
}

// Looks for the severity whose name equals the text exactly, so 'Warning' or ' note' is refused.
// On false, severity keeps the value the caller had in it.
bool SvdChecker::SeverityNamed(std::string_view name, CheckSeverity& severity) {
    // The list must name every enumerator: one left out could be printed by SeverityName but not
    // read back.
    for (const CheckSeverity s :
         {CheckSeverity::Off, CheckSeverity::Note, CheckSeverity::Warning, CheckSeverity::Error}) {
        // For 'note', the first round compares 'off' and goes on; the second matches and stores
        // CheckSeverity::Note.
        if (SeverityName(s) == name) {
            severity = s;
            return true;
        }
    }
    // An empty text ends here as well, since no severity has an empty name. The caller has to test
    // the result, because the output alone does not show that nothing matched.
    return false;
}

}  // namespace tessaly
