

add
menu
(
    %include ${TOPDIR}/arm/menarm_global.mh
    popup "DEVA"
    (
        menuitem "ADC"      "per , ""ADC,ADC"""
    )
)
