# The save file's bytes (the two lists of cells written as object graphs) as
# a library of their own, with nothing of the engine under it: the store in
# kelno_save reads and writes through it, and the save fuzzer's project
# (fuzz/save) includes this file to build the same library with its flags.
kelno_library(kelno_save_file ${CMAKE_CURRENT_LIST_DIR}/SaveFile.cpp)
target_link_libraries(kelno_save_file PUBLIC kelno_serialization PRIVATE fmt::fmt)
