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
        popup "PORTS;Port"
        (
            if (cpuis("CHIPA"))
            (
                menuitem "X0"   "per , ""PORTS (Port),X0"""
                menuitem "X1"   "per , ""PORTS (Port),X1"""
            )
            menuitem "X2"       "per , ""PORTS (Port),X2"""
        )
    )
)
