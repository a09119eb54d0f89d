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

tree "TIMERS (Timer)"
    base 0x1000
    %include ph/tim1.ph
    base 0x2000
    %include ph/tim1_2.ph
tree.end

tree "BETA (Timer)"
    base 0x3000
    %include ph/tim1_2.ph
tree.end

tree "GAMMA (Timer)"
    base 0x4000
    %include ph/tim1.ph
tree.end

autoindent.off
newline