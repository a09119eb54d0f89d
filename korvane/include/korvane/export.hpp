#pragma once

/// Marks a declaration as part of the korvane library's binary interface. Default visibility on
/// both sides keeps one type identity for exceptions thrown across the library boundary.
#define KORVANE_API __attribute__((visibility("default")))
