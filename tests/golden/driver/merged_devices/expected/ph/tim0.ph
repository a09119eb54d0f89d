//! $Id:  $

(body TIM0)
