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
; $Id: menbeta.m 00000 2026-01-01 00:00:00Z <author> $

add
menu
(
    %include ${TOPDIR}/arm/menarm_global.mh
    popup "BETA"
    (
        menuitem "AAPORT;aaport unit"   "per , ""AAPORT (aaport unit)"""
        menuitem "ADC;adc unit"         "per , ""ADC (adc unit),ADC"""
        menuitem "SPI;spi unit"         "per , ""SPI (spi unit)"""
        popup "UART;Universal Asynchronous Receiver/Transmitter"
        (
            menuitem "UART2"            "per , ""UART (Universal Asynchronous Receiver/Transmitter),UART2"""
            menuitem "UART10"           "per , ""UART (Universal Asynchronous Receiver/Transmitter),UART10"""
        )
        menuitem "ZEBRA;Zebra unit"     "per , ""ZEBRA (Zebra unit)"""
        menuitem "ZPORT;zport unit"     "per , ""ZPORT (zport unit)"""
    )
)
