# The SQLite wrapper every database uses, and the app database.
set(_db ${CMAKE_SOURCE_DIR}/bookwick)

velmora_library(database
  SOURCES
    ${_db}/database/sqlite_db.cpp
  LIBS velmora_sqlite)

velmora_test(database
  SOURCES
    ${_db}/tests/database/sqlite_db_test.cpp
  LIBS velmora_database)
