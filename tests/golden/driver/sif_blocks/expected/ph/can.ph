//! $Id:  $

(body CAN)
