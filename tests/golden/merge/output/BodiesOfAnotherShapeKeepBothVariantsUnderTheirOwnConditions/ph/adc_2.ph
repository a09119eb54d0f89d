group.long 0x00++0x03
    line.long 0x00 "SR,SR register"
        bitfld.long 0x00 0. "EN,EN bit" "0,1"
tree "CAL"
    group.long 0x10++0x03
        line.long 0x00 "CALR,CALR register"
            bitfld.long 0x00 0. "EN,EN bit" "0,1"
tree.end
