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
; $Id: mendemo.m 00000 2026-02-03 07:05:09Z <author> $

add
menu
(
    %include ${TOPDIR}/arm/menarm_global.mh
    popup "CHIPA"
    (
        if (cpuis("CHIPA"))
        (
            menuitem "GPIOA;Port"           "per , ""GPIO (General Purpose I/O Ports And Peripheral I/O Lines),GPIOA"""
        )
        popup "TIMERS;Timer"
        (
            menuitem "TIM0"                 "per , ""TIMERS (Timer),TIM0"""
            menuitem "TIM1"                 "per , ""TIMERS (Timer),TIM1"""
        )
        popup "UART;Universal Asynchronous Receiver/Transmitter"
        (
            if (cpuis("CHIPA"))
            (
                menuitem "UART0"            "per , ""UART (Universal Asynchronous Receiver/Transmitter),UART0"""
            )
            if (cpuis("CHIPB"))
            (
                menuitem "UART1"            "per , ""UART (Universal Asynchronous Receiver/Transmitter),UART1"""
            )
        )
        if (cpuis("CHIPB"))
        (
            menuitem "USB0;Serial bus"      "per , ""USB (Universal Serial Bus),USB0"""
        )
    )
)
