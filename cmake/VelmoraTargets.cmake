# Helpers every folder uses, so targets share one set of flags and one test main. A folder's CMakeLists.txt
# names only the files in that folder; sources are given relative to it.
#
#   velmora_library(<name> SOURCES ... [LIBS ...])   static library velmora_<name>
#   velmora_test(<name> SOURCES ... [LIBS ...] [GUI])  GoogleTest binary test_<name>, registered with CTest
#   velmora_standin(<name> SOURCES ... [LIBS ...])   static library velmora_standin_<name>
#   velmora_executable(<name> SOURCES ... [LIBS ...]) a plain program (stand-in servers, generators)
#   velmora_bench(<name> SOURCES ... [LIBS ...])     Google Benchmark program bench_<name>

set(VELMORA_WARNINGS -Wall -Wextra)

function(_velmora_common target)
  target_compile_options(${target} PRIVATE ${VELMORA_WARNINGS})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/bookwick)
endfunction()

function(velmora_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(velmora_${name} STATIC ${A_SOURCES})
  _velmora_common(velmora_${name})
  set_target_properties(velmora_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8 AUTOMOC ON)
  target_link_libraries(velmora_${name} PUBLIC ${A_LIBS})
endfunction()

function(velmora_standin name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(velmora_standin_${name} STATIC ${A_SOURCES})
  _velmora_common(velmora_standin_${name})
  set_target_properties(velmora_standin_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8 AUTOMOC ON)
  target_link_libraries(velmora_standin_${name} PUBLIC velmora_core ${A_LIBS})
endfunction()

function(velmora_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  _velmora_common(${name})
  # Programs stay at the top of the build folder, where `make run` and the README find them.
  set_target_properties(${name} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_libraries(${name} PRIVATE velmora_core ${A_LIBS})
endfunction()

function(velmora_test name)
  cmake_parse_arguments(A "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(test_${name} ${A_SOURCES})
  _velmora_common(test_${name})
  # Unity-built like the libraries: each test file keeps its helpers in a namespace named after it.
  set_target_properties(test_${name} PROPERTIES AUTOMOC ON UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  if(A_GUI)
    target_link_libraries(test_${name} PRIVATE velmora_test_main_gui)
  else()
    target_link_libraries(test_${name} PRIVATE velmora_test_main)
  endif()
  target_link_libraries(test_${name} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest)
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMORA_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output;VELMORA_TEST_RUNNER=1"
    TIMEOUT 600)
endfunction()

function(velmora_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${A_SOURCES})
  _velmora_common(bench_${name})
  set_target_properties(bench_${name} PROPERTIES AUTOMOC ON EXCLUDE_FROM_ALL ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_libraries(bench_${name} PRIVATE velmora_core ${A_LIBS} benchmark::benchmark)
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks bench_${name})
endfunction()
