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
    popup "CHIPA"
    (
        popup "TIMERS;Timer"
        (
            menuitem "TIM0"     "per , ""TIMERS (Timer),TIM0"""
            menuitem "TIM1"     "per , ""TIMERS (Timer),TIM1"""
        )
    )
)
