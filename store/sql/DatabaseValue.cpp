/*
 * Stores a time point as the text formatTime writes, which throws outside the years 0000 to 9999.
 */
#include "store/sql/DatabaseValue.hpp"

#include "store/sql/TimeText.hpp"

namespace kestravo::sql {

DatabaseValue::DatabaseValue(Date value) : storage_(Text{formatTime(value)}) {}

}
