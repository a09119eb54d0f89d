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
    tree "GPIO (General Purpose I/O Ports And Peripheral I/O Lines)"
        base 0x4000
        %include ph/gpioa.ph
    tree.end
endif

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

tree "UART (Universal Asynchronous Receiver/Transmitter)"
    sif cpuis("CHIPA")
        base 0x5000
        %include ph/uart0.ph
    endif
    sif cpuis("CHIPB")
        base 0x6000
        %include ph/uart0.ph
    endif
tree.end

sif cpuis("CHIPB")
    tree "USB (Universal Serial Bus)"
        base 0x8000
        %include ph/usb0.ph
    tree.end
endif

autoindent.off
newline