// "getFinalReceivablesAgeing" over the bill book as on `to_date`: every debtor ledger (Sundry Debtors and the
// groups below it) with its closing, its open bills put in age bands and, when his closing and his open bills
// differ, the rest: owed beyond the bills is "On Account", paid beyond them an unapplied credit. So the bands
// add up to the open bills and the open bills less the unapplied credits to the debtors' closings, to the paisa.
// "fifo_adjusted" sets money that names no bill against the oldest bills; "tally_references" leaves it on
// account. With a band, the bills of that band (or, for "On Account", one row per customer). Kept apart from
// the ages: debtor ledgers with the company's own PAN ("Own branches") and money paid out to a customer that no
// sale asked for ("Money you paid"); both still count in the net receivable.
#include "standins/cloud/ingest/home_money_routes.h"

#include "core/json_text.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/connection_data.h"
#include "standins/cloud/ingest/receivables_ageing_books.h"
#include "standins/cloud/ingest/reply_rows.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <future>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace receivables_ageing_rows {

using cloud_standin::IngestRefusalError;

constexpr const char* kOnAccount = "On Account";
constexpr const char* kNotDue = "Not due";
constexpr const char* kUndated = "Date not recorded";
constexpr const char* kOwnBranches = "Own branches";
constexpr const char* kMoneyPaid = "Money you paid";

std::string text(const Json& request, const char* key) { return json::toStd(json::textOf(request, key)); }

double rupees(std::int64_t paise) { return double(paise) / 100.0; }

bool isYmd(const std::string& v) {
  return v.size() == 8 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         cloud_standin::addDays(v, 0) == v;
}

// The age bands: "Not due" on the due clock, the ranges the edges make, "Date not recorded" and "On Account".
struct Bands {
  std::vector<std::int64_t> edges;  // upper ends of the closed ranges, rising
  bool dueClock = true;
  std::vector<std::string> keys;

  Bands(std::vector<std::int64_t> e, bool due) : edges(std::move(e)), dueClock(due) {
    if (dueClock) keys.push_back(kNotDue);
    std::int64_t lo = 0;
    for (const std::int64_t hi : edges) {
      keys.push_back(std::to_string(lo) + "-" + std::to_string(hi));
      lo = hi + 1;
    }
    keys.push_back(std::to_string(lo) + "+");
    keys.push_back(kUndated);
    keys.push_back(kOnAccount);
    keys.push_back(kOwnBranches);
    keys.push_back(kMoneyPaid);
  }
  // The band of an age in days (negative: not yet due).
  const std::string& of(std::int64_t age) const {
    if (dueClock && age < 0) return keys.front();
    const size_t first = dueClock ? 1 : 0;
    for (size_t i = 0; i < edges.size(); ++i)
      if (age <= edges[i]) return keys[first + i];
    return keys[first + edges.size()];
  }
};

std::vector<std::int64_t> edgesOf(const Json& request) {
  const Json* e = json::present(request, "ageing_edges");
  if (!e || e->is_null()) return {30, 60, 90};
  if (!e->is_array() || e->empty() || e->size() > 12)
    throw IngestRefusalError(400, "invalid_request", "ageing_edges must be a list of up to 12 whole numbers");
  std::vector<std::int64_t> out;
  for (const Json& v : *e) {
    if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 36500 ||
        (!out.empty() && v.get<std::int64_t>() <= out.back()))
      throw IngestRefusalError(400, "invalid_request", "ageing_edges must be rising whole numbers of days");
    out.push_back(v.get<std::int64_t>());
  }
  return out;
}

// One open bill as the bands see it.
struct OpenBill {
  const cloud_standin::BookBill* bill = nullptr;
  std::string band, due, basis;
  std::int64_t open = 0, age = 0, overdue = 0;
};

struct Debtor {
  std::string name, guid;
  std::int64_t owed = 0;  // his closing, positive when he owes
  std::int64_t openBills = 0, onAccount = 0, unapplied = 0;
  std::map<std::string, std::int64_t> paise, counts;
  std::vector<OpenBill> bills;
  bool ownBranch = false;
  bool aged() const {
    for (const auto& [band, p] : paise)
      if (p > 0 && band != kOnAccount && band != kNotDue && band != kOwnBranches && band != kMoneyPaid) return true;
    return false;
  }
};

struct Ageing {
  std::shared_ptr<const cloud_standin::BillBook> book;  // the debtors' open bills point into it
  std::vector<Debtor> debtors;
};

Ageing age(pg_conn* conn, const std::string& company, const std::string& asOn, const Bands& bands, bool fifo,
           const std::string& onlyGuid) {
  Ageing out;
  // The debtors' closings read on a side connection while the rest is read here: they and the bill book
  // each go over the whole books.
  // Closings kept with the connection (the home's stream reads them once for its parts) are taken as they are.
  const std::shared_ptr<const std::vector<cloud_standin::PartyClosing>> keptParties =
      onlyGuid.empty() ? receivables_ageing_books::keptDebtorClosings(conn, company, asOn) : nullptr;
  std::future<std::vector<cloud_standin::PartyClosing>> partiesRead;
  if (!keptParties)
    partiesRead = stored_rows::readAside(conn, [company, asOn, onlyGuid](pg_conn* side) {
      return cloud_standin::partyClosings(side, company, asOn, "Sundry Debtors", onlyGuid);
    });
  // The ledgers' credit periods and the own branches, aside too: the bill book, read here, is the longest.
  struct Ledgers {
    std::map<std::string, std::string> terms;  // ledger name -> its credit period
    std::set<std::string> branches;            // ledger names
  };
  std::future<Ledgers> ledgersRead = stored_rows::readAside(conn, [company](pg_conn* side) {
    Ledgers out;
    for (const stored_rows::TextRow& r :
         stored_rows::textRows(side, "SELECT row->>'name', row->>'bill_credit_period' FROM books_stored($1, 'ledgers')",
                                     {company}))
      out.terms[r[0].value_or("")] = r[1].value_or("");
    // The company's own PAN, and each ledger's.
    std::string ownPan;
    for (const stored_rows::TextRow& r : stored_rows::textRows(
             side, "SELECT coalesce(nullif(row->>'income_tax_number',''), row->>'pan') FROM ingest_companies WHERE company_guid = $1",
             {company}))
      ownPan = r[0].value_or("");
    if (!ownPan.empty())
      for (const stored_rows::TextRow& r :
           stored_rows::textRows(side, "SELECT row->>'name' FROM books_stored($1, 'ledgers')"
                                       " WHERE upper(trim(coalesce(row->>'income_tax_number',''))) = upper(trim($2))", {company, ownPan}))
        out.branches.insert(r[0].value_or(""));
    return out;
  });
  // Payment vouchers that count to the day (the day and type kept beside the row): money paid out to a customer.
  // Read aside as well, while the bill book is read.
  // Those kept with the connection (the home's stream takes them from its one read of the vouchers) as they are.
  const std::shared_ptr<const std::set<std::string>> keptPayments =
      receivables_ageing_books::keptPayments(conn, company, asOn);
  std::future<std::set<std::string>> paymentsRead;
  if (!keptPayments) paymentsRead = stored_rows::readAside(conn, [company, asOn](pg_conn* side) {
    std::set<std::string> keys;
    for (const stored_rows::TextRow& r :
         stored_rows::textRows(side, "SELECT key FROM books_counting_vouchers($1)"
                                     " WHERE voucher_day <= $2 AND voucher_type = 'Payment'", {company, asOn}))
      keys.insert(r[0].value_or(""));
    return keys;
  });
  std::vector<cloud_standin::PartyClosing> parties;
  if (onlyGuid.empty()) {
    out.book = receivables_ageing_books::companyBook(conn, company, asOn, fifo);
    parties = keptParties ? *keptParties : partiesRead.get();
  } else {
    parties = partiesRead.get();
    std::erase_if(parties, [&](const cloud_standin::PartyClosing& p) { return p.guid != onlyGuid; });
    if (parties.empty()) throw IngestRefusalError(404, "not_found", "No debtor of this company has that GUID.");
    out.book = std::make_shared<const cloud_standin::BillBook>(
        cloud_standin::BillBook::read(conn, company, asOn, parties.front().name, fifo));
  }
  const cloud_standin::BillBook& book = *out.book;
  const std::set<std::string> readPayments = keptPayments ? std::set<std::string>() : paymentsRead.get();
  const std::set<std::string>& payments = keptPayments ? *keptPayments : readPayments;
  Ledgers ledgers = ledgersRead.get();
  std::map<std::string, std::string>& terms = ledgers.terms;
  const std::set<std::string>& branches = ledgers.branches;
  for (const cloud_standin::PartyClosing& p : parties) {
    Debtor d;
    d.name = p.name;
    d.guid = p.guid;
    d.owed = -p.paise;
    d.ownBranch = branches.contains(p.name);
    for (const cloud_standin::BookBill* b : book.billsOf(p.name)) {
      const std::int64_t open = b->remaining();
      if (!b->debit || open <= 0) continue;
      OpenBill o;
      o.bill = b;
      o.open = open;
      if (d.ownBranch) {
        o.band = kOwnBranches;
      } else if (payments.contains(b->voucherGuid)) {
        o.band = kMoneyPaid;
      } else if (b->date.empty()) {
        o.band = kUndated;
      } else {
        o.age = cloud_standin::daysBetween(b->date, asOn);
        int days = cloud_standin::creditDays(b->creditPeriod);
        o.basis = days >= 0 ? "billTerms" : "onBillDate";
        if (days < 0) {
          days = cloud_standin::creditDays(terms[p.name]);
          if (days >= 0) o.basis = "customerTerms";
        }
        o.due = cloud_standin::addDays(b->date, std::max(days, 0));
        o.overdue = cloud_standin::daysBetween(o.due, asOn);
        o.band = bands.of(bands.dueClock ? o.overdue : o.age);
      }
      d.paise[o.band] += open;
      d.counts[o.band] += 1;
      d.openBills += open;
      d.bills.push_back(std::move(o));
    }
    const std::int64_t rest = d.owed - d.openBills;
    if (rest > 0 && d.ownBranch) {
      // What an own branch owes beyond its bills is kept apart with the rest of it.
      d.onAccount = rest;
      d.paise[kOwnBranches] += rest;
    } else if (rest > 0) {
      d.onAccount = rest;
      d.paise[kOnAccount] += rest;
      d.counts[kOnAccount] = 1;
    } else {
      d.unapplied = -rest;
    }
    out.debtors.push_back(std::move(d));
  }
  return out;
}

Json bandMap(const Bands& bands, const std::map<std::string, std::int64_t>& values, bool money) {
  // The band keys are distinct.
  Json out = Json::object();
  reply_rows::Members& m = reply_rows::members(out, bands.keys.size());
  for (const std::string& k : bands.keys) {
    const auto it = values.find(k);
    const std::int64_t v = it == values.end() ? 0 : it->second;
    m.emplace_back(k, money ? Json(rupees(v)) : Json(v));
  }
  return out;
}

Json outputs(bool bills) {
  if (bills)
    return Json{{"selection_totals.amount", {{"meaning", "What the open bills of this band add up to."}}},
                {"selection_totals.bill_count", {{"meaning", "How many open bills are in this band."}}},
                {"rows[].amount", {{"meaning", "What is still open of the bill."}}},
                {"rows[].bill_age_days", {{"meaning", "Days from the bill date to the as-on date."}}},
                {"rows[].overdue_days", {{"meaning", "Days from the due date to the as-on date; below 0 not yet due."}}}};
  return Json{{"totals.gross_open_bills", {{"meaning", "Every open bill of the debtors, with what they owe on account."}}},
              {"totals.unapplied_credits", {{"meaning", "Receipts and credits beyond the open bills."}}},
              {"totals.net_receivable", {{"meaning", "The debtors' closing balances: open bills less unapplied credits."}}},
              {"totals.band_amounts.*", {{"meaning", "Open bills of each age band."}}},
              {"totals.band_counts.*", {{"meaning", "Open bills in each band; customers for On Account."}}}};
}

Json scopeOf(const std::string& company, const std::string& asOn, const Json* ledger, bool fifo, bool due) {
  // The debtor only when one was asked for: absent reads as none, as null would.
  Json scope{{"company_guid", company}, {"as_on", asOn}};
  if (ledger) scope["selected_ledger_guid"] = *ledger;
  scope["method"] = fifo ? "fifoAdjusted" : "tallyReferences";
  scope["clock"] = due ? "dueDate" : "billDate";
  return scope;
}

// A debtor's On Account entries: his counting ledger lines on the day that carry no bill, oldest first.
const char* const kOnAccountLinesSql =
    "SELECT v.key, coalesce(v.row->>'voucher_number', ''), coalesce(v.row->>'voucher_type', ''), v.base_type,"
    "  v.row->>'date', sum(l.line_paise)::bigint::text,"
    "  (SELECT max(x.row->>'instrument_number') FROM books_stored($1, 'voucher_ledger_entries') x"
    "    WHERE x.scope = v.key)"
    " FROM books_stored($1, 'voucher_ledger_entries') l JOIN books_vouchers($1, '', $3) v ON v.key = l.scope AND v.counts"
    " WHERE l.line_ledger = $2"
    "  AND NOT EXISTS (SELECT 1 FROM books_stored($1, 'voucher_bill_allocations') b"
    "   WHERE b.scope = v.key AND b.line_ledger = $2)"
    " GROUP BY v.id, v.key, v.row, v.base_type ORDER BY v.row->>'date', v.id";

// What makes up a customer's On Account of `unpaid`: the lines that added to what he owes, the newest keeping
// what is unpaid, and the lines in his favour used against the older ones, oldest first; what those lines do
// not explain is his opening balance.
// The kind of a kept-apart entry by its voucher's base type: money received, a purchase bill from him, a
// credit note, else an entry that names no bill.
std::string keptApartSource(const std::string& base) {
  if (base == "Receipt") return "money";
  if (base == "Purchase") return "purchase";
  if (base == "Credit Note") return "credit_note";
  return "unlinked";
}

// `againstOut`: the lines in his favour that name no bill, kept apart and counted against his On Account
// (`count`, `source` (one kind, or "unlinked" for a mix), `amount`, `entries`).
Json onAccountEntries(pg_conn* conn, const std::string& company, const std::string& asOn, const std::string& ledger,
                      std::int64_t unpaid, std::int64_t& coveredOut, std::string& sinceOut, Json& pairsOut, Json& againstOut) {
  struct Line {
    std::string guid, number, type, root, date;
    std::int64_t paise = 0;  // positive: he owes more
    std::string instrument;
    bool paired = false;
  };
  std::vector<Line> lines;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kOnAccountLinesSql, {company, ledger, asOn}))
    lines.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""),
                     -std::strtoll(r[5].value_or("0").c_str(), nullptr, 10), r[6].value_or("")});
  // A receipt undone by a later payment to him of the same amount on the same instrument: a cheque that
  // bounced. Tally keeps both entries; they are left out here.
  auto entry = [](const Line& l) {
    return Json{{"voucher_guid", l.guid}, {"voucher_type", l.type}, {"is_receipt", l.root == "Receipt"},
                {"voucher_number", l.number}, {"date", l.date}, {"entered", "on_account"}, {"name", ""},
                {"amount", rupees(-l.paise)}};
  };
  pairsOut = Json::array();
  for (Line& receipt : lines) {
    if (receipt.root != "Receipt" || receipt.paise >= 0 || receipt.instrument.empty() || receipt.paired) continue;
    for (Line& payment : lines)
      if (!payment.paired && payment.root == "Payment" && payment.paise == -receipt.paise &&
          payment.instrument == receipt.instrument && payment.date >= receipt.date) {
        receipt.paired = payment.paired = true;
        pairsOut.push_back({{"kind", "cheque_return"}, {"receipt_number", receipt.number}, {"amount", rupees(payment.paise)},
                            {"entries", Json::array({entry(receipt), entry(payment)})}});
        break;
      }
  }
  std::vector<Line> owes, favour;
  for (const Line& l : lines) {
    if (l.paired) continue;
    if (l.paise > 0) owes.push_back(l);
    else if (l.paise < 0) favour.push_back(l);
  }
  std::int64_t owed = 0;
  for (const Line& l : owes) owed += l.paise;
  std::int64_t opening = std::max<std::int64_t>(0, unpaid - owed);
  // Unpaid stays with the newest entries; the rest was covered.
  std::vector<std::int64_t> left(owes.size(), 0);
  std::int64_t rest = unpaid - opening;
  for (size_t i = owes.size(); i-- > 0 && rest > 0;) {
    left[i] = std::min(rest, owes[i].paise);
    rest -= left[i];
  }
  std::int64_t toCover = 0;
  for (size_t i = 0; i < owes.size(); ++i) toCover += owes[i].paise - left[i];
  coveredOut = toCover;
  auto root = [](const std::string& base) {
    for (const char* r : {"Sales", "Receipt", "Journal", "Debit Note", "Credit Note", "Payment"})
      if (base == r) return base;
    return std::string();
  };
  Json out = Json::array();
  if (opening > 0) {
    out.push_back({{"voucher_guid", ""}, {"voucher_number", ""}, {"voucher_type", ""}, {"voucher_root", ""}, {"date", ""},
                   {"opening", true}, {"amount", rupees(opening)}, {"side", "owes"}, {"left", rupees(opening)}});
    sinceOut = "opening";
  }
  for (size_t i = 0; i < owes.size(); ++i) {
    out.push_back({{"voucher_guid", owes[i].guid}, {"voucher_number", owes[i].number}, {"voucher_type", owes[i].type},
                   {"voucher_root", root(owes[i].root)}, {"date", owes[i].date}, {"opening", false},
                   {"amount", rupees(owes[i].paise)}, {"side", "owes"}, {"left", rupees(left[i])}});
    if (sinceOut.empty() && left[i] > 0) sinceOut = owes[i].date;
  }
  Json kept = Json::array();
  std::int64_t keptPaise = 0;
  std::string keptSource;
  for (const Line& l : favour) {
    const std::int64_t used = std::min(toCover, -l.paise);
    toCover -= used;
    out.push_back({{"voucher_guid", l.guid}, {"voucher_number", l.number}, {"voucher_type", l.type},
                   {"voucher_root", root(l.root)}, {"date", l.date}, {"opening", false}, {"amount", rupees(-l.paise)},
                   {"side", "paid"}, {"covered", rupees(used)}});
    const std::string source = keptApartSource(l.root);
    keptSource = kept.empty() || keptSource == source ? source : "unlinked";
    keptPaise += -l.paise;
    kept.push_back({{"voucher_guid", l.guid}, {"voucher_number", l.number}, {"voucher_type", l.type},
                    {"voucher_root", root(l.root)}, {"date", l.date}, {"opening", false}, {"amount", rupees(-l.paise)},
                    {"side", "paid"}, {"source", source}});
  }
  againstOut = {{"count", kept.size()}, {"source", kept.empty() ? "unlinked" : keptSource}, {"amount", rupees(keptPaise)},
                {"entries", std::move(kept)}};
  return out;
}

// One band bill's row as the reply's tree has it, written as text onto `out`.
void writeBillRow(JsonText& text, const std::string& company, const std::string& band, const Debtor& d, const OpenBill& b,
                  const cloud_standin::BillJourneyBuilder& journeys) {
  text.raw("{\"company_guid\":");
  text.text(company);
  text.raw(",\"ledger_guid\":");
  text.text(d.guid);
  text.raw(",\"customer\":");
  text.text(d.name);
  text.raw(",\"band\":");
  text.text(band);
  text.raw(",\"on_account\":false,\"reference\":");
  text.text(b.bill->name);
  text.raw(",\"bill_date\":");
  text.text(b.bill->date);
  text.raw(",\"due_date\":");
  text.text(b.due);
  text.raw(",\"due_basis\":");
  text.text(b.basis);
  text.raw(",\"credit_period\":");
  text.text(b.bill->creditPeriod);
  text.raw(",\"age_known\":");
  text.boolean(!b.bill->date.empty());
  text.raw(",\"bill_age_days\":");
  text.integer(b.age);
  text.raw(",\"overdue_days\":");
  text.integer(b.overdue);
  text.raw(",\"amount\":");
  text.real(rupees(b.open));
  text.raw(",\"bill_amount\":");
  text.real(rupees(b.bill->paise));
  text.raw(",\"opening\":");
  text.boolean(b.bill->opening);
  text.raw(",\"voucher_guid\":");
  text.text(b.bill->voucherGuid);
  text.raw(",\"voucher_number\":");
  text.text(b.bill->voucherNumber);
  text.raw(",\"due_date_journey\":");
  text.value(journeys.journey(d.name, b.bill->name));
  text.raw('}');
}

// A band's bills as the JSON text of their list, written straight as text: a large band's tree built and then
// dumped was much of its reply. `spread`: the journeys may be worked out on several threads (a builder over a
// book already read, whose only shared state is its samples, made here first); else one after another.
// `ageingBook`: the book the bills point into.
std::string billRowsText(const std::string& company, const std::string& band,
                         const std::vector<std::pair<const Debtor*, const OpenBill*>>& bills,
                         const cloud_standin::BillJourneyBuilder* journeys, bool spread,
                         const cloud_standin::BillBook* ageingBook) {
  if (bills.empty() || !journeys) return "[]";
  const auto write = [&](size_t from, size_t to) {
    std::string out;
    out.reserve((to - from) * 1400);
    JsonText text(out);
    for (size_t i = from; i < to; ++i) {
      if (i) text.raw(',');
      writeBillRow(text, company, band, *bills[i].first, *bills[i].second, *journeys);
    }
    return out;
  };
  constexpr size_t kPerPart = 256, kParts = 6;
  const size_t parts = spread ? std::min(kParts, (bills.size() + kPerPart - 1) / kPerPart) : 1;
  if (parts <= 1) return '[' + write(0, bills.size()) + ']';
  // Every sample a journey may lean on, made once here: each debtor's on the side of his bill, and the books'.
  // Over the ageing's own book a bill is the one its journey finds; a debtor's bills come together.
  const bool ownBills = &journeys->book() == ageingBook;
  std::set<std::pair<bool, std::string>> samples;
  const Debtor* last = nullptr;
  bool lastDebit = false;
  for (const auto& [d, b] : bills) {
    const cloud_standin::BookBill* found = ownBills ? b->bill : journeys->book().find(d->name, b->bill->name);
    if (!found || (d == last && found->debit == lastDebit)) continue;
    last = d;
    lastDebit = found->debit;
    samples.emplace(found->debit, d->name);
    samples.emplace(found->debit, std::string());
  }
  journeys->makeSamples({samples.begin(), samples.end()}, parts);
  std::vector<std::future<std::string>> later;
  const size_t step = (bills.size() + parts - 1) / parts;
  for (size_t from = step; from < bills.size(); from += step)
    later.push_back(std::async(std::launch::async, write, from, std::min(bills.size(), from + step)));
  std::string out = '[' + write(0, step);
  for (std::future<std::string>& part : later) out += part.get();
  out += ']';
  return out;
}

// The faults a server may show, as a test set them: one echo wrong, a count off, a debtor listed twice.
Json withFaults(Json reply, const cloud_standin::ReceivablesAgeingSwitches& s) {
  Json& answer = reply["answer"];
  if (!s.wrongEcho.empty()) {
    const std::string& k = s.wrongEcho;
    Json* at = k == "as_on" || k == "selected_ledger_guid" ? &answer["scope"] : k == "report_id" ? &answer : &reply;
    (*at)[k] = (*at)[k].is_string() ? Json((*at)[k].get<std::string>() + "-other") : Json("other");
  }
  if (s.countOff) answer["full_source_count"] = answer["full_source_count"].get<std::int64_t>() + 1;
  if (s.guidTwice) {
    Json& view = answer["totals"]["column_view"];
    if (!view["aged_ledger_guids"].empty()) view["other_ledger_guids"].push_back(view["aged_ledger_guids"][0]);
    else if (!view["other_ledger_guids"].empty()) view["aged_ledger_guids"].push_back(view["other_ledger_guids"][0]);
  }
  return reply;
}

bool anyFault(const cloud_standin::ReceivablesAgeingSwitches& s) {
  return !s.wrongEcho.empty() || s.countOff || s.guidTwice;
}

}  // namespace receivables_ageing_rows

namespace cloud_standin {
namespace {

// The reply before its faults. With `billRowsText`, a band's bills (not "On Account") are written there as
// the JSON text of the list, and the reply's "bills" holds an empty "export_rows" in their place.
Json ageingReply(pg_conn* conn, const Json& request, std::string* billRowsText) {
  namespace ra = receivables_ageing_rows;
  const std::string c = ra::text(request, "company_guid"), from = ra::text(request, "from_date"), to = ra::text(request, "to_date");
  if (c.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid is required");
  if (!ra::isYmd(to) || !ra::isYmd(from) || from > to)
    throw IngestRefusalError(400, "invalid_request", "from_date and to_date must be yyyyMMdd days in order");
  const std::string method = ra::text(request, "method"), clock = ra::text(request, "clock");
  if (method != "fifo_adjusted" && method != "tally_references")
    throw IngestRefusalError(400, "invalid_request", "method must be fifo_adjusted or tally_references");
  if (clock != "due_date" && clock != "bill_date") throw IngestRefusalError(400, "invalid_request", "clock must be due_date or bill_date");
  const bool fifo = method == "fifo_adjusted", due = clock == "due_date";
  const ra::Bands bands(ra::edgesOf(request), due);
  const Json* ledger = json::present(request, "ledger_guid");
  if (ledger && (ledger->is_null() || !ledger->is_string() || ledger->get<std::string>().empty())) ledger = nullptr;
  const Json* bandAsked = json::present(request, "band");
  if (bandAsked && bandAsked->is_null()) bandAsked = nullptr;
  // A band the answer does not hold (a question's own key) is answered as an empty band.
  if (bandAsked && (!bandAsked->is_string() || bandAsked->get<std::string>().empty() || bandAsked->get<std::string>().size() > 64))
    throw IngestRefusalError(400, "invalid_request", "band must be a band key");
  const ra::Ageing ageing = ra::age(conn, c, to, bands, fifo, ledger ? ledger->get<std::string>() : std::string());

  std::map<std::string, std::int64_t> paise, counts, customers;
  std::int64_t gross = 0, unapplied = 0, net = 0, billCount = 0;
  Json rows = Json::array(), aged = Json::array(), other = Json::array(), nil = Json::array(), apartLedgers = Json::array();
  Json byBand = Json::object();
  for (const std::string& k : bands.keys) byBand[k] = Json::array();
  for (const ra::Debtor& d : ageing.debtors) {
    const std::int64_t bills = std::int64_t(d.bills.size());
    for (const auto& [band, p] : d.paise) {
      paise[band] += p;
      if (p > 0) {
        customers[band] += 1;
        byBand[band].push_back(d.guid);
      }
    }
    for (const auto& [band, n] : d.counts) counts[band] += n;
    gross += d.openBills + d.onAccount;
    unapplied += d.unapplied;
    net += d.owed;
    billCount += bills;
    (d.aged() ? aged : other).push_back(d.guid);
    if (d.ownBranch) apartLedgers.push_back(d.guid);
    if (d.owed == 0 && d.bills.empty()) nil.push_back(d.guid);
    Json& row = rows.emplace_back(Json::object());
    reply_rows::Members& m = reply_rows::members(row, 11);
    m.emplace_back("company_guid", c);
    m.emplace_back("ledger_guid", d.guid);
    m.emplace_back("customer", d.name);
    m.emplace_back("open_bill_count", bills);
    m.emplace_back("amount", ra::rupees(d.owed));
    m.emplace_back("gross_open_bills", ra::rupees(d.openBills + d.onAccount));
    m.emplace_back("unapplied_credits", ra::rupees(d.unapplied));
    m.emplace_back("band_amounts", ra::bandMap(bands, d.paise, true));
    m.emplace_back("band_counts", ra::bandMap(bands, d.counts, false));
    m.emplace_back("ties", true);
    m.emplace_back("difference", 0);
  }
  Json apart = Json::array();
  std::int64_t apartPaise = 0;
  for (const char* band : {ra::kOwnBranches, ra::kMoneyPaid})
    if (paise[band] > 0) {
      apart.push_back(band);
      apartPaise += paise[band];
    }
  Json totals{{"bands", bands.keys}, {"band_amounts", ra::bandMap(bands, paise, true)},
              {"band_counts", ra::bandMap(bands, counts, false)}, {"gross_open_bills", ra::rupees(gross)},
              {"sale_open_bills", ra::rupees(gross - apartPaise)}, {"unapplied_credits", ra::rupees(unapplied)},
              {"net_receivable", ra::rupees(net)}, {"open_bill_count", billCount}, {"apart_bands", std::move(apart)},
              {"apart_ledger_guids", std::move(apartLedgers)}, {"band_customer_counts", ra::bandMap(bands, customers, false)},
              {"on_account_unpaid", ra::rupees(paise[ra::kOnAccount])},
              {"on_account_unpaid_customers", customers[ra::kOnAccount]},
              {"column_view", {{"aged_ledger_guids", aged}, {"other_ledger_guids", other},
                               {"band_ledger_guids", byBand}, {"nil_ledger_guids", nil}}}};
  const std::size_t debtorCount = rows.size();
  Json answer{{"report_id", "R2"}, {"state", gross == 0 && unapplied == 0 ? "zero" : "available"},
              {"scope", ra::scopeOf(c, to, ledger, fifo, due)}, {"totals", totals}, {"company_totals", totals},
              {"export_rows", std::move(rows)}, {"full_source_count", debtorCount},
              {"metadata", {{"outputs", ra::outputs(false)}}}};
  Json reply{{"page_id", "receivables.ageing"}, {"company_guid", c}, {"from_date", from}, {"to_date", to},
             {"method", method}, {"clock", clock},
             {"method_explanation", fifo ? "Receipts are set against the oldest open bills first."
                                         : "Bills as Tally records them against their own references; money that names no bill stays on account."},
             {"answer", std::move(answer)}};
  // The band and the debtor are echoed only when asked for: absent says none.
  if (bandAsked) reply["selected_band"] = *bandAsked;
  if (ledger) reply["ledger_guid"] = *ledger;
  if (const Json* e = json::present(request, "ageing_edges"); e && !e->is_null()) reply["ageing_edges"] = *e;
  if (!bandAsked && !ledger && !due && fifo) {
    // The bill-age read (edges 30, 60 and 90 asked): the company's and each customer's amount in the five
    // bill-age bands only; what has no bill age of its own (on account, own branches, money paid out)
    // counts as undated, so the bands still add up to the open bills.
    const Json* e = json::present(request, "ageing_edges");
    if (e && *e == Json::array({30, 60, 90})) {
      const std::vector<std::string> five{"0-30", "31-60", "61-90", "91+", ra::kUndated};
      const auto fold = [&](const Json& amounts) {
        Json out = Json::object();
        std::int64_t undated = 0;
        for (auto it = amounts.begin(); it != amounts.end(); ++it)
          if (std::find(five.begin(), five.end(), it.key()) == five.end() || it.key() == ra::kUndated)
            undated += std::llround(it.value().get<double>() * 100);
        for (const std::string& b : five) out[b] = b == ra::kUndated ? Json(ra::rupees(undated)) : amounts.value(b, Json(0.0));
        return out;
      };
      Json& a = reply["answer"];
      int untied = 0;
      for (Json& row : a["export_rows"]) {
        row["band_amounts"] = fold(row["band_amounts"]);
        if (!row.value("ties", false)) ++untied;
      }
      Json company = a["company_totals"];
      company["bands"] = five;
      company["band_amounts"] = fold(company["band_amounts"]);
      company["parties_that_do_not_tie"] = untied;
      a["company_totals"] = std::move(company);
    }
  }
  if (!bandAsked) return reply;

  // The band's bills, or its customers for "On Account".
  const std::string band = bandAsked->get<std::string>();
  Json billRows = Json::array();
  std::int64_t bandPaise = 0, bandCount = 0, coveredPaise = 0;
  if (band == ra::kOnAccount) {
    for (const ra::Debtor& d : ageing.debtors) {
      if (d.onAccount <= 0 || d.ownBranch) continue;
      bandCount += 1;
      std::int64_t covered = 0;
      std::string since;
      Json pairs, against;
      Json entries = ra::onAccountEntries(conn, c, to, d.name, d.onAccount, covered, since, pairs, against);
      std::int64_t debits = 0;
      for (const Json& e : entries)
        if (e["side"] == "owes" && e["opening"] == false) ++debits;
      // His On Account is what was entered against no bill; his own credits against no bill cover part of
      // it and what they leave is the band's, still unpaid.
      bandPaise += d.onAccount + covered;
      coveredPaise += covered;
      Json row{{"company_guid", c}, {"ledger_guid", d.guid}, {"customer", d.name}, {"band", band},
               {"on_account", true}, {"amount", ra::rupees(d.onAccount + covered)}, {"party_balance", ra::rupees(d.owed)},
               {"on_account_unpaid", ra::rupees(d.onAccount)}, {"dated_bills", ra::rupees(d.openBills)},
               {"nothing_unpaid", false}, {"paid_more_than_owes", 0}, {"on_account_debit_count", debits},
               {"on_account_opening_only", since == "opening" && debits == 0},
               {"on_account_covered", ra::rupees(covered)}, {"on_account_against", std::move(against)},
               {"on_account_entries", std::move(entries)}};
      if (!pairs.empty())
        // The pair nets to nothing, so Tally's On Account and his balance read the same as here.
        row["tally_difference"] = {{"pairs", std::move(pairs)}, {"tally_on_account", ra::rupees(d.onAccount)},
                                   {"our_on_account", ra::rupees(d.onAccount)}, {"balance", ra::rupees(d.owed)}};
      if (since == "opening") {
        row["on_account_since_opening"] = true;
      } else if (!since.empty()) {
        row["on_account_since"] = since;
        row["on_account_since_days"] = cloud_standin::daysBetween(since, to);
      }
      billRows.push_back(std::move(row));
    }
  } else {
    std::optional<BillJourneyBuilder> journeys;
    // The band's bills in the reply's order, for the text below.
    std::vector<std::pair<const ra::Debtor*, const ra::OpenBill*>> picked;
    for (const ra::Debtor& d : ageing.debtors)
      for (const ra::OpenBill& b : d.bills) {
        if (b.band != band) continue;
        // The company's book read above serves the journeys when it is theirs: every ledger's, oldest first.
        // One debtor's: his bills alone, the books' habit read only if one of his journeys leans on it.
        if (!journeys && !ledger && fifo) journeys.emplace(conn, c, to, ageing.book);
        else if (!journeys && ledger) journeys.emplace(std::move(BillJourneyBuilder::forLedger(conn, c, d.name, {to}).front()));
        else if (!journeys) journeys.emplace(conn, c, to);
        bandPaise += b.open;
        bandCount += 1;
        if (billRowsText) {
          picked.emplace_back(&d, &b);
          continue;
        }
        Json& row = billRows.emplace_back(Json::object());
        reply_rows::Members& m = reply_rows::members(row, 19);
        m.emplace_back("company_guid", c);
        m.emplace_back("ledger_guid", d.guid);
        m.emplace_back("customer", d.name);
        m.emplace_back("band", band);
        m.emplace_back("on_account", false);
        m.emplace_back("reference", b.bill->name);
        m.emplace_back("bill_date", b.bill->date);
        m.emplace_back("due_date", b.due);
        m.emplace_back("due_basis", b.basis);
        m.emplace_back("credit_period", b.bill->creditPeriod);
        m.emplace_back("age_known", !b.bill->date.empty());
        m.emplace_back("bill_age_days", b.age);
        m.emplace_back("overdue_days", b.overdue);
        m.emplace_back("amount", ra::rupees(b.open));
        m.emplace_back("bill_amount", ra::rupees(b.bill->paise));
        m.emplace_back("opening", b.bill->opening);
        m.emplace_back("voucher_guid", b.bill->voucherGuid);
        m.emplace_back("voucher_number", b.bill->voucherNumber);
        m.emplace_back("due_date_journey", journeys->journey(d.name, b.bill->name));
      }
    if (billRowsText) *billRowsText = ra::billRowsText(c, band, picked, journeys ? &*journeys : nullptr, !ledger, ageing.book.get());
  }
  if (band == ra::kOnAccount)
    for (const char* part : {"totals", "company_totals"}) reply["answer"][part]["on_account_covered"] = ra::rupees(coveredPaise);
  Json billScope = ra::scopeOf(c, to, ledger, fifo, due);
  billScope["selected_ageing_band"] = band;
  reply["bills"] = Json{{"report_id", "R3"}, {"state", bandCount == 0 ? "zero" : "available"}, {"scope", std::move(billScope)},
                        {"selection_totals", {{"amount", ra::rupees(bandPaise)}, {"bill_count", bandCount}}},
                        {"export_rows", std::move(billRows)}, {"metadata", {{"outputs", ra::outputs(true)}}}};
  return reply;
}

}  // namespace

Json receivablesAgeing(pg_conn* conn, const Json& request, const ReceivablesAgeingSwitches& sw) {
  namespace ra = receivables_ageing_rows;
  return ra::withFaults(ageingReply(conn, request, nullptr), sw);
}

void keepAgeingBook(pg_conn* conn, const std::string& company, const std::string& asOn, bool fifo,
                    std::shared_ptr<const BillBook> book, const std::string& mark) {
  receivables_ageing_books::keepBook(conn, company, asOn, fifo, std::move(book), mark);
}

void keepAgeingDebtorClosings(pg_conn* conn, const std::string& company, const std::string& asOn,
                              std::shared_ptr<const std::vector<PartyClosing>> closings, const std::string& mark) {
  receivables_ageing_books::keepDebtorClosings(conn, company, asOn, std::move(closings), mark);
}

void keepAgeingPayments(pg_conn* conn, const std::string& company, const std::string& asOn,
                        std::shared_ptr<const std::set<std::string>> payments, const std::string& mark) {
  receivables_ageing_books::keepPayments(conn, company, asOn, std::move(payments), mark);
}

std::string receivablesAgeingText(pg_conn* conn, const Json& request, const ReceivablesAgeingSwitches& sw) {
  namespace ra = receivables_ageing_rows;
  // The faults bend the tree: written from it.
  if (ra::anyFault(sw)) return receivablesAgeing(conn, request, sw).dump();
  std::string rows;
  Json reply = ageingReply(conn, request, &rows);
  if (rows.empty()) return reply.dump();
  // "bills" is the reply's last member and its rows the text written above: the rest is dumped around them.
  Json bills = std::move(reply["bills"]);
  reply.erase("bills");
  std::string out = reply.dump();
  out.pop_back();
  out += ",\"bills\":{";
  bool first = true;
  for (auto it = bills.begin(); it != bills.end(); ++it) {
    if (!first) out += ',';
    first = false;
    JsonText(out).key(it.key());
    if (it.key() == "export_rows") out += rows;
    else out += it.value().dump();
  }
  out += "}}";
  return out;
}

}  // namespace cloud_standin
