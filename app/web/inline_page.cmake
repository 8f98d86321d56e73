# SPDX-License-Identifier: MIT
# Puts the page's bundled style and script, and its 情報 view, into
# shell.html, for emscripten's --shell-file:
#   cmake -DSHELL=… -DSTYLE=… -DSCRIPT=… -DCOMPILE=… -DABOUT=about.html -DMIT=LICENSE -DIPA=IPA.txt
#         -DTWOCIRCLES_VERSION=… -DFREETYPE_VERSION=… -DFREETYPE_YEAR=…
#         -DEMSCRIPTEN_VERSION=… -DMUSL_COPYRIGHT=… -DOUTPUT=… -P inline_page.cmake
# The SPDX lines of the shell and the view stay out of the page, which
# carries more than the program's code (.reuse/dep5 says what).
file(READ "${STYLE}" PAGE_STYLE)
file(READ "${SCRIPT}" PAGE_SCRIPT)
file(READ "${COMPILE}" PAGE_COMPILE)
string(STRIP "${PAGE_STYLE}" PAGE_STYLE)
string(STRIP "${PAGE_SCRIPT}" PAGE_SCRIPT)
string(STRIP "${PAGE_COMPILE}" PAGE_COMPILE)
if(PAGE_SCRIPT MATCHES "</script" OR PAGE_COMPILE MATCHES "</script" OR PAGE_STYLE MATCHES "</style")
    message(FATAL_ERROR "the page's script or style would end its own element early")
endif()

# A text file as the text of an HTML element.
function(escaped_text file variable)
    file(READ "${file}" text)
    string(STRIP "${text}" text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()
escaped_text("${MIT}" TEXT_MIT)
escaped_text("${IPA}" TEXT_IPA)
string(FIND "${TEXT_MIT}" "Permission is hereby granted" start)
if(start LESS 0)
    message(FATAL_ERROR "${MIT} is not the MIT licence")
endif()
string(SUBSTRING "${TEXT_MIT}" ${start} -1 TEXT_MIT_PERMISSION)
file(READ "${ABOUT}" PAGE_ABOUT)
# REUSE-IgnoreStart (the line below is code, not this file's licence)
string(REGEX REPLACE "^<!-- SPDX-License-Identifier: MIT -->\n<!--[^>]*-->\n" "" PAGE_ABOUT "${PAGE_ABOUT}")
# REUSE-IgnoreEnd
string(CONFIGURE "${PAGE_ABOUT}" PAGE_ABOUT @ONLY)
string(STRIP "${PAGE_ABOUT}" PAGE_ABOUT)

file(READ "${SHELL}" page)
# REUSE-IgnoreStart (the line below is code, not this file's licence)
string(REPLACE "<!-- SPDX-License-Identifier: MIT -->\n" "" page "${page}")
# REUSE-IgnoreEnd
file(WRITE "${OUTPUT}.in" "${page}")
configure_file("${OUTPUT}.in" "${OUTPUT}" @ONLY)
