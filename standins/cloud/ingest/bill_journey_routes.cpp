/*
 * Works out when a party's bill falls due, or when payment may be expected, and answers two POST
 * routes with it. The bill's own credit terms decide, else the ledger's, else how long earlier
 * bills took to be paid. A builder holds one day's bill book with the ledgers' guids and terms;
 * journeyFacts settles the facts once, and journey and writeJourney only set them down, as a Json
 * value or as text. Samples of paid bills are cached by side and ledger and point into the book,
 * so they must not outlive it. An estimate carries its sample's fingerprint, which the evidence
 * route compares with a fresh sample before it shows the bills.
 */
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/reply_rows.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/cloud/ingest/request_fields.h"
#include "core/json_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <optional>
#include <string_view>
#include <set>

namespace bill_journey_rows {

using cloud_standin::BillJourneyBuilder;
using cloud_standin::BookBill;
using cloud_standin::IngestRefusalError;


using request_fields::requiredText;

// Digits alone would let 20240231 through, so the value must also come back unchanged from addDays
// with zero days: one that it reads as another day, or not at all, is refused with a 400.
std::string ymdOf(const Json& body, const char* key) {
  const std::string value = requiredText(body, key);
  if (value.size() != 8 || !std::all_of(value.begin(), value.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }) ||
      cloud_standin::addDays(value, 0) != value)
    throw IngestRefusalError(400, "invalid_request", std::string(key) + " must be a yyyyMMdd day");
  // Days are compared as plain strings from here on, which gives calendar order only because each
  // has exactly eight digits.
  return value;
}

// Exact lower-case words only. The evidence route takes "customer" as the debit side and the other
// role as the credit side, so a third role would need a side of its own there.
std::string role(const Json& body) {
  const std::string r = requiredText(body, "party_role");
  if (r != "customer" && r != "supplier") throw IngestRefusalError(400, "invalid_request", "party_role must be customer or supplier");
  return r;
}

// For replies only, 12345 paise becoming 123.45; sums and comparisons stay in whole paise, where
// nothing is rounded.
Json rupees(std::int64_t paise) { return Json(double(paise) / 100.0); }

// Halves go away from zero: 12.25 becomes 122.5, rounds to 123 and gives 12.3.
double oneDecimal(double v) { return std::round(v * 10.0) / 10.0; }

// 1 and -1 take the singular and 0 the plural, so a count of none reads "0 days".
std::string plural(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 || n == -1 ? one : many);
}

// The middle of a sorted list: its middle element, or the mean of the two middle ones.
double middleOf(const std::vector<std::int64_t>& sorted) {
  // No paid bills give a middle of 0, which journeyFacts then uses as a habit of zero days.
  if (sorted.empty()) return 0;
  const size_t n = sorted.size();
  // The two middle values are made doubles before they are added and halved, so 3 and 4 give 3.5
  // and not 3. For 10, 20, 30, 45 the result is (20 + 30) / 2 = 25.
  return n % 2 ? double(sorted[n / 2]) : (double(sorted[n / 2 - 1]) + double(sorted[n / 2])) / 2.0;
}

// A 64-bit hash in the FNV-1a manner over what a habit rests on: each bill's ledger, reference,
// date, day paid in full and amount. The order of the bills counts too, so callers must pass them
// in a repeatable order. Adding a field here makes the fingerprints of earlier replies read as
// stale.
std::string fingerprintOf(const std::vector<const BookBill*>& bills) {
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](const std::string& s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ull;
    }
    // A closing byte after each text keeps neighbours apart: without it "ab" then "c" would hash
    // like "a" then "bc". 0xff does not occur in UTF-8 text.
    h ^= 0xff;
    h *= 1099511628211ull;
  };
  for (const BookBill* b : bills) {
    mix(b->ledgerName);
    mix(b->name);
    mix(b->date);
    mix(b->paidOn());
    mix(std::to_string(b->paise));
  }
  // Sixteen hex digits and the ending nul; the zero padding keeps the length the same for small
  // values.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// The average wait for the money, each settlement weighing as much as its amount. A bill of 1000
// paise dated 20240101, with 600 settled on 20240111 and 400 on 20240131, gives (600 * 10 + 400 *
// 30) / 1000 = 18.0 days. The sum is divided by the whole bill, so the figure is a true average
// only for a bill settled in full, as those of a sample are.
double weightedDays(const BookBill& b) {
  // Keeps the division below from meeting a zero amount.
  if (b.paise <= 0) return 0;
  double sum = 0;
  for (const cloud_standin::BillSettlement& s : b.settlements)
    sum += double(s.paise) * double(cloud_standin::daysBetween(b.date, s.date));
  return oneDecimal(sum / double(b.paise));
}

// A ledger the company holds, or a 404.
void requireLedger(const BillJourneyBuilder& builder, const std::string& guid) {
  // Relies on ledgerNameOf giving an empty text for an unknown guid, so the builder's ledgers must
  // have been read before this is asked.
  if (builder.ledgerNameOf(guid).empty()) throw IngestRefusalError(404, "ledger_not_found", "This ledger is not in the synced books.");
}

}  // namespace bill_journey_rows

namespace cloud_standin {

using namespace bill_journey_rows;

// Company and day are passed on as copies, not moved: BillBook::read takes them in the same
// argument list, whose order of evaluation is not fixed, and a move could empty them before the
// read.
BillJourneyBuilder::BillJourneyBuilder(pg_conn* conn, std::string company, std::string asOnYmd)
    : BillJourneyBuilder(company, asOnYmd, BillBook::read(conn, company, asOnYmd)) {
  readLedgers(conn, {});
}

// Takes a book already made, so several builders can share one. It must not be null and should be
// of the same company and day, which nothing here checks.
BillJourneyBuilder::BillJourneyBuilder(pg_conn* conn, std::string company, std::string asOnYmd,
                                       std::shared_ptr<const BillBook> book)
    : company_(std::move(company)), asOn_(std::move(asOnYmd)), book_(std::move(book)) {
  readLedgers(conn, {});
}

// Touches no database and leaves the ledger names and terms empty; whoever uses it fills them, as
// the first constructor and forLedger do.
BillJourneyBuilder::BillJourneyBuilder(std::string company, std::string asOnYmd, BillBook book)
    : company_(std::move(company)), asOn_(std::move(asOnYmd)), book_(std::make_shared<const BillBook>(std::move(book))) {}

// One builder a day, in the order of `asOnDays`, each with a book of this one ledger. They keep
// `conn` for a possible later read of every ledger's bills, so the connection must live as long as
// they are asked for samples.
std::vector<BillJourneyBuilder> BillJourneyBuilder::forLedger(pg_conn* conn, const std::string& company,
                                                              const std::string& ledgerName,
                                                              const std::vector<std::string>& asOnDays) {
  std::vector<BillBook> books = BillBook::readAt(conn, company, asOnDays, ledgerName);
  // One holder for the whole set: the first builder that needs other ledgers' bills fills it for
  // all the days, and the rest find it filled. It is filled without a lock, so builders of one set
  // belong on one thread at a time.
  const auto whole = std::make_shared<WholeBooks>(WholeBooks{conn, asOnDays, {}});
  std::vector<BillJourneyBuilder> out;
  for (size_t i = 0; i < books.size(); ++i) {
    BillJourneyBuilder b(company, asOnDays[i], std::move(books[i]));
    b.onlyLedger_ = ledgerName;
    b.whole_ = whole;
    // The day's place in the list is also the place of its book in the whole set, since readAt
    // gives one book a day in the order asked.
    b.wholeAt_ = i;
    // The ledger's guid and terms do not depend on the day, so the first builder reads them and
    // the others copy them. The comma after `else` keeps both copies under it.
    if (out.empty()) b.readLedgers(conn, ledgerName);
    else b.ledgers_ = out.front().ledgers_, b.names_ = out.front().names_;
    out.push_back(std::move(b));
  }
  return out;
}

// An empty name reads every ledger of the company. Both lookups are filled from the same rows:
// name to guid and credit period, and guid back to name.
void BillJourneyBuilder::readLedgers(pg_conn* conn, const std::string& onlyName) {
  const std::vector<stored_rows::TextRow> rows =
      onlyName.empty()
          ? stored_rows::textRows(conn,
                                  "SELECT key, row->>'name', row->>'bill_credit_period' FROM books_stored($1,"
                                  " 'ledgers')",
                                  {company_})
          : stored_rows::textRows(conn,
                                  "SELECT key, row->>'name', row->>'bill_credit_period' FROM books_stored($1,"
                                  " 'ledgers') WHERE row->>'name' = $2",
                                  {company_, onlyName});
  for (const stored_rows::TextRow& r : rows) {
    const std::string name = r[1].value_or("");
    // SQL nulls become empty texts. Should two rows bear one name, the later one's guid and terms
    // stand, while `names_` still knows both guids.
    ledgers_[name] = {r[0].value_or(""), r[2].value_or("")};
    names_[r[0].value_or("")] = name;
  }
}

// An unknown name gives an empty guid rather than an error, and the replies then carry it empty. A
// builder from forLedger given a name knows that ledger alone.
std::string BillJourneyBuilder::ledgerGuidOf(const std::string& name) const {
  const auto it = ledgers_.find(name);
  return it == ledgers_.end() ? std::string() : it->second.guid;
}

std::string BillJourneyBuilder::ledgerNameOf(const std::string& guid) const {
  const auto it = names_.find(guid);
  return it == names_.end() ? std::string() : it->second;
}

// An empty ledger name means every party of the side. The method is const but writes the cache
// without a lock, so threads must not call it at once on one builder; makeSamples is the way to
// fill the cache in parallel. The copy returned still points at bills of the book.
BillJourneyBuilder::Sample BillJourneyBuilder::sample(bool debitSide, const std::string& ledgerName) const {
  const auto key = std::make_pair(debitSide, ledgerName);
  if (const auto it = samples_->find(key); it != samples_->end()) return it->second;
  const BillBook* book = book_.get();
  // Only builders from forLedger have `whole_`. Their own ledger is answered from the small book;
  // the costly read of every ledger waits until another ledger or the whole side is asked for, as
  // journeyFacts does when the party has too few paid bills.
  if (whole_ && ledgerName != onlyLedger_) {
    // Beyond the one ledger this builder read: every ledger's bills, at each day of the set from one read.
    if (whole_->books.empty())
      for (BillBook& b : BillBook::readAt(whole_->conn, company_, whole_->days))
        whole_->books.push_back(std::make_shared<const BillBook>(std::move(b)));
    // The book of this builder's own day, not merely the latest one in the set.
    book = whole_->books[wholeAt_].get();
  }
  return samples_->emplace(key, sampleOf(*book, debitSide, ledgerName)).first->second;
}

// Fills the cache ahead of time, so that later journeys find their samples there. The threads run
// only sampleOf, which reads the book and leaves the cache alone.
void BillJourneyBuilder::makeSamples(const std::vector<std::pair<bool, std::string>>& keys, size_t threads) const {
  std::vector<std::pair<bool, std::string>> missing;
  for (const auto& k : keys)
    if (!samples_->contains(k)) missing.push_back(k);
  // A one-ledger builder reads the whole books for another ledger's sample: one after another, as asked.
  if (whole_ || threads <= 1 || missing.size() < 2) {
    // The results are dropped here because sample has already kept them in the cache.
    for (const auto& [debit, name] : missing) sample(debit, name);
    return;
  }
  // Sized before the threads start: each writes only the elements of its own range and the vector
  // never grows under them, so no lock is needed.
  std::vector<Sample> made(missing.size());
  const auto work = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) made[i] = sampleOf(*book_, missing[i].first, missing[i].second);
  };
  // Rounded up so that at most `threads` parts come out. Ten samples on four threads give a step
  // of (10 + 3) / 4 = 3, hence parts of 3, 3, 3 and 1, the first of them done on the calling
  // thread.
  const size_t step = (missing.size() + threads - 1) / threads;
  // Declared after `made` and `work`: if something throws, these futures are destroyed first and
  // wait for their tasks, which still use both.
  std::vector<std::future<void>> later;
  for (size_t from = step; from < missing.size(); from += step)
    later.push_back(std::async(std::launch::async, work, from, std::min(missing.size(), from + step)));
  work(0, std::min(missing.size(), step));
  // Waits for each part and passes on what it threw, before the cache is touched. A failure
  // therefore leaves no half-made sample in it.
  for (std::future<void>& part : later) part.get();
  // A key given twice is worked out twice, and the second insertion changes nothing.
  for (size_t i = 0; i < missing.size(); ++i) samples_->emplace(std::move(missing[i]), std::move(made[i]));
}

// Collects one side's bills whose last settlement falls in the window, then takes the middle of
// the days they took. It touches neither the cache nor the database, which is what lets
// makeSamples run it on several threads.
BillJourneyBuilder::Sample BillJourneyBuilder::sampleOf(const BillBook& book, bool debitSide,
                                                        const std::string& ledgerName) const {
  Sample s;
  s.to = asOn_;
  // Both ends count, hence one day less: a window of 3 days ending 20240110 would start on
  // 20240108.
  s.from = addDays(asOn_, -(kWindowDays - 1));
  // One ledger's sample reads only its bills: a report asks it of every party in turn.
  const auto consider = [&](const BookBill& b) {
    if (b.debit != debitSide) return;
    const std::string paid = b.paidOn();
    // Still open bills have an empty paid day and are left out. What counts is the day the bill
    // was paid, so an old bill settled within the window is in.
    if (!paid.empty() && paid >= s.from && paid <= s.to) s.bills.push_back(&b);
  };
  if (ledgerName.empty())
    for (const BookBill& b : book.bills()) consider(b);
  else
    for (const BookBill* b : book.billsOf(ledgerName)) consider(*b);
  // Bills paid on the same day keep the book's order. The fingerprint depends on the order, so a
  // sort that shuffled equals could make an unchanged sample look changed.
  std::stable_sort(s.bills.begin(), s.bills.end(),
                   [](const BookBill* a, const BookBill* b) { return a->paidOn() < b->paidOn(); });
  std::vector<std::int64_t> days, capped;
  for (const BookBill* b : s.bills) {
    // A bill settled before its own date counts as 0 days, not as a negative wait.
    const std::int64_t d = std::max<std::int64_t>(0, daysBetween(b->date, b->paidOn()));
    days.push_back(d);
    // The cap changes the middle only when a bill in the middle is itself over it; a few very late
    // ones among many prompt ones move neither figure.
    capped.push_back(std::min<std::int64_t>(d, kCapDays));
  }
  // Sorted for middleOf. From here a number no longer stands at the place of its bill in
  // `s.bills`.
  std::sort(days.begin(), days.end());
  std::sort(capped.begin(), capped.end());
  s.uncappedDays = middleOf(days);
  s.middleDays = middleOf(capped);
  // Due dates need whole days, and a half goes up: a middle of 12.5 makes a habit of 13 days.
  s.habitDays = std::llround(s.middleDays);
  s.fingerprint = fingerprintOf(s.bills);
  return s;
}

// What a bill's journey says, worked out once for both its forms below.
struct BillJourneyBuilder::JourneyFacts {
  // Points into the builder's book, and is set whenever journeyFacts returns true.
  const BookBill* bill = nullptr;
  std::string party, ledgerGuid, basis, terms, selection, due, lateFrom, status, statusLabel;
  // `days` runs from the bill date to the due date. `late` runs from the due date to the report
  // day, so it is negative while the bill is not yet due.
  std::int64_t days = 0, late = 0;
  bool severalRefs = false;
  // Filled only when neither the bill nor the ledger gives terms; both written forms take its
  // presence to mean that the due date is an estimate.
  std::optional<Sample> habit;
};

// Returns false, with `f` untouched, for a bill the book does not hold or one dated after the
// report day. Otherwise the first source that gives days wins: bill, ledger, the party's own
// habit, the books' habit.
bool BillJourneyBuilder::journeyFacts(const std::string& ledgerName, const std::string& billName, JourneyFacts& f) const {
  const BookBill* bill = book_->find(ledgerName, billName);
  if (!bill || bill->date > asOn_) return false;
  f.bill = bill;
  const bool customer = bill->debit;
  f.party = customer ? "customer" : "supplier";
  const std::string& party = f.party;
  const auto ledger = ledgers_.find(ledgerName);
  f.ledgerGuid = ledger == ledgers_.end() ? std::string() : ledger->second.guid;

  std::int64_t& days = f.days;
  // Only a negative result passes on to the next source. Zero days is a real term and makes the
  // bill due on its own date.
  days = creditDays(bill->creditPeriod);
  if (days >= 0) {
    f.basis = "billTerms";
    f.terms = bill->creditPeriod;
    f.selection = "The bill records credit terms of " + f.terms + ".";
  } else if (ledger != ledgers_.end() && (days = creditDays(ledger->second.creditPeriod)) >= 0) {
    f.basis = customer ? "customerTerms" : "supplierTerms";
    f.terms = ledger->second.creditPeriod;
    f.selection = "The bill records no credit terms; the " + party + "'s ledger gives " + f.terms + ".";
  } else {
    // Three paid bills are the least taken as a party's own habit; with two, the sample of the
    // whole side replaces it.
    Sample own = sample(customer, ledgerName);
    if (own.bills.size() >= 3) {
      f.basis = "ownHabit";
      f.habit = std::move(own);
      // Counted from `f.habit`, since `own` has just been moved away.
      f.selection = "No credit terms are recorded; this " + party + " paid " +
                    plural(std::int64_t(f.habit->bills.size()), "bill", "bills") + " in full in the last year.";
    } else {
      f.basis = "bookHabit";
      // The empty name asks for every party of the same side. If that sample is empty too, its
      // habit is 0 days and payment is expected on the bill date.
      f.habit = sample(customer, {});
      f.selection = "No credit terms are recorded and this " + party + " has fewer than three bills paid in full in the last year; the books' " +
                    party + "s as a whole are used.";
    }
    days = f.habit->habitDays;
  }

  // A bill of 20240101 with 30 days is due on 20240131 and late from 20240201. On 20240205 `late`
  // is 5 and it reads "Late by 5 days"; on 20240128 `late` is -3 and it reads "Due in 3 days".
  f.due = addDays(bill->date, days);
  f.lateFrom = addDays(f.due, 1);
  // A voucher with several references for the party is read reference by reference.
  // A ledger's bills have distinct references, so another bill of the same voucher is another reference.
  if (!bill->voucherGuid.empty())
    book_->eachBillOf(ledgerName, [&](const BookBill& other) {
      // eachBillOf cannot be stopped early, so a match once found is carried along. Bills without
      // a voucher are kept out by the test above, else two opening bills would pass for one
      // voucher with two references.
      f.severalRefs = f.severalRefs || (&other != bill && other.voucherGuid == bill->voucherGuid);
    });
  f.late = daysBetween(f.due, asOn_);
  if (asOn_ >= f.lateFrom) {
    f.status = "overdue";
    f.statusLabel = "Late by " + plural(f.late, "day", "days");
  } else if (asOn_ >= addDays(f.due, -6)) {
    // The due day and the six days before it, seven in all. journey and writeJourney send the same
    // span as due_now_from and due_now_to, so the three places must change together.
    f.status = "due_now";
    f.statusLabel = f.late == 0 ? "Due today" : "Due in " + plural(-f.late, "day", "days");
  } else {
    f.status = "upcoming";
    f.statusLabel = "Due in " + plural(-f.late, "day", "days");
  }
  return true;
}

namespace {

// Every basis journeyFacts can set needs a row here, because both written forms look it up with
// `at`, which throws for a missing one.
const std::map<std::string, std::string>& journeySources() {
  static const std::map<std::string, std::string> kSources = {
      {"billTerms", "Bill credit terms"},         {"customerTerms", "Customer credit terms"},
      {"supplierTerms", "Supplier credit terms"}, {"ownHabit", "This party's payment habit"},
      {"bookHabit", "The books' payment habit"}};
  return kSources;
}

// This sentence and the ones below serve both journey and writeJourney, so a change of wording
// reaches both.
std::string habitReason(const std::string& selection, std::int64_t habitDays, const std::string& due) {
  return selection + " Payment usually follows in " + plural(habitDays, "day", "days") + ", so it is expected by " + due + ".";
}
std::string termsReason(const std::string& selection, std::int64_t days, const std::string& due) {
  return selection + " It is due " + plural(days, "day", "days") + " after the bill date, on " + due + ".";
}
std::string windowLine(const BillJourneyBuilder::Sample& habit) {
  return "Bills paid in full from " + habit.from + " to " + habit.to + ".";
}
std::string historyLine(const BillJourneyBuilder::Sample& habit) {
  return "Paid " + plural(std::int64_t(habit.bills.size()), "bill", "bills") + " in full, usually in " +
         plural(habit.habitDays, "day", "days") + ".";
}

}  // namespace

// Gives a JSON null when there is no such bill by the report day. Keys, their order and the
// conditions on them are repeated in writeJourney; a change to one belongs in the other.
Json BillJourneyBuilder::journey(const std::string& ledgerName, const std::string& billName) const {
  JourneyFacts f;
  if (!journeyFacts(ledgerName, billName, f)) return nullptr;
  const BookBill* bill = f.bill;
  const std::optional<Sample>& habit = f.habit;
  // Every key is set once, in this order: appended without looking for it first.
  Json j = Json::object();
  reply_rows::Members& m = reply_rows::members(j, 28);
  m.emplace_back("as_on", asOn_);
  // Filled only when the voucher has several references for the party: it is then the ready body
  // of a request to billDueDateJourneys, which answers with one journey for each reference.
  m.emplace_back("lookup_request", f.severalRefs ? Json{{"company_guid", company_},
                                                 {"ledger_guid", f.ledgerGuid},
                                                 {"as_on", asOn_},
                                                 {"party_role", f.party},
                                                 {"voucher_guid", bill->voucherGuid}}
                                          : Json(nullptr));
  m.emplace_back("basis", f.basis);
  const bool estimate = habit.has_value();
  m.emplace_back("status", f.status);
  m.emplace_back("status_label", f.statusLabel);
  m.emplace_back("source_label", journeySources().at(f.basis));
  m.emplace_back("clock_start_date", bill->date);
  m.emplace_back("clock_start_label", "Bill date");
  m.emplace_back("bill_date", bill->date);
  m.emplace_back("due_date", f.due);
  m.emplace_back("due_date_label", estimate ? "Expected payment" : "Due date");
  m.emplace_back("overdue_from", f.lateFrom);
  m.emplace_back("overdue_from_label", "Late from");
  m.emplace_back("due_now_from", addDays(f.due, -6));
  m.emplace_back("due_now_to", f.due);
  // Never negative: before the due date the days left appear only in the status label.
  m.emplace_back("late_days", std::max<std::int64_t>(0, f.late));
  // The key is absent, not empty, when the date rests on a habit.
  if (!f.terms.empty()) m.emplace_back("terms", f.terms);
  m.emplace_back("selection_reason", f.selection);
  if (estimate) {
    m.emplace_back("habit_days", habit->habitDays);
    m.emplace_back("reason", habitReason(f.selection, habit->habitDays, f.due));
    m.emplace_back("window_line", windowLine(*habit));
    // The body billPaymentHabitEvidence expects. The fingerprint and the habit days go back with
    // it, so that route can tell whether the paid bills are still those behind this estimate.
    m.emplace_back("history_request", Json{{"company_guid", company_},
                                {"ledger_guid", f.ledgerGuid},
                                {"as_on", asOn_},
                                {"party_role", f.party},
                                {"basis", f.basis},
                                {"history_sample_fingerprint", habit->fingerprint},
                                {"habit_days", habit->habitDays}});
    Json invoices = Json::array();
    for (const BookBill* b : habit->bills)
      invoices.push_back(Json{{"reference", b->name}, {"label", b->name}, {"bill_date", b->date}, {"weighted_days", weightedDays(*b)}});
    m.emplace_back("history", Json{{"line", historyLine(*habit)},
                        {"sample_count", habit->bills.size()},
                        {"window_days", kWindowDays},
                        {"invoices", std::move(invoices)}});
  } else {
    m.emplace_back("reason", termsReason(f.selection, f.days, f.due));
  }
  m.emplace_back("reference_label", bill->name);
  m.emplace_back("voucher_number", bill->voucherNumber);
  // An opening bill still has a bill date, but no voucher whose date could be given.
  m.emplace_back("voucher_date", bill->opening ? std::string() : bill->date);
  if (bill->voucherGuid.empty()) m.emplace_back("original_voucher_unavailable_reason", "An opening bill has no voucher in the books.");
  return j;
}

// Appends the journey to `out` as text, without building a Json value. When it returns false
// nothing has been appended, since the facts are settled before the first write.
bool BillJourneyBuilder::writeJourney(std::string& out, const std::string& ledgerName, const std::string& billName) const {
  JourneyFacts f;
  if (!journeyFacts(ledgerName, billName, f)) return false;
  const BookBill* bill = f.bill;
  const std::optional<Sample>& habit = f.habit;
  const bool estimate = habit.has_value();
  JsonText t(out);
  // `key` is written as it stands, with its quotes, colon and the comma or brace before it; only
  // the value goes through `text`. Each literal must therefore fit what was written before it.
  const auto text = [&t](const char* key, std::string_view value) {
    t.raw(key);
    t.text(value);
  };
  text("{\"as_on\":", asOn_);
  t.raw(",\"lookup_request\":");
  if (f.severalRefs) {
    text("{\"company_guid\":", company_);
    text(",\"ledger_guid\":", f.ledgerGuid);
    text(",\"as_on\":", asOn_);
    text(",\"party_role\":", f.party);
    text(",\"voucher_guid\":", bill->voucherGuid);
    t.raw('}');
  } else {
    t.null();
  }
  text(",\"basis\":", f.basis);
  text(",\"status\":", f.status);
  text(",\"status_label\":", f.statusLabel);
  text(",\"source_label\":", journeySources().at(f.basis));
  text(",\"clock_start_date\":", bill->date);
  t.raw(",\"clock_start_label\":\"Bill date\"");
  text(",\"bill_date\":", bill->date);
  text(",\"due_date\":", f.due);
  t.raw(estimate ? ",\"due_date_label\":\"Expected payment\"" : ",\"due_date_label\":\"Due date\"");
  text(",\"overdue_from\":", f.lateFrom);
  t.raw(",\"overdue_from_label\":\"Late from\"");
  text(",\"due_now_from\":", addDays(f.due, -6));
  text(",\"due_now_to\":", f.due);
  t.raw(",\"late_days\":");
  t.integer(std::max<std::int64_t>(0, f.late));
  if (!f.terms.empty()) text(",\"terms\":", f.terms);
  text(",\"selection_reason\":", f.selection);
  if (estimate) {
    t.raw(",\"habit_days\":");
    t.integer(habit->habitDays);
    text(",\"reason\":", habitReason(f.selection, habit->habitDays, f.due));
    text(",\"window_line\":", windowLine(*habit));
    text(",\"history_request\":{\"company_guid\":", company_);
    text(",\"ledger_guid\":", f.ledgerGuid);
    text(",\"as_on\":", asOn_);
    text(",\"party_role\":", f.party);
    text(",\"basis\":", f.basis);
    text(",\"history_sample_fingerprint\":", habit->fingerprint);
    t.raw(",\"habit_days\":");
    t.integer(habit->habitDays);
    // The leading brace closes history_request before the history object opens.
    text("},\"history\":{\"line\":", historyLine(*habit));
    t.raw(",\"sample_count\":");
    t.integer(std::int64_t(habit->bills.size()));
    t.raw(",\"window_days\":");
    t.integer(kWindowDays);
    t.raw(",\"invoices\":[");
    for (const BookBill* b : habit->bills) {
      // The last character written tells whether this is the first invoice: after the opening
      // bracket no comma is due, after an earlier invoice it ends in a brace.
      if (out.back() != '[') t.raw(',');
      text("{\"reference\":", b->name);
      text(",\"label\":", b->name);
      text(",\"bill_date\":", b->date);
      t.raw(",\"weighted_days\":");
      t.real(weightedDays(*b));
      t.raw('}');
    }
    t.raw("]}");
  } else {
    text(",\"reason\":", termsReason(f.selection, f.days, f.due));
  }
  text(",\"reference_label\":", bill->name);
  text(",\"voucher_number\":", bill->voucherNumber);
  // Both arms are views, so the date is not copied just to choose between it and an empty text.
  text(",\"voucher_date\":", bill->opening ? std::string_view() : std::string_view(bill->date));
  if (bill->voucherGuid.empty()) t.raw(",\"original_voucher_unavailable_reason\":\"An opening bill has no voucher in the books.\"");
  t.raw('}');
  return true;
}

// Expects a sample from this builder: each bill is written as fully paid without being tested
// again, because sampleOf takes no open ones.
Json BillJourneyBuilder::evidence(const Sample& sample, const std::string& basis) const {
  Json invoices = Json::array();
  for (const BookBill* b : sample.bills) {
    Json payments = Json::array();
    for (const BillSettlement& s : b->settlements)
      payments.push_back(Json{{"company_guid", company_},
                              {"date", s.date},
                              {"amount", rupees(s.paise)},
                              {"kind", s.voucherType.empty() ? std::string("Payment") : s.voucherType},
                              {"voucher_number", s.voucherNumber},
                              {"named_the_bill", s.namedTheBill},
                              {"voucher_guid", s.voucherGuid}});
    // The same floor and cap as in sampleOf, so counted_days shows the very number that entered
    // the middle. It runs to the last settlement, where weighted_days averages over them all: the
    // bill paid 600 after 10 days and 400 after 30 counts 30 days, if the cap allows, but weighs
    // 18.
    const std::int64_t d = std::max<std::int64_t>(0, daysBetween(b->date, b->paidOn()));
    invoices.push_back(Json{{"company_guid", company_},
                            {"ledger_guid", ledgerGuidOf(b->ledgerName)},
                            {"bill_date", b->date},
                            {"original_amount", rupees(b->paise)},
                            {"payments", std::move(payments)},
                            {"reference", b->name},
                            {"voucher_number", b->voucherNumber},
                            {"party_name", b->ledgerName},
                            {"learning_date", b->paidOn()},
                            {"fully_paid", true},
                            {"remaining_amount", rupees(b->remaining())},
                            {"counted_days", std::min<std::int64_t>(d, kCapDays)},
                            {"weighted_days", weightedDays(*b)},
                            {"voucher_guid", b->voucherGuid}});
  }
  const std::int64_t n = std::int64_t(sample.bills.size());
  return Json{{"habit_days", sample.habitDays},
              {"invoices", std::move(invoices)},
              {"sample_count", n},
              {"source_label", basis == "ownHabit" ? "This party's payment habit" : "The books' payment habit"},
              {"line", "Paid " + plural(n, "bill", "bills") + " in full, usually in " + plural(sample.habitDays, "day", "days") + "."},
              {"middle_days", sample.middleDays},
              {"cap_days", kCapDays},
              {"uncapped_days", sample.uncappedDays},
              {"window_days", kWindowDays},
              {"from", sample.from},
              {"to", sample.to}};
}

namespace {

// Sends the request back as the reply's scope. With the switch on, the day goes out as the number
// 20240131 instead of the text "20240131"; a request without the key does not gain one.
void echoScope(Json& reply, const Json& request, const BillJourneySwitches& switches) {
  Json scope = request;
  if (switches.asOnEchoAsNumber && scope.contains("as_on"))
    scope["as_on"] = std::strtoll(json::textOf(request, "as_on").toStdString().c_str(), nullptr, 10);
  reply["scope"] = std::move(scope);
}

}  // namespace

// Answers a voucher's lookup with one journey for each of the party's bills on it. Malformed
// fields are refused before the company's whole book is read for the builder.
Json billDueDateJourneys(pg_conn* conn, const Json& request, const BillJourneySwitches& switches) {
  const std::string company = requiredText(request, "company_guid");
  const std::string ledgerGuid = requiredText(request, "ledger_guid");
  const std::string asOn = ymdOf(request, "as_on");
  const std::string party = role(request);
  const std::string voucher = requiredText(request, "voucher_guid");
  const BillJourneyBuilder builder(conn, company, asOn);
  requireLedger(builder, ledgerGuid);
  // A voucher the books do not hold is a 404. One that exists but has no bill of this party passes
  // here and ends as "unavailable" below.
  if (stored_rows::textRows(conn, "SELECT 1 FROM books_stored($1, 'vouchers') WHERE key = $2",
                            {company, voucher})
          .empty())
    throw IngestRefusalError(404, "voucher_not_found", "This voucher is not in the synced books.");
  const std::string ledger = builder.ledgerNameOf(ledgerGuid);

  Json reply{{"question_id", "bill.due_date_journeys"}};
  echoScope(reply, request, switches);
  Json journeys = Json::array();
  for (const BookBill* b : builder.book().billsOf(ledger)) {
    if (b->voucherGuid != voucher) continue;
    Json j = builder.journey(ledger, b->name);
    if (j.is_null()) continue;
    j["lookup_request"] = nullptr;  // resolved: one journey per reference
    journeys.push_back(Json{{"label", b->name},
                            {"reference", b->name},
                            {"amount_remaining", rupees(b->remaining())},
                            {"due_date_journey", std::move(j)}});
  }
  // The switch wins over whatever was found above, so the stale reply goes out even for a voucher
  // with journeys.
  if (switches.staleLookup) {
    reply["state"] = "stale";
    reply["reason"] = "The books changed since this report was made.";
  } else if (journeys.empty()) {
    reply["state"] = "unavailable";
    reply["reason"] = "This voucher holds no bill of this party by the report date.";
  } else {
    reply["state"] = "available";
    reply["journeys"] = std::move(journeys);
  }
  return reply;
}

// Works the sample out again from the books as they are now, and shows its bills only if it still
// matches what the journey reported.
Json billPaymentHabitEvidence(pg_conn* conn, const Json& request, const BillJourneySwitches& switches) {
  const std::string company = requiredText(request, "company_guid");
  const std::string ledgerGuid = requiredText(request, "ledger_guid");
  const std::string asOn = ymdOf(request, "as_on");
  const std::string party = role(request);
  const std::string basis = requiredText(request, "basis");
  if (basis != "ownHabit" && basis != "bookHabit") throw IngestRefusalError(400, "invalid_request", "basis must be ownHabit or bookHabit");
  const std::string fingerprint = requiredText(request, "history_sample_fingerprint");
  const std::optional<qint64> habitDays = json::integer(request, "habit_days");
  if (!habitDays) throw IngestRefusalError(400, "invalid_request", "habit_days must be a whole number");
  const BillJourneyBuilder builder(conn, company, asOn);
  requireLedger(builder, ledgerGuid);

  // Side and ledger are chosen just as journeyFacts chooses them, with the empty name for the
  // books' habit. Otherwise the fingerprints could not be compared.
  const BillJourneyBuilder::Sample sample =
      builder.sample(party == "customer", basis == "ownHabit" ? builder.ledgerNameOf(ledgerGuid) : std::string());
  Json reply{{"question_id", "bill.payment_habit_evidence"}};
  echoScope(reply, request, switches);
  // Tested before the empty sample: a report whose bills have all gone since is told it is stale,
  // and only one that rested on no bills to begin with gets "unavailable".
  if (sample.fingerprint != fingerprint || sample.habitDays != *habitDays) {
    reply["state"] = "stale";
    reply["reason"] = "The paid bills behind this estimate have changed since the report was made.";
    return reply;
  }
  if (sample.bills.empty()) {
    reply["state"] = "unavailable";
    reply["reason"] = "No bill was paid in full in the year before the report date.";
    return reply;
  }
  Json history = builder.evidence(sample, basis);
  if (switches.sampleCountOffByOne) history["sample_count"] = history["sample_count"].get<std::int64_t>() + 1;
  // The first invoice exists here, as an empty sample has already returned.
  if (switches.billAfterReportDate) history["invoices"][0]["bill_date"] = addDays(asOn, 1);
  reply["state"] = "available";
  reply["history"] = std::move(history);
  return reply;
}

// The handlers hold shared ownership of the cloud and the switches, and read the switches at each
// request, so a change made after registration takes effect on the next call.
void registerBillJourneyRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                               std::shared_ptr<BillJourneySwitches> switches) {
  using Call = Json (*)(pg_conn*, const Json&, const BillJourneySwitches&);
  const auto route = [&standin, cloud, switches](const char* name, Call call) {
    standin.addRoute(
        "POST", QByteArray("/v1/rpc/") + name,
        [cloud, switches, call](const RecordedRequest& request, std::shared_ptr<Responder> r) {
          const auto refuse = [&](int status, const std::string& code, const std::string& message) {
            replyRefusal(*r, status, code, message);
          };
          // On a refusal the handler ends here, before the body is looked at.
          if (!admitsReader(*cloud, request, *r, true)) return;
          const Json body = request.json();
          if (!body.is_object()) return refuse(400, "invalid_request", "The request must be a JSON object.");
          const std::string account = request.header("x-account-id").toStdString();
          try {
            // Only the workspace that holds the books reads them: an unknown company is no one's.
            const std::string company = json::toStd(json::textOf(body, "company_guid"));
            if (company.empty()) return refuse(400, "invalid_request", "company_guid is required");
            // Must come before the call, as the two answering functions never look at the account.
            // The test for an empty account matters by itself: a request without the header would
            // otherwise match a company whose holder also read as empty.
            if (cloud->store->holderOf(company) != account || account.empty())
              return refuse(403, "company_not_in_workspace", "This company is not in the selected workspace.");
            // The answer is worked out in full before replyJson is entered, so a refusal thrown on
            // the way finds no reply begun and can still set its own status. Without switches the
            // default ones apply.
            r->replyJson(200, Json{{"ok", true}, {"data", call(cloud->store->connection(), body, switches ? *switches : BillJourneySwitches{})}});
          } catch (const IngestRefusalError& e) {
            refuse(e.status, e.code, e.what());
          }
        });
  };
  route("getFinalBillDueDateJourneys", &billDueDateJourneys);
  route("getFinalBillPaymentHabitEvidence", &billPaymentHabitEvidence);
}

void wireBillJourneyRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerBillJourneyRoutes(s, r.ingest, r.billJourney);
}

}  // namespace cloud_standin
