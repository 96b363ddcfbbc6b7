#pragma once
// What the sales-bill page hands to the pages it opens: the customer snapshot's scope and the voucher the
// universal drill-down opens.
#include "final_records/customer_snapshot_scope.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QString>
#include <optional>
