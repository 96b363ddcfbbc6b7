#pragma once
// The SQL lab's screens registered by id, with the services their states call.
#include "sql_lab/stock_screen.h"

void registerSqlLabScreens(SqlLabStockServices services = SqlLabStockServices::defaults());
