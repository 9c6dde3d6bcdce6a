# The fuzz targets (fuzz/<name>_fuzzer.cpp, seeds in fuzz/corpus/<name>,
# dictionary fuzz/dict/<name>.dict) and the sources they test; shared by the
# fuzz build and the normal build's corpus replays.
set(LARKSPUR_FUZZ_TARGETS imgsize ini codec datetime linkpath tagdefs tagcaret)
set(LARKSPUR_FUZZ_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../src/palettes/img/ImageSize.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../src/platform/IniFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../src/platform/FileWriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../src/platform/FileStamp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../src/platform/TextCodec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../src/platform/JapaneseTables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../src/platform/FormatDateTime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../src/platform/Paths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../src/insert/LinkPath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../src/html/TagDefinitions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../src/insert/TagUnderCaret.cpp)
