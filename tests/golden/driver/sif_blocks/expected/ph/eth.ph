//! $Id:  $

(body ETH)
