#pragma once
// The token sources of the cloud clients: the access token (the default source) and the ID token (the
// profile clients).
#include "services/api/auth_tokens.h"

class ApiClient;

class CognitoAuthTokens : public AuthTokens {
 public:
  QCoro::Task<TokenResult> get(bool forceRefresh = false) override;
};

class CognitoIdTokens : public AuthTokens {
 public:
  QCoro::Task<TokenResult> get(bool forceRefresh = false) override;
};

// The client of the calls made with the user's ID token (their profile, their join reasons): `given` when a
// test set one, else the process's own, made on first use.
ApiClient& idTokenClient(ApiClient* given);
