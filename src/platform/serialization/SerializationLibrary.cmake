# The object-graph codec (MS-NRBF) as a library of its own, with nothing of
# the engine under it: the save file's format builds on it, here and in the
# save fuzzer's project (fuzz/save), which includes this file.
kelno_library(kelno_serialization
    ${CMAKE_CURRENT_LIST_DIR}/NrbfGraph.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NrbfReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NrbfWriter.cpp
)
target_link_libraries(kelno_serialization PRIVATE fmt::fmt)
