# Start-up, the splash and the app shell (QML module Velmora.Shell), with their screen tests.
add_subdirectory(${CMAKE_SOURCE_DIR}/bookwick/screens/shell ${CMAKE_BINARY_DIR}/bookwick/screens/shell)

find_package(Qt6 REQUIRED COMPONENTS Test)
velmora_test(shell GUI
  SOURCES
    ${CMAKE_SOURCE_DIR}/bookwick/tests/shell/shell_test_support.cpp
    ${CMAKE_SOURCE_DIR}/bookwick/tests/shell/first_screen_routing_test.cpp
    ${CMAKE_SOURCE_DIR}/bookwick/tests/shell/app_startup_test.cpp
    ${CMAKE_SOURCE_DIR}/bookwick/tests/shell/app_shell_test.cpp
    ${CMAKE_SOURCE_DIR}/bookwick/tests/shell/navigation_test.cpp
  LIBS velmora_shell velmora_shellplugin velmora_ui velmora_uiplugin
       velmora_account velmora_accountplugin velmora_standin_cloud Qt6::Test)
