/*
 * Turns a hand-written table of questions into a JSON array, one object per row, through a single
 * local lambda. It takes no input and keeps no state, so the result is the same on each call.
 * Several rows open the same destination: the two sales dashboard rows are told apart by their
 * "focus" field, while B7 and B4 differ only in id and texts. A new question is a new row, with
 * its own id and either a destination or nullptr.
 */
#include "standins/cloud/customer_question_listings.h"

#include <nlohmann/json.hpp>

namespace cloud_standin {

// The array is built afresh and returned by value, so a caller may add to it or change it without
// touching what the next caller gets.
Json customerQuestionListings() {
  // A listing opens its screen by its destination; the few the app routes by id alone carry none.
  const auto listing = [](const char* id, const char* wording, const char* family, const char* basis, const char* destination,
                          Json extra = Json::object()) {
    // These five fields are in each listing, and "state" is "live" unless an extra field of that
    // name replaces it. The texts must stay valid UTF-8, including the middle dot in the closing
    // balance row, because nlohmann's default dump() throws on broken UTF-8.
    Json q{{"id", id}, {"wording", wording}, {"family", family}, {"basis_line", basis}, {"state", "live"}};
    // The test is needed because a JSON string cannot be made from a null char pointer. For "R12"
    // the key is left out altogether, rather than present with a null value.
    if (destination) q["destination"] = destination;
    // Extra fields go in last, so one with the name of a field above would overwrite it. For
    // "customer.closing" this adds "focus": "closing" and "simple_answer": true beside the
    // destination; the default empty object adds nothing.
    for (auto it = extra.begin(); it != extra.end(); ++it) q[it.key()] = it.value();
    return q;
  };
  // The array keeps the rows in the order written here. The ids are all different, and nothing in
  // this function checks that, so a new row needs an id not yet used.
  return Json::array({
      listing("receivables.who_owes", "Who owes us?", "Receivables",
              "Customers whose ledgers close with a debit balance on the day.", "receivables_report"),
      listing("receivables.credit_balances", "Which customers hold a credit balance?", "Receivables",
              "Customers whose ledgers close in credit on the day.", "built_receivables_credits"),
      listing("receivables.by_place", "Where are the customers who owe us?", "Receivables",
              "Money owed on the day, by the customer's state and district.", "receivables_by_place"),
      listing("R12", "How much did each customer pay us?", "Collections by customer",
              "Total received from customers in the period, customer by customer.", nullptr),
      listing("receivables.customers_paying_slower", "Which customers are paying slower?", "Receivables",
              "Each customer's recent bills against earlier bills, by days taken to pay.", "built_paying_slower"),
      listing("receivables.debtors_group", "How do our Sundry Debtors stand?", "Receivables",
              "The debtors group's opening, sales, receipts and closing, customer by customer.",
              "built_debtors_group_snapshot"),
      listing("B7", "Which bills of this customer fall due soon?", "Customer dues",
              "The customer's open bills by due date, the upcoming ones first.", "customer_receivables_analysis"),
      listing("B4", "Which bills of this customer are still open?", "Customer dues",
              "The customer's bills with what is paid and what is open.", "customer_receivables_analysis"),
      listing("customer.payment_timing", "Does this customer pay on time?", "Customer payments",
              "The customer's settled bills by days taken against the credit days.", "built_customer_payment_timing"),
      listing("customer.payment_speed", "How fast does this customer pay?", "Customer payments",
              "Days from bill to payment for the customer's recent bills against earlier ones.", "customer_payment_speed"),
      listing("customer.overdue_movement", "Is this customer's overdue growing?", "Customer payments",
              "The customer's overdue amount month by month, with the bills that moved it.", "customer_overdue_movement"),
      listing("customer.buying_payment_trend", "Is this customer buying less or paying slower?", "Customer payments",
              "The customer's sales and receipts month by month.", "customer_buying_payment_trend"),
      listing("customer.overdue_history", "How did this customer's overdue move?", "Customer payments",
              "The customer's overdue amount at the end of each month.", "built_customer_metric", {{"focus", "overdue"}}),
      listing("customer.closing", "What is this customer's closing balance?", "Customers",
              "Ledger closing balance · positive = customer owes (Dr), negative = credit balance (Cr)",
              "built_customer_snapshot", {{"focus", "closing"}, {"simple_answer", true}}),
      listing("customer.last_sale", "What did we last sell to this customer?", "Customers",
              "The latest sales voucher of the customer on or before the day.", "built_customer_last_sale"),
      listing("customer.vouchers", "Which vouchers did this customer have?", "Customers",
              "Every voucher of the customer's ledger in the period.", "built_customer_vouchers"),
      listing("S1", "How are this customer's sales doing?", "Sales performance",
              "Net sales of one customer, or of every sales party, before GST, after Credit Notes.", "customer_sales_directory"),
      listing("sales.pending_orders", "Which sales orders are still to be supplied?", "Sales orders",
              "Sales order lines not yet supplied on the day, by order.", nullptr),
      listing("customer.sales_payment_warning", "Which customers buy more but pay slower?", "Sales and payment",
              "Customers whose payments slowed, with their sales in the period and an earlier one.", nullptr),
      listing("sales.summary", "How are our sales doing?", "Sales",
              "Net sales before GST, after Credit Notes, with the sales behind them.", "built_sales_dashboard", {{"focus", "summary"}}),
      listing("sales.places", "Where do our sales come from?", "Sales",
              "Net sales by the customer's state and district, before GST.", "built_sales_dashboard", {{"focus", "places"}}),
  });
}

}  // namespace cloud_standin
