#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane::test {

/// A parsed JSON value, enough for tests to read documents the command prints.
struct JsonValue {
    using Array = std::vector<JsonValue>;
    using Object = std::map<std::string, JsonValue>;
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Object>>
        value;

    const JsonValue& operator[](const std::string& key) const;
    const JsonValue& operator[](std::size_t index) const;
    std::size_t size() const;
    const std::string& text() const { return std::get<std::string>(value); }
    double number() const { return std::get<double>(value); }
};

/// Parses a whole JSON text (RFC 8259); throws std::runtime_error naming the offset of the
/// first fault.
JsonValue ParseJson(std::string_view text);

}  // namespace korvane::test
