; --------------------------------------------------------------------------------
; @Title: <title> Specific Menu
; @Props: Confidential/Released
; @Author: <author>
; @Changelog: 2026-02-03 <author>
; @Manufacturer: <manufacturer>
; @Core: <cores>
; @Chip: <chips>
; @Copyright: (C) 2026 korvane contributors. All rights reserved.
; --------------------------------------------------------------------------------
; $Id: menfamily.m 00000 2026-02-03 07:05:09Z <author> $

add
menu
(
    %include ${TOPDIR}/arm/menarm_global.mh
    popup "DEVA"
    (
        popup "GPIO;General Purpose I/O Ports And Peripheral I/O Lines"
        (
            menuitem "GPIOA"            "per , ""GPIO (General Purpose I/O Ports And Peripheral I/O Lines),GPIOA"""
            if (cpuis("DEVA"))
            (
                menuitem "GPIOB"        "per , ""GPIO (General Purpose I/O Ports And Peripheral I/O Lines),GPIOB"""
            )
            if (cpuis("DEVB"))
            (
                menuitem "GPIOC"        "per , ""GPIO (General Purpose I/O Ports And Peripheral I/O Lines),GPIOC"""
            )
        )
        menuitem "TIM2;Timer 2"         "per , ""TIMERS (Timer 2),TIM2"""
        if (cpuis("DEVA"))
        (
            menuitem "CRC;CRC unit"     "per , ""CRC (CRC unit),CRC"""
        )
        if (cpuis("DEVB"))
        (
            menuitem "USB;USB device"   "per , ""USB (Universal Serial Bus),USB"""
        )
    )
)
