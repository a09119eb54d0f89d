//! $Id:  $

group.long 0x00++0x03
    line.long 0x00 "MODER,Mode register"
        bitfld.long 0x00 0.--1. "MODE0,Mode of pin 0" "0,1,2,3"

rgroup.long 0x10++0x03
    line.long 0x00 "IDR,Input data register"
        bitfld.long 0x00 0. "IDR0,Input of pin 0" "0,1"
