

add
menu
(
    %include ${TOPDIR}/arm/menarm_global.mh
    popup "DEVA"
    (
        popup "UART;Universal Asynchronous Receiver/Transmitter"
        (
            menuitem "UART0"        "per , ""UART (Universal Asynchronous Receiver/Transmitter),UART0"""
            if (cpuis("DEVA"))
            (
                menuitem "UART1"    "per , ""UART (Universal Asynchronous Receiver/Transmitter),UART1"""
            )
        )
    )
)
