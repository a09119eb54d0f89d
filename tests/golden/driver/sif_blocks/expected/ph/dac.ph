//! $Id:  $

(body DAC)
