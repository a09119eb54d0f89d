//! $Id:  $

group.long 0x00++0x03
    line.long 0x00 "CTRL,Control register"
        hexmask.long.word 0x00 16.--31. 1. "KEY,Unlock key"
        bitfld.long 0x00 0. "EN,Enable" "0,1"
