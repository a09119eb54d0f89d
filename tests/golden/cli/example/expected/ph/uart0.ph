//! $Id:  $

group.long 0x00++0x03
    line.long 0x00 "CR,Control register"
        bitfld.long 0x00 4.--5. "PARITY,Parity bit 0 is ignored while parity is off" "0: No parity bit,1: No parity bit,2: Even parity,3: Odd parity"
        bitfld.long 0x00 0. "UE,UART enable" "0,1"

rgroup.long 0x04++0x03
    line.long 0x00 "SR,Status register"
        bitfld.long 0x00 7. "TXE,Transmit data register empty" "0,1"

group.byte 0x10++0x00
    line.byte 0x00 "DATA0,Data window word"
group.byte 0x14++0x00
    line.byte 0x00 "DATA1,Data window word"
group.byte 0x18++0x00
    line.byte 0x00 "DATA2,Data window word"
group.byte 0x1C++0x00
    line.byte 0x00 "DATA3,Data window word"
