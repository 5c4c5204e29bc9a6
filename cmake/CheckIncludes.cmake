# Fails when a file in engine/ or game/ includes a library header that belongs to another
# module (SDL outside app, Bullet outside physics, ...). Catches the spellings that the
# compiler's default search path would let through (<SDL2/SDL.h>, <bullet/...>, <GLES3/...>).
# Run as: cmake -DROOT=<source dir> -DRULES_FILE=<file> -DSTAMP=<file> -P CheckIncludes.cmake
include(${RULES_FILE})  # sets LOCURA_OWNED_HEADERS: "engine/<module>/=<regex>" items
file(GLOB_RECURSE files ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/game/*.h ${ROOT}/game/*.cpp)
set(faults "")
foreach(file ${files})
  file(RELATIVE_PATH relative ${ROOT} ${file})
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
    foreach(rule ${LOCURA_OWNED_HEADERS})
      string(FIND "${rule}" "=" split)
      string(SUBSTRING "${rule}" 0 ${split} owner)
      math(EXPR start "${split} + 1")
      string(SUBSTRING "${rule}" ${start} -1 pattern)
      string(FIND "${relative}" "${owner}" inside)
      if(NOT inside EQUAL 0 AND header MATCHES "^${pattern}")
        string(APPEND faults "\n  ${relative}: <${header}> belongs to ${owner} only")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Library headers outside their module:${faults}")
endif()
file(TOUCH ${STAMP})
