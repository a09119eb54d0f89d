//! $Id:  $

(body SER0)
