//! $Id:  $

group.long 0x00++0x03
    line.long 0x00 "CR,Control register"
        bitfld.long 0x00 0. "EN,Enable" "0,1"
