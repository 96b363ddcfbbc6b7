#pragma once
// Reading a JWT's claims and expiry without checking its signature (the server checks it).
#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The claims object; an empty object for anything that is not three dot-separated parts with a JSON
// object in the middle one.
Json decodeJwtPayload(const QString& token);
// The integer `exp` claim as a time, or nullopt.
std::optional<QDateTime> jwtExpiry(const QString& token);
// Usable: non-empty, and either without an integer `exp` or expiring more than 30 seconds from now.
bool isJwtUsable(const std::optional<QString>& token);
