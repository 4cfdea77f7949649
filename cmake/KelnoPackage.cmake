# The installed library: static libraries, their headers under include/kelno,
# the bundled assets, and a relocatable CMake package, so that a project
# elsewhere says find_package(kelno CONFIG REQUIRED) and links kelno::game.
# Every path in the package is relative to where it is installed.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KELNO_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kelno)
set(KELNO_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/kelno)

# Installs a library of the current folder as kelno::<name>, the name it
# also has in a build that takes kelno in with add_subdirectory.
function(kelno_export target name)
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
    add_library(kelno::${name} ALIAS ${target})
    set_property(GLOBAL APPEND PROPERTY KELNO_EXPORTED_TARGETS ${target})
    install(TARGETS ${target} EXPORT kelnoTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# Installs the current folder's headers, at the path they are included by
# (install component "headers", which tools/api-docs.sh lays out alone);
# EXCLUDE names the files and folders (relative to the folder) that stay
# private: what no installed header includes and no user should; ONLY names
# the few that are public, where the rest is private.
function(kelno_install_headers)
    cmake_parse_arguments(PARSE_ARGV 0 KELNO_HEADERS "" "" "EXCLUDE;ONLY")
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    if(KELNO_HEADERS_ONLY)
        install(FILES ${KELNO_HEADERS_ONLY} DESTINATION ${KELNO_INCLUDE_DIR}/${folder} COMPONENT headers)
        return()
    endif()
    set(excluded)
    foreach(path ${KELNO_HEADERS_EXCLUDE})
        list(APPEND excluded REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${path}(/.*)?$" EXCLUDE)
    endforeach()
    install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/ DESTINATION ${KELNO_INCLUDE_DIR}/${folder} COMPONENT headers
        FILES_MATCHING PATTERN "*.h" ${excluded})
endfunction()

# The pkg-config modules the libraries link, by the prefix of their
# PkgConfig:: target: the package file looks each one up by its module name.
set(KELNO_PKG_CONFIG_MODULES SNDFILE=sndfile GLESV2=glesv2 SDL2=sdl2 IMGUI=imgui AUBIO=aubio)

# Writes the package file once every library is defined (the end of the main
# CMakeLists): each exported library becomes a component, with the libraries
# and outside packages it links read from its targets, so the lists are
# never written twice.
function(kelno_write_package)
    get_property(exported GLOBAL PROPERTY KELNO_EXPORTED_TARGETS)
    set(components "")
    set(needs "")
    foreach(target ${exported})
        get_target_property(component ${target} EXPORT_NAME)
        list(APPEND components ${component})
        get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
        if(NOT links)
            set(links "")
        endif()
        set(libraries "")
        set(packages "")
        foreach(link ${links})
            if(link MATCHES "^\\$<BUILD_INTERFACE:")
                continue()
            endif()
            string(REGEX REPLACE "^\\$<(LINK_ONLY|INSTALL_INTERFACE):(.*)>$" "\\2" link "${link}")
            if(link MATCHES "^kelno::(.*)$")
                list(APPEND libraries ${CMAKE_MATCH_1})
            elseif(TARGET ${link} AND link MATCHES "^kelno_")
                get_target_property(name ${link} EXPORT_NAME)
                list(APPEND libraries ${name})
            elseif(link MATCHES "^PkgConfig::(.*)$")
                set(prefix ${CMAKE_MATCH_1})
                set(module "")
                foreach(entry ${KELNO_PKG_CONFIG_MODULES})
                    if(entry MATCHES "^${prefix}=(.*)$")
                        set(module ${CMAKE_MATCH_1})
                    endif()
                endforeach()
                if(NOT module)
                    message(FATAL_ERROR "${target} links ${link}: name its pkg-config module in KELNO_PKG_CONFIG_MODULES")
                endif()
                list(APPEND packages "pkg:${prefix}=${module}")
            elseif(link STREQUAL "glm::glm")
                list(APPEND packages glm)
            elseif(link STREQUAL "fmt::fmt")
                list(APPEND packages fmt)
            elseif(link STREQUAL "nlohmann_json::nlohmann_json")
                list(APPEND packages nlohmann_json@3)
            elseif(link STREQUAL "kissfft::kissfft")
                list(APPEND packages kissfft)
            else()
                message(FATAL_ERROR "${target} links ${link}, which the package file cannot look for (cmake/KelnoPackage.cmake)")
            endif()
        endforeach()
        string(APPEND needs "set(_kelno_needs_${component} ${libraries})\nset(_kelno_packages_${component} ${packages})\n")
        set(needs_${component} ${libraries})
        set(library_${component} ${target})
    endforeach()
    # The libraries in link order: each before every library it links.
    set(placed "")
    set(order "")
    set(pending ${components})
    while(pending)
        list(POP_FRONT pending component)
        if(component IN_LIST placed)
            continue()
        endif()
        set(ready TRUE)
        foreach(need ${needs_${component}})
            if(NOT need IN_LIST placed)
                set(ready FALSE)
            endif()
        endforeach()
        if(ready)
            list(APPEND placed ${component})
            list(PREPEND order ${library_${component}})
        else()
            list(APPEND pending ${component})
        endif()
    endwhile()
    set(KELNO_COMPONENTS ${components})
    set(KELNO_COMPONENT_NEEDS "${needs}")
    kelno_write_pkg_config(${order})
    configure_package_config_file(${KELNO_SOURCE_ROOT}/cmake/kelnoConfig.cmake.in ${PROJECT_BINARY_DIR}/kelnoConfig.cmake
        INSTALL_DESTINATION ${KELNO_PACKAGE_DIR} PATH_VARS CMAKE_INSTALL_DATADIR CMAKE_INSTALL_BINDIR)
endfunction()

# kelno/version.h, included as "kelno/version.h" like every other header.
set(KELNO_VERSION_MINOR 0)
set(KELNO_VERSION_PATCH 0)
if(PROJECT_VERSION_MINOR)
    set(KELNO_VERSION_MINOR ${PROJECT_VERSION_MINOR})
endif()
if(PROJECT_VERSION_PATCH)
    set(KELNO_VERSION_PATCH ${PROJECT_VERSION_PATCH})
endif()
set(KELNO_VERSION_STRING ${PROJECT_VERSION_MAJOR}.${KELNO_VERSION_MINOR}.${KELNO_VERSION_PATCH})
set(KELNO_GENERATED_INCLUDE ${PROJECT_BINARY_DIR}/generated/include)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${KELNO_GENERATED_INCLUDE}/kelno/version.h @ONLY)
install(FILES ${KELNO_GENERATED_INCLUDE}/kelno/version.h DESTINATION ${KELNO_INCLUDE_DIR}/kelno COMPONENT headers)

install(EXPORT kelnoTargets NAMESPACE kelno:: DESTINATION ${KELNO_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kelnoConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kelnoConfig.cmake ${PROJECT_BINARY_DIR}/kelnoConfigVersion.cmake
    DESTINATION ${KELNO_PACKAGE_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kelno/assets)

# kelno.pc beside the CMake package: every exported library, in link order
# (each before the ones it links), and the pkg-config modules under them.
function(kelno_write_pkg_config)
    set(libs "")
    set(requires fmt glm nlohmann_json kissfft-float)
    foreach(target ${ARGN})
        list(APPEND libs -l${target})
    endforeach()
    foreach(entry ${KELNO_PKG_CONFIG_MODULES})
        string(REGEX REPLACE "^.*=" "" module ${entry})
        list(APPEND requires ${module})
    endforeach()
    list(JOIN libs " " KELNO_PC_LIBS)
    list(JOIN requires " " KELNO_PC_REQUIRES)
    set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
    file(RELATIVE_PATH KELNO_PC_PREFIX_FROM_PCDIR ${CMAKE_INSTALL_PREFIX}/${pc_dir} ${CMAKE_INSTALL_PREFIX})
    string(REGEX REPLACE "/$" "" KELNO_PC_PREFIX_FROM_PCDIR "${KELNO_PC_PREFIX_FROM_PCDIR}")
    configure_file(${KELNO_SOURCE_ROOT}/cmake/kelno.pc.in ${PROJECT_BINARY_DIR}/kelno.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/kelno.pc DESTINATION ${pc_dir})
endfunction()
