#pragma once

#include <libxml/tree.h>

#include <string>

namespace tessaly::patch {

/// The document as 7-bit ASCII XML text: characters beyond ASCII as character references, one
/// element per line where an element holds elements only, indented by 4 blanks per level when
/// `indented` (else not at all, with the same lines).
std::string WriteSvdText(xmlDocPtr doc, bool indented);

}  // namespace tessaly::patch
