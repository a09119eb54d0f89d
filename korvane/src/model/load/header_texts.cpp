/*
 * Builds the header texts of the output files by filling placeholders in built-in templates. The
 * date and time go in first, into one text that is then copied for the P and the M header, so both
 * carry the same moment; file name and file type follow separately.
 */
#include "model/load/header_texts.hpp"

#include <string_view>

#include "korvane/exception.hpp"
#include "text/replace_all.hpp"

namespace korvane::resources {
extern const std::string_view svnheader;
extern const std::string_view pheader;
}  // namespace korvane::resources

namespace korvane::model {

namespace {

// Plain ASCII digits whatever the locale.
std::string Digits(int value, std::size_t width) {
    std::string text = std::to_string(value < 0 ? 0 : value);
    // Pads only and never cuts: 5 at width 2 gives "05", while 123 stays "123".
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

}  // namespace

std::string MFileName(const std::string& fileName) {
    if (fileName.size() < 2) {
        throw QuarlinXMLException("P file name '" + fileName +
                                  "' is too short: it needs at least two characters");
    }
    std::string name = fileName;
    if (name.starts_with("per")) name.replace(0, 3, "men");
    // The last two characters are dropped whatever they are, so "abc.p" gives "abc.m". The prefix
    // swap keeps the length, so the check above still covers this subtraction.
    return name.substr(0, name.size() - 2) + ".m";
}

HeaderTexts PrepareHeaders(const std::string& fileName, const std::tm& now) {
    const std::string mFileName = MFileName(fileName);
    std::string dated(resources::pheader);
    // std::tm counts years from 1900 and months from 0: 124 and 0 become "2024" and "01".
    ReplaceAll(dated, "<year>", Digits(now.tm_year + 1900, 4));
    ReplaceAll(dated, "<month>", Digits(now.tm_mon + 1, 2));
    ReplaceAll(dated, "<day>", Digits(now.tm_mday, 2));
    ReplaceAll(dated, "<hour>", Digits(now.tm_hour, 2));
    ReplaceAll(dated, "<minute>", Digits(now.tm_min, 2));
    ReplaceAll(dated, "<second>", Digits(now.tm_sec, 2));

    HeaderTexts headers{std::string(resources::svnheader), dated, dated};
    ReplaceAll(headers.pHeader, "<pfilename>", fileName);
    ReplaceAll(headers.pHeader, "<file_type>", "On-Chip Peripherals");
    ReplaceAll(headers.mHeader, "<pfilename>", mFileName);
    ReplaceAll(headers.mHeader, "; @Doc: XML generated based on: <doc>\r\n", "");
    ReplaceAll(headers.mHeader, "<file_type>", "Specific Menu");
    return headers;
}

}  // namespace korvane::model
