//! $Id:  $

group.long 0x00++0x03
    line.long 0x00 "MODER,Mode register"
        bitfld.long 0x00 0.--1. "MODE0,Mode of pin 0" "0,1,2,3"

sif cpuis("DEVA")
    rgroup.long 0x10++0x03
        line.long 0x00 "IDR,Input data register"
            bitfld.long 0x00 0. "IDR0,Input of pin 0" "0,1"
endif

sif cpuis("DEVB")
    group.long 0x14++0x03
        line.long 0x00 "ODR,Output data register"
            bitfld.long 0x00 0. "ODR0,Output of pin 0" "0,1"
endif
