//! $Id:  $

(body CLK)
