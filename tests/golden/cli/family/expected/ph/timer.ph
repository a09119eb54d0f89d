//! $Id:  $

group.long 0x00++0x03
    line.long 0x00 "CR1,Control register 1"
        bitfld.long 0x00 0. "CEN,Counter enable" "0: Counter stopped,1: Counter running"
group.long 0x10++0x03
    line.long 0x00 "SR,Status register write 1 to a flag to clear it"
        eventfld.long 0x00 4. "CC4IF,Capture/compare 4 interrupt flag" "0,1"
        eventfld.long 0x00 3. "CC3IF,Capture/compare 3 interrupt flag" "0,1"
        eventfld.long 0x00 2. "CC2IF,Capture/compare 2 interrupt flag" "0,1"
        newline
        eventfld.long 0x00 1. "CC1IF,Capture/compare 1 interrupt flag" "0,1"
sif cpuis("ACME_MC1")
    group.word 0x24++0x01
        line.word 0x00 "CNT,Counter value"
            hexmask.word 0x00 0.--15. 1. "CNT,Current count"
endif
sif cpuis("ACME_MC2")
    group.long 0x24++0x03
        line.long 0x00 "CNT,Counter value 32 bits wide on this device"
            hexmask.long 0x00 0.--31. 1. "CNT,Current count"
endif
tree "CH0"
    group.long 0x40++0x03
        line.long 0x00 "CCMR,Channel mode register"
            bitfld.long 0x00 4.--6. "OCM,Output compare mode" "0: Output keeps its level,?,?,?,?,?,6: PWM modes 1 and 2,7: PWM modes 1 and 2"
            bitfld.long 0x00 0. "CCE,Channel enable" "0,1"
    group.word 0x44++0x01
        line.word 0x00 "CCR,Capture/compare value"
tree.end
tree "CH1"
    group.long 0x48++0x03
        line.long 0x00 "CCMR,Channel mode register"
            bitfld.long 0x00 4.--6. "OCM,Output compare mode" "0: Output keeps its level,?,?,?,?,?,6: PWM modes 1 and 2,7: PWM modes 1 and 2"
            bitfld.long 0x00 0. "CCE,Channel enable" "0,1"
    group.word 0x4C++0x01
        line.word 0x00 "CCR,Capture/compare value"
tree.end
tree "CH2"
    group.long 0x50++0x03
        line.long 0x00 "CCMR,Channel mode register"
            bitfld.long 0x00 4.--6. "OCM,Output compare mode" "0: Output keeps its level,?,?,?,?,?,6: PWM modes 1 and 2,7: PWM modes 1 and 2"
            bitfld.long 0x00 0. "CCE,Channel enable" "0,1"
    group.word 0x54++0x01
        line.word 0x00 "CCR,Capture/compare value"
tree.end
tree "CH3"
    group.long 0x58++0x03
        line.long 0x00 "CCMR,Channel mode register"
            bitfld.long 0x00 4.--6. "OCM,Output compare mode" "0: Output keeps its level,?,?,?,?,?,6: PWM modes 1 and 2,7: PWM modes 1 and 2"
            bitfld.long 0x00 0. "CCE,Channel enable" "0,1"
    group.word 0x5C++0x01
        line.word 0x00 "CCR,Capture/compare value"
tree.end
