/*
 * Holds the version text as one compile-time constant for its includers.
 */
#pragma once

namespace kestravo::KestravoSources {

inline constexpr const char* version = "0.1.0";

}
