# SPDX-License-Identifier: MIT
# Puts the page's bundled style and script into shell.html, for emscripten's
# --shell-file: cmake -DSHELL=… -DSTYLE=… -DSCRIPT=… -DOUTPUT=… -P inline_page.cmake
# The shell's own SPDX line stays out of the page, which carries more than
# the program's code (.reuse/dep5 says what).
file(READ "${STYLE}" PAGE_STYLE)
file(READ "${SCRIPT}" PAGE_SCRIPT)
string(STRIP "${PAGE_STYLE}" PAGE_STYLE)
string(STRIP "${PAGE_SCRIPT}" PAGE_SCRIPT)
if(PAGE_SCRIPT MATCHES "</script" OR PAGE_STYLE MATCHES "</style")
    message(FATAL_ERROR "the page's script or style would end its own element early")
endif()
file(READ "${SHELL}" page)
# REUSE-IgnoreStart (the line below is code, not this file's licence)
string(REPLACE "<!-- SPDX-License-Identifier: MIT -->\n" "" page "${page}")
# REUSE-IgnoreEnd
file(WRITE "${OUTPUT}.in" "${page}")
configure_file("${OUTPUT}.in" "${OUTPUT}" @ONLY)
