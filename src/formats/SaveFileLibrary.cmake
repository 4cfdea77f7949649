# The save file's bytes (the two lists of cells written as object graphs) and
# the object-graph codec (MS-NRBF) they are written in, as libraries of their
# own with nothing of the engine under them: the store in kelno_save reads
# and writes through them, and the save fuzzer's project (fuzz/save)
# includes this file to build the same libraries with its flags.
kelno_library(kelno_serialization
    ${CMAKE_CURRENT_LIST_DIR}/NrbfGraph.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NrbfReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NrbfWriter.cpp
)
target_link_libraries(kelno_serialization PRIVATE fmt::fmt)
kelno_library(kelno_save_file ${CMAKE_CURRENT_LIST_DIR}/SaveFile.cpp)
target_link_libraries(kelno_save_file PUBLIC kelno_serialization PRIVATE fmt::fmt)
