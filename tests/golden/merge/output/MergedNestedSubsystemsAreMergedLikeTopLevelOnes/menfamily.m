

add
menu
(
    %include ${TOPDIR}/arm/menarm_global.mh
    popup "DEVA"
    (
        popup "SYS"
        (
            menuitem "SYS"              "per , ""SYS,SYS"""
            popup "CLOCKS"
            (
                menuitem "CLK"          "per , ""SYS,CLOCKS,CLK"""
                if (cpuis("DEVA"))
                (
                    menuitem "PLL"      "per , ""SYS,CLOCKS,PLL"""
                )
                if (cpuis("DEVB"))
                (
                    menuitem "OSC"      "per , ""SYS,CLOCKS,OSC"""
                )
            )
            if (cpuis("DEVB"))
            (
                popup "POWER"
                (
                    menuitem "OSC"      "per , ""SYS,POWER,OSC"""
                )
            )
        )
    )
)
