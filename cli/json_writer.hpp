#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvane::cli {

/// Writes one JSON document as 7-bit ASCII text: every character outside ASCII, and every byte
/// that is not UTF-8, is written as a \u escape.
class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    /// The name of the next member of the open object.
    void key(const std::string& name);
    void value(const std::string& text);
    void value(const char* text) { value(std::string(text)); }
    void value(long long number);
    void value(int number) { value(static_cast<long long>(number)); }
    void value(unsigned number) { value(static_cast<long long>(number)); }
    void value(std::size_t number) { value(static_cast<long long>(number)); }
    void value(bool flag);
    void null();
    /// The text or null.
    void value(const std::optional<std::string>& text);

    /// The document; complete once every object and array is closed.
    std::string text() const { return mText + "\n"; }

    /// `text` as a quoted JSON string.
    static std::string Quote(const std::string& text);

private:
    void beforeValue();
    void newLine();

    std::string mText;
    // Per open object or array: whether it holds a member yet.
    std::vector<bool> mFilled;
    bool mAfterKey = false;
};

}  // namespace korvane::cli
