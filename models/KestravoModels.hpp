/*
 * Defines the version text as one inline constant shared by all includers.
 */
#pragma once

namespace kestravo::KestravoModels {

inline constexpr const char* version = "0.1.0";

}
