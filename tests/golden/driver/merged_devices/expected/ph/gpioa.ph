//! $Id:  $

(body GPIOA)
