//! $Id:  $

(body USB0)
