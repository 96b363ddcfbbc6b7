#include "standins/cloud/order_question_listings.h"

#include <nlohmann/json.hpp>

namespace cloud_standin {

Json orderQuestionListings() {
  // The order fulfilment answer draws its own body, and a row of it the order's detail, whose first document
  // is the order's snapshot.
  return Json::array({
      {{"id", "sales.order_service_time"},
       {"wording", "How long do orders take to be supplied in full?"},
       {"family", "Sales orders"},
       {"basis_line", "Days from a sales order to the bill that completes its supply."},
       {"state", "live"}},
  });
}

}  // namespace cloud_standin
