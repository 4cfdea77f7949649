# kelno_library(name file...): one static library of the engine or the game,
# from the source files its folder lists, its headers included from src/ as
# "folder/Header.h" (and from include/kelno once installed).
# Included by the main build and by fuzz/save, which builds the save format's
# libraries alone, so a library's list of files is written once.
get_filename_component(KELNO_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

function(kelno_library name)
    if(NOT ARGN)
        message(FATAL_ERROR "kelno_library(${name}) lists no source files")
    endif()
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${KELNO_SOURCE_ROOT}/src> $<INSTALL_INTERFACE:include/kelno>)
endfunction()
