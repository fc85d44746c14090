# How tests are registered. Every test runs with the offscreen Qt platform
# (and a fixed locale), so widget tests need no display. Tests are listed when
# ctest runs (DISCOVERY_MODE PRE_TEST), so a build never runs a test program.
#
# varnolt_add_test(<name> SOURCES <files...> [DEPENDS <libraries...>] [MAIN <file>])
#   One test executable from SOURCES, linked against DEPENDS and the shared
#   test support (varnolt_test_support, tests/support). Its main() is the
#   shared one (varnolt_test_main: a QApplication, then GoogleTest) unless
#   MAIN names the source file that holds the executable's own main(); then
#   the shared one is not linked at all. Its tests are named <name>.<Suite>.<Test>.
#
# varnolt_add_test_folder(<name> [DEPENDS <libraries...>] [MAIN <file>] [EXCLUDE <files...>])
#   One test executable <name> for the calling folder: every *_test.cpp and
#   the folder's support/*.cpp (less EXCLUDE; MAIN left out), with support/ on
#   its include path.
function(varnolt_add_test name)
  cmake_parse_arguments(ARG "" "MAIN" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_SOURCES)
    message(FATAL_ERROR "varnolt_add_test(${name}): SOURCES are required; unknown: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(ARG_MAIN)
    add_executable(${name} ${ARG_SOURCES} ${ARG_MAIN})
  else()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE varnolt_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} varnolt_test_support GTest::gtest GTest::gmock Qt6::Test)
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
               TIMEOUT 300)
endfunction()

function(varnolt_add_test_folder name)
  cmake_parse_arguments(ARG "" "MAIN" "DEPENDS;EXCLUDE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "varnolt_add_test_folder(${name}): unknown arguments: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT tests)
    message(FATAL_ERROR "varnolt_add_test_folder(${name}): no *_test.cpp in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    get_filename_component(excluded ${excluded} ABSOLUTE)
    list(REMOVE_ITEM tests ${excluded})
    list(REMOVE_ITEM support ${excluded})
  endforeach()
  set(main)
  if(ARG_MAIN)
    get_filename_component(main ${ARG_MAIN} ABSOLUTE)
    list(REMOVE_ITEM support ${main})
    set(main MAIN ${main})
  endif()
  varnolt_add_test(${name} SOURCES ${tests} ${support} DEPENDS ${ARG_DEPENDS} ${main})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/support)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
  endif()
endfunction()
