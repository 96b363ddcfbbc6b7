# Workspaces and the report kit's logic: memberships and the workspace service, friendly error texts,
# money, number and date texts, periods and their server calls, the deck read cache, the SQL lab's
# period layer. Each folder is its own library; the models join the models library and the workspace
# routes join the cloud stand-in.
set(_ws ${CMAKE_SOURCE_DIR}/bookwick)

velmora_library(utils
  SOURCES
    ${_ws}/utils/fixed_decimal.cpp
    ${_ws}/utils/amount_formatter.cpp
    ${_ws}/utils/audit_number_formatter.cpp
    ${_ws}/utils/date_utils.cpp
    ${_ws}/utils/period_label.cpp
    ${_ws}/utils/chart_period_helper.cpp
    ${_ws}/utils/user_messages.cpp
  LIBS velmora_api PkgConfig::GMP)

velmora_library(onboarding
  SOURCES
    ${_ws}/onboarding/onb_fmt.cpp
    ${_ws}/onboarding/onb_period.cpp
    ${_ws}/onboarding/onb_preload.cpp
  LIBS velmora_utils velmora_api)
target_compile_options(velmora_onboarding PRIVATE -Wno-subobject-linkage)

velmora_library(final_shared
  SOURCES
    ${_ws}/final/shared/final_date_api.cpp
    ${_ws}/final/shared/final_compare_control.cpp
    ${_ws}/final/shared/chart_time_axis.cpp
    ${_ws}/final/shared/web_wide_layout.cpp
  LIBS velmora_onboarding velmora_api)
target_compile_options(velmora_final_shared PRIVATE -Wno-subobject-linkage)

velmora_library(sql_lab
  SOURCES
    ${_ws}/sql_lab/catalog.cpp
    ${_ws}/sql_lab/ask_period.cpp
    ${_ws}/sql_lab/compare_period.cpp
    ${_ws}/sql_lab/ask_engine.cpp
    ${_ws}/sql_lab/fmt.cpp
    ${_ws}/sql_lab/stock_search_history.cpp
    ${_ws}/sql_lab/sql_lab_db.cpp
    ${_ws}/sql_lab/ask_velmora_builtin_reports.cpp
  LIBS velmora_utils velmora_database)

target_sources(velmora_tally_model PRIVATE
  ${_ws}/models/account_model.cpp
  ${_ws}/models/metric_meta.cpp
  ${_ws}/models/kpi_metric.cpp
  ${_ws}/models/company_archetype.cpp)

velmora_library(services
  SOURCES
    ${_ws}/services/account_service.cpp
  LIBS velmora_api velmora_utils velmora_tally_model velmora_database)
target_compile_options(velmora_services PRIVATE -Wno-subobject-linkage)

target_sources(velmora_standin_cloud PRIVATE ${CMAKE_SOURCE_DIR}/standins/cloud/workspace_routes.cpp)

velmora_test(report_kit
  SOURCES
    ${_ws}/tests/report_kit/formatters_test.cpp
    ${_ws}/tests/report_kit/periods_test.cpp
    ${_ws}/tests/report_kit/labels_test.cpp
    ${_ws}/tests/report_kit/metrics_test.cpp
    ${_ws}/tests/report_kit/stock_search_history_test.cpp
  LIBS velmora_onboarding velmora_final_shared velmora_sql_lab velmora_tally_model)
target_compile_options(test_report_kit PRIVATE -Wno-subobject-linkage)

velmora_test(workspaces
  SOURCES
    ${_ws}/tests/workspaces/account_model_test.cpp
    ${_ws}/tests/workspaces/user_messages_test.cpp
    ${_ws}/tests/workspaces/account_service_test.cpp
  LIBS velmora_services velmora_standin_cloud)
target_compile_options(test_workspaces PRIVATE -Wno-subobject-linkage)

velmora_test(periods
  SOURCES
    ${_ws}/tests/periods/final_date_api_test.cpp
    ${_ws}/tests/periods/onb_preload_test.cpp
  LIBS velmora_final_shared velmora_standin_cloud)
target_compile_options(test_periods PRIVATE -Wno-subobject-linkage)
