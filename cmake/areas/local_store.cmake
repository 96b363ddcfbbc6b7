# Encrypted company copies on this device: their schema and keys (database/), the store that hands out
# complete copies and the service that lists and deletes them (services/).
set(_ls ${CMAKE_SOURCE_DIR}/bookwick)

target_sources(velmora_database PRIVATE
  ${_ls}/database/mobile_company_schema.cpp
  ${_ls}/database/mobile_company_database.cpp)
target_link_libraries(velmora_database PRIVATE QCoro6::Core OpenSSL::Crypto)

velmora_library(local_store
  SOURCES
    ${_ls}/services/local_company_download_service.cpp
    ${_ls}/services/local_company_changes_service.cpp
    ${_ls}/services/local_company_store.cpp
    ${_ls}/services/local_company_auto_download.cpp
  LIBS velmora_database velmora_api velmora_sqlite QCoro6::Core)
target_compile_options(velmora_local_store PRIVATE -Wno-subobject-linkage)

velmora_test(local_store
  SOURCES
    ${_ls}/tests/local_store/local_store_test.cpp
  LIBS velmora_local_store velmora_database velmora_sqlite)
target_compile_options(test_local_store PRIVATE -Wno-subobject-linkage)

# The sealed statement envelope and the device query key (the cloud stand-in seals with it too).
velmora_library(query_envelope
  SOURCES ${_ls}/services/server_sql/query_envelope.cpp
  LIBS velmora_database velmora_api OpenSSL::Crypto QCoro6::Core)
target_compile_options(velmora_query_envelope PRIVATE -Wno-subobject-linkage)

target_sources(velmora_standin_cloud PRIVATE ${CMAKE_SOURCE_DIR}/standins/cloud/local_route_routes.cpp)
target_link_libraries(velmora_standin_cloud PUBLIC velmora_query_envelope)

