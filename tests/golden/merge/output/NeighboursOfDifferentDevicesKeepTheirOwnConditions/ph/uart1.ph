group.long 0x00++0x03
    line.long 0x00 "MODER,MODER register"
        bitfld.long 0x00 0. "EN,EN bit" "0,1"

rgroup.long 0x04++0x03
    line.long 0x00 "IDR,IDR register"
        bitfld.long 0x00 0. "EN,EN bit" "0,1"
