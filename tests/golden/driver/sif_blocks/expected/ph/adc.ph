//! $Id:  $

(body ADC)
