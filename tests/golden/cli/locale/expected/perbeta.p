; --------------------------------------------------------------------------------
; @Title: <title> On-Chip Peripherals
; @Props: Confidential/Released
; @Author: <author>
; @Changelog: 2026-01-01 <author>
; @Manufacturer: <manufacturer>
; @Doc: XML generated based on: <doc>
; @Core: <cores>
; @Chip: <chips>
; @Copyright: (C) 2026 korvane contributors. All rights reserved.
; --------------------------------------------------------------------------------
; $Id: perbeta.p 00000 2026-01-01 00:00:00Z <author> $

autoindent.on center tree

tree "AAPORT (aaport unit)"
    base 0x40003000
    %include ph/aaport.ph
tree.end

tree "ADC (adc unit)"
    sif cpuis("alpha")
        base 0x40100000
    elif cpuis("BETA")
        base 0x40006000
    endif
    %include ph/adc.ph
tree.end

tree "SPI (spi unit)"
    base 0x40002000
    %include ph/spi.ph
tree.end

tree "UART (Universal Asynchronous Receiver/Transmitter)"
    tree "UART2"
        base 0x40001000
        %include ph/uart2.ph
    tree.end
    tree "UART10"
        base 0x40000000
        %include ph/uart2.ph
    tree.end
tree.end

tree "ZEBRA (Zebra unit)"
    base 0x40005000
    %include ph/zebra.ph
tree.end

tree "ZPORT (zport unit)"
    base 0x40004000
    %include ph/zport.ph
tree.end

autoindent.off
newline