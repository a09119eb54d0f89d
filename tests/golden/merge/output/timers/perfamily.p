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
; $Id: perfamily.p 00000 2026-02-03 07:05:09Z <author> $

autoindent.on center tree

tree "TIMERS (Timer)"
    tree "TIM0"
        base 0x1000
        %include ph/tim0.ph
    tree.end
    tree "TIM1"
        sif cpuis("CHIPA")
            base 0x2000
        elif cpuis("CHIPB")
            base 0x3000
        endif
        %include ph/tim0.ph
    tree.end
tree.end

autoindent.off
newline