

autoindent.on center tree

tree "ADC"
    sif cpuis("DEVA")
        base 0x40
        %include ph/adc.ph
    endif
    sif cpuis("DEVB")
        base 0x40
        %include ph/adc_2.ph
    endif
tree.end

autoindent.off
newline