/*
 * Builds the label of a top-level subsystem from its name and a few facts about its first item.
 * The name is upper-cased once, and that form serves as the search key, as the text the long name
 * is compared with and as the visible label when the table has no entry. A table hit decides the
 * result alone and the first item is not looked at. Otherwise the long name of a leading instance
 * may be added in parentheses. No state is kept between calls.
 */
#include "prepare/display_name.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "text/text_case.hpp"

namespace korvane {
namespace {

// Well-known peripheral names and how the debugger's menus present them; first match wins.
constexpr std::array<std::pair<std::string_view, std::string_view>, 108> kDisplayNames{{
    {"AIPSTZ", "AIPSTZ (AHB to IP Bridge Trust Zone)"},
    {"SDMAARM", "SDMAARM (Smart Direct Memory Access - Arm Platform)"},
    {"APBH", "APBH (AHB-to-APBH Bridge with DMA)"},
    {"BCH", "BCH (62BIT Correcting ECC Accelrator)"},
    {"SPBA", "SPBA (Shared Peripheral Bus Arbiter)"},
    {"GPMI", "GPMI (General Purpose Media Interface)"},
    {"DDRC", "DDRC (DDR Controller)"},
    {"IOMUXC_GPR", "IOMUXC_GPR (IOMUX Controller General Purpose Registers)"},
    {"IOMUXC", "IOMUXC (IOMUX Controller)"},
    {"EVADC", "EVADC (Enhanced Versatile Analog-to-Digital Converter)"},
    {"QSPI", "QSPI (Queued Synchronous Peripheral Interface)"},
    {"CCM", "CCM (Clock Controller Module)"},
    {"STM", "STM (System Timer)"},
    {"INT", "INT (Interrupt Router)"},
    {"CPU", "CPU (CPU Subsystem)"},
    {"FLEXCAN", "FlexCAN (Controller Area Network)"},
    {"GPT", "GPT (General Purpose Timer)"},
    {"PMU", "PMU (Program Memory Unit)"},
    {"ADAS", "ADAS (Advanced Driver Assistance Subsystem)"},
    {"PFI", "PFI (Program Flash Interface)"},
    {"FCE", "FCE (Flexible CRC Engine)"},
    {"MTU", "MTU (Memory Test Unit)"},
    {"SENT", "SENT (Single Edge Nibble Transmission)"},
    {"GTM", "GTM (Generic Timer Module)"},
    {"SCU", "SCU (System Control Unit)"},
    {"ERAY", "ERAY (FlexRay Protocol Controller)"},
    {"HSM", "HSM (Hardware Security Module)"},
    {"SBCU", "SBCU System Bus Control Unit"},
    {"PMS", "PMS (Power Management System)"},
    {"SRC", "SRC (System Reset Controller)"},
    {"EBU", "EBU (External Bus Unit)"},
    {"NVM", "NVM (Non Volatile Memory)"},
    {"FSI", "FSI (Flash Standard Interface)"},
    {"DMU", "DMU (Data Memory Unit)"},
    {"I2C", "I2C (Inter-Integrated Circuit)"},
    {"I2S", "I2S (Inter-Integrated Sound Bus Controller)"},
    {"SEMA4", "SEMA4 (Semaphore)"},
    {"RDC_SEMAPHORE", "RDC_SEMAPHORE (Resources Domain Controller Semaphore)"},
    {"SNVS", "SVNS (Secure Non-Volatile Storage)"},
    {"ECSPI", "ECSPI (Enhanced Configurable SPI)"},
    {"EDSADC", "EDSADC (Enhanced Delta-Sigma Analog-to-Digital Converter)"},
    {"EVADC", "EVADC (Enhanced Versatile Analog-to-Digital Converter)"},
    {"TMU", "TMU (Thermal Monitoring Unit)"},
    {"EMEMMPU", "EMEM MPU (Local Memory Interface)"},
    {"PWM", "PWM (Pulse-Width Modulator)"},
    {"ENET", "ENET (Ethernet MAC)"},
    {"SPDIF", "SPDIF (Sony/Philips Digital Interface)"},
    {"LCDIF", "LCDIF (LCD Interface)"},
    {"USBNC", "USBNC (Universal Serial Bus)"},
    {"USB", "USB (Universal Serial Bus)"},
    {"MUA", "MUA (Messaging Unit Processor A-side)"},
    {"MUB", "MUB (Messaging Unit Processor B-side)"},
    {"SIO", "SIO (SuperIO Controller)"},
    {"MIPI_CSI", "MIPI_CSI (MIPI CSI Host Controller)"},
    {"MIPI_DSI", "MIPI_DSI (MIPI DSI Host Controller)"},
    {"USDHC", "USDHC (Ultra Secured Digital Host Controller)"},
    {"PECI", "PECI (PECI Controller)"},
    {"PCIE", "PCIE (PCI Express Interface)"},
    {"UART", "UART (Universal Asynchronous Receiver/Transmitter)"},
    {"WDOG", "WDOG (Watchdog Timer Unit)"},
    {"WDT", "WDT (Watchdog Timer Unit)"},
    {"VPU_G2", "VPU_G2 (Video Processing Unit)"},
    {"VMC", "VMC (Volatile Memory Controller)"},
    {"CRYPTOCELL", "CRYPTOCELL (ARM TrustZone CryptoCell Register Interface)"},
    {"NVMC", "NVMC (Non-volatile Memory Controller)"},
    {"KMU", "KMU (Key Management Unit)"},
    {"USBREG", "USBREG (USB Regulator)"},
    {"USBD", "USBD (Universal Serial Bus Device)"},
    {"QDEC", "QDEC (Quadrature Decoder)"},
    {"IPC", "IPC (Interprocessor Communication)"},
    {"PDM", "PDM (Pulse Density Modulation (Digital Microphone) Interface)"},
    {"LPCOMP", "LPCOMP (Low-power Comparator)"},
    {"RTC", "RTC (Real-time Counter)"},
    {"TIMER", "TIMER (Timer/Counter)"},
    {"SPIM", "SPIM (Serial Peripheral Interface Master with EasyDMA)"},
    {"SPIS", "SPIS (Serial Peripheral Interface Slave with EasyDMA)"},
    {"TWIM", "TWIM (I2C compatible Two-Wire Master Interface with EasyDMA)"},
    {"TWIS", "TWIS (I2C compatible Two-Wire Slave Interface with EasyDMA)"},
    {"GPIOTE", "GPIOTE (PIO Tasks and Events)"},
    {"UARTE", "UARTE (UART with EasyDMA)"},
    {"FPU", "FPU (FPU Control Peripheral)"},
    {"TAD", "TAD (Trace and Debug Control)"},
    {"CTI", "CTI (Cross-Trigger Interface Control)"},
    {"UICR", "UICR (User Information Configuration Registers)"},
    {"FICR", "FICR (Factory Information Configuration Registers)"},
    {"DCNF", "DCNF (Domain Configuration Management)"},
    {"RESET", "RESET (Reset Control)"},
    {"CLOCK", "CLOCK (Clock Management)"},
    {"POWER", "POWER (Power Control)"},
    {"OSCILLATORS", "OSCILLATORS (Oscillator Control)"},
    {"REGULATORS", "REGULATORS (Voltage Regulators)"},
    {"CTRLAPPERI", "CTRLAPPERI (Control Access Port)"},
    {"SPU", "SPU (System Protection Unit)"},
    {"EGU", "EGU (Event Generator Unit)"},
    {"COMP", "COMP (Comparator)"},
    {"NFCT", "NFCT (NFC-A Compatible Radio)"},
    {"VREQCTRL", "VREQCTRL (Voltage Request Control)"},
    {"RADIO", "RADIO (2.4 GHz Radio)"},
    {"RNG", "RNG (Random Number Generator)"},
    {"ECB", "ECB (AES ECB Mode Encryption)"},
    {"AAR", "AAR (Accelerated Address Resolver)"},
    {"TEMP", "TEMP (Temperature Sensor)"},
    {"SWI", "SWI (Software Interrupt)"},
    {"ACL", "ACL (Access Control Lists)"},
    {"CC_HOST_RGF", "CC_HOST_RGF (CRYPTOCELL HOST_RGF Interface)"},
    {"SAADC", "SAADC (Analog to Digital Converter)"},
    {"DPPIC", "DPPIC (Distributed Programmable Peripheral Interconnect Controller)"},
    {"GPIO", "GPIO (General Purpose I/O Ports And Peripheral I/O Lines)"},
}};

}  // namespace

// The table takes priority over the model's own long name. "uart" gives "UART (Universal
// Asynchronous Receiver/Transmitter)" whatever the first item is. "uart1" has no entry, so with a
// leading instance whose long name is "Debug Port" it gives "UART1 (Debug Port)", and with a
// nested subsystem first it gives just "UART1".
std::string SubSystemDisplayName(const std::optional<std::string>& name,
                                 const FirstItemOfSubSystem& firstItem) {
    // The table keys are all written in upper case, so upper-casing the name makes the search
    // ignore its case; a new key containing lower-case letters could never match. An absent name
    // becomes the empty text, which equals no key.
    const std::string upper = ToUpperText(name.value_or(""));
    // The array's size is part of its type, so it has to change together with the entries. Too
    // small a size does not compile; too large a one leaves empty pairs at the end, and an absent
    // name would then match an empty key and return an empty label.
    for (const auto& [key, display] : kDisplayNames) {
        // The whole name must be equal, not just its beginning, so "IOMUXC_GPR" and "IOMUXC"
        // cannot be taken for each other and a numbered name such as "UART1" misses the "UART"
        // entry.
        if (key == upper) {
            // The entry replaces the name rather than being appended to it, so it must repeat the
            // name itself and may spell it differently: "FLEXCAN" is shown as "FlexCAN".
            return std::string(display);
        }
    }
    // A long name that only repeats the label is left out, which avoids "UART1 (UART1)". The
    // comparison is with the upper-cased name and respects case, so a long name of "Uart1" counts
    // as different and is shown.
    if (firstItem.isInstance && firstItem.longName != upper) {
        return upper + " (" + firstItem.longName.value_or("") + ")";
    }
    // Reached when the first item is a nested subsystem, when there is no item, or when the long
    // name adds nothing.
    return upper;
}

}  // namespace korvane
