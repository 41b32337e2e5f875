/*
 * Holds the engine's version string as one constant for all includers.
 */
#pragma once

namespace kestravo::KestravoEngine {

inline constexpr const char* version = "0.1.0";

}
