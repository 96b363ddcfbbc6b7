#include "sql_lab/ask_velmora_builtin_reports.h"

#include "sql_lab/sql_lab_db.h"

AskVelmoraBuiltinReports::AskVelmoraBuiltinReports() : database(&SqlLabDb::instance()) {}
