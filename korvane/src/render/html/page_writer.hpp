#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/html_view.hpp"
#include "prepare/prepared_model.hpp"

namespace korvane {

/// `text` with "&", "<", ">" and '"' written as character references and every character
/// outside ASCII as "?": safe as HTML text and attribute value.
std::string HtmlText(std::string_view text);

/// The Content-Security-Policy of a view page: nothing may be loaded from any address, and only
/// the page's own script and style, named by their SHA-256 digests, may run.
std::string ViewContentSecurityPolicy();

/// Writes the whole view page of `prepared` into `out`: the frame, the style and the script,
/// with the device data embedded once as JSON.
void WriteViewPage(const PreparedModel& prepared, const std::vector<ViewFinding>& findings,
                   std::ostream& out);

}  // namespace korvane
