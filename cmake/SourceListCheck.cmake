# Every source file of the project is built by some target: the lists are
# written by hand, so a file added without its line (a merge, a new class)
# would otherwise be left out silently, and a test file never run. The check
# runs once every folder is configured and compares the files on disk with
# what the targets of this configuration really hold:
# - a .cpp or .c file counts when some target's SOURCES hold that very path
#   (a file of the same name listed elsewhere does not);
# - a folder with a CMakeLists.txt counts when add_subdirectory reaches it;
# - a header counts when a target lists it, or when it sits beside a built
#   source or in a folder of its own CMakeLists.txt (a header-only library's).
# Files and folders that only another configuration builds (the browser
# build, the sanitizer build, a build with the tests) are named with
# kelno_built_elsewhere, so this one passes them by. The examples are left
# out: they are a project of one program per file.

include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/KelnoFolders.cmake)

# kelno_built_elsewhere(path...): files or folders, relative to the calling
# folder, that another configuration of this project (or a project of their
# own) builds; everything under a folder so named is passed by.
function(kelno_built_elsewhere)
    foreach(path ${ARGN})
        get_filename_component(absolute ${path} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        set_property(GLOBAL APPEND PROPERTY KELNO_BUILT_ELSEWHERE ${absolute})
    endforeach()
endfunction()

# kelno_check_source_lists([ROOTS folder...]): checks the files under the
# roots (relative to the project's folder; src apps tests bench fuzz unless
# given) against the targets and folders of this configuration.
function(kelno_check_source_lists)
    cmake_parse_arguments(PARSE_ARGV 0 CHECK "" "" "ROOTS")
    if(NOT CHECK_ROOTS)
        set(CHECK_ROOTS src apps tests bench fuzz)
    endif()

    kelno_configured_folders(${PROJECT_SOURCE_DIR} configured)
    kelno_targets_of_folders(targets ${configured})
    set(listed "")
    foreach(target ${targets})
        get_target_property(target_folder ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)
        get_target_property(interface_sources ${target} INTERFACE_SOURCES)
        foreach(source ${sources} ${interface_sources})
            # Generated and generator-expression entries name no file of the tree.
            if(source MATCHES "-NOTFOUND$" OR source MATCHES "^\\$<")
                continue()
            endif()
            get_filename_component(source ${source} ABSOLUTE BASE_DIR ${target_folder})
            list(APPEND listed ${source})
        endforeach()
    endforeach()
    get_property(elsewhere GLOBAL PROPERTY KELNO_BUILT_ELSEWHERE)

    set(patterns "")
    foreach(root ${CHECK_ROOTS})
        get_filename_component(root ${root} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
        list(APPEND patterns ${root}/*.cpp ${root}/*.c ${root}/*.h ${root}/CMakeLists.txt)
    endforeach()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${patterns})
    # The browser test's npm packages are installed, not ours.
    list(FILTER files EXCLUDE REGEX "/node_modules/")

    # Folders holding a built source: the headers beside them are theirs.
    set(built_folders ${configured})
    foreach(file ${files})
        if(file MATCHES "\\.(cpp|c)$" AND file IN_LIST listed)
            get_filename_component(folder ${file} DIRECTORY)
            list(APPEND built_folders ${folder})
        endif()
    endforeach()

    set(unlisted "")
    set(unreached "")
    foreach(file ${files})
        get_filename_component(name ${file} NAME)
        get_filename_component(folder ${file} DIRECTORY)
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
        set(passed FALSE)
        foreach(prefix ${elsewhere})
            cmake_path(IS_PREFIX prefix ${file} NORMALIZE passed)
            if(passed)
                break()
            endif()
        endforeach()
        if(passed)
            continue()
        endif()
        if(name STREQUAL "CMakeLists.txt")
            if(NOT folder IN_LIST configured)
                file(RELATIVE_PATH relative_folder ${PROJECT_SOURCE_DIR} ${folder})
                list(APPEND unreached ${relative_folder})
            endif()
        elseif(name MATCHES "\\.h$")
            if(NOT file IN_LIST listed AND NOT folder IN_LIST built_folders)
                list(APPEND unlisted ${relative})
            endif()
        elseif(NOT file IN_LIST listed)
            list(APPEND unlisted ${relative})
        endif()
    endforeach()

    set(problems "")
    if(unreached)
        list(JOIN unreached "\n  " text)
        string(APPEND problems "these folders' CMakeLists.txt is reached by no add_subdirectory; add each to the folder list above it:\n  ${text}\n")
    endif()
    if(unlisted)
        list(JOIN unlisted "\n  " text)
        string(APPEND problems "these source files are in no target's list; add each to its folder's CMakeLists.txt:\n  ${text}\n")
    endif()
    if(problems)
        set(level WARNING)
        if(KELNO_WERROR)
            set(level FATAL_ERROR)
        endif()
        message(${level} "${problems}")
    endif()
endfunction()
