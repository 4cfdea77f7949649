# The browser build's libraries, all header-only, taken from the host's Debian
# packages (libglm-dev, nlohmann-json3-dev, libfmt-dev, libstb-dev,
# libkissfft-dev). Only their own folders are put on the include path, through
# links under the build folder: /usr/include as a whole would bring the host's
# C library headers in front of emscripten's.
set(KELNO_DEFAULT_ASSETS_DIR /assets)
set(KELNO_HOST_INCLUDE /usr/include CACHE PATH "Where the host's header-only libraries are")
set(web_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${web_include})
foreach(folder glm nlohmann fmt stb kissfft)
    if(NOT EXISTS ${KELNO_HOST_INCLUDE}/${folder})
        message(FATAL_ERROR "the browser build needs ${KELNO_HOST_INCLUDE}/${folder} (tools/deps.sh installs it)")
    endif()
    file(CREATE_LINK ${KELNO_HOST_INCLUDE}/${folder} ${web_include}/${folder} SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_include})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_include})
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${web_include})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(kissfft::kissfft INTERFACE IMPORTED)
target_include_directories(kissfft::kissfft SYSTEM INTERFACE ${web_include}/kissfft)
set(STB_INCLUDE_DIRS ${web_include}/stb)
