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
; $Id: peracme_mc1.p 00000 2026-01-01 00:00:00Z <author> $

autoindent.on center tree

tree "GPIO (General Purpose I/O Ports And Peripheral I/O Lines)"
    base 0x40020000
    %include ph/gpioa.ph
    base 0x40020400
    %include ph/gpiob.ph
tree.end

tree "TIMER (Timer/Counter)"
    base 0x40010000
    %include ph/timer.ph
tree.end

tree "UART (Universal Asynchronous Receiver/Transmitter)"
    base 0x40011000
    %include ph/uart0.ph
tree.end

autoindent.off
newline