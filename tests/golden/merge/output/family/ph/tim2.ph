//! $Id:  $

group.long 0x00++0x03
    line.long 0x00 "CR1,Control register 1"
        bitfld.long 0x00 4. "DIR,Direction" "0,1"
        bitfld.long 0x00 0. "CEN,Counter enable" "0,1"

sif cpuis("DEVB")
    rgroup.long 0x24++0x03
        line.long 0x00 "CNT,Counter"
            hexmask.long.word 0x00 0.--15. 1. "CNT,Counter value"
endif
