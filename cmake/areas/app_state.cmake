# App-wide state, demo mode and the sample companies' cloud calls (the SQL lab handle joins the sql_lab
# library); device identity,
# session revocation and the cloud session the client asks; the cloud stand-in's sample routes.
set(_st ${CMAKE_SOURCE_DIR}/bookwick)

velmora_library(identity
  SOURCES
    ${_st}/services/device_identity.cpp
    ${_st}/services/session_revocation.cpp
    ${_st}/services/signed_in_devices_service.cpp
    ${_st}/services/app_cloud_session.cpp
  LIBS velmora_api OpenSSL::Crypto)
target_compile_options(velmora_identity PRIVATE -Wno-subobject-linkage)

velmora_library(app_state
  SOURCES
    ${_st}/screens/main/app_state.cpp
    ${_st}/screens/main/app_date_range.cpp
    ${_st}/initialize_app_state.cpp
    ${_st}/services/demo_mode.cpp
    ${_st}/services/demo_viewer.cpp
    ${_st}/services/api/demo_api.cpp
  LIBS velmora_database velmora_api velmora_tally_model velmora_analytics velmora_utils)
target_compile_options(velmora_app_state PRIVATE -Wno-subobject-linkage)

target_sources(velmora_standin_cloud PRIVATE ${CMAKE_SOURCE_DIR}/standins/cloud/demo_routes.cpp)

velmora_test(app_state
  SOURCES
    ${_st}/tests/app_state/app_state_test.cpp
    ${_st}/tests/app_state/demo_mode_test.cpp
  LIBS velmora_app_state velmora_sql_lab velmora_standin_cloud)
target_compile_options(test_app_state PRIVATE -Wno-subobject-linkage)

velmora_test(identity
  SOURCES ${_st}/tests/identity/identity_test.cpp
  LIBS velmora_identity velmora_standin_cloud)
target_compile_options(test_identity PRIVATE -Wno-subobject-linkage)
