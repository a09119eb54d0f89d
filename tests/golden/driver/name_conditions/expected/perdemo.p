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

tree "PORTS (Port)"
    sif cpuis("CHIPA")
        tree "X0"
            base 0x1000
            %include ph/x0.ph
        tree.end
        tree "X1"
            base 0x2000
            %include ph/x0.ph
        tree.end
    endif
    tree "X2"
        base 0x3000
        %include ph/x0.ph
    tree.end
tree.end

autoindent.off
newline