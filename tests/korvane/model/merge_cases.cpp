/*
 * Builds small device families by hand, each for one situation that a merge has to handle. A case
 * pairs its name, which states the expected outcome, with one builder function per device; a
 * builder makes a new model at each call, so a caller may change one and build it again. Instances
 * refer to modules by id, such as xml0. An id has meaning just inside its own device: the same one
 * can stand for different modules on two devices.
 */
#include "merge_cases.hpp"

#include "support/model_builder.hpp"

namespace korvane::test {

namespace {

using namespace build;

// Modules made here differ in id and name alone, so their bodies are equal. Cases also use it for
// parts such as UART or SPI where the registers do not matter.
Module Gpio(const std::string& id, const std::string& name) {
    return Mod(id, name, Group("", Slice(0x0, "MODER"), Slice(0x4, "IDR", "read-only")));
}

}  // namespace

// The table is built at the first call and lives until the program ends, so callers may keep the
// reference. In the case names, this device is the first builder's and the other device is the
// second's.
const std::vector<Case>& HandMadeFamilies() {
    static const std::vector<Case> cases = {
        {"SameInstanceOnBothDevicesIsMarkedForBoth",
         {[] {
              return Device("DEVA", {Gpio("xml0", "GPIOA")},
                            Sub("GPIO", Inst("GPIOA", "0x4000", "xml0")));
          },
          [] {
              // Nothing differs but the device name, so any change beyond the conditions would be
              // wrong.
              return Device("DEVB", {Gpio("xml0", "GPIOA")},
                            Sub("GPIO", Inst("GPIOA", "0x4000", "xml0")));
          }}},
        {"SubsystemOnlyOnTheOtherDeviceIsCopiedWithItsModule",
         {[] {
              return Device("DEVA", {Gpio("xml0", "GPIOA")},
                            Sub("GPIO", Inst("GPIOA", "0x4000", "xml0")));
          },
          [] {
              // USB needs its module xml1 as well; a copied subsystem without it would hold an
              // instance whose id leads nowhere.
              return Device(
                  "DEVB",
                  {Gpio("xml0", "GPIOA"), Mod("xml1", "USB", Group("", Slice(0x0, "CNTR")))},
                  Sub("GPIO", Inst("GPIOA", "0x4000", "xml0")),
                  Sub("USB", Inst("USB", "0x5000", "xml1")));
          }}},
        {"SubsystemOnlyOnThisDeviceMarksItsInstancesToo",
         {[] {
              // The reverse of the case before: PORTB is on DEVA alone, and the instance inside it
              // needs the device's condition as much as the subsystem does.
              return Device("DEVA", {Gpio("xml0", "GPIOA"), Gpio("xml1", "GPIOB")},
                            Sub("GPIO", Inst("GPIOA", "0x4000", "xml0")),
                            Sub("PORTB", Inst("GPIOB", "0x4400", "xml1")));
          },
          [] {
              return Device("DEVB", {Gpio("xml0", "GPIOA")},
                            Sub("GPIO", Inst("GPIOA", "0x4000", "xml0")));
          }}},
        {"EqualSlicesGainTheTermAndNewOnesAreAddedInOffsetOrder",
         {[] {
              return Device("DEVA",
                            {Mod("xml0", "UART", Group("", Slice(0x0, "CR"), Slice(0x8, "BRR")))},
                            Sub("UART", Inst("UART", "0x1000", "xml0")));
          },
          [] {
              // SR at 0x4 belongs between 0x0 and 0x8, so adding it at the end of the group would
              // break the offset order.
              return Device(
                  "DEVB",
                  {Mod("xml0", "UART",
                       Group("", Slice(0x0, "CR"), Slice(0x4, "SR", "read-only"),
                             Slice(0x8, std::vector<Register>{Reg("BRR", {"EN", "DIV"})})))},
                  Sub("UART", Inst("UART", "0x1000", "xml0")));
          }}},
        {"SameNamesAtAnotherBaseBecomeASecondInstanceWithThisDevicesId",
         {[] {
              return Device("DEVA", {Mod("xml3", "TIM", Group("", Slice(0x0, "CR1")))},
                            Sub("Timers", Inst("TIM", "0x2000", "xml3")));
          },
          [] {
              // The names agree, but the base is 0x3000 instead of 0x2000, the id is xml7 instead
              // of xml3, and CR2 is extra. The base alone is enough to keep the instances apart.
              return Device("DEVB",
                            {Mod("xml7", "TIM", Group("", Slice(0x0, "CR1"), Slice(0x4, "CR2")))},
                            Sub("Timers", Inst("TIM", "0x3000", "xml7")));
          }}},
        {"MergedNestedSubsystemsAreMergedLikeTopLevelOnes",
         {[] {
              return Device("DEVA", {Gpio("xml0", "SYS"), Gpio("xml1", "CLK"), Gpio("xml2", "PLL")},
                            Sub("Sys", Inst("SYS", "0x100", "xml0"),
                                Nested("Clocks", Inst("CLK", "0x200", "xml1"),
                                       Inst("PLL", "0x300", "xml2"))));
          },
          [] {
              // Several differences meet one level down: CLK has CFG at 0x8 instead of IDR at 0x4,
              // OSC stands where DEVA has PLL, and Power is new. The id xml2 means PLL on DEVA and
              // OSC here, and two instances use it, so a new id for OSC has to reach both.
              return Device(
                  "DEVB",
                  {Gpio("xml0", "SYS"),
                   Mod("xml1", "CLK", Group("", Slice(0x0, "MODER"), Slice(0x8, "CFG"))),
                   Gpio("xml2", "OSC")},
                  Sub("Sys", Inst("SYS", "0x100", "xml0"),
                      Nested("Clocks", Inst("CLK", "0x200", "xml1"), Inst("OSC", "0x400", "xml2")),
                      Nested("Power", Inst("OSC", "0x500", "xml2"))));
          }}},
        {"ModulesWithClustersAreMergedGroupByGroup",
         {[] {
              return Device("DEVA",
                            {Mod("xml0", "DMA", Group("", Slice(0x0, "ISR")),
                                 Group("CH", Slice(0x8, "CCR"), Slice(0xC, "CNDTR")))},
                            Sub("DMA", Inst("DMA", "0x6000", "xml0")));
          },
          [] {
              // IFCR belongs to the unnamed group and the richer CCR to CH. Each group has to be
              // merged with its own counterpart, or IFCR at 0x4 could land among the channel
              // registers.
              return Device(
                  "DEVB",
                  {Mod("xml0", "DMA", Group("", Slice(0x0, "ISR"), Slice(0x4, "IFCR")),
                       Group("CH", Slice(0x8, std::vector<Register>{Reg("CCR", {"EN", "TCIE"})}),
                             Slice(0xC, "CNDTR")))},
                  Sub("DMA", Inst("DMA", "0x6000", "xml0")));
          }}},
        {"ASliceWithoutRegistersMatchesNothing",
         {[] {
              // The slices at 0x0 agree in offset but have no register to compare, so they do not
              // count as equal. CR at 0x4 is the ordinary match beside them.
              return Device("DEVA",
                            {Mod("xml0", "RSV", Group("", EmptySlice(0x0), Slice(0x4, "CR")))},
                            Sub("RSV", Inst("RSV", "0x10", "xml0")));
          },
          [] {
              return Device("DEVB",
                            {Mod("xml0", "RSV", Group("", EmptySlice(0x0), Slice(0x4, "CR")))},
                            Sub("RSV", Inst("RSV", "0x10", "xml0")));
          }}},
        {"SameRegisterAtAnotherOffsetIsKeptPerDevice",
         {[] {
              return Device("DEVA",
                            {Mod("xml0", "SPI", Group("", Slice(0x0, "CR"), Slice(0x4, "DR")))},
                            Sub("SPI", Inst("SPI", "0x20", "xml0")));
          },
          [] {
              // DR moves from 0x4 to 0x8. Matching by register name alone would show one of the
              // devices its DR at the wrong offset.
              return Device("DEVB",
                            {Mod("xml0", "SPI", Group("", Slice(0x0, "CR"), Slice(0x8, "DR")))},
                            Sub("SPI", Inst("SPI", "0x20", "xml0")));
          }}},
        {"BodiesOfAnotherShapeKeepBothVariantsUnderTheirOwnConditions",
         {[] {
              return Device("DEVA", {Mod("xml0", "ADC", Group("", Slice(0x0, "SR")))},
                            Sub("ADC", Inst("ADC", "0x40", "xml0")));
          },
          [] {
              // One group on DEVA faces two here. SR is equal, but CAL has no counterpart, so the
              // bodies cannot be merged group by group.
              return Device("DEVB",
                            {Mod("xml0", "ADC", Group("", Slice(0x0, "SR")),
                                 Group("CAL", Slice(0x10, "CALR")))},
                            Sub("ADC", Inst("ADC", "0x40", "xml0")));
          }}},
        {"CopiedInstanceWhoseNamesAndIdAreTakenGetsAFreshId",
         {[] {
              return Device("DEVA", {Gpio("xml0", "WDT")},
                            Sub("Watchdog", Inst("WDT", "0x80", "xml0")));
          },
          [] {
              // Names, base and id all equal DEVA's, yet the subsystem and the body differ. If the
              // copy kept xml0, it would lead to DEVA's module with MODER and IDR instead of KR.
              return Device("DEVB", {Mod("xml0", "WDT", Group("", Slice(0x0, "KR")))},
                            Sub("Safety", Inst("WDT", "0x80", "xml0")));
          }}},
        {"ThreeDevicesGrowOneTermPerDevice",
         {[] {
              return Device("DEVA", {Gpio("xml0", "GPIOA")},
                            Sub("GPIO", Inst("GPIOA", "0x4000", "xml0")));
          },
          [] {
              return Device(
                  "DEVB", {Mod("xml0", "GPIOA", Group("", Slice(0x0, "MODER"), Slice(0x8, "ODR")))},
                  Sub("GPIO", Inst("GPIOA", "0x4000", "xml0")));
          },
          [] {
              // MODER at 0x0 is on all three devices, while IDR is missing on DEVB. The second
              // GPIOA sits at 0x4400 with a body of its own, so equal names must not join it to
              // the first.
              return Device(
                  "DEVC",
                  {Gpio("xml0", "GPIOA"), Mod("xml1", "GPIOA", Group("", Slice(0x8, "ODR")))},
                  Sub("GPIO", Inst("GPIOA", "0x4000", "xml0"), Inst("GPIOA", "0x4400", "xml1")));
          }}},
        {"NeighboursOfDifferentDevicesKeepTheirOwnConditions",
         {[] {
              // UART0 is on both devices and UART1 on this one alone. They stand side by side, so
              // a condition stretched over both would hide UART0 on DEVB or show UART1 there.
              return Device("DEVA", {Gpio("xml0", "UART0"), Gpio("xml1", "UART1")},
                            Sub("UART0", Inst("UART0", "0x1000", "xml0")),
                            Sub("UART1", Inst("UART1", "0x2000", "xml1")));
          },
          [] {
              return Device("DEVB", {Gpio("xml0", "UART0")},
                            Sub("UART0", Inst("UART0", "0x1000", "xml0")));
          }}},
        {"EqualBodiesUnderOtherConditionsAreNotShared",
         {[] {
              return Device(
                  "DEVA",
                  {Mod("xml0", "TIM0", Group("", Slice(0x0, "CR1"), Slice(0x4, "CNT"))),
                   Mod("xml1", "TIM1", Group("", Slice(0x0, "CR1"), Slice(0x4, "CNT")))},
                  Sub("Timers", Inst("TIM0", "0x1000", "xml0"), Inst("TIM1", "0x2000", "xml1")));
          },
          [] {
              // CNT is missing from TIM0 on this device but present in TIM1. The two bodies are
              // equal on DEVA, yet after the merge CNT needs different conditions in each, so one
              // shared body could not serve both.
              return Device(
                  "DEVB",
                  {Mod("xml0", "TIM0", Group("", Slice(0x0, "CR1"))),
                   Mod("xml1", "TIM1", Group("", Slice(0x0, "CR1"), Slice(0x4, "CNT")))},
                  Sub("Timers", Inst("TIM0", "0x1000", "xml0"), Inst("TIM1", "0x2000", "xml1")));
          }}},
        {"AnInstanceListedTwiceKeepsBothBasesOnItsDevice",
         {[] {
              // Two instances use one module, at 0x100 and 0x200, and DEVB has just the first. The
              // names match in both, so the base has to tell which one gains DEVB's term.
              return Device(
                  "DEVA", {Mod("xml0", "TIM", Group("", Slice(0x0, "CR1")))},
                  Sub("Timers", Inst("TIM", "0x100", "xml0"), Inst("TIM", "0x200", "xml0")));
          },
          [] {
              return Device("DEVB", {Mod("xml0", "TIM", Group("", Slice(0x0, "CR1")))},
                            Sub("Timers", Inst("TIM", "0x100", "xml0")));
          }}},
        {"AnInstanceListedTwiceInAnotherOrderKeepsThatOrder",
         {[] {
              // The same pair with the higher base first. DEVB's instance now matches the second
              // entry, and sorting by base would change the order DEVA shows.
              return Device(
                  "DEVA", {Mod("xml0", "TIM", Group("", Slice(0x0, "CR1")))},
                  Sub("Timers", Inst("TIM", "0x200", "xml0"), Inst("TIM", "0x100", "xml0")));
          },
          [] {
              return Device("DEVB", {Mod("xml0", "TIM", Group("", Slice(0x0, "CR1")))},
                            Sub("Timers", Inst("TIM", "0x100", "xml0")));
          }}},
        {"PartsOnlyTheOtherDeviceHasKeepTheirPlace",
         {[] {
              return Device(
                  "DEVA", {Gpio("xml0", "GPIOA"), Gpio("xml1", "GPIOC"), Gpio("xml2", "UART")},
                  Sub("GPIO", Inst("GPIOA", "0x4000", "xml0"), Inst("GPIOC", "0x4800", "xml1")),
                  Sub("UART", Inst("UART", "0x1000", "xml2")));
          },
          [] {
              // GPIOB falls between two shared instances and SPI between two shared subsystems, so
              // neither may simply go to the end. The ids shift as well: xml1 is GPIOC on DEVA and
              // GPIOB here, which makes them useless for matching across devices.
              return Device("DEVB",
                            {Gpio("xml0", "GPIOA"), Gpio("xml1", "GPIOB"), Gpio("xml2", "GPIOC"),
                             Gpio("xml3", "SPI"), Gpio("xml4", "UART")},
                            Sub("GPIO", Inst("GPIOA", "0x4000", "xml0"),
                                Inst("GPIOB", "0x4400", "xml1"), Inst("GPIOC", "0x4800", "xml2")),
                            Sub("SPI", Inst("SPI", "0x2000", "xml3")),
                            Sub("UART", Inst("UART", "0x1000", "xml4")));
          }}},
        {"PartsInCrossedOrderStayApartOnePerDevice",
         {[] {
              return Device(
                  "DEVA", {Gpio("xml0", "TIM0"), Gpio("xml1", "TIM1")},
                  Sub("Timers", Inst("TIM0", "0x1000", "xml0"), Inst("TIM1", "0x2000", "xml1")));
          },
          [] {
              // DEVA lists TIM0 before TIM1 and this device the reverse. No single sequence with
              // each timer once gives both orders, so a timer has to appear once per device.
              return Device(
                  "DEVB", {Gpio("xml0", "TIM0"), Gpio("xml1", "TIM1")},
                  Sub("Timers", Inst("TIM1", "0x2000", "xml1"), Inst("TIM0", "0x1000", "xml0")));
          }}},
    };
    return cases;
}

}  // namespace korvane::test
