#pragma once
// PostgreSQL's sum, avg, string_agg, array_agg and jsonb_agg over the pg_ value conventions: the five sums
// and averages also as window functions with an inverse step, pg_agg as an ordered plain aggregate.
#include "services/server_sql/pg_semantics.h"

struct sqlite3;

void registerPgAggregates(sqlite3* db, PgSemantics& semantics);
