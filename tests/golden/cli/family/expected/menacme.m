; --------------------------------------------------------------------------------
; @Title: <title> Specific Menu
; @Props: Confidential/Released
; @Author: <author>
; @Changelog: 2026-01-01 <author>
; @Manufacturer: <manufacturer>
; @Core: <cores>
; @Chip: <chips>
; @Copyright: (C) 2026 korvane contributors. All rights reserved.
; --------------------------------------------------------------------------------
; $Id: menacme.m 00000 2026-01-01 00:00:00Z <author> $

add
menu
(
    %include ${TOPDIR}/arm/menarm_global.mh
    popup "ACME_MC1"
    (
        popup "GPIO;General Purpose I/O Ports And Peripheral I/O Lines"
        (
            menuitem "GPIOA"                                                    "per , ""GPIO (General Purpose I/O Ports And Peripheral I/O Lines),GPIOA"""
            menuitem "GPIOB"                                                    "per , ""GPIO (General Purpose I/O Ports And Peripheral I/O Lines),GPIOB"""
        )
        menuitem "TIMER;General-purpose timer with four capture/compare.."      "per , ""TIMER (Timer/Counter)"""
        menuitem "UART0;Universal asynchronous receiver/transmitter.."          "per , ""UART (Universal Asynchronous Receiver/Transmitter)"""
        if (cpuis("ACME_MC2"))
        (
            menuitem "WDT;Watchdog timer: resets the device unless the.."       "per , ""WDT (Watchdog Timer Unit),WDT"""
        )
    )
)
