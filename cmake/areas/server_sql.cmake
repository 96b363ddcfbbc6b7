# On-device SQL with PostgreSQL's meaning: exact numeric, dates and text forms, the run record, the
# text order, patterns and LIKE, registered on the project's SQLite.

set(VELMORA_SERVER_SQL_DIR ${CMAKE_SOURCE_DIR}/bookwick/services/server_sql)
set(VELMORA_PG_SEMANTICS_SOURCES
  ${VELMORA_SERVER_SQL_DIR}/pg_semantics.cpp
  ${VELMORA_SERVER_SQL_DIR}/pg_numeric.cpp
  ${VELMORA_SERVER_SQL_DIR}/pg_values.cpp
  ${VELMORA_SERVER_SQL_DIR}/pg_regex.cpp
  ${VELMORA_SERVER_SQL_DIR}/register_pg_semantics.cpp
  ${VELMORA_SERVER_SQL_DIR}/pg_jsonb.cpp
  ${VELMORA_SERVER_SQL_DIR}/pg_functions.cpp
  ${VELMORA_SERVER_SQL_DIR}/pg_aggregates.cpp)

velmora_library(pg_semantics
  SOURCES ${VELMORA_PG_SEMANTICS_SOURCES} ${VELMORA_SERVER_SQL_DIR}/local_route_reader.cpp
    ${VELMORA_SERVER_SQL_DIR}/local_file_runner.cpp
  LIBS velmora_sqlite velmora_database PkgConfig::GMP PkgConfig::PCRE2 QCoro6::Core Qt6::Concurrent)

# A private PostgreSQL server for the case tables and the benchmark (libpq).
pkg_check_modules(VELMORA_LIBPQ REQUIRED IMPORTED_TARGET libpq)
velmora_standin(pg_cluster
  SOURCES ${CMAKE_SOURCE_DIR}/standins/pg/pg_cluster.cpp
  LIBS PkgConfig::VELMORA_LIBPQ)

velmora_test(server_sql
  SOURCES
    ${CMAKE_SOURCE_DIR}/bookwick/tests/server_sql/pg_oracle.cpp
    ${CMAKE_SOURCE_DIR}/bookwick/tests/server_sql/pg_semantics_test.cpp
    ${CMAKE_SOURCE_DIR}/bookwick/tests/server_sql/pg_sql_cases_test.cpp
    ${CMAKE_SOURCE_DIR}/bookwick/tests/server_sql/pg_numeric_test.cpp
    ${CMAKE_SOURCE_DIR}/bookwick/tests/server_sql/pg_values_test.cpp
    ${CMAKE_SOURCE_DIR}/bookwick/tests/server_sql/pg_functions_test.cpp
    ${CMAKE_SOURCE_DIR}/bookwick/tests/server_sql/local_route_reader_test.cpp
    ${CMAKE_SOURCE_DIR}/bookwick/tests/server_sql/local_limits_test.cpp
  LIBS velmora_pg_semantics velmora_standin_pg_cluster)

velmora_bench(pg_semantics
  SOURCES ${CMAKE_SOURCE_DIR}/bench/pg_semantics.cpp
  LIBS velmora_pg_semantics velmora_standin_pg_cluster)

# libFuzzer targets over the numeric parser, the date/timestamp parser and the pattern translator.
# Configure a separate build folder with clang and -DVELMORA_FUZZ=ON.
if(VELMORA_FUZZ)
  foreach(kind numeric datetime pattern jsonb sql)
    add_executable(fuzz_server_sql_${kind} ${CMAKE_SOURCE_DIR}/fuzz/server_sql_fuzz.cpp ${VELMORA_PG_SEMANTICS_SOURCES})
    target_compile_definitions(fuzz_server_sql_${kind} PRIVATE SERVER_SQL_FUZZ_${kind})
    target_include_directories(fuzz_server_sql_${kind} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/bookwick)
    target_compile_options(fuzz_server_sql_${kind} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -g -O1)
    target_link_options(fuzz_server_sql_${kind} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_server_sql_${kind} PRIVATE velmora_base velmora_sqlite PkgConfig::GMP PkgConfig::PCRE2)
    set_target_properties(fuzz_server_sql_${kind} PROPERTIES EXCLUDE_FROM_ALL ON AUTOMOC ON)
  endforeach()
endif()
