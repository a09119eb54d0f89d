#pragma once

/// Marks a declaration as part of the tessaly library's binary interface. Default visibility on
/// both sides keeps one type identity for exceptions thrown across the library boundary.
#define TESSALY_API __attribute__((visibility("default")))
