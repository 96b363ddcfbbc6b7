/*
 * Keeps a fixed table of definitions for the headline figures and answers questions from it.
 * Lookups by id and the list of ids both walk the same table, so every id that metricMetaIds gives
 * can be passed to metricMetaById and finds its row. A found row is handed out as a copy, whose
 * periodLine then words the dates according to that row's time basis. Nothing here computes an
 * amount: the texts describe figures worked out elsewhere, so they have to be kept in step with
 * those calculations by hand.
 */
#include "models/metric_meta.h"

#include <vector>

namespace {

// Each row is filled by position, in the order the struct declares its fields: id, label, info,
// includes, excludes, GST basis, time basis, basis, caveats. The compiler catches a swap of the
// two enum values, because they are distinct scoped types, but not a swap of the includes and
// excludes lists, or of label and info, which share a type. A field inserted in the middle of the
// struct shifts every row. The trailing empty braces mean the figure has no caveats.
const std::vector<MetricMeta>& table() {
  // Ids must stay unique, since a lookup stops at the first match and a second row with the same
  // id could never be reached, though metricMetaIds would list it twice. The stock and
  // closing_stock rows carry the same info and basis texts under different labels and lists, so a
  // change of wording in one normally belongs in the other too. The rows are built on the first
  // call, and C++ makes that initialisation happen once even when threads race for it.
  static const std::vector<MetricMeta> rows = {
      {QStringLiteral("net_sales"), QStringLiteral("Sales"), QStringLiteral("What you sold in this period, before GST, after credit notes."),
       {QStringLiteral("All sales vouchers in the period, custom sales types included"), QStringLiteral("Credit notes, which reduce Sales")},
       {QStringLiteral("GST charged on those invoices (it sits in Duties & Taxes)"), QStringLiteral("Other income posted outside Sales Accounts"), QStringLiteral("Cancelled, deleted and optional vouchers")},
       GstBasis::excludes, TimeBasis::periodFlow,
       QStringLiteral("Sales before GST, after credit notes: sales vouchers in the period, less the credit notes against them. Negative and zero amounts stay."),
       {}},
      {QStringLiteral("net_purchase"), QStringLiteral("Net Purchase"), QStringLiteral("What you purchased in this period, before GST, excluding your own branches."),
       {QStringLiteral("Purchase bills in the period"), QStringLiteral("Debit notes, journals and provisions posted to Purchase Accounts")},
       {QStringLiteral("Input GST on those invoices (it sits in Duties & Taxes)"), QStringLiteral("Bills between your own branches and units"), QStringLiteral("Direct expenses such as freight and labour — those are separate"), QStringLiteral("Cancelled, deleted and optional vouchers")},
       GstBasis::excludes, TimeBasis::periodFlow,
       QStringLiteral("Purchase Accounts entries before GST, excluding own branches and units. Bills, debit notes, adjustments and provisions are all in it."),
       {}},
      {QStringLiteral("gross_profit"), QStringLiteral("Gross Profit"), QStringLiteral("Trading profit before overheads — sales less the cost of what you sold, after adjusting stock."),
       {QStringLiteral("Opening and closing stock movement"), QStringLiteral("Direct expenses (freight, wages, power)"), QStringLiteral("Direct income")},
       {QStringLiteral("GST throughout — every component is a before-GST figure"), QStringLiteral("Office overheads, interest and tax — those come after gross profit")},
       GstBasis::excludes, TimeBasis::periodFlow,
       QStringLiteral("Sales plus direct income plus closing stock, less opening stock, purchases and direct expenses."),
       {QStringLiteral("Depends on stock being valued in Tally. If closing stock is not maintained, this reads as sales less purchases.")}},
      {QStringLiteral("net_profit"), QStringLiteral("Net Profit"), QStringLiteral("What is left after every expense in the books."),
       {QStringLiteral("All indirect income and expenses"), QStringLiteral("Other top-level expense groups")},
       {QStringLiteral("GST throughout"), QStringLiteral("Tax provisions not yet booked in the ledgers")},
       GstBasis::excludes, TimeBasis::periodFlow,
       QStringLiteral("Net profit as your Profit & Loss strikes it: gross profit plus indirect income, less indirect and other expenses."),
       {}},
      {QStringLiteral("revenue"), QStringLiteral("Revenue"), QStringLiteral("Everything booked as Sales or income in this period, before GST."),
       {QStringLiteral("Fee and service invoices under Sales Accounts"), QStringLiteral("Direct income, and indirect income such as interest")},
       {QStringLiteral("GST charged on those invoices")},
       GstBasis::excludes, TimeBasis::periodFlow,
       QStringLiteral("Net Sales & Income as booked: Sales Accounts plus every income head, direct and indirect, credit less debit."),
       {}},
      {QStringLiteral("material_direct_cost"), QStringLiteral("Material + Direct Cost"), QStringLiteral("What it cost to make what you sold — materials plus the expenses that went into production."),
       {QStringLiteral("Raw material and other purchases"), QStringLiteral("Freight inward, wages, power and fuel, job work")},
       {QStringLiteral("Input GST"), QStringLiteral("Office and selling overheads")},
       GstBasis::excludes, TimeBasis::periodFlow,
       QStringLiteral("Purchases plus every ledger under Direct Expenses."),
       {}},
      {QStringLiteral("operating_cost"), QStringLiteral("Operating Cost"), QStringLiteral("Every expense booked in this period, as booked in the ledgers."),
       {QStringLiteral("Salaries, rent, travel, professional charges, every overhead")},
       {QStringLiteral("Input GST credited to Duties & Taxes"), QStringLiteral("Purchases of goods — a services book normally has none")},
       GstBasis::excludes, TimeBasis::periodFlow,
       QStringLiteral("Expenses as booked: the expense side of the books, including any tax that was posted to an expense ledger."),
       {}},
      {QStringLiteral("receivables"), QStringLiteral("Receivables"), QStringLiteral("What your Sundry Debtors add up to on this date, the same figure as Tally."),
       {QStringLiteral("Every customer ledger under Sundry Debtors, at any depth"), QStringLiteral("GST — a customer balance is what they owe, tax and all"), QStringLiteral("Customers in credit, which reduce the figure")},
       {QStringLiteral("Cancelled, deleted and optional vouchers")},
       GstBasis::includes, TimeBasis::asOn,
       QStringLiteral("Net closing balance of every ledger under Sundry Debtors, debit and credit balances together, as on the date."),
       {QStringLiteral("A minus figure means customers, taken together, have paid you more than they were billed.")}},
      {QStringLiteral("payables"), QStringLiteral("Payables"), QStringLiteral("What you owe the suppliers you owe money to, on this date."),
       {QStringLiteral("Every supplier ledger under Sundry Creditors that you owe, at any depth"), QStringLiteral("GST — a supplier balance is what you owe, tax and all")},
       {QStringLiteral("Suppliers whose account is in your favour (shown separately)"), QStringLiteral("Money owed to parties kept under another group"), QStringLiteral("Cancelled, deleted and optional vouchers")},
       GstBasis::includes, TimeBasis::asOn,
       QStringLiteral("Credit balances of the ledgers under Sundry Creditors, as on the date. Suppliers whose account is in your favour are kept separate and are not set against it."),
       {}},
      {QStringLiteral("receipts"), QStringLiteral("Receipts"), QStringLiteral("Money that came into your cash, bank and overdraft accounts during this period."),
       {QStringLiteral("Collections against bills"), QStringLiteral("Advances and other money received")},
       {QStringLiteral("Transfers between your own cash and bank accounts"), QStringLiteral("Sales billed but not yet collected")},
       GstBasis::includes, TimeBasis::periodFlow,
       QStringLiteral("Money received from outside into cash, bank and OD accounts in the period. Transfers between your own accounts are kept separate."),
       {}},
      {QStringLiteral("payments"), QStringLiteral("Payments"), QStringLiteral("Money that went out of your cash, bank and overdraft accounts during this period."),
       {QStringLiteral("Payments against bills"), QStringLiteral("Advances and other money paid")},
       {QStringLiteral("Transfers between your own cash and bank accounts"), QStringLiteral("Purchases billed but not yet paid")},
       GstBasis::includes, TimeBasis::periodFlow,
       QStringLiteral("Money paid to outside parties from cash, bank and OD accounts in the period. Transfers between your own accounts are kept separate."),
       {}},
      {QStringLiteral("stock"), QStringLiteral("Stock"), QStringLiteral("What the goods in stock are worth on this date."),
       {QStringLiteral("Every item in every godown")},
       {QStringLiteral("GST — stock is valued at cost"), QStringLiteral("Goods invoiced but not delivered")},
       GstBasis::notApplicable, TimeBasis::asOn,
       QStringLiteral("Where Tally keeps inventory with the accounts, your stock items valued as on the date; where it keeps them separately, the closing stock written in your books. The note on the card says which."),
       {}},
      {QStringLiteral("closing_stock"), QStringLiteral("Closing Stock"), QStringLiteral("What the goods in stock are worth on this date."),
       {QStringLiteral("Raw material, work in progress and finished goods")},
       {QStringLiteral("GST — stock is valued at cost")},
       GstBasis::notApplicable, TimeBasis::asOn,
       QStringLiteral("Where Tally keeps inventory with the accounts, your stock items valued as on the date; where it keeps them separately, the closing stock written in your books. The note on the card says which."),
       {QStringLiteral("Stock as on a date not yet reached is shown as on today.")}},
      {QStringLiteral("gst"), QStringLiteral("GST"), QStringLiteral("Tax collected and paid, as booked in the ledgers."),
       {QStringLiteral("Output and input GST ledgers")},
       {QStringLiteral("Anything not yet booked in Tally")},
       GstBasis::notApplicable, TimeBasis::periodFlow,
       QStringLiteral("The Duties & Taxes group."),
       {QStringLiteral("Book figures. This is not a return, and does not reconcile to one.")}},
  };
  // The table is const and lives until the program ends, so callers can loop over the reference
  // without copying the rows.
  return rows;
}

}  // namespace

// The dates are joined in exactly as passed, with no parsing or formatting, so the caller supplies
// them already in display form. With "1 Apr" and "30 Jun", the net_sales row gives "1 Apr to 30
// Jun", while the receivables row gives "as on 30 Jun".
QString MetricMeta::periodLine(const QString& start, const QString& end) const {
  // A balance has no beginning, so start is ignored here and its content does not matter. Any time
  // basis other than asOn falls through to the range form, which is what a newly added enumerator
  // would get until it is handled.
  if (timeBasis == TimeBasis::asOn) return QStringLiteral("as on ") + end;
  return start + QStringLiteral(" to ") + end;
}

// The match is exact and case-sensitive, and the ids are this table's own. The dashboard tiles use
// "sales", "purchase" and "receivable" where this table has "net_sales", "net_purchase" and
// "receivables", so a tile id cannot be passed straight in: "sales" gives nothing, while
// "receipts", "payments" and "stock" happen to be the same in both.
std::optional<MetricMeta> metricMetaById(const QString& id) {
  for (const MetricMeta& m : table())
    if (m.id == id) return m;
  // An unknown id is an ordinary result, not an error, so the caller must test the optional before
  // reading a field from it.
  return std::nullopt;
}

// Makes a new list on each call, in row order, so moving a row in the table also moves it for
// whoever shows the figures in this order. The caller owns the list and may sort or filter it
// without touching the table.
QStringList metricMetaIds() {
  QStringList out;
  for (const MetricMeta& m : table()) out << m.id;
  return out;
}
