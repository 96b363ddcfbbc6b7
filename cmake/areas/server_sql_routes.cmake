# The local route runner: statements sealed to this device, run on a complete company copy, and the
# pinned client it asks them through. Follows server_sql.cmake, whose library it joins.
set(_ls ${CMAKE_SOURCE_DIR}/bookwick)

# The route runner and its pinned client join the on-device SQL library.
target_sources(velmora_pg_semantics PRIVATE
  ${_ls}/services/server_sql/pinned_api.cpp
  ${_ls}/services/server_sql/local_route_runner.cpp)
target_link_libraries(velmora_pg_semantics PUBLIC velmora_query_envelope velmora_local_store velmora_api Qt6::Network)
target_compile_options(velmora_pg_semantics PRIVATE -Wno-subobject-linkage)

velmora_test(route_runner
  SOURCES
    ${_ls}/tests/local_store/test_pki.cpp
    ${_ls}/tests/local_store/query_envelope_test.cpp
    ${_ls}/tests/local_store/route_runner_test.cpp
  LIBS velmora_pg_semantics velmora_standin_cloud)
target_compile_options(test_route_runner PRIVATE -Wno-subobject-linkage)

velmora_bench(route_runner
  SOURCES ${CMAKE_SOURCE_DIR}/bench/route_runner.cpp
  LIBS velmora_pg_semantics velmora_standin_cloud velmora_sample_books)
target_compile_options(bench_route_runner PRIVATE -Wno-subobject-linkage)
