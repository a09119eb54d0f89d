//! $Id:  $

group.long 0x00++0x03
    line.long 0x00 "DR,Data register"
        hexmask.long.byte 0x00 0.--7. 1. "DATA,Data byte"
group.long (0x00+0x4)++0x03
    line.long 0x00 "SR,Status register"
        rbitfld.long 0x00 0. "TXE,Transmit buffer empty" "Busy,Empty"
