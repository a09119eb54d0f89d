//! $Id:  $

(body WDOG)
