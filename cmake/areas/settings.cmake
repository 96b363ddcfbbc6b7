# The settings store (its sources live in velmora_base: everything reads settings).
velmora_test(settings
  SOURCES ${CMAKE_SOURCE_DIR}/bookwick/tests/settings/secure_storage_test.cpp)
