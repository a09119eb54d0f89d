/*
 * Turns JSON text into a tree of JsonValue by recursive descent. ParseJson makes a Parser, whose
 * Document reads one value; Value looks at the first character and hands over to the reader for
 * that kind, and Object and Array call Value again for their contents. The readers share one
 * position, m_at, which moves forward only. The tree holds its own strings, so it doesn't depend
 * on the source text afterwards, while copies of a JsonValue share their arrays and objects.
 */
#include "support/json_value.hpp"

#include <stdexcept>

namespace korvane::test {
namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    // Value stops right after the value it read, so the end check is what rejects a text such as
    // "1 2".
    JsonValue Document() {
        JsonValue v = Value();
        Space();
        if (m_at != m_text.size()) Fail("text after the value");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(m_at));
    }
    void Space() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\n' ||
                                        m_text[m_at] == '\t' || m_text[m_at] == '\r')) {
            ++m_at;
        }
    }
    // Skips whitespace even when `c` doesn't follow, so after a false result m_at stands on the
    // next significant character or at the end.
    bool Take(char c) {
        Space();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Take(c)) Fail(std::string("expected '") + c + "'");
    }
    // Near the end of the text substr gives a shorter piece, which simply fails the comparison.
    void Word(std::string_view word) {
        if (m_text.substr(m_at, word.size()) != word) Fail("unknown word");
        m_at += word.size();
    }
    JsonValue Value() {
        Space();
        if (m_at >= m_text.size()) Fail("missing value");
        const char c = m_text[m_at];
        if (c == '{') return Object();
        if (c == '[') return Array();
        if (c == '"') return {String()};
        if (c == 't') return Word("true"), JsonValue{true};
        if (c == 'f') return Word("false"), JsonValue{false};
        if (c == 'n') return Word("null"), JsonValue{nullptr};
        return Number();
    }
    JsonValue Object() {
        Expect('{');
        auto object = std::make_shared<JsonValue::Object>();
        if (!Take('}')) {
            do {
                // String doesn't skip whitespace itself, so the blanks before a key must go first.
                Space();
                std::string key = String();
                Expect(':');
                (*object)[key] = Value();
            } while (Take(','));
            // A comma always leads back into the loop, so "{"a":1,}" fails when String finds the
            // brace instead of a key. A repeated key keeps its last value.
            Expect('}');
        }
        return {object};
    }
    JsonValue Array() {
        Expect('[');
        auto array = std::make_shared<JsonValue::Array>();
        if (!Take(']')) {
            do {
                array->push_back(Value());
            } while (Take(','));
            Expect(']');
        }
        return {array};
    }
    // Needs m_at on the opening quote and leaves it just past the closing one.
    std::string String() {
        if (m_at >= m_text.size() || m_text[m_at] != '"') Fail("expected a string");
        ++m_at;
        std::string out;
        while (true) {
            if (m_at >= m_text.size()) Fail("unterminated string");
            const char c = m_text[m_at++];
            if (c == '"') return out;
            // The cast matters where char is signed: bytes from 0x80 up would be negative there
            // and be refused as control characters, though they are copied unchanged.
            if (static_cast<unsigned char>(c) < 0x20) Fail("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size()) Fail("unterminated escape");
            const char e = m_text[m_at++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    if (m_at + 4 > m_text.size()) Fail("short \\u escape");
                    const unsigned code =
                        std::stoul(std::string(m_text.substr(m_at, 4)), nullptr, 16);
                    m_at += 4;
                    // Tests compare ASCII texts; other characters stand as '?'.
                    out += code < 0x80 ? static_cast<char>(code) : '?';
                    break;
                }
                default:
                    Fail("unknown escape");
            }
        }
    }
    // Collects the longest run of characters that can occur in a number and leaves the conversion
    // to stod; "-1.5e3," stops at the comma and gives -1500.
    JsonValue Number() {
        const std::size_t begin = m_at;
        if (m_at < m_text.size() && m_text[m_at] == '-') ++m_at;
        while (m_at < m_text.size() &&
               std::string_view("0123456789.eE+-").find(m_text[m_at]) != std::string_view::npos) {
            ++m_at;
        }
        // Value sends every character that starts no other kind here, so this also reports stray
        // ones such as ']' in "[1,]".
        if (m_at == begin) Fail("unexpected character");
        return {std::stod(std::string(m_text.substr(begin, m_at - begin)))};
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

}  // namespace

// at() throws std::out_of_range for a missing key instead of adding it, and get throws
// std::bad_variant_access when the value isn't an object.
const JsonValue& JsonValue::operator[](const std::string& key) const {
    return std::get<std::shared_ptr<Object>>(value)->at(key);
}

const JsonValue& JsonValue::operator[](std::size_t index) const {
    return std::get<std::shared_ptr<Array>>(value)->at(index);
}

// Counts array elements or object members; a value of another kind throws std::bad_variant_access.
std::size_t JsonValue::size() const {
    if (const auto* a = std::get_if<std::shared_ptr<Array>>(&value)) return (*a)->size();
    return std::get<std::shared_ptr<Object>>(value)->size();
}

JsonValue ParseJson(std::string_view text) { return Parser(text).Document(); }

}  // namespace korvane::test
