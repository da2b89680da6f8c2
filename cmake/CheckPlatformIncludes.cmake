# cmake -DSCAN_DIR=<folder> -P CheckPlatformIncludes.cmake
# Fails when a source file under SCAN_DIR includes a game header: the platform stands below the game
# and must build without it.
if(NOT SCAN_DIR OR NOT IS_DIRECTORY "${SCAN_DIR}")
  message(FATAL_ERROR "SCAN_DIR must name a folder (got '${SCAN_DIR}')")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false
  "${SCAN_DIR}/*.h" "${SCAN_DIR}/*.hpp" "${SCAN_DIR}/*.inl" "${SCAN_DIR}/*.cpp" "${SCAN_DIR}/*.cc")
set(bad "")
foreach(f IN LISTS files)
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](\\.\\./)*game/")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH rel "${SCAN_DIR}" "${f}")
    string(STRIP "${line}" line)
    list(APPEND bad "  ${rel}: ${line}")
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "files under ${SCAN_DIR} include game headers:\n${text}")
endif()
list(LENGTH files n)
message(STATUS "${n} files under ${SCAN_DIR}: no game header included")
