# What this configuration made: the folders add_subdirectory reached and the
# targets defined in them. The source-list check and the warnings read them
# once every folder is configured.
include_guard(GLOBAL)

# kelno_configured_folders(folder out): `folder` and every folder reached from it.
function(kelno_configured_folders folder out)
    set(folders ${folder})
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(child ${children})
        kelno_configured_folders(${child} below)
        list(APPEND folders ${below})
    endforeach()
    set(${out} ${folders} PARENT_SCOPE)
endfunction()

# kelno_targets_of_folders(out folder...): the targets those folders define
# (imported ones are not theirs).
function(kelno_targets_of_folders out)
    set(all "")
    foreach(folder ${ARGN})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND all ${targets})
    endforeach()
    set(${out} ${all} PARENT_SCOPE)
endfunction()
