# Sync engine, third part: the clean-up run, company registration, company selection and purge, company
# types, the auto-sync heartbeat and the background sync status; their tests.
set(_sr ${CMAKE_SOURCE_DIR})

velmora_library(sync_runs
  SOURCES
    ${_sr}/bookwick/services/cleanup_sync.cpp
    ${_sr}/bookwick/services/background_sync_service.cpp
    ${_sr}/bookwick/services/auto_incremental_sync_service.cpp
    ${_sr}/bookwick/services/company_selection.cpp
    ${_sr}/bookwick/services/company_type_resolver.cpp
    ${_sr}/bookwick/services/company_sync.cpp
  LIBS velmora_sync velmora_tally_setup velmora_tally_client velmora_local_store velmora_app_state
       velmora_services velmora_analytics velmora_database velmora_api velmora_utils)
target_compile_options(velmora_sync_runs PRIVATE -Wno-subobject-linkage)

velmora_test(sync_runs
  SOURCES
    ${_sr}/bookwick/tests/sync_runs/cleanup_sync_test.cpp
    ${_sr}/bookwick/tests/sync_runs/background_sync_test.cpp
    ${_sr}/bookwick/tests/sync_runs/auto_sync_test.cpp
    ${_sr}/bookwick/tests/sync_runs/company_selection_test.cpp
    ${_sr}/bookwick/tests/sync_runs/company_sync_test.cpp
  LIBS velmora_sync_runs velmora_test_api_support velmora_standin_cloud)
target_compile_options(test_sync_runs PRIVATE -Wno-subobject-linkage)

target_sources(velmora_standin_cloud PRIVATE ${_sr}/standins/cloud/company_routes.cpp)
