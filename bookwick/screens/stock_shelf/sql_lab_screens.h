#pragma once
// The SQL lab's screens registered by id, with the services their states call.
#include "screens/stock_shelf/stock_screen.h"

void registerSqlLabScreens(SqlLabStockServicesPtr services = std::make_shared<SqlLabStockServices>());
