#pragma once

// One result row, read by column name in the database's stored forms. A NULL read into a
// non-optional value, or a value of the wrong kind, fails with a DecodingError.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "models/Clock.hpp"
#include "models/Json.hpp"
#include "store/sql/DatabaseValue.hpp"

struct sqlite3_stmt;

namespace kestravo::sql {

class Row {
public:
    Row(sqlite3_stmt* statement, const std::vector<std::string>& columns) : statement_(statement), columns_(&columns) {}

    template <typename T> T get(std::string_view column) const { return at<T>(index(column)); }

    template <typename T> T at(int index) const {
        if constexpr (IsOptional<T>::value) {
            if (isNull(index)) return std::nullopt;
            return at<typename T::value_type>(index);
        } else if constexpr (std::is_same_v<T, bool>) {
            return readBool(index);
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<T>(readInt64(index));
        } else if constexpr (std::is_same_v<T, double>) {
            return readDouble(index);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return std::string(readText(index));
        } else if constexpr (std::is_same_v<T, Blob>) {
            return Blob{std::string(readText(index))};
        } else if constexpr (std::is_same_v<T, Date>) {
            return readDate(index);
        } else {
            static_assert(sizeof(T) == 0, "no stored form for this type");
        }
    }

    // The index of the first column with this name; throws DecodingError when there is none.
    int index(std::string_view column) const;
    int columnCount() const { return static_cast<int>(columns_->size()); }
    bool isNull(int index) const;
    // The bytes of a TEXT or BLOB value, valid until the statement steps again; none for NULL.
    std::optional<std::string_view> bytes(int index) const;

private:
    template <typename T> struct IsOptional : std::false_type {};
    template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};

    std::int64_t readInt64(int index) const;
    double readDouble(int index) const;
    bool readBool(int index) const;
    std::string_view readText(int index) const;
    Date readDate(int index) const;
    [[noreturn]] void fail(int index, const char* expected) const;

    sqlite3_stmt* statement_;
    const std::vector<std::string>* columns_;
};

}
