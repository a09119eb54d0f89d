//! $Id:  $

(body UART2)
