#pragma once
// The token sources of the cloud clients: the access token (the default source) and the ID token (the
// profile clients).
#include "services/api/auth_tokens.h"

class CognitoAuthTokens : public AuthTokens {
 public:
  QCoro::Task<TokenResult> get(bool forceRefresh = false) override;
};

class CognitoIdTokens : public AuthTokens {
 public:
  QCoro::Task<TokenResult> get(bool forceRefresh = false) override;
};
