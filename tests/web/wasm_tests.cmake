# SPDX-License-Identifier: MIT
# The unit tests of the browser build, run under node (scripts/build-web.sh
# passes -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node). Included from the
# top-level CMakeLists.txt under emcmake, before tests/ and tests/web/.

# GoogleTest from Debian's sources, built for wasm; an empty package config
# lets tests/CMakeLists.txt's find_package(GTest) find these targets
# (googletest defines GTest::gtest and GTest::gtest_main itself).
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)

# Tests catch exceptions (EXPECT_THROW); node needs the wasm compiled
# synchronously (its fetch cannot read file paths), and the exit code.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sDISABLE_EXCEPTION_CATCHING=0 -sWASM_ASYNC_COMPILATION=0
    -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node)

add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
file(WRITE ${CMAKE_BINARY_DIR}/wasm-gtest/GTestConfig.cmake
    "# GTest::gtest and GTest::gtest_main: /usr/src/googletest, built for wasm\n")
set(GTest_DIR ${CMAKE_BINARY_DIR}/wasm-gtest CACHE PATH "GoogleTest for wasm" FORCE)

# No FreeType or fontconfig in wasm. twocircles_glyphs stands for the
# canvas alone, and twocircles_wasm_core_tests() leaves the test files that
# use FreeTypeGlyphs or findJapaneseFont (directly or through a header of
# theirs) to the native build. The web page's own glyphs are tested in
# tests/web/ against FreeType natively, and against the desktop's pictures
# in the browser end to end.
add_library(twocircles_glyphs INTERFACE)
target_link_libraries(twocircles_glyphs INTERFACE twocircles_canvas)

function(_twocircles_reads_font file result)
    set(${result} FALSE PARENT_SCOPE)
    if(NOT EXISTS "${file}")
        return()
    endif()
    get_filename_component(directory "${file}" DIRECTORY)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
        if(header MATCHES "(^|/)(freetype_glyphs|font_locator)\\.h$")
            set(${result} TRUE PARENT_SCOPE)
            return()
        endif()
        if(EXISTS "${directory}/${header}" AND NOT "${directory}/${header}" IN_LIST _twocircles_seen)
            list(APPEND _twocircles_seen "${directory}/${header}")
            _twocircles_reads_font("${directory}/${header}" nested)
            if(nested)
                set(${result} TRUE PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
endfunction()

function(twocircles_wasm_core_tests target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(directory ${target} SOURCE_DIR)
    set(kept)
    set(left)
    foreach(source IN LISTS sources)
        if(IS_ABSOLUTE "${source}")
            set(path "${source}")
        else()
            set(path "${directory}/${source}")
        endif()
        set(_twocircles_seen)
        _twocircles_reads_font("${path}" reads)
        if(reads)
            list(APPEND left "${source}")
        else()
            list(APPEND kept "${source}")
        endif()
    endforeach()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept})
    if(left)
        list(JOIN left ", " names)
        message(STATUS "wasm ${target}: ${names} read a font through FreeType; the native build runs them")
    endif()
endfunction()
