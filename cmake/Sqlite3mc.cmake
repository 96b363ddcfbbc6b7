# The SQLite3 Multiple Ciphers amalgamation, fetched and checked by scripts/setup into a cache outside the clone.
set(VELMORA_CACHE "$ENV{VELMORA_CACHE}")
if(NOT VELMORA_CACHE)
  if(DEFINED ENV{XDG_CACHE_HOME})
    set(VELMORA_CACHE "$ENV{XDG_CACHE_HOME}/velmora")
  else()
    set(VELMORA_CACHE "$ENV{HOME}/.cache/velmora")
  endif()
endif()
set(SQLITE3MC_DIR "${VELMORA_CACHE}/sqlite3mc-12.11.1" CACHE PATH "Folder holding sqlite3.c of SQLite3 Multiple Ciphers")
if(NOT EXISTS "${SQLITE3MC_DIR}/sqlite3.c")
  message(FATAL_ERROR "SQLite3 Multiple Ciphers amalgamation missing in ${SQLITE3MC_DIR}: run scripts/setup")
endif()

add_library(velmora_sqlite STATIC "${SQLITE3MC_DIR}/sqlite3.c")
target_include_directories(velmora_sqlite SYSTEM PUBLIC "${SQLITE3MC_DIR}")
# Always optimised: it is the hot path of every query, whatever the build type.
target_compile_options(velmora_sqlite PRIVATE -O2 -w)
target_compile_definitions(velmora_sqlite
  PUBLIC
    SQLITE_THREADSAFE=1
  PRIVATE
    SQLITE_DQS=0
    SQLITE_DEFAULT_MEMSTATUS=0
    SQLITE_DEFAULT_WAL_SYNCHRONOUS=1
    SQLITE_ENABLE_MATH_FUNCTIONS
    SQLITE_ENABLE_COLUMN_METADATA
    SQLITE_ENABLE_STAT4
    SQLITE_ENABLE_FTS5
    SQLITE_ENABLE_RTREE
    SQLITE_ENABLE_PERCENTILE
    SQLITE_ENABLE_DESERIALIZE
    SQLITE_OMIT_DEPRECATED
    SQLITE_USE_URI=1
    SQLITE_USER_AUTHENTICATION=0
    HAVE_USLEEP=1)
set_target_properties(velmora_sqlite PROPERTIES POSITION_INDEPENDENT_CODE ON UNITY_BUILD OFF)
find_package(Threads REQUIRED)
target_link_libraries(velmora_sqlite PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
