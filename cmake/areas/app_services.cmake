# App services: the platform's desktop layer (tray, window, autostart, notifications, installer start),
# analytics hooks, notifications, the assistant's telemetry queue, the company logo, the tray and
# autostart services and self-update, with the update host stand-in their tests start.
set(_as ${CMAKE_SOURCE_DIR})

velmora_library(platform_desktop
  SOURCES
    ${_as}/bookwick/platform/desktop_notifier.cpp
    ${_as}/bookwick/platform/tray_icon.cpp
    ${_as}/bookwick/platform/app_window.cpp
    ${_as}/bookwick/platform/autostart_entry.cpp
    ${_as}/bookwick/platform/installer_launcher.cpp
  LIBS Qt6::Gui Qt6::Widgets QCoro6::Core)
target_compile_options(velmora_platform_desktop PRIVATE -Wno-subobject-linkage)

velmora_library(analytics
  SOURCES
    ${_as}/bookwick/services/analytics/analytics.cpp
    ${_as}/bookwick/services/analytics/connector_analytics.cpp
    ${_as}/bookwick/services/analytics/screen_view_names.cpp)
target_compile_options(velmora_analytics PRIVATE -Wno-subobject-linkage)

velmora_library(app_services
  SOURCES
    ${_as}/bookwick/services/api/app_notification.cpp
    ${_as}/bookwick/services/api/notifications_api.cpp
    ${_as}/bookwick/services/local_notification_service.cpp
    ${_as}/bookwick/services/notifications_service.cpp
    ${_as}/bookwick/services/company_logo_service.cpp
    ${_as}/bookwick/sql_lab/ask_event.cpp
    ${_as}/bookwick/sql_lab/telemetry.cpp
    ${_as}/bookwick/config/ask_telemetry_wiring.cpp
    ${_as}/bookwick/services/tray_sync_link.cpp
    ${_as}/bookwick/services/windows_autostart_service.cpp
    ${_as}/bookwick/services/desktop_tray_service.cpp
    ${_as}/bookwick/services/update_manifest.cpp
    ${_as}/bookwick/services/app_update_service.cpp
  LIBS velmora_api velmora_platform_desktop velmora_analytics)
target_compile_options(velmora_app_services PRIVATE -Wno-subobject-linkage)

# The cloud stand-in's notification and telemetry calls.
target_sources(velmora_standin_cloud PRIVATE ${_as}/standins/cloud/app_services_routes.cpp)

# The tray icon file, beside the executable as the program looks for it.
configure_file(${_as}/assets/tray/velmora_tray.ico ${CMAKE_BINARY_DIR}/bookwick/assets/tray/velmora_tray.ico COPYONLY)

# The maker's download site, for the updater's tests.
velmora_standin(update_host
  SOURCES ${_as}/standins/update_host/update_host.cpp
  LIBS Qt6::Network OpenSSL::Crypto)

velmora_test(app_services GUI
  SOURCES
    ${_as}/bookwick/tests/app_services/analytics_test.cpp
    ${_as}/bookwick/tests/app_services/telemetry_test.cpp
    ${_as}/bookwick/tests/app_services/notifications_test.cpp
    ${_as}/bookwick/tests/app_services/theme_test.cpp
    ${_as}/bookwick/tests/app_services/message_helper_test.cpp
    ${_as}/bookwick/tests/app_services/tray_test.cpp
    ${_as}/bookwick/tests/app_services/update_test.cpp
  LIBS velmora_app_services velmora_ui velmora_uiplugin velmora_standin_cloud velmora_standin_update_host)
target_compile_definitions(test_app_services PRIVATE
  VELMORA_APP_SERVICES_TEST_DIR="${_as}/bookwick/tests/app_services")
target_compile_options(test_app_services PRIVATE -Wno-subobject-linkage)
