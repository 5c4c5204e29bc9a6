# One CMake target per engine module. A module is an object library (every translation unit is
# linked, so the registrations beside each class always run) named locura_<module>.
#
#   locura_module(<module>
#     [DEPENDS <module>...]        engine modules whose headers this one includes
#     [LIBRARIES <target>...]      libraries only this module may use (private: their headers
#                                  are not on the include path of anything that links it)
#     [OWNS_HEADERS <regex>...])   include spellings no file outside this module may use
#
# The aggregate target locura_engine links every module; the game, the tools, the tests and the
# benchmarks link that.

if(NOT TARGET locura_engine)
  add_library(locura_engine INTERFACE)
endif()

function(locura_module name)
  cmake_parse_arguments(M "" "" "DEPENDS;LIBRARIES;OWNS_HEADERS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target locura_${name})
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${LOCURA_WARNINGS})
  foreach(dep ${M_DEPENDS})
    target_link_libraries(${target} PUBLIC locura_${dep})
  endforeach()
  if(M_LIBRARIES)
    target_link_libraries(${target} PRIVATE ${M_LIBRARIES})
  endif()
  # Object files do not travel through object libraries; the aggregate hands them on itself.
  target_link_libraries(locura_engine INTERFACE ${target} $<TARGET_OBJECTS:${target}>)
  set_property(GLOBAL APPEND PROPERTY LOCURA_MODULES ${name})
  foreach(pattern ${M_OWNS_HEADERS})
    set_property(GLOBAL APPEND PROPERTY LOCURA_OWNED_HEADERS "engine/${name}/=${pattern}")
  endforeach()
endfunction()
