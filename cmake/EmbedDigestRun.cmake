# Script mode: writes the SHA-256 digest of the file IN, as hexadecimal text, into OUT.
file(SHA256 "${IN}" digest)
file(WRITE "${OUT}"
  "#include <string_view>\n"
  "namespace ${NS} {\n"
  "extern const std::string_view ${SYMBOL};\n"
  "const std::string_view ${SYMBOL} = \"${digest}\";\n"
  "}\n")
