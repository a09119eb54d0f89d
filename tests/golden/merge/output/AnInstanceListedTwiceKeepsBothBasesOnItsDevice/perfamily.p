

autoindent.on center tree

tree "TIMERS (TIM)"
    base 0x100
    sif cpuis("DEVA")
        base 0x200
    endif
    %include ph/tim.ph
tree.end

autoindent.off
newline