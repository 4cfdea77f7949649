# The compiler's warnings, set on each target of the project rather than on
# every compile in its folders: -Wall -Wextra everywhere (-Werror with
# KELNO_WERROR), and on the targets whose code is clean of them also
# -Wshadow -Wconversion -Wsign-conversion, so a name that hides another or a
# value that silently loses range or sign is caught where it is written.
# A folder says which of its targets are held to the stricter set, once, with
# kelno_strict_warnings; kelno_apply_warnings, run when every folder is
# configured, gives each target its set.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/KelnoFolders.cmake)

set(KELNO_WARNINGS -Wall -Wextra)
set(KELNO_STRICT_WARNINGS -Wshadow -Wconversion -Wsign-conversion)

# kelno_strict_warnings([target...]): the stricter set for the targets named,
# or, named none, for every target of the calling folder.
function(kelno_strict_warnings)
    if(ARGN)
        set_property(TARGET ${ARGN} PROPERTY KELNO_STRICT_WARNINGS TRUE)
    else()
        set_property(DIRECTORY PROPERTY KELNO_STRICT_WARNINGS TRUE)
    endif()
endfunction()

# kelno_apply_warnings(): each compiled target of this configuration gets its set.
function(kelno_apply_warnings)
    kelno_configured_folders(${PROJECT_SOURCE_DIR} folders)
    foreach(folder ${folders})
        get_property(folder_strict DIRECTORY ${folder} PROPERTY KELNO_STRICT_WARNINGS)
        kelno_targets_of_folders(targets ${folder})
        foreach(target ${targets})
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
                continue()
            endif()
            set(options ${KELNO_WARNINGS})
            get_target_property(target_strict ${target} KELNO_STRICT_WARNINGS)
            if(folder_strict OR target_strict)
                list(APPEND options ${KELNO_STRICT_WARNINGS})
            endif()
            if(KELNO_WERROR)
                list(APPEND options -Werror)
            endif()
            target_compile_options(${target} PRIVATE ${options})
        endforeach()
    endforeach()
endfunction()
