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

tree "GPIO (General Purpose I/O Ports And Peripheral I/O Lines)"
    tree "GPIOA"
        base 0x48000000
        %include ph/gpioa.ph
    tree.end
    sif cpuis("DEVA")
        tree "GPIOB"
            base 0x48000400
            %include ph/gpiob.ph
        tree.end
    endif
    sif cpuis("DEVB")
        tree "GPIOC"
            base 0x48000800
            %include ph/gpioc.ph
        tree.end
    endif
tree.end

tree "TIMERS (Timer 2)"
    sif cpuis("DEVA")
        base 0x40000000
    elif cpuis("DEVB")
        base 0x40001000
    endif
    %include ph/tim2.ph
tree.end

sif cpuis("DEVA")
    tree "CRC (CRC unit)"
        base 0x40023000
        %include ph/crc.ph
    tree.end
endif

sif cpuis("DEVB")
    tree "USB (Universal Serial Bus)"
        base 0x40005C00
        %include ph/usb.ph
    tree.end
endif

autoindent.off
newline