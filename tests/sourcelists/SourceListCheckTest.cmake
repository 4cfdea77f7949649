# The source-list check against planted trees: each case writes a small
# project shaped like kelno's (a library under src/, a test folder that lists
# render/MeshTest.cpp, a file the browser build alone compiles), plants one
# fault, configures it and wants the configure to stop naming the fault, or,
# for the clean tree, to succeed.
#   cmake -DKELNO_SOURCE_ROOT=<repo> -DWORK=<scratch folder> -P SourceListCheckTest.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable KELNO_SOURCE_ROOT WORK)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "give -D${variable}=...")
    endif()
endforeach()

# The tree every case starts from. Custom targets hold SOURCES like any
# other, and need no compiler, so a case configures in a blink.
function(write_clean_tree tree)
    file(REMOVE_RECURSE ${tree})
    file(WRITE ${tree}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(planted LANGUAGES NONE)
set(KELNO_WERROR ON)
include(${KELNO_SOURCE_ROOT}/cmake/SourceListCheck.cmake)
add_subdirectory(src/lib)
foreach(folder platform render)
    add_subdirectory(tests/\${folder})
endforeach()
kelno_check_source_lists()
")
    file(WRITE ${tree}/src/lib/CMakeLists.txt "add_custom_target(lib SOURCES Lib.cpp only/Named.h)
kelno_built_elsewhere(web/WebOnly.cpp)
")
    foreach(file src/lib/Lib.cpp src/lib/Lib.h src/lib/only/Named.h src/lib/web/WebOnly.cpp
                 tests/platform/render/MeshTest.cpp tests/platform/audio/ClipTest.cpp tests/render/RenderTest.cpp
                 tests/render/data/notes.txt)
        file(WRITE ${tree}/${file} "")
    endforeach()
    file(WRITE ${tree}/tests/platform/CMakeLists.txt "add_custom_target(platform_tests SOURCES
    render/MeshTest.cpp
    audio/ClipTest.cpp)
")
    # A file listed through a target defined in another folder counts too.
    file(WRITE ${tree}/tests/render/CMakeLists.txt "target_sources(platform_tests PRIVATE RenderTest.cpp)\n")
endfunction()

# case: name, then the files to plant (a file path, or "folder/" for a folder
# with a CMakeLists.txt of its own), then EXPECT and the texts the configure
# must print; no EXPECT: the configure must succeed.
set(cases
    "clean"
    "same name as a listed file|tests/platform/audio/MeshTest.cpp|EXPECT|tests/platform/audio/MeshTest.cpp"
    "new test folder|tests/newfolder/|tests/newfolder/NewTest.cpp|EXPECT|tests/newfolder\n|tests/newfolder/NewTest.cpp"
    "new folder reached by nothing, its file listed in it|tests/render/deeper/|EXPECT|tests/render/deeper\n"
    "header alone in a folder|src/lib/stray/Stray.h|EXPECT|src/lib/stray/Stray.h"
    "C file|src/lib/Extra.c|EXPECT|src/lib/Extra.c")
set(failures "")
set(index 0)
foreach(case ${cases})
    string(REPLACE "|" ";" parts "${case}")
    list(POP_FRONT parts name)
    set(tree ${WORK}/${index})
    math(EXPR index "${index} + 1")
    write_clean_tree(${tree})
    set(expected "")
    set(in_expected FALSE)
    foreach(part ${parts})
        if(part STREQUAL "EXPECT")
            set(in_expected TRUE)
        elseif(in_expected)
            string(REPLACE "\\n" "\n" part "${part}")
            list(APPEND expected "${part}")
        elseif(part MATCHES "/$")
            file(WRITE ${tree}/${part}CMakeLists.txt "add_custom_target(planted_${index} SOURCES NewTest.cpp)\n")
            file(WRITE ${tree}/${part}NewTest.cpp "")
        else()
            file(WRITE ${tree}/${part} "")
        endif()
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${tree}/build
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    # The check's report, wrapped by CMake at the line's end, joined again.
    string(REGEX REPLACE "\n  +" "\n" output "${output}")
    if(expected)
        if(result EQUAL 0)
            list(APPEND failures "${name}: the configure succeeded")
        endif()
        foreach(text ${expected})
            string(FIND "${output}" "${text}" at)
            if(at EQUAL -1)
                string(STRIP "${text}" text)
                list(APPEND failures "${name}: the configure's output does not name \"${text}\"")
            endif()
        endforeach()
    elseif(NOT result EQUAL 0)
        list(APPEND failures "${name}: the configure failed:\n${output}")
    endif()
    if(NOT result EQUAL 0 AND NOT output MATCHES "in no target's list|reached by no add_subdirectory")
        list(APPEND failures "${name}: the configure failed for another reason:\n${output}")
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
