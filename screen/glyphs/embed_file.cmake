# SPDX-License-Identifier: MIT
# Writes the bytes of INPUT as a C++ array: OUTPUT defines NAME::kData and
# NAME::kSize (declared in NAME.h).
#   cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DNAME=name -P embed_file.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " bytes "${bytes}")
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp" "// Generated from ${source}. Do not edit.
#include \"${NAME}.h\"

namespace ${NAME} {

const std::uint8_t kData[] = {
    ${bytes}
};
const std::size_t kSize = ${size};

}  // namespace ${NAME}
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
