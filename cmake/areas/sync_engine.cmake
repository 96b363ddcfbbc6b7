# Sync engine, second part: the full and incremental runs, the voucher month pipeline, the closing
# snapshots, the report sync and the sync log; their tests against the Tally and cloud stand-ins, and the
# full-sync benchmark.
set(_sr ${CMAKE_SOURCE_DIR})

velmora_library(sync_engine
  SOURCES
    ${_sr}/bookwick/services/sync_logger.cpp
    ${_sr}/bookwick/services/report_sync_service.cpp
    ${_sr}/bookwick/services/voucher_batch_queue.cpp
    ${_sr}/bookwick/services/sync_service.cpp
    ${_sr}/bookwick/services/sync_command.cpp
  LIBS velmora_sync velmora_sync_runs velmora_tally_client velmora_tally_setup velmora_database velmora_api velmora_utils)
target_compile_options(velmora_sync_engine PRIVATE -Wno-subobject-linkage)

velmora_test(sync_engine
  SOURCES
    ${_sr}/bookwick/tests/sync_engine/sync_parts_test.cpp
    ${_sr}/bookwick/tests/sync_engine/sync_run_standin_test.cpp
  LIBS velmora_sync_engine velmora_test_api_support velmora_standin_cloud velmora_standin_cloud_ingest
       velmora_standin_pg_cluster velmora_sample_books velmora_standin_tally)
target_compile_options(test_sync_engine PRIVATE -Wno-subobject-linkage)
# Runs killed at every step against the stand-ins, in processes of their own, take minutes on a busy machine.
set_tests_properties(sync_engine PROPERTIES TIMEOUT 1500)

velmora_bench(full_sync
  SOURCES ${_sr}/bench/full_sync.cpp
  LIBS velmora_sync_engine velmora_standin_cloud velmora_standin_cloud_ingest velmora_standin_pg_cluster
       velmora_sample_books)
target_compile_options(bench_full_sync PRIVATE -Wno-subobject-linkage)
