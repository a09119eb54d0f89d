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

tree "UART (Universal Asynchronous Receiver/Transmitter)"
    repeat 3. (list 0. 1. 2.) (list AD:0x1000 AD:0x2000 AD:0x3000)
        tree "UART$1"
            base $2
            %include ph/uart0.ph
        tree.end
    repeat.end
tree.end

autoindent.off
newline