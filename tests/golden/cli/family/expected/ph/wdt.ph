//! $Id:  $

wgroup.long 0x00++0x03
    line.long 0x00 "KR,Key register: write 0xAAAA to reload the counter 0xCCCC to start it"

group.long 0x08++0x03
    line.long 0x00 "RLR,Reload value counted in 1 ms ticks"
