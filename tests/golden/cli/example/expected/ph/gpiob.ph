//! $Id:  $

group.long 0x00++0x03
    line.long 0x00 "MODER,Port mode register: two bits per pin select its mode"
        bitfld.long 0x00 14.--15. "MODE7,Mode of pin7" "0: Input mode (reset state),1: General-purpose output mode,2: Alternate function mode,3: Analog mode the digital input is switched off"
        bitfld.long 0x00 12.--13. "MODE6,Mode of pin6" "0: Input mode (reset state),1: General-purpose output mode,2: Alternate function mode,3: Analog mode the digital input is switched off"
        bitfld.long 0x00 10.--11. "MODE5,Mode of pin5" "0: Input mode (reset state),1: General-purpose output mode,2: Alternate function mode,3: Analog mode the digital input is switched off"
        newline
        bitfld.long 0x00 8.--9. "MODE4,Mode of pin4" "0: Input mode (reset state),1: General-purpose output mode,2: Alternate function mode,3: Analog mode the digital input is switched off"
        bitfld.long 0x00 6.--7. "MODE3,Mode of pin3" "0: Input mode (reset state),1: General-purpose output mode,2: Alternate function mode,3: Analog mode the digital input is switched off"
        bitfld.long 0x00 4.--5. "MODE2,Mode of pin2" "0: Input mode (reset state),1: General-purpose output mode,2: Alternate function mode,3: Analog mode the digital input is switched off"
        newline
        bitfld.long 0x00 2.--3. "MODE1,Mode of pin1" "0: Input mode (reset state),1: General-purpose output mode,2: Alternate function mode,3: Analog mode the digital input is switched off"
        bitfld.long 0x00 0.--1. "MODE0,Mode of pin0" "0: Input mode (reset state),1: General-purpose output mode,2: Alternate function mode,3: Analog mode the digital input is switched off"

wgroup.long 0x18++0x03
    line.long 0x00 "BSRR,Bit set/reset register: writing 1 sets or clears the output of the matching pin writing 0 has no effect"
        hexmask.long.byte 0x00 16.--23. 1. "BR,Clear pin outputs"
        hexmask.long.byte 0x00 0.--7. 1. "BS,Set pin outputs"
