//! $Id:  $

(body TIM1)
