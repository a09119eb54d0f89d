; @Title: Menu of chip
; @Props: Released
; @Author: -

add
menu
(
    popup "SER"
    (
            menuitem "SER0"         "per , ""SER (Serial port),SER0"""
            menuitem "SER1"         "per , ""SER (Serial port),SER1"""
    )
        menuitem "WDOG;Watchdog"    "per , ""WDOG (Watchdog Timer Unit)"""
)
