# Script mode: writes the file IN as a byte-exact string constant into OUT.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR bytes "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")
file(WRITE "${OUT}"
  "#include <string_view>\n"
  "namespace ${NS} {\n"
  "namespace { constexpr char kData[] = {${body} '\\0'}; }\n"
  "extern const std::string_view ${SYMBOL};\n"
  "const std::string_view ${SYMBOL}(kData, ${bytes});\n"
  "}\n")
