#pragma once

// Values bound as positional arguments, in the database's stored forms: integers and booleans
// as INTEGER, doubles as REAL, text as TEXT, byte blobs as BLOB, time points as their stored
// text, absent optionals as NULL.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "models/Clock.hpp"

namespace kestravo::sql {

// Bytes stored as a BLOB (a JSON column's text, for example).
struct Blob {
    std::string bytes;
    friend bool operator==(const Blob&, const Blob&) = default;
};

class DatabaseValue {
public:
    struct Text {
        std::string value;
    };
    using Storage = std::variant<std::monostate, std::int64_t, double, Text, Blob>;

    DatabaseValue() = default;
    DatabaseValue(std::nullopt_t) {}
    template <std::integral I> DatabaseValue(I value) : storage_(static_cast<std::int64_t>(value)) {}
    DatabaseValue(double value) : storage_(value) {}
    DatabaseValue(std::string value) : storage_(Text{std::move(value)}) {}
    DatabaseValue(std::string_view value) : storage_(Text{std::string(value)}) {}
    DatabaseValue(const char* value) : storage_(Text{value}) {}
    DatabaseValue(Blob value) : storage_(std::move(value)) {}
    DatabaseValue(Date value);
    template <typename T> DatabaseValue(const std::optional<T>& value) {
        if (value) *this = DatabaseValue(*value);
    }

    const Storage& storage() const { return storage_; }
    bool isNull() const { return std::holds_alternative<std::monostate>(storage_); }

private:
    Storage storage_;
};

// Positional arguments, bound in order to "?" 1, 2, …
using Arguments = std::vector<DatabaseValue>;

}
