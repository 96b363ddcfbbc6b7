# Cloud call client, answer cache and typed calls, with the cloud stand-in that tests start.
set(_api ${CMAKE_SOURCE_DIR})

velmora_library(api
  SOURCES
    ${_api}/bookwick/services/api/auth_tokens.cpp
    ${_api}/bookwick/services/api/cloud_session.cpp
    ${_api}/bookwick/services/api/http_transport.cpp
    ${_api}/bookwick/services/api/api_client.cpp
    ${_api}/bookwick/services/api/api_client_shared.cpp
    ${_api}/bookwick/services/api/api_client_receivables.cpp
    ${_api}/bookwick/services/api/api_cache.cpp
    ${_api}/bookwick/services/api/cached_api_client.cpp
    ${_api}/bookwick/services/api/fast_json.cpp
    ${_api}/bookwick/services/api/receivables_memory_answers.cpp
    ${_api}/bookwick/services/api/receivables_overview.cpp
    ${_api}/bookwick/services/api/sales_search_intent.cpp
    ${_api}/bookwick/services/api/typed_apis.cpp
    ${_api}/bookwick/services/exporters/vl_company_identity.cpp
  LIBS
    Qt6::Network QCoro6::Core QCoro6::Network velmora_sqlite velmora_database velmora_tally_model)
# GCC 12 flags every lambda kept in a coroutine frame as having no linkage; the frames never cross
# translation units, so the warning says nothing here.
target_compile_options(velmora_api PRIVATE -Wno-subobject-linkage)

velmora_standin(cloud
  SOURCES ${_api}/standins/cloud/cloud_standin.cpp
  LIBS Qt6::Network)
target_compile_definitions(velmora_standin_cloud PRIVATE
  VELMORA_CLOUD_FIXTURES="${_api}/standins/cloud/fixtures")

velmora_executable(cloud_standin
  SOURCES ${_api}/standins/cloud/main.cpp
  LIBS velmora_standin_cloud)

# The scripted transport and fixtures the cloud-client tests share, compiled once for every test that uses them.
add_library(velmora_test_api_support STATIC ${_api}/bookwick/tests/api/api_test_support.cpp)
_velmora_common(velmora_test_api_support)
target_link_libraries(velmora_test_api_support PUBLIC velmora_api velmora_test_support)
target_compile_options(velmora_test_api_support PRIVATE -Wno-subobject-linkage)

velmora_test(api
  SOURCES
    ${_api}/bookwick/tests/api/api_client_test.cpp
    ${_api}/bookwick/tests/api/api_client_standin_test.cpp
    ${_api}/bookwick/tests/api/answer_cache_test.cpp
    ${_api}/bookwick/tests/api/receivables_test.cpp
    ${_api}/bookwick/tests/api/readers_test.cpp
    ${_api}/bookwick/tests/api/fast_json_test.cpp
  LIBS velmora_api velmora_test_api_support velmora_standin_cloud)
target_compile_options(test_api PRIVATE -Wno-subobject-linkage)

velmora_bench(api_client
  SOURCES ${_api}/bench/api_client_bench.cpp
  LIBS velmora_api)
target_compile_options(bench_api_client PRIVATE -Wno-subobject-linkage)
