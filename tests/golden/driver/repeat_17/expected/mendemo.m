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
        popup "TIM;Timer"
        (
            menuitem "TIM0"     "per , ""TIM (Timer),TIM0"""
            menuitem "TIM1"     "per , ""TIM (Timer),TIM1"""
            menuitem "TIM2"     "per , ""TIM (Timer),TIM2"""
            menuitem "TIM3"     "per , ""TIM (Timer),TIM3"""
            menuitem "TIM4"     "per , ""TIM (Timer),TIM4"""
            menuitem "TIM5"     "per , ""TIM (Timer),TIM5"""
            menuitem "TIM6"     "per , ""TIM (Timer),TIM6"""
            menuitem "TIM7"     "per , ""TIM (Timer),TIM7"""
            menuitem "TIM8"     "per , ""TIM (Timer),TIM8"""
            menuitem "TIM9"     "per , ""TIM (Timer),TIM9"""
            menuitem "TIM10"    "per , ""TIM (Timer),TIM10"""
            menuitem "TIM11"    "per , ""TIM (Timer),TIM11"""
            menuitem "TIM12"    "per , ""TIM (Timer),TIM12"""
            menuitem "TIM13"    "per , ""TIM (Timer),TIM13"""
            menuitem "TIM14"    "per , ""TIM (Timer),TIM14"""
            menuitem "TIM15"    "per , ""TIM (Timer),TIM15"""
            menuitem "TIM16"    "per , ""TIM (Timer),TIM16"""
        )
    )
)
