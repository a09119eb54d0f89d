; --------------------------------------------------------------------------------
; @Title: <title> On-Chip Peripherals
; @Props: Confidential/Released
; @Author: <author>
; @Changelog: 2026-02-03 <author>
; @Manufacturer: <manufacturer>
; @Doc: XML generated based on: <doc>
; @Core: <cores>
; @Chip: <chips>
; @Copyright: (C) 2026 korvane contributors. All rights reserved.
; --------------------------------------------------------------------------------
; $Id: perdemo.p 00000 2026-02-03 07:05:09Z <author> $

autoindent.on center tree

sif cpuis("CHIPA")
    tree "ADC (Adc unit)"
        base 0x1000
        %include ph/adc.ph
    tree.end

    tree "CAN (Can unit)"
        base 0x1000
        %include ph/can.ph
    tree.end
endif

tree "DAC (Dac unit)"
    base 0x1000
    %include ph/dac.ph
tree.end

sif cpuis("CHIPB")
    tree "ETH (Eth unit)"
        base 0x1000
        %include ph/eth.ph
    tree.end
endif

autoindent.off
newline