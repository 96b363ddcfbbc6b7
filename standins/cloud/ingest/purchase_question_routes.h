#pragma once
// The purchase questions beside the overview, answered through "getFinalPurchaseQuestion" by SQL with bound
// parameters over the counting vouchers (cancelled, deleted and optional ones left out) that post to the
// ledgers under Purchase Accounts: by supplier (the voucher's party), by Purchase ledger, by month, Debit
// Notes by supplier and by item, item lines by item, and one supplier's or one item's share. Values are net
// debit to those ledgers (debit notes reduce them); pages of at most 500 rows by offset, every page under one
// `list_revision` of the company's synced rows; `item_bridge.purchase_without_items` is the purchase value on
// vouchers without item lines; an item row carries its net `quantities` by recorded unit (and `quantity` with
// `unit` when it has one unit); `coverage.books_end_ymd` the last counting day. "purchase.comparison" sets each
// supplier's main period against the comparison period ("needs_comparison" without one), its lines drilling to
// either period's bills.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;
struct HomeFiguresSwitches;

// Ways to make the purchase answers misbehave (set through the home figures' switches).
struct PurchaseQuestionSwitches {
  std::string echoCompany;        // every purchase reply's selection names this company
  bool laterPageRowCount = false;  // a page after the first gives one row more in `row_count`
  bool exportRowShort = false;     // a complete export leaves out its last row
  bool rateMonthOutside = false;   // the rate trend's first month starts the day before the period
  bool rateBillOutside = false;    // the rate trend's first bill is dated after its month
  bool tdsWithoutThreshold = false;  // the TDS answer's `tds` block leaves out its threshold
};
// A purchase reply as the switches change it.
Json applyPurchaseSwitches(Json reply, const Json& request, const PurchaseQuestionSwitches& switches);

// A question other than "purchase.overview"; 400 "unknown_question" for an id it does not answer.
Json purchaseQuestion(pg_conn* conn, const Json& request);
// The overview's split of net purchases by voucher class ("bills", "debit_notes", "other"), and the
// revision its pages are under.
Json purchaseVoucherComponents(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to);
std::string purchaseListRevision(pg_conn* conn, const std::string& company);
// The `unresolved` group: the lines of the period's purchase vouchers on ledgers that are neither the party, a
// Purchase ledger nor under Duties & Taxes (`known_value`, `line_count`, the period and a reason); null when
// there are none.
Json purchaseUnplacedLines(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to);
// "getFinalPurchaseRateTrend": one item's lines on purchase bills by month (debit notes left out), each month's
// rate its stock-line value over its quantity in the item's unit (the unit most lines carry), with the bills
// behind it, and the first and latest months with a rate compared.
Json purchaseRateTrend(pg_conn* conn, const Json& request, const PurchaseQuestionSwitches& switches = {});
// "purchase.overview" at a drill it handed out: a Purchase ledger's bills ("ledger", `ledger_guid`), a month's
// bills ("months", `month`), newest first, each with its voucher and the whole voucher's purchase value; the
// voucher proof ("voucher", `voucher_guid`) answers the voucher when it lies in that evidence, else
// "no_activity". With "export" every bill. `selection` is the echo as sent.
Json purchaseOverviewBills(pg_conn* conn, const Json& request, Json selection, const std::string& listRevision);

// "getFinalPurchaseQuestion": "purchase.overview" (net debit to Purchase Accounts as the hero, by Purchase
// ledger as rows, by month as the trend; at a drill, purchaseOverviewBills), every other id through
// purchaseQuestion; the home figures' switches give its echo and the purchase switches. The home purchase box
// and the question page read this one answer.
Json purchaseOverview(pg_conn* conn, const Json& request, const HomeFiguresSwitches& switches);
// "getFinalPurchaseQuestion" and "getFinalPurchaseRateTrend", checked as the other reads of a company are.
void registerPurchaseQuestionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                    std::shared_ptr<HomeFiguresSwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
// The purchase answers read the home figures' switches: the home box reads the overview.
void wirePurchaseQuestionsRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kPurchaseQuestionsRouteFile{{"purchase_questions", 370, true, &wirePurchaseQuestionsRouteFile}};

}  // namespace cloud_standin
