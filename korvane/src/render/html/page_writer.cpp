/*
 * Builds a view page as one self-contained HTML document and streams it out in page order. The
 * head carries a policy that admits the embedded style and script by digest, so the hexadecimal
 * digests are first re-encoded as base64. Model names pass through the escaping function before
 * they reach the markup, while the style, the device JSON and the script go out unescaped. The
 * static frame leaves its tree, view and findings elements empty.
 */
#include "render/html/page_writer.hpp"

#include <cstdint>

#include "korvane/exception.hpp"
#include "render/html/page_data.hpp"
#include "text/utf8_text.hpp"

namespace korvane {
namespace resources {
extern const std::string_view view_script;
extern const std::string_view view_style;
// Each digest must match the exact text of its resource: a browser hashes the element's content
// and refuses a script or style whose hash the policy does not list.
extern const std::string_view view_script_sha256;
extern const std::string_view view_style_sha256;
}  // namespace resources

namespace {

// The digest's hexadecimal text as the base64 text a source list names it by.
std::string Base64OfHex(std::string_view hex) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Only 0-9 and lowercase a-f map correctly, so the digests must be in lowercase.
    const auto nibble = [](char c) -> unsigned {
        return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(c - 'a' + 10);
    };
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>((nibble(hex[i]) << 4) | nibble(hex[i + 1]));
    }
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to unsigned char keeps a byte of 0x80 or more from sign-extending over the rest
        // of the group.
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
                              << 16;
        if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        // A short last group is padded with "=": "4d61" gives two bytes, the group 0x4d6100 and
        // the text "TWE=". A 32-byte digest likewise ends in one "=".
        out += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
    }
    return out;
}

}  // namespace

std::string HtmlText(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (static_cast<unsigned char>(c) >= 0x80) {
            out += '?';
            // Steps over the whole sequence, so that a multi-byte character yields one "?" and not
            // one per byte.
            at += Utf8SequenceLength(text, at);
            continue;
        }
        ++at;
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // Control characters, line breaks and tabs included, become blanks, which keeps
                // the text on one line.
                out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return out;
}

std::string ViewContentSecurityPolicy() {
    return "default-src 'none'; script-src 'sha256-" + Base64OfHex(resources::view_script_sha256) +
           "'; style-src 'sha256-" + Base64OfHex(resources::view_style_sha256) +
           "'; img-src 'none'; connect-src 'none'; base-uri 'none'; form-action 'none'";
}

void WriteViewPage(const PreparedModel& prepared, const std::vector<ViewFinding>& findings,
                   std::ostream& out) {
    const QuarlinXML& model = prepared.Model();
    const std::string name = HtmlText(model.mName);
    std::string family;
    // Each name brings its own leading comma because the list follows the main name: A merged with
    // B and C reads "(family: A, B, C)". With no merged names it stays empty and the span is left
    // out.
    for (const std::string& other : model.mMergedNames) family += ", " + HtmlText(other);
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta http-equiv=\"Content-Security-Policy\" content=\"" << ViewContentSecurityPolicy()
        << "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        << "<title>" << name << " register map</title>\n"
        << "<style>" << resources::view_style << "</style>\n</head>\n<body>\n"
        << "<header id=\"top\"><h1>" << name << " register map"
        << (family.empty() ? "" : "<span class=\"family\"> (family: " + name + family + ")</span>")
        << "</h1>\n"
        << "<div id=\"tools\"><label for=\"search\">Search</label> <input id=\"search\" "
           "type=\"search\" placeholder=\"name or address\" autocomplete=\"off\">\n"
        << "<span id=\"device-choice\"></span> <a id=\"findings-link\" href=\"#findings\"></a> "
           "<button id=\"draw-all\" type=\"button\">Show all for printing</button></div>\n"
        << "<div id=\"results\" role=\"region\" aria-label=\"Search results\" aria-live=\"polite\">"
           "</div>\n</header>\n"
        << "<div id=\"layout\">\n<nav id=\"nav\" aria-label=\"Peripherals\"><h2>Peripherals</h2>"
           "<ul id=\"tree\" role=\"tree\" aria-label=\"Peripherals\"></ul></nav>\n"
        << "<main id=\"main\"><p id=\"hint\">Choose a peripheral in the tree, or search.</p>"
           "<div id=\"view\"></div><section id=\"findings\" aria-labelledby=\"findings-head\">"
           "</section></main>\n</div>\n"
        << "<script type=\"application/json\" id=\"device-data\">";
    // Not passed through HtmlText, since character references are not decoded inside a script
    // element. The data precedes the script, which runs as soon as it is parsed and can then
    // already find it.
    out << PageDataJson(prepared, findings);
    // No blank or line end may be added between the tags and the script, as it would change the
    // hash.
    out << "</script>\n<script>" << resources::view_script << "</script>\n</body>\n</html>\n";
    // Stream errors persist, so one check at the end covers the earlier writes too; part of the
    // page may already be out when this throws.
    if (!out) throw QuarlinXMLException("Cannot write the view page");
}

}  // namespace korvane
