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
            popup "ADC;Adc unit"
            (
                if ()
                (
                    menuitem "ADC;Adc unit" "per , ""ADC (Adc unit),ADC"""
                )
            )
            popup "CAN;Can unit"
            (
                if ()
                (
                    menuitem "CAN;Can unit" "per , ""CAN (Can unit),CAN"""
                )
            )
        )
        popup "DAC;Dac unit"
        (
            if ()
            (
                menuitem "DAC;Dac unit" "per , ""DAC (Dac unit)"""
            )
        )
        if (cpuis("CHIPB"))
        (
            popup "ETH;Eth unit"
            (
                if ()
                (
                    menuitem "ETH;Eth unit" "per , ""ETH (Eth unit),ETH"""
                )
            )
        )
    )
)
