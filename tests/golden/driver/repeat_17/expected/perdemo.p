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

tree "TIM (Timer)"
    repeat 16. (list 0. 1. 2. 3. 4. 5. 6. 7. 8. 9. 10. 11. 12. 13. 14. 15.) (list 0x1000 0x2000 0x3000 0x4000 0x5000 0x6000 0x7000 0x8000 0x9000 0x10000 0x11000 0x12000 0x13000 0x14000 0x15000 0x16000)
        base $2
        %include ph/tim0.ph
    repeat.end
    base 0x17000
    %include ph/tim0.ph
tree.end

autoindent.off
newline