group.long 0x00++0x03
    line.long 0x00 "MODER,MODER register"
        bitfld.long 0x00 0. "EN,EN bit" "0,1"

sif cpuis("DEVA")
    rgroup.long 0x04++0x03
        line.long 0x00 "IDR,IDR register"
            bitfld.long 0x00 0. "EN,EN bit" "0,1"
endif

sif cpuis("DEVB")
    group.long 0x08++0x03
        line.long 0x00 "CFG,CFG register"
            bitfld.long 0x00 0. "EN,EN bit" "0,1"
endif
