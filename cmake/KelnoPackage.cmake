# The installed library: static libraries, their headers under include/kelno,
# the bundled assets, and a relocatable CMake package, so that a project
# elsewhere says find_package(kelno CONFIG REQUIRED) and links kelno::game.
# Every path in the package is relative to where it is installed.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KELNO_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kelno)
set(KELNO_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/kelno)

# Installs a library of the current folder as kelno::<name>.
function(kelno_export target name)
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
    install(TARGETS ${target} EXPORT kelnoTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# Installs the current folder's headers, at the path they are included by.
function(kelno_install_headers)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/ DESTINATION ${KELNO_INCLUDE_DIR}/${folder} FILES_MATCHING PATTERN "*.h")
endfunction()

install(EXPORT kelnoTargets NAMESPACE kelno:: DESTINATION ${KELNO_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/kelnoConfig.cmake.in ${CMAKE_BINARY_DIR}/kelnoConfig.cmake
    INSTALL_DESTINATION ${KELNO_PACKAGE_DIR} PATH_VARS CMAKE_INSTALL_DATADIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/kelnoConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/kelnoConfig.cmake ${CMAKE_BINARY_DIR}/kelnoConfigVersion.cmake
    DESTINATION ${KELNO_PACKAGE_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kelno/assets)
