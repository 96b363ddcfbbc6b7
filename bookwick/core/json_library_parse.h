#pragma once
// The library's parser alone, as json::parse falls back to when its quick reader gives up; for tests that
// hold the quick reader to it.
#include "core/json.h"

namespace json::detail {
Json parseByLibrary(QByteArrayView bytes, const QString& userSentence);
}  // namespace json::detail
