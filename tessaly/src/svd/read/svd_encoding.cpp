#include "svd/read/svd_encoding.hpp"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "text/ascii_text.hpp"
#include "text/number_text.hpp"
#include "text/utf8_text.hpp"

namespace tessaly {
namespace {

std::string FromUnicode(std::string_view bytes, const char* codepage) {
    icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), codepage);
    std::string out;
    text.toUTF8String(out);
    return out;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares ASCII letters without regard to case or locale. As only the beginning counts,
// "utf-16le" matches the prefix "UTF-16".
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
    }
    return true;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of the encoding pseudo-attribute of the XML declaration at the start of `text`.
std::optional<std::string> DeclaredEncoding(std::string_view text) {
    // White space must follow, so that a processing instruction such as <?xml-stylesheet is not
    // taken for the declaration. The size test guards the access to text[5].
    if (text.substr(0, 5) != "<?xml" || text.size() < 6 || !IsXmlSpace(text[5])) {
        return std::nullopt;
    }
    const std::size_t end = text.find("?>");
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view declaration = text.substr(0, end);
    const std::size_t name = declaration.find("encoding");
    // Reading name - 1 stays in range because the text is known to start with "<?xml" and a blank.
    // The blank before the name keeps a longer word that merely ends in "encoding" from matching.
    if (name == std::string_view::npos || !IsXmlSpace(declaration[name - 1])) return std::nullopt;
    // 8 is the length of "encoding".
    std::size_t at = name + 8;
    while (at < declaration.size() && IsXmlSpace(declaration[at])) ++at;
    if (at >= declaration.size() || declaration[at] != '=') return std::nullopt;
    ++at;
    while (at < declaration.size() && IsXmlSpace(declaration[at])) ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) {
        return std::nullopt;
    }
    // Looks for the same quote character that opened the value, so encoding='ISO-8859-1' yields
    // ISO-8859-1.
    const std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(declaration.substr(at + 1, close - at - 1));
}

// Line ends as an editor counts them: a line feed, a carriage return, or both together.
std::size_t LineOf(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        // In a CR LF pair only the line feed counts. For "a\r\nb" and offset 3, the return is
        // passed over and the feed raises the line to 2.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

std::string ByteText(unsigned char byte) { return "0x" + korvane::UpperHexDigits(byte, 2); }

// The offset of the first byte that does not begin a well-formed UTF-8 sequence.
std::optional<std::size_t> FirstNonUtf8(std::string_view text) {
    // Plain ASCII, the bulk of every file, is passed over a block at a time.
    // Long stretches first: a call per small block costs more than the test itself. A stretch
    // that holds other characters is then taken block by block.
    constexpr std::size_t kBlock = 64;
    constexpr std::size_t kStretch = 4096;
    std::size_t mixedUntil = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i >= mixedUntil && i + kStretch <= text.size()) {
            if (korvane::IsAscii(text.substr(i, kStretch))) {
                i += kStretch;
                continue;
            }
            mixedUntil = i + kStretch;
        }
        if (i + kBlock <= text.size() && korvane::IsAscii(text.substr(i, kBlock))) {
            i += kBlock;
            continue;
        }
        // A block that holds other characters is walked once, sequence by sequence.
        const std::size_t end = std::min(text.size(), i + kBlock);
        while (i < end) {
            const std::size_t length = korvane::Utf8WellFormedLength(text, i);
            if (length == 0) return i;
            i += length;
        }
    }
    return std::nullopt;
}

// Lets unique_ptr close the converter on every way out, including the throws below.
struct CloseConverter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

std::string FromDeclared(std::string_view bytes, const std::string& encoding,
                         const std::string& path) {
    // Only names of the form XML allows, and only those in the library's alias table: an
    // unknown name would make the library look for a data file of that name.
    const bool wellFormed =
        !encoding.empty() && IsAsciiLetter(encoding[0]) &&
        std::all_of(encoding.begin(), encoding.end(), [](char c) {
            return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        });
    UErrorCode status = U_ZERO_ERROR;
    const bool listed = wellFormed && ucnv_countAliases(encoding.c_str(), &status) > 0;
    // ICU functions return at once when handed a failure status, so a failure from the alias
    // lookup must not reach ucnv_open.
    status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, CloseConverter> converter(
        listed ? ucnv_open(encoding.c_str(), &status) : nullptr);
    if (!listed || U_FAILURE(status) || !converter) {
        throw std::runtime_error("The SVD file '" + path + "' declares the encoding '" + encoding +
                                 "', which is not known.");
    }
    // Stop at the first byte that the encoding does not define instead of substituting it.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    // One UTF-16 unit per byte is enough for most encodings, and the loop grows the buffer for the
    // rest. The extra 16 keep the size above zero for empty input, so that doubling works.
    std::vector<UChar> units(bytes.size() + 16);
    std::size_t used = 0;
    const char* source = bytes.data();
    const char* const sourceEnd = bytes.data() + bytes.size();
    for (;;) {
        status = U_ZERO_ERROR;
        // Computed anew in each round because resize may move the buffer. The source pointer keeps
        // its progress, so conversion resumes where the full buffer stopped it.
        UChar* target = units.data() + used;
        // The flush argument is true because all the input is at hand; a sequence cut off at the
        // end is then reported as an error instead of being held back for more bytes.
        ucnv_toUnicode(converter.get(), &target, units.data() + units.size(), &source, sourceEnd,
                       nullptr, true, &status);
        used = static_cast<std::size_t>(target - units.data());
        if (status != U_BUFFER_OVERFLOW_ERROR) break;
        units.resize(units.size() * 2);
    }
    if (U_FAILURE(status)) {
        char invalid[32];
        // Goes in as the capacity of the array and comes back as the number of invalid bytes.
        int8_t length = sizeof invalid;
        UErrorCode ignored = U_ZERO_ERROR;
        ucnv_getInvalidChars(converter.get(), invalid, &length, &ignored);
        const auto consumed = static_cast<std::size_t>(source - bytes.data());
        // The source pointer already stands behind the invalid bytes, so their count is taken off
        // again: 10 bytes consumed with 2 invalid ones gives offset 8.
        const std::size_t offset =
            consumed >= static_cast<std::size_t>(length) ? consumed - length : consumed;
        throw std::runtime_error(
            "The SVD file '" + path + "' is not " + encoding + " text as it declares: line " +
            std::to_string(LineOf(bytes, offset)) + " holds the byte " +
            ByteText(static_cast<unsigned char>(bytes[offset < bytes.size() ? offset : 0])) + ".");
    }
    std::string out;
    icu::UnicodeString(units.data(), static_cast<int32_t>(used)).toUTF8String(out);
    return out;
}

}  // namespace

std::string DecodeSvdBytes(std::string bytes, const std::string& path) {
    auto starts = [&](std::string_view bom) {
        return std::string_view(bytes).substr(0, bom.size()) == bom;
    };
    // Tested before UTF-16LE, whose mark FF FE is also the start of this one. The explicit length
    // is needed because the literal contains zero bytes, at which a plain conversion would end.
    if (starts(std::string_view("\xFF\xFE\0\0", 4)))
        return FromUnicode(std::string_view(bytes).substr(4), "UTF-32LE");
    if (starts(std::string_view("\0\0\xFE\xFF", 4)))
        return FromUnicode(std::string_view(bytes).substr(4), "UTF-32BE");
    if (starts("\xFF\xFE")) return FromUnicode(std::string_view(bytes).substr(2), "UTF-16LE");
    if (starts("\xFE\xFF")) return FromUnicode(std::string_view(bytes).substr(2), "UTF-16BE");
    const bool utf8Mark = starts("\xEF\xBB\xBF");
    // Removed before the declaration is looked for, as DeclaredEncoding expects it at the very
    // start of the text.
    if (utf8Mark) bytes.erase(0, 3);

    const std::optional<std::string> declared = DeclaredEncoding(bytes);
    // The mark outweighs the declaration, and a declaration that could be read byte by byte
    // rules out the wide encodings it may name.
    const bool utf8 = utf8Mark || !declared || StartsWithNoCase(*declared, "UTF-8") ||
                      StartsWithNoCase(*declared, "UTF8") ||
                      StartsWithNoCase(*declared, "UTF-16") ||
                      StartsWithNoCase(*declared, "UTF-32") || StartsWithNoCase(*declared, "UCS-");
    if (!utf8) return FromDeclared(bytes, *declared, path);

    // Line numbers are unaffected by the removed mark, which contains no line end.
    if (const auto bad = FirstNonUtf8(bytes)) {
        throw std::runtime_error(
            "The SVD file '" + path + "' is not UTF-8 text: line " +
            std::to_string(LineOf(bytes, *bad)) + " holds the byte " +
            ByteText(static_cast<unsigned char>(bytes[*bad])) +
            (declared || utf8Mark
                 ? std::string(".")
                 : ". A file in another encoding names it in its XML declaration."));
    }
    return bytes;
}

}  // namespace tessaly
