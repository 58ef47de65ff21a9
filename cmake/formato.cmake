# "format" rewrites every C++ source of the project with clang-format 14 and
# the repository's .clang-format; "format-check" only reports the drift
# (scripts/verificar-formato.sh does the same without a build folder).
find_program(QPC80_CLANG_FORMAT NAMES clang-format-14 clang-format)
if(NOT QPC80_CLANG_FORMAT)
  message(STATUS "clang-format não encontrado: sem os alvos format e format-check")
  return()
endif()
file(GLOB_RECURSE _fontes_formato CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
  ${CMAKE_SOURCE_DIR}/tests/*.cpp ${CMAKE_SOURCE_DIR}/tests/*.h
  ${CMAKE_SOURCE_DIR}/tools/*.cpp ${CMAKE_SOURCE_DIR}/tools/*.h
  ${CMAKE_SOURCE_DIR}/bench/*.cpp ${CMAKE_SOURCE_DIR}/bench/*.h
  ${CMAKE_SOURCE_DIR}/fuzz/*.cpp ${CMAKE_SOURCE_DIR}/fuzz/*.h)
add_custom_target(format
  COMMAND ${QPC80_CLANG_FORMAT} -i --style=file ${_fontes_formato}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "clang-format em todos os fontes"
  VERBATIM)
add_custom_target(format-check
  COMMAND ${QPC80_CLANG_FORMAT} --dry-run --Werror --style=file ${_fontes_formato}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Fontes fora do formato do .clang-format"
  VERBATIM)
