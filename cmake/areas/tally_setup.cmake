# Tally readiness: the preflight probes, the set-up status and monitor, the tally.ini writer, the window
# automation and the connection diagnosis.
set(_ts ${CMAKE_SOURCE_DIR})

velmora_library(tally_setup
  SOURCES
    ${_ts}/bookwick/services/tally_company_preflight_service.cpp
    ${_ts}/bookwick/services/tally_sync_preflight_service.cpp
    ${_ts}/bookwick/services/tally_server_config.cpp
    ${_ts}/bookwick/services/tally_setup_status.cpp
    ${_ts}/bookwick/services/tally_interaction_bot.cpp
    ${_ts}/bookwick/services/tally_step_monitor.cpp
    ${_ts}/bookwick/services/tally_ini_text.cpp
    ${_ts}/bookwick/services/tally_config_writer.cpp
    ${_ts}/bookwick/services/tally_company_load_bot.cpp
    ${_ts}/bookwick/services/tally_connection_diagnosis.cpp
  LIBS
    Qt6::Network QCoro6::Core QCoro6::Network velmora_tally_client velmora_tally_model velmora_database)

velmora_test(tally_setup
  SOURCES
    ${_ts}/bookwick/tests/tally_setup/tally_setup_support.cpp
    ${_ts}/bookwick/tests/tally_setup/company_preflight_test.cpp
    ${_ts}/bookwick/tests/tally_setup/sync_preflight_test.cpp
    ${_ts}/bookwick/tests/tally_setup/server_config_test.cpp
    ${_ts}/bookwick/tests/tally_setup/step_monitor_test.cpp
    ${_ts}/bookwick/tests/tally_setup/config_writer_test.cpp
    ${_ts}/bookwick/tests/tally_setup/interaction_bot_test.cpp
    ${_ts}/bookwick/tests/tally_setup/connection_diagnosis_test.cpp
    ${_ts}/bookwick/tests/tally_setup/process_runner_test.cpp
  LIBS
    velmora_tally_setup velmora_standin_tally velmora_sample_books)
target_compile_definitions(test_tally_setup PRIVATE
  VELMORA_TALLY_SETUP_FIXTURES="${_ts}/bookwick/tests/tally_setup/fixtures")

velmora_test(tally_setup_screens GUI
  SOURCES ${_ts}/bookwick/tests/tally_setup/reason_band_test.cpp
  LIBS velmora_tally_setup velmora_ui velmora_uiplugin)
