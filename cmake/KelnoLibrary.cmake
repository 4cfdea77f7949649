# kelno_library(name [STATIC] file...): one library of the engine or the game,
# from the source files its folder lists, its headers included from src/ as
# "folder/Header.h" (and from include/kelno once installed). It is static, or
# shared with BUILD_SHARED_LIBS; always position-independent, so a static one
# links into a user's shared library too, and it carries C++20 to whoever
# links it. STATIC keeps it static in a shared build (a part chosen per program).
# Included by the main build and by fuzz/save, which builds the save format's
# libraries alone, so a library's list of files is written once.
get_filename_component(KELNO_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

function(kelno_library name)
    cmake_parse_arguments(PARSE_ARGV 1 KELNO_LIBRARY "STATIC" "" "")
    if(NOT KELNO_LIBRARY_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kelno_library(${name}) lists no source files")
    endif()
    set(kind)
    if(KELNO_LIBRARY_STATIC)
        set(kind STATIC)
    endif()
    add_library(${name} ${kind} ${KELNO_LIBRARY_UNPARSED_ARGUMENTS})
    target_compile_features(${name} PUBLIC cxx_std_20)
    # An installed shared library finds the others beside it.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON INSTALL_RPATH "$ORIGIN")
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${KELNO_SOURCE_ROOT}/src> $<INSTALL_INTERFACE:include/kelno>)
endfunction()
