

autoindent.on center tree

tree "UART (Universal Asynchronous Receiver/Transmitter)"
    tree "UART0"
        base 0x1000
        %include ph/uart0.ph
    tree.end
    sif cpuis("DEVA")
        tree "UART1"
            base 0x2000
            %include ph/uart1.ph
        tree.end
    endif
tree.end

autoindent.off
newline