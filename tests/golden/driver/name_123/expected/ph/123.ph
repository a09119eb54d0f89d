//! $Id:  $

(body 123)
