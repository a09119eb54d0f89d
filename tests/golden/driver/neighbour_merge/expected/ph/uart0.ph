//! $Id:  $

(body UART0)
