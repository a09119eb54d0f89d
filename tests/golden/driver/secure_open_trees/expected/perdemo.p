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

tree.open "SYS (System)"
    base 0x100
    %include ph/sys.ph
    tree.open "CLOCKS"
        base 0x200
        %include ph/clk.ph

tree.end
    tree "DMA"
        base 0x300
        %include ph/dma.ph

tree.end
tree.end

autoindent.off
newline