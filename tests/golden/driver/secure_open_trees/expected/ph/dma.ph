//! $Id:  $

(body DMA)
