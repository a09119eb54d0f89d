//! $Id:  $

group.long 0x40++0x03
    line.long 0x00 "CNTR,Control register"
        bitfld.long 0x00 0. "FRES,Force reset" "0,1"
