# The workspace screens' state and kit rules: they join the UI library beside the app theme.
set(_acc ${CMAKE_SOURCE_DIR}/bookwick)
add_subdirectory(${_acc}/screens/account ${CMAKE_BINARY_DIR}/bookwick/screens/account)

target_sources(velmora_ui PRIVATE
  ${_acc}/screens/account/ws_ui.cpp
  ${_acc}/screens/account/member_access_form.cpp
  ${_acc}/screens/account/team_rows.cpp)

# The report palette and text styles are plain values: the report kit's library holds them, and the
# SQL lab's fixed styles stand on them.
target_sources(velmora_onboarding PRIVATE ${_acc}/onboarding/onb_theme.cpp ${_acc}/onboarding/onb_widgets.cpp)
target_sources(velmora_sql_lab PRIVATE ${_acc}/sql_lab/sql_lab_text.cpp)
target_link_libraries(velmora_sql_lab PUBLIC velmora_onboarding)

velmora_test(account_screens GUI
  SOURCES
    ${_acc}/tests/account_screens/ws_kit_test.cpp
    ${_acc}/tests/account_screens/theme_contrast_test.cpp
    ${_acc}/tests/account_screens/ws_focus_test.cpp
    ${_acc}/tests/account_screens/member_access_test.cpp
    ${_acc}/tests/account_screens/onb_theme_test.cpp
    ${_acc}/tests/account_screens/team_rows_test.cpp
    ${_acc}/tests/account_screens/account_selection_screen_test.cpp
    ${_acc}/tests/account_screens/ws_confirm_test.cpp
    ${_acc}/tests/account_screens/team_screen_test.cpp
    ${_acc}/tests/account_screens/member_access_dialog_test.cpp
    ${_acc}/tests/account_screens/team_flows_test.cpp
    ${_acc}/tests/account_screens/ws_kit_views_test.cpp
    ${_acc}/tests/account_screens/ws_page_kit_test.cpp
  LIBS velmora_account velmora_accountplugin velmora_ui velmora_uiplugin velmora_standin_cloud)
target_compile_options(test_account_screens PRIVATE -Wno-subobject-linkage)
# The workspace picker's own tests.
target_sources(test_account_screens PRIVATE ${_acc}/tests/account_screens/workspace_picker_test.cpp)
# Real taps and keys for the kit's views.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(test_account_screens PRIVATE Qt6::Test)
target_compile_definitions(test_account_screens PRIVATE
  VELMORA_ACCOUNT_SCREENS_TEST_DIR="${_acc}/tests/account_screens")
