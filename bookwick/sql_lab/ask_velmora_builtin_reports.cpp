/*
 * Points each new holder at the process-wide SqlLabDb, which it does not own.
 */
#include "sql_lab/ask_velmora_builtin_reports.h"

#include "sql_lab/sql_lab_db.h"

#include <nlohmann/json.hpp>

AskVelmoraBuiltinReports::AskVelmoraBuiltinReports() : database(&SqlLabDb::instance()) {}
