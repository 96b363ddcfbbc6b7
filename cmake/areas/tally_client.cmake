# Tally client: request texts, TallyService, and the Tally stand-in that serves generated books.
set(_tc ${CMAKE_SOURCE_DIR})

velmora_library(tally_client
  SOURCES
    ${_tc}/bookwick/services/tally_request_text.cpp
    ${_tc}/bookwick/services/tally_service.cpp
  LIBS
    Qt6::Network QCoro6::Core QCoro6::Network pugixml::pugixml velmora_tally_model)

velmora_standin(tally
  SOURCES
    ${_tc}/standins/tally/tally_reply_render.cpp
    ${_tc}/standins/tally/tally_standin.cpp
  LIBS
    Qt6::Network pugixml::pugixml velmora_sample_books)

velmora_executable(tally_standin
  SOURCES ${_tc}/standins/tally/main.cpp
  LIBS velmora_standin_tally)

velmora_test(tally_client
  SOURCES
    ${_tc}/bookwick/tests/tally_client/tally_test_support.cpp
    ${_tc}/bookwick/tests/tally_client/request_text_test.cpp
    ${_tc}/bookwick/tests/tally_client/capture_test.cpp
    ${_tc}/bookwick/tests/tally_client/voucher_fetch_test.cpp
    ${_tc}/bookwick/tests/tally_client/closings_test.cpp
    ${_tc}/bookwick/tests/tally_client/standin_client_test.cpp
    ${_tc}/bookwick/tests/tally_client/end_to_end_test.cpp
  LIBS
    velmora_tally_client velmora_standin_tally velmora_tally_model velmora_sample_books)
