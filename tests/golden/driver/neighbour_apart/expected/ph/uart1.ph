//! $Id:  $

(body UART1)
