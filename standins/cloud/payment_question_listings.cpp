/*
 * Builds the payments and receipts listings that cashBankAnswersShelf appends to the cash and bank
 * answers, and the tags object that one of them carries. The repeated payments listing is made
 * first and given its tags, then moved into its place among the others. Nothing is kept between
 * calls.
 */
#include "standins/cloud/payment_question_listings.h"

#include <nlohmann/json.hpp>

namespace cloud_standin {

Json repeatedPaymentsTags() {
  return Json{{"basis", "same_day_repeats"}, {"compares", Json::array({"payment_amount", "ledger_amount"})}};
}

Json paymentQuestionListings() {
  const auto listing = [](const char* id, const char* wording, const char* family, const char* basis, const char* destination) {
    return Json{{"id", id}, {"wording", wording}, {"family", family}, {"basis_line", basis}, {"state", "live"}, {"destination", destination}};
  };
  Json repeated = listing("cash_bank.repeated_payments.v1", "Did we pay anyone twice on one day?", "Payments",
                          "Ledgers paid two or more times on one day, with the same payment or ledger amount.", "repeated_payments");
  // The helper takes no extra keys, so the tags are set on the finished listing. This has to come
  // before the move below, after which repeated must not be read.
  repeated["tags"] = repeatedPaymentsTags();
  // The order here is the order on the shelf, behind that shelf's own eight answers. The
  // destination payment_purpose is also used by cash_bank.cash_spent.v1, which
  // cashBankAnswersShelf adds last.
  return Json::array({listing("cash_bank.biggest_payments.v1", "What were our biggest payments?", "Payments",
                              "The largest payments of the period out of cash and bank, own-account transfers left out.",
                              "biggest_payments"),
                      listing("cash_bank.biggest_receipts.v1", "What were our biggest receipts?", "Receipts",
                              "The largest receipts of the period into cash and bank, own-account transfers left out.",
                              "biggest_receipts"),
                      listing("cash_bank.receipt_sources.v1", "Where did our money come from?", "Receipts",
                              "Money received, by the paying ledger's group, ledger, month and voucher.", "receipt_sources"),
                      std::move(repeated),
                      listing("bank.expected_receipts.v1", "What money should come in soon?", "Receipts",
                              "Open customer bills by the day each is expected to be paid.", "expected_receipts"),
                      listing("cash_bank.payment_purpose.v1", "What did we pay for?", "Payments",
                              "Money paid out of cash and bank, by what it paid for.", "payment_purpose")});
}

}  // namespace cloud_standin
