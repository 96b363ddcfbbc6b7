/*
 * Builds an ageing reply that agrees with itself from the selection a test wants to ask. The
 * selection is filled in first, with its band, ledger or edges, and then handed to reply(), which
 * echoes it and adds rows, totals and, for a band, bills. The rows come from debtor(), but the
 * totals and the lists of ledger GUIDs are written out by hand. A change to a debtor's amounts
 * therefore has to be repeated in the totals, or the reply no longer agrees with itself.
 */
#pragma once
// A small ageing reply that passes every check: two debtors (D1 aged, D2 not), bands "Not due", "0-30",
// "91+" and "On Account"; with a band, its R3 bills. Tests break one field of it at a time.
#include "final/receivables/ageing_reply.h"

#include <nlohmann/json.hpp>

namespace ageing_fixture {

// Method, clock, band, ledger and edges keep their defaults; the first two are fifo_adjusted and
// due_date, as the request test shows.
inline ageing_reply::AgeingSelection selection() {
  ageing_reply::AgeingSelection s;
  s.companyGuid = QStringLiteral("C1");
  s.fromDate = QStringLiteral("20250401");
  s.toDate = QStringLiteral("20260331");
  return s;
}

// Closing and gross are the sum of the bands, and a band with an amount above zero counts one
// bill. D1 is 0 + 1000 + 2500.5 = 3500.5, with counts 0, 1 and 1.
inline Json debtor(const char* guid, const char* name, double notDue, double young, double old) {
  return Json{{"company_guid", "C1"}, {"ledger_guid", guid}, {"customer", name}, {"open_bill_count", 2},
              {"amount", notDue + young + old}, {"gross_open_bills", notDue + young + old}, {"unapplied_credits", 0},
              {"band_amounts", {{"Not due", notDue}, {"0-30", young}, {"91+", old}, {"On Account", 0}}},
              {"band_counts", {{"Not due", notDue > 0 ? 1 : 0}, {"0-30", young > 0 ? 1 : 0}, {"91+", old > 0 ? 1 : 0}, {"On Account", 0}}},
              {"ties", true}, {"difference", 0}};
}

inline Json reply(const ageing_reply::AgeingSelection& s) {
  // The scope spells method and clock in camel case, while the reply's top level echoes them as
  // they were sent. The check wants both spellings: a snake case method in the scope is refused.
  const std::string fifo = s.method == u"fifo_adjusted" ? "fifoAdjusted" : "tallyReferences";
  const std::string clock = s.clock == u"due_date" ? "dueDate" : "billDate";
  Json scope{{"company_guid", "C1"}, {"as_on", s.toDate.toStdString()},
             {"selected_ledger_guid", s.ledgerGuid ? Json(s.ledgerGuid->toStdString()) : Json(nullptr)},
             {"method", fifo}, {"clock", clock}};
  Json rows = Json::array({debtor("D1", "Asha Traders", 0, 1000, 2500.5), debtor("D2", "Bharat Stores", 400, 0, 0)});
  // Keeps the first row whichever GUID was asked for, so D1 is the ledger to select.
  if (s.ledgerGuid) rows = Json::array({rows[0]});
  // Sums over both debtors: 400 + 1000 + 2500.5 = 3900.5. D1 stands in two band lists, but a
  // ledger may be in only one of the aged and other lists.
  Json totals{{"bands", {"Not due", "0-30", "91+", "On Account"}},
              {"band_amounts", {{"Not due", 400}, {"0-30", 1000}, {"91+", 2500.5}, {"On Account", 0}}},
              {"band_counts", {{"Not due", 1}, {"0-30", 1}, {"91+", 1}, {"On Account", 0}}},
              {"gross_open_bills", 3900.5}, {"sale_open_bills", 3900.5}, {"unapplied_credits", 0},
              {"net_receivable", 3900.5}, {"open_bill_count", 3}, {"apart_bands", Json::array()},
              {"apart_ledger_guids", Json::array()},
              {"band_customer_counts", {{"Not due", 1}, {"0-30", 1}, {"91+", 1}, {"On Account", 0}}},
              {"on_account_unpaid", 0},
              {"column_view", {{"aged_ledger_guids", {"D1"}}, {"other_ledger_guids", {"D2"}},
                               {"band_ledger_guids", {{"Not due", {"D2"}}, {"0-30", {"D1"}}, {"91+", {"D1"}}, {"On Account", Json::array()}}},
                               {"nil_ledger_guids", Json::array()}}}};
  Json r{{"page_id", "receivables.ageing"}, {"company_guid", "C1"}, {"from_date", s.fromDate.toStdString()},
         {"to_date", s.toDate.toStdString()}, {"method", s.method.toStdString()}, {"clock", s.clock.toStdString()},
         {"selected_band", s.band ? Json(s.band->toStdString()) : Json(nullptr)},
         {"ledger_guid", s.ledgerGuid ? Json(s.ledgerGuid->toStdString()) : Json(nullptr)},
         {"method_explanation", "Receipts are set against the oldest open bills first."},
         {"answer", {{"report_id", "R2"}, {"state", "available"}, {"scope", scope}, {"totals", totals},
                     {"export_rows", rows}, {"full_source_count", rows.size()},
                     {"metadata", {{"outputs", {{"totals.net_receivable", {{"meaning", "What the debtors owe."}}}}}}}}}};
  if (s.edges) {
    // Echoed as integers, because 30.0 for 30 is refused; without edges the key is left out.
    Json e = Json::array();
    for (auto v : *s.edges) e.push_back(v);
    r["ageing_edges"] = e;
  }
  if (s.band) {
    Json bills = Json::array();
    const std::string band = s.band->toStdString();
    for (const Json& d : rows) {
      // For 91+ only D1 has an amount, which gives one bill, INV-D1, of 2500.5. A band without
      // amounts, such as On Account, gives an empty list.
      const double a = d["band_amounts"].value(band, 0.0);
      if (a > 0)
        bills.push_back({{"company_guid", "C1"}, {"ledger_guid", d["ledger_guid"]}, {"customer", d["customer"]},
                         {"band", band}, {"reference", "INV-" + d["ledger_guid"].get<std::string>()},
                         {"bill_date", "20251201"}, {"due_date", "20251231"}, {"due_basis", "billTerms"}, {"age_known", true},
                         {"bill_age_days", 120}, {"overdue_days", 90}, {"amount", a}, {"voucher_guid", "V-" + band},
                         {"due_date_journey", {{"as_on", "20260331"}, {"journey", "late"}}}});
    }
    // The bills repeat the answer's scope with the band added, which the band check reads.
    Json bscope = scope;
    bscope["selected_ageing_band"] = band;
    r["bills"] = {{"report_id", "R3"}, {"state", "available"}, {"scope", bscope},
                  {"selection_totals", {{"amount", totals["band_amounts"].value(band, 0.0)}, {"bill_count", bills.size()}}},
                  {"export_rows", bills}, {"metadata", {{"outputs", Json::object()}}}};
  }
  return r;
}

}  // namespace ageing_fixture
