#pragma once
// The working papers' ledger set-up reply the books-match tests hand the screen.
#include "core/json.h"

#include <nlohmann/json.hpp>

namespace gst_ledger_setup_fixture {

// One IGST input ledger under Duties & Taxes, with the decisions given.
inline Json oneLedgerSetup(const Json& decisions) {
  return Json{{"snapshot",
               {{"ledgers", {{{"guid", "L1"}, {"name", "IGST input"}, {"parentName", "Duties & Taxes"}}}},
                {"groups", {{{"guid", "G"}, {"name", "Duties & Taxes"}, {"parentName", "Primary"},
                             {"reservedName", "Duties & Taxes"}}}}}},
              {"decisions", decisions}};
}

}  // namespace gst_ledger_setup_fixture
