# The SQLite wrapper every database uses, the owner of one connection, and the app database.
set(_db ${CMAKE_SOURCE_DIR}/bookwick)

velmora_library(database
  SOURCES
    ${_db}/database/sqlite_db.cpp
    ${_db}/database/sqlite_worker.cpp
    ${_db}/database/database_helper.cpp
  LIBS velmora_sqlite velmora_tally_model Qt6::Concurrent)
target_compile_options(velmora_database PRIVATE -Wno-subobject-linkage)

velmora_test(database
  SOURCES
    ${_db}/tests/database/sqlite_db_test.cpp
    ${_db}/tests/database/database_helper_test.cpp
  LIBS velmora_database)
target_compile_options(test_database PRIVATE -Wno-subobject-linkage)
