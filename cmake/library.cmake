# SPDX-License-Identifier: MIT
# The project's libraries and their tests.
#
# A library offers other libraries only the headers it names: each is linked
# into a folder of the build tree, <build>/offered/<library>/<folder>/, which
# is the one include directory a library gives the targets that link it.  So
# "layout/solver.h" from outside the core fails to build unless the core
# offers it, and a library reaches another one only by linking it.  Inside a
# library, its files include each other by bare name, from their own folder.
function(flywheel_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;HEADERS;PUBLIC;PRIVATE")
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(offered ${PROJECT_BINARY_DIR}/offered/${name})
  file(REMOVE_RECURSE ${offered})
  file(MAKE_DIRECTORY ${offered}/${folder})
  foreach(header IN LISTS arg_HEADERS)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "${name} offers ${header}, which is not in ${folder}/")
    endif()
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${offered}/${folder}/${header}
         SYMBOLIC)
  endforeach()
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} INTERFACE ${offered})
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# A library's unit tests, beside its sources: one binary named after it,
# which may also reach the library's own headers.
function(flywheel_unit_tests library)
  if(NOT FLYWHEEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINK")
  add_executable(${library}_tests ${arg_SOURCES})
  target_link_libraries(${library}_tests PRIVATE ${library} ${arg_LINK} flywheel_test_support
                                                 GTest::gtest_main)
  gtest_discover_tests(${library}_tests PROPERTIES LABELS unit)
endfunction()
