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

tree "UART0 (Serial)"
    base 0x1000
    %include ph/uart0.ph
tree.end

tree "GPIO (General Purpose I/O Ports And Peripheral I/O Lines)"
    base 0x3000
    %include ph/gpioa.ph
tree.end

tree "UART1 (Serial)"
    base 0x2000
    %include ph/uart1.ph
tree.end

autoindent.off
newline