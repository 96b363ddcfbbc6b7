#pragma once
// Reading the rows the ingest store keeps as jsonb: one query's rows, and a row's fields as text, flag or
// paise, as the routes over the synced books read them.
#include "core/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;

namespace stored_rows {

// The rows of one query whose first column is a jsonb row; a failed query is a 500 refusal.
std::vector<Json> jsonRows(pg_conn* conn, const char* sql, const std::vector<std::string>& params);

// The rows of one query as texts, column by column (none for an SQL null); a failed query is a 500 refusal.
using TextRow = std::vector<std::optional<std::string>>;
std::vector<TextRow> textRows(pg_conn* conn, const char* sql, const std::vector<std::string>& params);

// A field as text ("" when absent or null; numbers and other values as their JSON form).
std::string text(const Json& row, const char* key);
// A field that is true, a non-zero number, or "1", "true" or "Yes".
bool flagged(const Json& row, const char* key);
// An amount in paise, so that a year of bills adds up exactly (a number, or text holding one).
std::int64_t paise(const Json& row, const char* key);

}  // namespace stored_rows
