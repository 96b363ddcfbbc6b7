/*
 * Turns constant text into the JSON rows for ledger snapshots, group snapshots and expense
 * comparisons. A local helper builds each row, and the rows go into one array in three runs: those
 * that need a ledger or group picked first, those that need no pick, and the comparisons. The
 * first two runs carry a destination and the last has none. No figure is computed here: a basis
 * line such as credits less debits is text carried in the row.
 */
#include "standins/cloud/ledger_snapshot_question_listings.h"

#include <nlohmann/json.hpp>

namespace cloud_standin {

// Each call builds the whole array again and returns it by value, so a caller may change its copy
// without touching the rows of a later call. The ids are distinct across the rows, and a new row
// needs an id of its own, since the id alone names a row that has no destination.
Json ledgerSnapshotQuestionListings() {
  // The destination has no default value, so every row has to state its screen or nullptr. A
  // forgotten one fails to compile instead of passing as a row that opens by its id.
  const auto listing = [](const char* id, const char* wording, const char* family, const char* basis, const char* destination) {
    // Five pairs that each start with a string make an object. The state is the same text for
    // every row, so a row in another state would need a further parameter.
    Json q{{"id", id}, {"wording", wording}, {"family", family}, {"basis_line", basis}, {"state", "live"}};
    // The null test has to come first, as a JSON string cannot be made from a null char pointer.
    // group.sales.snapshot gets built_sales_group_snapshot as its sixth key, while
    // expenses.movement passes nullptr and stays at five. A reader must therefore look whether the
    // key is there.
    if (destination) q["destination"] = destination;
    return q;
  };
  // Json::array makes the result an array whatever its elements look like. Rows are stored from
  // top to bottom, so moving a row here moves it in the result.
  return Json::array({
      // One ledger or group picked first, then its page.
      listing("ledger.sales.snapshot", "How did this sales ledger do?", "Sales",
              "One Sales Accounts ledger's credits less debits in the period, month by month, with its vouchers.",
              "built_sales_ledger_snapshot"),
      listing("ledger.purchase.snapshot", "How did this purchase ledger do?", "Purchases",
              "One Purchase Accounts ledger's debits less credits in the period, month by month, with its vouchers.",
              "built_purchase_ledger_snapshot"),
      listing("group.income.snapshot", "What did this income group bring in?", "Income",
              "The income ledgers of one group, credits less debits in the period.", "built_income_group_snapshot"),
      listing("ledger.income.snapshot", "What did this income ledger bring in?", "Income",
              "One income ledger's credits less debits in the period, with its entries.", "built_income_ledger_snapshot"),
      listing("ledger.expense.snapshot", "What went into this expense ledger?", "Expenses",
              "One expense ledger's debits less credits in the period, month by month, with its entries.",
              "built_expense_snapshot"),
      listing("ledger.fixed_asset.snapshot", "How did this fixed asset move?", "Balance sheet",
              "One Fixed Assets ledger's opening, additions, reductions and closing in the period.", "built_fixed_asset_snapshot"),
      listing("ledger.capital.snapshot", "How did this capital account move?", "Balance sheet",
              "One capital ledger's opening, introductions, drawings and closing in the period.", "built_capital_snapshot"),
      listing("ledger.duties_tax.snapshot", "What stands on this tax ledger?", "Balance sheet",
              "One Duties & Taxes ledger's opening, credits, debits and closing in the period.", "built_duties_tax_snapshot"),
      listing("ledger.advances.snapshot", "What stands on this advance?", "Balance sheet",
              "One Loans & Advances (Asset) ledger's opening, movement and closing in the period.", "built_advances_snapshot"),
      listing("ledger.investment.snapshot", "What is this investment worth in the books?", "Balance sheet",
              "One Investments ledger's book value: opening, bought, sold and closing in the period.",
              "built_investment_snapshot"),
      listing("ledger.deposits.snapshot", "What stands in this deposit?", "Balance sheet",
              "One Deposits (Asset) ledger's opening, placed, withdrawn and closing in the period.", "built_deposits_snapshot"),
      listing("ledger.loan.snapshot", "How much is left on this loan?", "Balance sheet",
              "One loan ledger's opening, drawn, repaid and closing in the period.", "built_loan_snapshot"),
      // The group views: no pick.
      listing("group.sales.snapshot", "How did sales do across our sales ledgers?", "Sales",
              "Every Sales Accounts ledger's credits less debits in the period.", "built_sales_group_snapshot"),
      listing("group.purchase.snapshot", "How did purchases do across our purchase ledgers?", "Purchases",
              "Every Purchase Accounts ledger's debits less credits in the period.", "built_purchase_group_snapshot"),
      listing("group.fixed_asset.snapshot", "How did our fixed assets move?", "Balance sheet",
              "The Fixed Assets group's opening, additions, reductions and closing, ledger by ledger.",
              "built_fixed_asset_group_snapshot"),
      listing("group.duties_tax.snapshot", "What do we owe in duties and taxes?", "Balance sheet",
              "The Duties & Taxes ledgers' closings by GST, TDS, TCS and others.", "built_duties_tax_group_snapshot"),
      listing("group.creditors.snapshot", "What do we owe our suppliers?", "Balance sheet",
              "The Sundry Creditors' closings: credit balances to pay, debit balances in our favour.",
              "built_creditors_group_snapshot"),
      listing("group.advances.snapshot", "What advances have we given?", "Balance sheet",
              "The Loans & Advances (Asset) ledgers' opening, movement and closing.", "built_advances_group_snapshot"),
      listing("group.investment.snapshot", "What are our investments worth in the books?", "Balance sheet",
              "The Investments ledgers' book value: opening, bought, sold and closing.", "built_investment_group_snapshot"),
      listing("group.deposits.snapshot", "What stands in our deposits?", "Balance sheet",
              "The Deposits (Asset) ledgers' opening, placed, withdrawn and closing.", "built_deposits_group_snapshot"),
      // The expense comparisons, each opening its page by its id.
      listing("expenses.movement", "Which expenses went up?", "Expenses",
              "Each expense head against the earlier period, largest change first.", nullptr),
      listing("expenses.sales_growth", "Did expenses grow faster than sales?", "Expenses",
              "Expense growth beside sales growth against the earlier period, head by head.", nullptr),
      listing("expenses.head_by_month", "How much went on one expense head each month?", "Expenses",
              "One expense head's debits less credits, month by month.", nullptr),
  });
}

}  // namespace cloud_standin
