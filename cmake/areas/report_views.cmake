# The report kit's small views (QML module Velmora.Report) and their screen tests with the gallery.
set(_rv ${CMAKE_SOURCE_DIR}/bookwick)
add_subdirectory(${_rv}/onboarding/views ${CMAKE_BINARY_DIR}/bookwick/onboarding/views)

velmora_test(report_views GUI
  SOURCES
    ${_rv}/tests/report_views/report_views_test.cpp
    ${_rv}/tests/report_views/report_kit_gallery_test.cpp
  LIBS velmora_report_views velmora_report_viewsplugin velmora_ui velmora_uiplugin)
target_compile_definitions(test_report_views PRIVATE
  VELMORA_REPORT_VIEWS_TEST_DIR="${_rv}/tests/report_views")
