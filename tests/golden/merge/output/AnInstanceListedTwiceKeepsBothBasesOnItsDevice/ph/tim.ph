group.long 0x00++0x03
    line.long 0x00 "CR1,CR1 register"
        bitfld.long 0x00 0. "EN,EN bit" "0,1"
