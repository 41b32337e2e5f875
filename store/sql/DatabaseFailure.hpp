#pragma once

#include <string>

#include "store/sql/DatabaseError.hpp"

namespace kestravo::sql {

// What went wrong, in words for people: no SQL and no error number (the error's own text, which
// has both, is for the log).
std::string plainReason(const DatabaseError& error);

}
