# The workspace screens' state and kit rules: they join the UI library beside the app theme.
set(_acc ${CMAKE_SOURCE_DIR}/bookwick)

target_sources(velmora_ui PRIVATE
  ${_acc}/screens/account/ws_ui.cpp
  ${_acc}/screens/account/member_access_form.cpp
  ${_acc}/screens/account/workspace_picker_actions.cpp)

velmora_test(account_screens GUI
  SOURCES
    ${_acc}/tests/account_screens/ws_kit_test.cpp
    ${_acc}/tests/account_screens/member_access_test.cpp
  LIBS velmora_ui velmora_uiplugin velmora_standin_cloud)
target_compile_options(test_account_screens PRIVATE -Wno-subobject-linkage)
