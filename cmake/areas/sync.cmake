# Sync engine, first part: the ingest client, the rows of every uploaded table, the upload service and the
# access gate; the cloud stand-in's ingest side on PostgreSQL; their tests and the rows benchmark.
set(_sy ${CMAKE_SOURCE_DIR})

target_sources(velmora_api PRIVATE ${_sy}/bookwick/services/api/ingest_api.cpp)
velmora_library(sync
  SOURCES
    ${_sy}/bookwick/services/sync_rows.cpp
    ${_sy}/bookwick/services/sync_access.cpp
    ${_sy}/bookwick/services/aws_sync_service.cpp
  LIBS velmora_services velmora_api velmora_utils velmora_tally_model)
target_compile_options(velmora_sync PRIVATE -Wno-subobject-linkage)

velmora_standin(cloud_ingest
  SOURCES
    ${_sy}/standins/cloud/ingest_store.cpp
    ${_sy}/standins/cloud/ingest_routes.cpp
  LIBS velmora_standin_cloud PkgConfig::VELMORA_LIBPQ)
target_link_libraries(cloud_standin PRIVATE velmora_standin_cloud_ingest velmora_standin_pg_cluster)

velmora_test(sync
  SOURCES
    ${_sy}/bookwick/tests/sync/ingest_api_test.cpp
    ${_sy}/bookwick/tests/sync/sync_rows_test.cpp
    ${_sy}/bookwick/tests/sync/aws_sync_service_test.cpp
    ${_sy}/bookwick/tests/sync/ingest_standin_test.cpp
    ${_sy}/bookwick/tests/sync/cloud_standin_access_test.cpp
  LIBS velmora_sync velmora_test_api_support velmora_tally_parse_render velmora_standin_cloud
       velmora_standin_cloud_ingest velmora_standin_pg_cluster velmora_sample_books velmora_standin_tally)
target_compile_options(test_sync PRIVATE -Wno-subobject-linkage)
target_compile_definitions(test_sync PRIVATE VELMORA_SYNC_TEST_DATA="${_sy}/bookwick/tests/sync/data")

velmora_bench(sync_rows
  SOURCES ${_sy}/bench/sync_rows.cpp
  LIBS velmora_sync velmora_tally_parse_render velmora_tally_model velmora_sample_books velmora_standin_tally
       pugixml::pugixml)
target_compile_options(bench_sync_rows PRIVATE -Wno-subobject-linkage)
