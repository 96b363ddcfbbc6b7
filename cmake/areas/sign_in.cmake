# Sign-in: the user-pool client with SRP, browser sign-in with PKCE, the token sources, sign-out and its
# wipe, the profile service and the form rules; the user-pool stand-in inside the cloud stand-in.
set(_si ${CMAKE_SOURCE_DIR}/bookwick)

velmora_library(srp
  SOURCES ${_si}/services/cognito_srp.cpp
  LIBS Qt6::Core OpenSSL::Crypto)

velmora_library(sign_in
  SOURCES
    ${_si}/utils/jwt_utils.cpp
    ${_si}/utils/validators.cpp
    ${_si}/models/user.cpp
    ${_si}/platform/url_launcher.cpp
    ${_si}/services/cognito_config.cpp
    ${_si}/services/cognito_storage.cpp
    ${_si}/services/cognito_user_pool.cpp
    ${_si}/services/loopback_listener.cpp
    ${_si}/services/hosted_ui_auth.cpp
    ${_si}/services/auth_service.cpp
    ${_si}/services/cognito_auth_tokens.cpp
    ${_si}/services/signup_password_handoff.cpp
    ${_si}/services/sign_out_wipe.cpp
    ${_si}/services/user_profile_service.cpp
    ${_si}/services/join_reasons_service.cpp
  LIBS velmora_srp velmora_api velmora_utils velmora_database velmora_local_store velmora_app_state velmora_analytics
       velmora_app_services
       Qt6::Gui Qt6::Network OpenSSL::Crypto)
target_compile_options(velmora_sign_in PRIVATE -Wno-subobject-linkage)

target_sources(velmora_standin_cloud PRIVATE ${CMAKE_SOURCE_DIR}/standins/cloud/user_pool_routes.cpp)
target_link_libraries(velmora_standin_cloud PUBLIC velmora_srp OpenSSL::Crypto)

velmora_test(sign_in
  SOURCES
    ${_si}/tests/sign_in/srp_test.cpp
    ${_si}/tests/sign_in/sign_in_rules_test.cpp
    ${_si}/tests/sign_in/auth_service_test.cpp
    ${_si}/tests/sign_in/hosted_ui_auth_test.cpp
    ${_si}/tests/sign_in/sign_out_test.cpp
  LIBS velmora_sign_in velmora_standin_cloud)
target_compile_options(test_sign_in PRIVATE -Wno-subobject-linkage)
target_compile_definitions(test_sign_in PRIVATE
  VELMORA_SRP_VECTOR_SCRIPT="${_si}/tests/sign_in/srp_vector.py")
