

add
menu
(
    %include ${TOPDIR}/arm/menarm_global.mh
    popup "DEVA"
    (
        menuitem "TIM"      "per , ""TIMERS (TIM),TIM"""
    )
)
