#pragma once

// Header fields in their order; names compare without regard to ASCII case.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestravo {

class HttpHeaders {
public:
    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<std::pair<std::string, std::string>> fields);

    // The first value under the name.
    std::optional<std::string> get(std::string_view name) const;
    bool has(std::string_view name) const { return get(name).has_value(); }
    // Replaces every value under the name by this one.
    void set(std::string name, std::string value);
    // Adds a value, keeping those already there (a response may repeat a header).
    void add(std::string name, std::string value);
    void remove(std::string_view name);

    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }

    friend bool operator==(const HttpHeaders&, const HttpHeaders&) = default;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

bool headerNamesEqual(std::string_view a, std::string_view b);

}
