//! $Id:  $

(body SYS)
