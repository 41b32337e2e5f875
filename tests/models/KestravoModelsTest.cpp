/*
 * Pins the library's version constant to the text "0.1.0".
 */
#include <gtest/gtest.h>

#include <string_view>

#include "models/KestravoModels.hpp"

TEST(KestravoModels, Version) { EXPECT_EQ(std::string_view(kestravo::KestravoModels::version), "0.1.0"); }
