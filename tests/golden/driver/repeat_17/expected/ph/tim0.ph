//! $Id:  $

(body TIM15)
