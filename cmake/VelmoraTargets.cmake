# Helpers every folder uses, so targets share one set of flags and one test main. A folder's CMakeLists.txt
# names only the files in that folder; sources are given relative to it.
#
#   velmora_library(<name> SOURCES ... [LIBS ...])   static library velmora_<name>
#   velmora_test(<name> SOURCES ... [LIBS ...] [GUI] [SHARDS n])
#                                                    GoogleTest binary test_<name>, registered with CTest
#                                                    (as n entries <name>_1of<n>... run side by side)
#   velmora_standin(<name> SOURCES ... [LIBS ...])   static library velmora_standin_<name>
#   velmora_executable(<name> SOURCES ... [LIBS ...]) a plain program (stand-in servers, generators)
#   velmora_bench(<name> SOURCES ... [LIBS ...])     Google Benchmark program bench_<name>
#   velmora_screen_area(NAME <name> URI <Velmora.X> [REGISTER <function> HEADER <header>] [PROGRAM_OFF]
#                       [DEPENDENCIES <Velmora.Y> ...] [IMPORTS <Velmora.Z> ...] QML_FILES ... SOURCES ...
#                       [LIBS ...])
#                                                    a screen area: QML module velmora_<name> (with its plugin),
#                                                    linked into the program, its register function run at start
#                                                    (PROGRAM_OFF: an area only tests link); DEPENDENCIES names
#                                                    the URI of every QML module in LIBS (QtQuick and the base
#                                                    kit, Velmora, always come), so qmllint and qmlcachegen
#                                                    resolve the C++ types the area's types build on; IMPORTS
#                                                    are modules that importing this one brings along
#   velmora_screen_areas_into(<program>)             links every area into <program> and generates its start-up
#                                                    list, registerScreenAreas() (kits/base/screen_areas.h);
#                                                    deferred to the end of configure, after every area

set(VELMORA_WARNINGS -Wall -Wextra)

function(_velmora_common target)
  target_compile_options(${target} PRIVATE ${VELMORA_WARNINGS})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/bookwick)
endfunction()

# An optimisation level of its own for a target, in the optimised build types only (a Debug build keeps -O0).
function(_velmora_optimize target level)
  if(level AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$")
    target_compile_options(${target} PRIVATE ${level})
  endif()
endfunction()

# Test code is built to compile fast: the code under test keeps the build's optimisation, while the tests' own
# files (about half of the build) take a quarter less CPU at -Og. The precompiled headers the tests reuse are
# built the same way, or they would not match.
set(VELMORA_TEST_OPTIMIZE "-Og" CACHE STRING "Optimisation of the tests' own files; empty keeps the build type's")
# The links strip debug info unless VELMORA_LINKED_DEBUG_INFO keeps it, so the tests' own files write none.
function(_velmora_test_code target)
  _velmora_optimize(${target} "${VELMORA_TEST_OPTIMIZE}")
  if(NOT VELMORA_LINKED_DEBUG_INFO AND NOT VELMORA_SANITIZE)
    target_compile_options(${target} PRIVATE -g0)
  endif()
endfunction()

# Two kinds of code spend their time in other code, which keeps the build's optimisation: the QML modules' own
# C++ (screen models, their moc and plugin files) in Qt's and the services', and the stand-ins in PostgreSQL and
# the sockets. At -O1 they take about a quarter less CPU to compile (a third of the build) and run about as fast.
# -Og would save more, but made the screens' models over 35,000 rows twice as slow.
set(VELMORA_LIGHT_OPTIMIZE "-O1" CACHE STRING "Optimisation of the QML modules' own C++ and the stand-ins; empty keeps the build type's")
function(_velmora_light_code target)
  _velmora_optimize(${target} "${VELMORA_LIGHT_OPTIMIZE}")
endfunction()

# The heavy headers nearly every library file includes (Qt Core, nlohmann json, QCoro; Qt Qml for the QML
# modules' C++), parsed once for the whole build: every library and QML module reuses one precompiled header
# (REUSE_FROM), built in an object library of its own with the libraries' standard and options; its links give
# only include paths and flags. Everything these headers need comes with velmora_core, which every library links.
# The test binaries have their own two (bookwick/tests/support).
set(VELMORA_PCH_CORE <QObject> <QString> <QStringList> <QVariant> <QDateTime> <QHash> <QList> <QMap> <QPointer>
    <QTimer> <QUrl> <qcoro/qcorotask.h> <nlohmann/json.hpp> <functional> <memory> <optional> <string> <vector>)
set(VELMORA_PCH_QML ${VELMORA_PCH_CORE} <QAbstractListModel> <QQmlEngine> <QtQml/qqmlregistration.h>)
function(_velmora_pch_holder target)
  cmake_parse_arguments(A "" "" "HEADERS;LIBS;DEFINES" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/${target}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Holds the precompiled header ${target}.\n")
  add_library(${target} OBJECT ${source})
  _velmora_common(${target})
  target_link_libraries(${target} PRIVATE ${A_LIBS})
  target_compile_definitions(${target} PRIVATE ${A_DEFINES})
  target_precompile_headers(${target} PRIVATE ${A_HEADERS})
endfunction()
_velmora_pch_holder(velmora_pch_core HEADERS ${VELMORA_PCH_CORE}
  LIBS Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json)
_velmora_pch_holder(velmora_pch_qml HEADERS ${VELMORA_PCH_QML}
  LIBS Qt6::Core Qt6::Qml QCoro6::Core nlohmann_json::nlohmann_json)
_velmora_light_code(velmora_pch_qml)
# A module's cache loader includes only these: with the QML modules' header (json, coroutines, models) each of
# the ~90 loaders took twice as long, most of it loading that header.
_velmora_pch_holder(velmora_pch_qmlcache HEADERS <QtQml/qqmlprivate.h> <QtCore/qdir.h> <QtCore/qurl.h> <QtCore/qhash.h>
  <QtCore/qstring.h> LIBS Qt6::Core Qt6::Qml)
_velmora_light_code(velmora_pch_qmlcache)
# Each QML module comes with two tiny generated files of Qt's (its plugin and the object that imports it), whose
# cost is all in the headers; they are compiled as static plugins.
_velmora_pch_holder(velmora_pch_plugin HEADERS <QtPlugin> <QtQml/qqmlextensionplugin.h> LIBS Qt6::Core Qt6::Qml
  DEFINES QT_PLUGIN QT_STATICPLUGIN QT_DEPRECATED_WARNINGS)
_velmora_light_code(velmora_pch_plugin)

# qmlcachegen still compiles every QML file at build time (a QML error fails the build), but writes only its
# bytecode: the C++ it would generate for each binding cost more to compile than all the rest of the screens,
# while start-up to the first frame is no slower without it. The bytecode files are plain arrays, compiled
# in unity batches of 24. The module's own C++ sources (some added by target_sources after the module is made)
# are grouped at the end of the folder into batches of 8 of their own, as the libraries' are: compiled one by
# one, each paid again for the headers and for the templates the others instantiate too. A file whose local
# helpers clash with another's is kept out in its folder (SKIP_UNITY_BUILD_INCLUSION) and compiled alone.
function(velmora_qml_batches target)
  set_property(TARGET ${target} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 24)
  target_precompile_headers(${target} REUSE_FROM velmora_pch_qml)
  _velmora_light_code(${target})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _velmora_qml_own_sources_batched [[${target}]])")
endfunction()

function(_velmora_qml_own_sources_batched target)
  # The module's cache loader (in an object library of Qt's) includes little more than Qt Qml's headers.
  if(TARGET ${target}_qmlcache)
    target_precompile_headers(${target}_qmlcache REUSE_FROM velmora_pch_qmlcache)
    _velmora_light_code(${target}_qmlcache)
  endif()
  foreach(plugin ${target}plugin ${target}plugin_init)
    if(TARGET ${plugin})
      target_precompile_headers(${plugin} REUSE_FROM velmora_pch_plugin)
      _velmora_light_code(${plugin})
    endif()
  endforeach()
  get_target_property(sources ${target} SOURCES)
  set(bytecode 0)
  set(own 0)
  foreach(source IN LISTS sources)
    if(source MATCHES "/\\.rcc/qmlcache/")
      math(EXPR group "${bytecode} / 24")
      math(EXPR bytecode "${bytecode} + 1")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP bytecode_${group})
    elseif(source MATCHES "\\.(cpp|cxx|cc)$")
      get_source_file_property(alone ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
      if(alone)
        continue()
      endif()
      math(EXPR group "${own} / 8")
      math(EXPR own "${own} + 1")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP own_${group})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

function(velmora_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(velmora_${name} STATIC ${A_SOURCES})
  _velmora_common(velmora_${name})
  set_target_properties(velmora_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8 AUTOMOC ON)
  target_precompile_headers(velmora_${name} REUSE_FROM velmora_pch_core)
  target_link_libraries(velmora_${name} PUBLIC ${A_LIBS})
endfunction()

function(velmora_standin name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(velmora_standin_${name} STATIC ${A_SOURCES})
  _velmora_common(velmora_standin_${name})
  set_target_properties(velmora_standin_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8 AUTOMOC ON)
  target_precompile_headers(velmora_standin_${name} REUSE_FROM velmora_pch_core)
  _velmora_light_code(velmora_standin_${name})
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

# Test files compiled together: a batch pays the test headers and their templates once. 16 took a fifth less
# CPU than 8 for the 30 binaries of more than 8 files (721 CPU-s against 903; 24 saved 3% more, for batches
# that end the build later).
set(VELMORA_TEST_UNITY_BATCH 16 CACHE STRING "Test files compiled together in one unity batch")

# A test entry with BINARY <other> puts its files into test_<other>, a test of the same folder and kind (GUI or
# not) declared before it, instead of a binary of its own: a folder's slices then compile in shared unity
# batches, so the headers and templates they have in common are compiled once. Each entry still runs only its
# own files' tests (VELMORA_TEST_FILES, read by the test main), with its own name, shards and label.
function(velmora_test name)
  cmake_parse_arguments(A "GUI" "SHARDS;BINARY" "SOURCES;LIBS" ${ARGN})
  set(files "")
  foreach(source IN LISTS A_SOURCES)
    get_filename_component(source "${source}" ABSOLUTE)
    list(APPEND files "${source}")
  endforeach()
  if(A_BINARY)
    set(binary test_${A_BINARY})
    if(TARGET ${binary})
      get_target_property(binary_dir ${binary} SOURCE_DIR)
    endif()
    if(NOT TARGET ${binary} OR NOT binary_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      message(FATAL_ERROR "velmora_test(${name}): BINARY ${A_BINARY} must be a test declared before it in this folder")
    endif()
    get_target_property(binary_gui ${binary} VELMORA_TEST_GUI)
    if(NOT binary_gui STREQUAL "${A_GUI}")
      message(FATAL_ERROR "velmora_test(${name}): BINARY ${A_BINARY} is of the other kind (GUI or not)")
    endif()
    target_sources(${binary} PRIVATE ${A_SOURCES})
    target_link_libraries(${binary} PRIVATE ${A_LIBS})
  else()
    set(binary test_${name})
    add_executable(${binary} ${A_SOURCES})
    _velmora_common(${binary})
    _velmora_test_code(${binary})
    # Unity-built like the libraries: each test file keeps its helpers in a namespace named after it. GCC 12
    # flags the lambdas kept in coroutine frames and the file-local types in an included (unity) file; they
    # stay in their file.
    set_target_properties(${binary} PROPERTIES AUTOMOC ON UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELMORA_TEST_UNITY_BATCH}
                          VELMORA_TEST_GUI "${A_GUI}")
    target_compile_options(${binary} PRIVATE -Wno-subobject-linkage)
    if(A_GUI)
      target_link_libraries(${binary} PRIVATE velmora_test_main_gui)
      target_precompile_headers(${binary} REUSE_FROM velmora_test_pch_gui)
    else()
      target_link_libraries(${binary} PRIVATE velmora_test_main)
      target_precompile_headers(${binary} REUSE_FROM velmora_test_main)
    endif()
    # Its moc file is nearly always empty; loading the header would be most of its cost.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${binary}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    target_link_libraries(${binary} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest)
    # A test binary is small for lld: its threads cost more CPU than they save and make it no sooner.
    if(VELMORA_USES_LLD)
      target_link_options(${binary} PRIVATE LINKER:--threads=1)
    endif()
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _velmora_test_binary_done [[${binary}]])")
  endif()
  set_property(TARGET ${binary} APPEND PROPERTY VELMORA_TEST_SLICES ${name})
  set_property(TARGET ${binary} APPEND PROPERTY VELMORA_TEST_FILES_ALL ${files})
  string(REPLACE ";" "," own_files "${files}")
  # No QML disk cache: it is shared by every build of this user, so another checkout's compiled QML could stand
  # in for this build's.
  set(environment "QML_DISABLE_DISK_CACHE=1;QT_QPA_PLATFORM=offscreen;VELMORA_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output;VELMORA_TEST_RUNNER=1;VELMORA_PG_TEMPLATE=${CMAKE_BINARY_DIR}/pg-template")
  set(timeout 600)
  # Checked builds run several times slower.
  if(VELMORA_SANITIZE)
    set(timeout 2400)
  endif()
  set(command $<TARGET_FILE:${binary}>)
  # A slow binary runs as SHARDS entries (<name>_1of<N> ...), GoogleTest's own sharding giving each a share of
  # its tests, so they run side by side; each entry carries the label <name>.
  set(entries "")
  if(NOT A_SHARDS OR A_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${command})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout} LABELS ${name})
    list(APPEND entries ${name})
  else()
    math(EXPR last "${A_SHARDS} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      set(entry ${name}_${number}of${A_SHARDS})
      add_test(NAME ${entry} COMMAND ${command})
      set_tests_properties(${entry} PROPERTIES
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${index}"
        TIMEOUT ${timeout} LABELS ${name})
      list(APPEND entries ${entry})
    endforeach()
    # The whole binary also answers to its own name, for `ctest -R '^<name>$'`; it carries only the label
    # `whole`, which the full run leaves out, so no test runs twice there.
    add_test(NAME ${name} COMMAND ${command})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout} LABELS whole)
    list(APPEND entries ${name})
  endif()
  foreach(entry IN LISTS entries)
    set_property(TARGET ${binary} APPEND PROPERTY VELMORA_TEST_ENTRIES "${entry}|${own_files}")
  endforeach()
endfunction()

# Once the folder is read: a binary that holds more than one test's files tells each entry which are its own,
# and which are the binary's, so a test in no entry's files fails the run instead of never running.
function(_velmora_test_binary_done binary)
  get_target_property(slices ${binary} VELMORA_TEST_SLICES)
  list(LENGTH slices count)
  if(count LESS 2)
    return()
  endif()
  get_target_property(all_files ${binary} VELMORA_TEST_FILES_ALL)
  string(REPLACE ";" "," all_files "${all_files}")
  get_target_property(entries ${binary} VELMORA_TEST_ENTRIES)
  foreach(item IN LISTS entries)
    string(FIND "${item}" "|" bar)
    string(SUBSTRING "${item}" 0 ${bar} entry)
    math(EXPR from "${bar} + 1")
    string(SUBSTRING "${item}" ${from} -1 own_files)
    set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT
                 "VELMORA_TEST_FILES=${own_files}" "VELMORA_TEST_BINARY_FILES=${all_files}")
  endforeach()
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

# A screen area: one folder, one QML module. Whatever links velmora_<name> gets its QML plugin too (no
# Q_IMPORT_QML_PLUGIN needed), and the program runs REGISTER (declared in HEADER, a path from bookwick/)
# at start-up through a generated list, so a new area touches only its own folder.
function(velmora_screen_area)
  cmake_parse_arguments(A "PROGRAM_OFF" "NAME;URI;REGISTER;HEADER" "DEPENDENCIES;IMPORTS;QML_FILES;SOURCES;LIBS" ${ARGN})
  if(NOT A_NAME OR NOT A_URI)
    message(FATAL_ERROR "velmora_screen_area needs NAME and URI")
  endif()
  if(A_REGISTER AND NOT A_HEADER)
    message(FATAL_ERROR "velmora_screen_area(${A_NAME}): REGISTER needs the HEADER that declares it")
  endif()
  set(target velmora_${A_NAME})
  string(REPLACE "." "/" uri_path "${A_URI}")
  qt_add_library(${target} STATIC)
  qt_add_qml_module(${target}
    URI ${A_URI}
    VERSION 1.0
    RESOURCE_PREFIX /
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
    DEPENDENCIES QtQuick Velmora ${A_DEPENDENCIES}
    IMPORTS ${A_IMPORTS}
    QML_FILES ${A_QML_FILES}
    SOURCES ${A_SOURCES})
  _velmora_common(${target})
  velmora_qml_batches(${target})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_LIBS})
  # The plugin (and the object that imports it) comes with the area; static libraries may link in a cycle.
  target_link_libraries(${target} INTERFACE ${target}plugin)
  if(A_PROGRAM_OFF)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY VELMORA_SCREEN_AREAS ${target})
  if(A_REGISTER)
    set_property(GLOBAL APPEND PROPERTY VELMORA_SCREEN_AREA_REGISTERS "${A_HEADER}|${A_REGISTER}")
  endif()
endfunction()

# Links every screen area into `program` and gives it registerScreenAreas(), which runs each area's
# register function. Called once every area's folder has been read; the list is sorted, so the order in
# which folders are read does not matter.
function(velmora_screen_areas_into program)
  get_property(areas GLOBAL PROPERTY VELMORA_SCREEN_AREAS)
  get_property(registers GLOBAL PROPERTY VELMORA_SCREEN_AREA_REGISTERS)
  list(SORT areas)
  list(SORT registers)
  set(includes "")
  set(calls "")
  foreach(entry IN LISTS registers)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 header)
    list(GET parts 1 function)
    string(APPEND includes "#include \"${header}\"\n")
    string(APPEND calls "  ${function}();\n")
  endforeach()
  set(out ${CMAKE_BINARY_DIR}/bookwick/${program}_screen_areas.cpp)
  file(GENERATE OUTPUT ${out} CONTENT
"// Generated by velmora_screen_areas_into(): every screen area linked into the program registers here.
#include \"kits/base/screen_areas.h\"
${includes}
void registerScreenAreas() {
${calls}}
")
  target_sources(${program} PRIVATE ${out})
  target_link_libraries(${program} PRIVATE ${areas})
endfunction()

# Tests that stand in for the whole program without linking every area (the shell's navigation walk, the
# drill-down doors) declare every area's screen ids, as start-up does: the interface library
# velmora_every_screen_id gives `every_screen_id.h`, whose declareEveryScreenId() calls each area's
# declare function. It is made from the ids headers found in the tree (header-only: nothing is linked).
function(velmora_every_screen_id)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bookwick/*_screen_ids.h)
  list(SORT headers)
  set(includes "")
  set(calls "")
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/bookwick ${header})
    if(rel MATCHES "^tests/")
      continue()
    endif()
    file(STRINGS ${header} lines REGEX "^VELMORA_DECLARE_SCREEN_IDS\\(")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^VELMORA_DECLARE_SCREEN_IDS\\(([A-Za-z0-9_]+),.*" "\\1" function "${line}")
      string(APPEND includes "#include \"${rel}\"\n")
      string(APPEND calls "  ${function}();\n")
    endforeach()
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/bookwick/every_screen_id)
  file(GENERATE OUTPUT ${dir}/every_screen_id.h CONTENT
"#pragma once
// Generated by velmora_every_screen_id(): every area's screen ids, declared as start-up declares them.
${includes}
inline void declareEveryScreenId() {
${calls}}
")
  add_library(velmora_every_screen_id INTERFACE)
  target_include_directories(velmora_every_screen_id INTERFACE ${dir})
endfunction()
