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
    popup "DEMO"
    (
        if (cpuis("CHIPA"))
        (
            menuitem "ADC;Adc unit"     "per , ""ADC (Adc unit),ADC"""
            menuitem "CAN;Can unit"     "per , ""CAN (Can unit),CAN"""
        )
        menuitem "DAC;Dac unit"         "per , ""DAC (Dac unit)"""
        if (cpuis("CHIPB"))
        (
            menuitem "ETH;Eth unit"     "per , ""ETH (Eth unit),ETH"""
        )
    )
)
