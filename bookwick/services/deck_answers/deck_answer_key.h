#pragma once
// The key a prepared deck answer is kept under, on the desktop that prepares it and on the phone that looks
// it up: the hex SHA-256 of the canonical JSON of {"body": ..., "method": ...}. Canonical: every map's keys
// sorted by UTF-16 code units at every depth, lists in order, compact, non-ASCII written as itself; an
// integer and a real stay apart (5 and 5.0 give different keys).
#include "core/json.h"

#include <QString>

Json deckSorted(const Json& value);
QString deckCanonicalJson(const Json& value);
QString deckAnswerKey(const QString& method, const Json& body);
