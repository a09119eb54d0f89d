//! $Id:  $

group.long 0x00++0x03
    line.long 0x00 "DR,Data register"
        hexmask.long 0x00 0.--31. 1. "DR,Data"
