

autoindent.on center tree

tree "SYS"
    base 0x100
    %include ph/sys.ph
    tree "CLOCKS"
        tree "CLK"
            base 0x200
            %include ph/clk.ph
        tree.end
        sif cpuis("DEVA")
            tree "PLL"
                base 0x300
                %include ph/pll.ph
            tree.end
        endif
        sif cpuis("DEVB")
            tree "OSC"
                base 0x400
                %include ph/osc.ph
            tree.end
        endif

tree.end
    sif cpuis("DEVB")
        tree "POWER"
            base 0x500
            %include ph/osc.ph

tree.end
    endif
tree.end

autoindent.off
newline