# Turns a binary file into a C++ source holding it as a byte array.
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DSYMBOL=<name> -P EmbedFile.cmake
# The source defines app::embedded::<SYMBOL> and <SYMBOL>Size (see EmbeddedFonts.h).
if(NOT INPUT OR NOT OUTPUT OR NOT SYMBOL)
  message(FATAL_ERROR "EmbedFile.cmake needs INPUT, OUTPUT and SYMBOL")
endif()
file(READ "${INPUT}" _hex HEX)
string(LENGTH "${_hex}" _len)
math(EXPR _bytes "${_len} / 2")
# 32 bytes a line, then every byte as 0xNN.
string(REPEAT "[0-9a-f]" 64 _line)
string(REGEX REPLACE "(${_line})" "\\1\n" _hex "${_hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _body "${_hex}")
get_filename_component(_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
  "// Generated at build time from ${_name}; do not edit.\n"
  "#include <cstddef>\n\n"
  "namespace app::embedded {\n"
  "extern const unsigned char ${SYMBOL}[];\n"
  "extern const std::size_t ${SYMBOL}Size;\n"
  "alignas(16) const unsigned char ${SYMBOL}[] = {\n${_body}\n};\n"
  "const std::size_t ${SYMBOL}Size = ${_bytes};\n"
  "}  // namespace app::embedded\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
