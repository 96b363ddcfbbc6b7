/*
 * Builds the fixed JSON array of payables and supplier questions that sampleQuestionRegistry puts
 * on the "Payables and suppliers" shelf. A local helper gives each listing the same six keys, so a
 * new question is one more call with its five texts. The array is made afresh on each call and no
 * state is kept; addWiredAt later adds wired_at to the listings once they stand in the registry.
 */
#include "standins/cloud/payables_question_listings.h"

#include <nlohmann/json.hpp>

namespace cloud_standin {

Json payablesQuestionListings() {
  // The destination is passed in because it does not follow from the id:
  // purchase.suppliers_gone_quiet opens purchase_quiet_suppliers, and payables.payment_priority
  // opens supplier_due_now.
  const auto listing = [](const char* id, const char* wording, const char* family, const char* basis, const char* destination) {
    return Json{{"id", id}, {"wording", wording}, {"family", family}, {"basis_line", basis}, {"state", "live"},
                {"destination", destination}};
  };
  // None of these ids stands in alsoOfferedAt or in ai_askable, so addWiredAt gives each an empty
  // wired_at array. An id added to either place must be spelt there exactly as here.
  return Json::array(
      {listing("payables.payment_priority", "Which creditors need payment now?", "Payables",
               "Each creditor's open bills on the day by timing: overdue, due now, not yet due, or without terms.",
               "supplier_due_now"),
       listing("payables.payments_due", "What do we have to pay suppliers, and when?", "Payables",
               "Open supplier bills by payment date: recorded credit terms, else estimated from the usual paying time.",
               "payments_due"),
       listing("payables.bills_older_than", "How much do we owe on supplier bills older than 90 days?", "Payables",
               "Supplier bills still open on the day, payments set against the oldest bills first.",
               "payables_bills_older_than"),
       listing("payables.itc_unpaid_review", "Which bills are unpaid for more than 180 days, so I need to reverse ITC?",
               "Payables", "GST purchase bills still open more than 180 days after their book date.",
               "supplier_itc_unpaid_review"),
       listing("purchase.supplier_terms_vs_payment", "Do we pay suppliers within their credit terms?", "Suppliers",
               "Each supplier's credit period in Tally against the usual time we take to pay his bills.",
               "purchase_supplier_terms_payment"),
       listing("purchase.suppliers_gone_quiet", "Which suppliers have we stopped buying from?", "Suppliers",
               "Suppliers bought from in the comparison period and not in this one, before GST.",
               "purchase_quiet_suppliers"),
       listing("purchase.supplier_rate_change", "Have this supplier's rates gone up?", "Suppliers",
               "Each item bought from the supplier: its first month's rate against its latest, by quantity, before tax.",
               "purchase_supplier_rate_change"),
       listing("parties.customer_and_supplier", "Which parties are both our customers and our suppliers?", "Suppliers",
               "One GSTIN on a customer and a supplier ledger, or one ledger on both purchase and sales bills.",
               "parties_customer_and_supplier")});
}

}  // namespace cloud_standin
