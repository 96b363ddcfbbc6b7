#include "standins/cloud/ingest/collection_priority_route.h"
#include "standins/cloud/ingest/collection_priority_parts.h"
#include "core/json_text.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/revenue_flow.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <optional>
#include <string_view>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

namespace cloud_standin {

namespace {

using namespace collection_priority;

bool eightDigits(std::string_view day) {
  return day.size() == 8 && std::all_of(day.begin(), day.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

using revenue_flow::textArray;

std::string text(const Json& request, const char* key) { return json::toStd(json::textOf(request, key)); }

bool isYmd(const std::string& v) {
  return v.size() == 8 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }) && addDays(v, 0) == v;
}

double rupees(Paise p) { return double(p) / 100.0; }

// The reply's rows written as JSON text the way the JSON library writes them (a string, an integer, a double
// in its shortest form): on the large books the rows are 15 MB, and building each as a map of members and then
// writing those out was much of the answer's time.
void quoted(std::string& out, std::string_view text) { JsonText(out).text(text); }
void integer(std::string& out, std::int64_t v) { JsonText(out).integer(v); }
// Rupees of the paise as the JSON library writes the double (rupees() below): "12.5", "0.0".
void money(std::string& out, Paise p) { JsonText(out).real(double(p) / 100.0); }

void flag(std::string& out, bool v) { out += v ? "true" : "false"; }

}  // namespace

std::string collectionPriorityText(pg_conn* conn, const Json& request, const CollectionPrioritySwitches& faults,
                                   const std::function<std::shared_ptr<const BillBook>()>& dayBook,
                                   const std::function<std::shared_ptr<const BillBook>()>& namedDayBook,
                                   const std::function<std::shared_ptr<const stored_rows::HeldRows>()>& everyVoucher) {
  return *collectionPriorityTextUpTo(conn, request, std::string::npos, faults, dayBook, namedDayBook, everyVoucher);
}

std::optional<std::string> collectionPriorityTextUpTo(
    pg_conn* conn, const Json& request, std::size_t longest, const CollectionPrioritySwitches& faults,
    const std::function<std::shared_ptr<const BillBook>()>& dayBook,
    const std::function<std::shared_ptr<const BillBook>()>& namedDayBook,
    const std::function<std::shared_ptr<const stored_rows::HeldRows>()>& everyVoucher) {
  if (text(request, "report_id") != "receivables.collection_priority")
    throw IngestRefusalError(400, "unknown_question", "This export answers receivables.collection_priority only.");
  const std::string c = text(request, "company_guid"), asOn = text(request, "as_on"), order = text(request, "order");
  if (c.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid is required");
  if (!isYmd(asOn)) throw IngestRefusalError(400, "invalid_request", "as_on must be a yyyyMMdd day");
  if (order != "mostMoney") throw IngestRefusalError(400, "invalid_request", "order must be mostMoney");

  // The vouchers, and below the debtors' bill book, read on side connections while the masters and the
  // debtors' lines are read here: each is a read of the whole books, and one after another they were most
  // of the answer's time on the large books.
  // The caller's read of them, when it has one, is taken instead.
  std::future<stored_rows::HeldRows> voucherRead;
  if (!everyVoucher)
    voucherRead = stored_rows::readAside(conn, [c](pg_conn* side) { return stored_rows::HeldRows(side, kEveryVoucherSql, {c}); });
  // Each bill's due-date journey, the one the detail's "See due-date journey" shows: its own read of the books,
  // its vouchers and opening bills read beside its lines (read one after another, it was the answer's longest
  // wait).
  std::future<BillJourneyBuilder> journeyRead = stored_rows::readAside(conn, [c, asOn, dayBook](pg_conn* side) {
    std::shared_ptr<const BillBook> book = dayBook ? dayBook() : nullptr;
    if (!book) book = std::make_shared<const BillBook>(BillBook::readAtOnce(side, c, asOn));
    return BillJourneyBuilder(side, c, asOn, std::move(book));
  });
  // The model refuses a group tree or voucher types that loop.
  const books_model::Books model(conn, c);
  std::vector<Ledger> ledgers;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kLedgersSql, {c}))
    ledgers.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""),
                       r[5].value_or(""), std::strtoll(r[6].value_or("0").c_str(), nullptr, 10)});
  const auto under = [&model](const Ledger& l, const char* group) { return l.parent == group || model.under(l.parent, group); };
  std::map<std::string, const Ledger*> debtors;  // by name
  std::vector<const Ledger*> suppliers;
  std::multimap<std::string, const Ledger*> suppliersByGstin, suppliersByPan;
  for (const Ledger& l : ledgers) {
    if (under(l, "Sundry Debtors")) debtors[l.name] = &l;
    else if (under(l, "Sundry Creditors")) {
      suppliers.push_back(&l);
      if (!l.gstin.empty()) suppliersByGstin.emplace(l.gstin, &l);
      if (const std::string pan = panOf(l); !pan.empty()) suppliersByPan.emplace(pan, &l);
    }
  }

  // Each debtor's closing, and what his vouchers say of his payments and sales.
  struct Movement {
    Paise closing = 0;
    std::string lastReceipt, lastCredit, lastSale;
    bool lastByJournal = false;
    std::vector<std::string> saleDays;
    std::vector<std::pair<std::string, Paise>> sales;  // day, amount
  };
  std::map<std::string, Movement, std::less<>> moves;
  for (const auto& [name, l] : debtors) moves[name].closing = l->opening;
  std::vector<std::string> debtorNames;
  for (const auto& [name, l] : debtors) debtorNames.push_back(name);
  // The debtors' bill book in parts of the debtors (in their order), each read on a side connection at once: a
  // ledger's bills stand apart from other ledgers', and one read of them all was the longest wait of the answer.
  // Where the whole company's book is read beside, a debtor's bills are taken from it instead: a ledger's bills
  // are the same in either.
  const std::size_t bookParts = std::clamp<std::size_t>(debtorNames.size() / 200, 1, 3);
  const std::size_t perPart = (debtorNames.size() + bookParts - 1) / std::max<std::size_t>(1, bookParts);
  std::vector<std::future<BillBook>> bookReads;
  for (std::size_t from = 0; !namedDayBook && from < debtorNames.size(); from += perPart) {
    std::vector<std::string> part(debtorNames.begin() + std::ptrdiff_t(from),
                                  debtorNames.begin() + std::ptrdiff_t(std::min(debtorNames.size(), from + perPart)));
    bookReads.push_back(stored_rows::readAside(
        conn, [c, asOn, part = std::move(part)](pg_conn* side) { return BillBook::readLedgersAtOnce(side, c, asOn, part, false); }));
  }
  // Held whole and read in place: some hundred thousand lines on the large books, each copied out before.
  const stored_rows::HeldRows debtorLines(conn, kDebtorLinesSql, {c, textArray(debtorNames)});
  std::string booksStart;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kFirstDaySql, {c})) booksStart = r[0].value_or("");
  std::unordered_map<std::string_view, VoucherInfo> vouchers;
  std::map<std::string, std::string, std::less<>> baseOf;
  // The rows the vouchers' texts are viewed in.
  std::shared_ptr<const stored_rows::HeldRows> lent = everyVoucher ? everyVoucher() : nullptr;
  std::optional<stored_rows::HeldRows> voucherRows;
  {
    // Each voucher's texts read in place into a table sized for them all at once (the large books' 100,000
    // vouchers were copied and the table grown as they came). A key read again keeps its last voucher.
    // A day that is not eight digits may compare otherwise in the books' collation: the database then
    // picks the vouchers to the day.
    // The caller's rows hold the day and type in columns 2 and 4 (the key, id, day, number and type), ours
    // in 1 and 2.
    int day = 1, type = 2;
    if (lent) {
      day = 2;
      type = 4;
    } else {
      voucherRows.emplace(everyVoucher ? stored_rows::HeldRows(conn, kEveryVoucherSql, {c}) : voucherRead.get());
    }
    const stored_rows::HeldRows* rows = lent ? lent.get() : &*voucherRows;
    std::size_t count = 0;
    bool digits = true;
    rows->each([&](const stored_rows::RowView& r) {
      digits = digits && eightDigits(r.text(day));
      count += r.text(day) <= std::string_view(asOn);
    });
    const bool daysHere = digits;
    if (!daysHere) {
      voucherRows.emplace(conn, kVouchersSql, std::vector<std::string>{c, asOn});
      rows = &*voucherRows;
      day = 1;
      type = 2;
    }
    vouchers.reserve(count);
    rows->each([&](const stored_rows::RowView& r) {
      if (daysHere && r.text(day) > std::string_view(asOn)) return;
      const std::string_view kind = r.text(type);
      auto b = baseOf.find(kind);
      if (b == baseOf.end()) b = baseOf.emplace(std::string(kind), model.baseType(std::string(kind))).first;
      vouchers.insert_or_assign(r.text(0), VoucherInfo{r.text(day), kind, b->second});
    });
  }
  // The columns read in place (copying each voucher's key was a third of this walk).
  debtorLines.each([&](const stored_rows::RowView& r) {
    const auto vit = vouchers.find(r.text(0));
    const auto m = moves.find(r.text(1));
    if (vit == vouchers.end() || m == moves.end()) return;
    const std::string_view day = vit->second.day;
    const std::string_view amount = r.text(2);
    Paise p = 0;
    std::from_chars(amount.data(), amount.data() + amount.size(), p);
    m->second.closing += p;
    const std::string_view base = vit->second.base;
    if (p > 0 && (base == "Receipt" || base == "Journal")) {
      if (base == "Receipt" && day > m->second.lastReceipt) m->second.lastReceipt = day;
      if (day > m->second.lastCredit || (day == m->second.lastCredit && base == "Journal")) {
        m->second.lastCredit = day;
        m->second.lastByJournal = base == "Journal";
      }
    }
    if (p < 0 && base == "Sales") {
      if (day > m->second.lastSale) m->second.lastSale = day;
      m->second.saleDays.emplace_back(day);
      m->second.sales.emplace_back(std::string(day), -p);
    }
  });
  for (auto& [name, mv] : moves) {
    std::sort(mv.saleDays.begin(), mv.saleDays.end());
    mv.saleDays.erase(std::unique(mv.saleDays.begin(), mv.saleDays.end()), mv.saleDays.end());
  }
  std::vector<BillBook> books;
  books.reserve(bookReads.size());
  for (std::future<BillBook>& read : bookReads) books.push_back(read.get());
  std::shared_ptr<const BillBook> whole = namedDayBook ? namedDayBook() : nullptr;
  if (namedDayBook && !whole) {
    // The book read beside failed: the debtors' own, as without it.
    whole = std::make_shared<const BillBook>(BillBook::readLedgersAtOnce(conn, c, asOn, debtorNames, false));
  }
  // Each debtor's bills, found once and in the debtors' order; paying habits: the middle days from bill to its
  // full payment, per customer and over the books.
  std::vector<std::vector<const BookBill*>> billsOfDebtor;
  std::vector<std::vector<std::int64_t>> paidDays;
  billsOfDebtor.reserve(debtors.size());
  paidDays.reserve(debtors.size());
  std::vector<std::int64_t> allPaid;
  for (const auto& [name, l] : debtors) {
    const BillBook& book = whole ? *whole : books[billsOfDebtor.size() / perPart];  // the part holding this debtor
    const std::vector<const BookBill*>& his = billsOfDebtor.emplace_back(book.billsOf(name));
    std::vector<std::int64_t>& own = paidDays.emplace_back();
    for (const BookBill* b : his) {
      // Paid in full: nothing left and a last settlement (BookBill::paidOn without its copy).
      if (!b->debit || b->opening || b->date.empty() || b->settlements.empty() || b->remaining() > 0) continue;
      const std::string& on = b->settlements.back().date;
      if (on.empty()) continue;
      const std::int64_t d = std::max<std::int64_t>(0, daysBetween(b->date, on));
      own.push_back(d);
      allPaid.push_back(d);
    }
  }
  const std::optional<std::int64_t> bookHabit = allPaid.size() >= 3 ? std::optional(middle(allPaid)) : std::nullopt;

  struct Customer {
    const Ledger* ledger = nullptr;
    std::string row;                        // the row's JSON text
    std::size_t leftoverAt = 0, leftoverLength = 0;  // its first bill's leftover_kind member, for the fault
    Paise overdue = 0, dueNow = 0, saleNotDue = 0;
    Paise amount = 0, lateSales = 0, dueNowLive = 0, notDueLive = 0, unknownLive = 0, paidOut = 0, stuckAmount = 0, smallAmount = 0;
    bool live = false, stuck = false, smallOnly = false;
    std::string lastPayment;
    Paise billedSince = 0;
  };
  std::vector<Customer> customers;
  customers.reserve(debtors.size());
  // Each customer's bills are written here first (the row's figures before them come from the same walk).
  const std::string cText = [&c] {
    std::string q;
    quoted(q, c);
    return q;
  }();
  std::vector<std::pair<const std::string*, const Ledger*>> debtorList;
  debtorList.reserve(debtors.size());
  for (const auto& [name, l] : debtors) debtorList.emplace_back(&name, l);
  // The habit samples every debtor's journeys may lean on, made before the rows are written on several threads.
  const BillJourneyBuilder journeys = journeyRead.get();
  {
    std::vector<std::pair<bool, std::string>> sampleKeys{{true, std::string()}};
    for (const auto& [name, l] : debtorList) sampleKeys.emplace_back(true, *name);
    journeys.makeSamples(sampleKeys, 3);
  }
  // A customer's row from his bills (`bills` a buffer to write them in); none for one who owes nothing and has no
  // bill open. It reads only what is read above, so rows are made on several threads at once.
  const auto make = [&](std::size_t index, std::string& bills) -> std::optional<Customer> {
    const std::string& name = *debtorList[index].first;
    const Ledger* const l = debtorList[index].second;
    const Movement& mv = moves.at(name);
    Customer cu;
    cu.ledger = l;
    cu.amount = -mv.closing;
    const std::vector<std::int64_t>& own = paidDays[index];
    const std::optional<std::int64_t> ownHabit = own.size() >= 3 ? std::optional(middle(own)) : std::nullopt;
    const std::optional<std::int64_t> habit = ownHabit ? ownHabit : bookHabit;
    std::vector<Placed> placed;
    Paise openDebit = 0, openCredit = 0;
    std::int64_t youngest = -1, oldest = -1;
    for (const BookBill* b : billsOfDebtor[index]) {
      const Paise rem = b->remaining();
      if (rem <= 0) continue;
      if (!b->debit) {
        openCredit += rem;
        continue;
      }
      openDebit += rem;
      Placed p;
      p.bill = b;
      p.remaining = rem;
      const auto v = vouchers.find(b->voucherGuid);
      p.voucher = v != vouchers.end() ? &v->second : nullptr;
      if (!b->opening && v != vouchers.end()) p.root = v->second.base;
      p.payment = p.root == "Payment";
      // An opening bill of a debtor is a sale made before these books begin: its money is sales money too.
      p.sale = p.root == "Sales" || b->opening;
      p.source = b->opening ? "opening" : p.payment ? "Payment" : p.root;
      p.ageDays = b->date.empty() ? 0 : daysBetween(b->date, asOn);
      const bool small = rem <= 100 || (rem <= 500 && rem * 20 < b->paise);
      p.leftover = small ? (rem <= 100 ? "dust" : "tail") : "none";
      std::string period = b->creditPeriod;
      p.basis = "billTerms";
      if (period.empty()) {
        period = l->creditPeriod;
        p.basis = "customerTerms";
      }
      if (b->date.empty()) {
        p.band = "unassessed";
        p.dueBasis = "noDate";
      } else if (!period.empty()) {
        const int days = creditDays(period);
        p.terms = period;
        if (days < 0) {
          p.band = "unassessed";
          p.dueBasis = "invalidTerms";
        } else {
          p.due = p.recorded = addDays(b->date, days);
        }
      } else if (habit) {
        p.basis = ownHabit ? "ownHabit" : "bookHabit";
        p.due = addDays(b->date, *habit);
      } else {
        p.band = "unassessed";
        p.dueBasis = "noHistory";
      }
      if (p.band.empty()) {
        const bool terms = !p.recorded.empty();
        const std::int64_t d = daysBetween(p.due, asOn), after = terms ? 0 : 10;
        p.overdueDays = std::max<std::int64_t>(0, d);
        if (d > after) {
          p.band = "overdue";
          p.lateDays = d - after;
        } else {
          p.band = d >= -3 ? "dueNow" : "notYetDue";
        }
      } else {
        p.basis.clear();
      }
      if (!small && !p.payment) {
        youngest = youngest < 0 ? p.ageDays : std::min(youngest, p.ageDays);
        oldest = std::max(oldest, p.ageDays);
      }
      placed.push_back(std::move(p));
    }
    bills.clear();
    bills += '[';
    Paise overdue = 0, dueNow = 0, notDue = 0, unknown = 0, dust = 0, saleOverdue = 0, saleDueNow = 0, saleNotDue = 0, saleUnknown = 0;
    std::int64_t oldestLate = 0;
    bool anyLive = false;
    std::string guidText;
    quoted(guidText, l->guid);
    for (const Placed& p : placed) {
      const bool live = p.leftover == "none";
      if (!live) dust += p.remaining;
      if (p.payment) {
        cu.paidOut += p.remaining;
      } else {
        Paise* bucket = p.band == "overdue" ? &overdue : p.band == "dueNow" ? &dueNow : p.band == "notYetDue" ? &notDue : &unknown;
        *bucket += p.remaining;
        if (p.sale) {
          Paise* s = p.band == "overdue" ? &saleOverdue : p.band == "dueNow" ? &saleDueNow : p.band == "notYetDue" ? &saleNotDue : &saleUnknown;
          *s += p.remaining;
        }
        if (live) {
          anyLive = true;
          if (p.band == "overdue" && p.sale) {
            cu.lateSales += p.remaining;
            oldestLate = std::max(oldestLate, p.lateDays);
          }
          if (p.band == "dueNow") cu.dueNowLive += p.sale ? p.remaining : 0;
          if (p.band == "notYetDue") cu.notDueLive += p.remaining;
          if (p.band == "unassessed") cu.unknownLive += p.remaining;
        }
      }
      const BookBill& b = *p.bill;
      std::string& o = bills;
      if (o.size() > 1) o += ',';
      o += "{\"company_guid\":";
      o += cText;
      o += ",\"ledger_guid\":";
      o += guidText;
      o += ",\"remaining_amount\":";
      money(o, p.remaining);
      o += ",\"original_amount\":";
      money(o, b.paise);
      o += ",\"band\":";
      quoted(o, p.band);
      if (&p == &placed.front()) cu.leftoverAt = o.size();
      o += ",\"leftover_kind\":";
      quoted(o, p.leftover);
      if (&p == &placed.front()) cu.leftoverLength = o.size() - cu.leftoverAt;
      o += ",\"reference\":";
      quoted(o, b.name);
      o += ",\"invoice_key\":";
      quoted(o, b.name);
      o += ",\"bill_date\":";
      quoted(o, b.date);
      o += ",\"age_days\":";
      integer(o, p.ageDays);
      o += ",\"overdue_days\":";
      integer(o, p.overdueDays);
      o += ",\"tax_withheld_rate\":0,\"is_doubtful\":false";
      if (!p.root.empty()) {
        o += ",\"voucher_root\":";
        quoted(o, p.root);
      }
      if (!p.source.empty()) {
        o += ",\"source_kind\":";
        quoted(o, p.source);
      }
      if (!b.voucherGuid.empty()) {
        o += ",\"voucher_guid\":";
        quoted(o, b.voucherGuid);
        o += ",\"voucher_number\":";
        quoted(o, b.voucherNumber);
        if (p.voucher) {
          o += ",\"voucher_type\":";
          quoted(o, p.voucher->type);
          o += ",\"voucher_date\":";
          quoted(o, p.voucher->day);
        }
      }
      if (!p.basis.empty()) {
        o += ",\"chase_basis\":";
        quoted(o, p.basis);
      }
      if (!p.dueBasis.empty()) {
        o += ",\"due_basis\":";
        quoted(o, p.dueBasis);
      }
      if (!p.due.empty()) {
        o += ",\"chase_due_date\":";
        quoted(o, p.due);
      }
      if (!p.recorded.empty()) {
        o += ",\"recorded_due_date\":";
        quoted(o, p.recorded);
      }
      if (!p.terms.empty()) {
        o += ",\"terms\":";
        quoted(o, p.terms);
      }
      if (p.band == "overdue") {
        o += ",\"late_days\":";
        integer(o, p.lateDays);
      }
      if (p.band != "unassessed") {
        o += ",\"due_now_margin_days\":3";
        if (p.recorded.empty()) o += ",\"due_now_after_days\":10";
      }
      // Written straight as text: building each bill's journey as a tree and writing it out was most of the rows' time.
      const std::size_t before = o.size();
      o += ",\"due_date_journey\":";
      if (!journeys.writeJourney(o, name, b.name)) o.resize(before);
      o += '}';
    }
    bills += ']';
    cu.overdue = overdue;
    cu.dueNow = dueNow;
    cu.saleNotDue = saleNotDue;
    cu.live = anyLive;
    cu.smallOnly = !placed.empty() && !anyLive && cu.paidOut == 0;
    cu.smallAmount = cu.smallOnly ? dust : 0;
    // Stuck: nothing he owes is younger than twice his habit or 180 days, and no sale or payment since.
    const std::int64_t threshold = std::max<std::int64_t>(180, 2 * habit.value_or(0));
    const std::string since = addDays(asOn, -threshold);
    cu.stuck = anyLive && youngest >= threshold && mv.lastSale < since && mv.lastCredit < since;
    cu.stuckAmount = cu.stuck ? cu.amount : 0;
    cu.lastPayment = mv.lastCredit;
    for (const auto& [day, amount] : mv.sales)
      if (day > mv.lastCredit) cu.billedSince += amount;
    // Still buying: a sale within twice his usual gap between sales, 30 to 90 days.
    std::int64_t gap = 30;
    if (mv.saleDays.size() >= 2) {
      std::vector<std::int64_t> gaps;
      for (size_t i = 1; i < mv.saleDays.size(); ++i) gaps.push_back(daysBetween(mv.saleDays[i - 1], mv.saleDays[i]));
      gap = middle(gaps);
    }
    const std::int64_t window = std::clamp<std::int64_t>(2 * gap, 30, 90);
    if (cu.amount == 0 && placed.empty()) return std::nullopt;
    const Paise unlinked = cu.amount - (openDebit - openCredit);
    std::string& o = cu.row;
    o.reserve(bills.size() + 1400);
    o += "{\"company_guid\":";
    o += cText;
    o += ",\"ledger_guid\":";
    o += guidText;
    o += ",\"customer\":";
    quoted(o, l->name);
    const std::pair<const char*, Paise> figures[] = {
        {",\"amount\":", cu.amount},
        {",\"chase_overdue_amount\":", overdue},
        {",\"due_now_amount\":", dueNow},
        {",\"not_due_amount\":", notDue},
        {",\"doubtful_amount\":", 0},
        {",\"unassessed_amount\":", unknown},
        {",\"dust_amount\":", dust},
        {",\"allocation_pending_amount\":", openCredit},
        {",\"unlinked_amount\":", unlinked},
        {",\"sale_overdue_amount\":", saleOverdue},
        {",\"sale_due_now_amount\":", saleDueNow},
        {",\"sale_not_due_amount\":", saleNotDue},
        {",\"sale_unassessed_amount\":", saleUnknown},
        {",\"paid_out_amount\":", cu.paidOut},
        {",\"late_sales_amount\":", cu.lateSales},
        {",\"due_now_sales_amount\":", cu.dueNowLive},
        {",\"not_due_sales_amount\":", saleNotDue},
    };
    for (const auto& [key, paise] : figures) {
      o += key;
      money(o, paise);
    }
    o += ",\"oldest_late_days\":";
    integer(o, oldestLate);
    o += ",\"stuck_amount\":";
    money(o, cu.stuckAmount);
    o += ",\"small_amount\":";
    money(o, cu.smallAmount);
    o += ",\"oldest_bill_days\":";
    if (oldest < 0) o += "null";
    else integer(o, oldest);
    o += ",\"habit_known\":";
    flag(o, habit.has_value());
    o += ",\"bounced_cheques\":0,\"probable_bounces\":0,\"reversed_receipts\":0,\"never_paid\":";
    flag(o, mv.lastCredit.empty());
    o += ",\"last_payment_by_journal\":";
    flag(o, mv.lastByJournal);
    o += ",\"still_buying\":";
    flag(o, !mv.lastSale.empty() && daysBetween(mv.lastSale, asOn) <= window);
    o += ",\"billed_since_last_payment\":";
    money(o, cu.billedSince);
    o += ",\"same_party\":[";
    {
      const std::string pan = panOf(*l);
      std::set<const Ledger*> met;
      bool firstParty = true;
      const auto same = [&](const std::multimap<std::string, const Ledger*>& by, const std::string& key, const char* basis) {
        if (key.empty()) return;
        for (auto [it, end] = by.equal_range(key); it != end; ++it)
          if (met.insert(it->second).second) {
            if (!firstParty) o += ',';
            firstParty = false;
            o += "{\"role\":\"supplier\",\"name\":";
            quoted(o, it->second->name);
            o += ",\"basis\":";
            quoted(o, basis);
            o += ",\"names_alike\":";
            flag(o, it->second->name == l->name);
            o += '}';
          }
      };
      same(suppliersByGstin, l->gstin, "GSTIN");
      same(suppliersByPan, pan, "PAN");
    }
    o += "],\"supporting_bills\":";
    cu.leftoverAt += o.size();
    o += bills;
    if (habit) {
      o += ",\"habit_days\":";
      integer(o, *habit);
      o += ",\"habit_source\":";
      o += ownHabit ? "\"ownRecent\"" : "\"bookPattern\"";
      if (oldest >= 0) {
        o += ",\"past_habit_days\":";
        integer(o, oldest - *habit);
      }
    }
    if (!mv.lastCredit.empty()) {
      o += ",\"last_payment_date\":";
      quoted(o, mv.lastCredit);
    }
    if (!mv.lastReceipt.empty()) {
      o += ",\"last_receipt_date\":";
      quoted(o, mv.lastReceipt);
    }
    if (!mv.lastSale.empty()) {
      o += ",\"last_sale_date\":";
      quoted(o, mv.lastSale);
    }
    o += '}';
    return cu;
  };
  // Which lists of rows a customer goes into, as the reply is written below.
  const auto owesNowOf = [](const Customer& cu) {
    return cu.lateSales > 0 || cu.dueNowLive > 0 || cu.unknownLive > 0 || cu.overdue > 0 || cu.dueNow > 0;
  };
  const auto listed = [&owesNowOf](const Customer& cu) {
    return cu.paidOut > 0 || cu.stuck || cu.smallOnly || (cu.live && (owesNowOf(cu) || cu.notDueLive > 0));
  };
  // `limit` caps the customers listed from `offset` on, `match_count` still counting all of them. A limit of 1
  // is the full chase list's ask, which reads every customer whatever it says.
  const std::optional<qint64> limit = json::integer(request, "limit");
  // Every listed row is written whole, so the listed rows made so far are no longer than the reply: once
  // they pass `longest` the rest is not worked out. A page, or the fault that shortens a row, writes less.
  const bool bounded = longest != std::string::npos && !(limit && *limit > 1) && !faults.billWithoutLeftoverKind;
  std::atomic<std::size_t> listedBytes{0};
  std::atomic<bool> tooLong{false};
  std::vector<std::optional<Customer>> made(debtorList.size());
  const auto makeRun = [&](std::size_t from, std::size_t to) {
    std::string bills;
    for (std::size_t i = from; i < to && !tooLong.load(std::memory_order_relaxed); ++i) {
      made[i] = make(i, bills);
      if (bounded && made[i] && listed(*made[i]) && listedBytes.fetch_add(made[i]->row.size() + 1) + made[i]->row.size() + 1 > longest)
        tooLong = true;
    }
  };
  // In three runs of the customers, two on threads of their own (the rows were a tenth of the answer's time).
  const std::size_t third = (debtorList.size() + 2) / 3;
  const std::size_t cut1 = std::min(debtorList.size(), third), cut2 = std::min(debtorList.size(), 2 * third);
  std::future<void> secondRun = std::async(std::launch::async, makeRun, cut1, cut2);
  std::future<void> thirdRun = std::async(std::launch::async, makeRun, cut2, debtorList.size());
  makeRun(0, cut1);
  secondRun.get();
  thirdRun.get();
  if (tooLong) return std::nullopt;
  for (std::optional<Customer>& cu : made)
    if (cu) customers.push_back(std::move(*cu));
  std::stable_sort(customers.begin(), customers.end(), [](const Customer& a, const Customer& b) {
    return a.amount != b.amount ? a.amount > b.amount : a.ledger->name < b.ledger->name;
  });

  // The lists hold the rows by reference: a row goes into each list it belongs to only as the reply is written.
  using Rows = std::vector<const Customer*>;
  Rows followUp, review, notDueRows, stuck, small, paidOut;
  std::vector<const Customer*> late, dueNowList, notDueList, paidOutList;
  Paise lateTotal = 0, dueNowSales = 0, notDueSales = 0, paidOutTotal = 0, stuckTotal = 0, smallTotal = 0, dueNowOnly = 0,
        notDueOnly = 0, dueNowFromLate = 0, notDueFromListed = 0;
  std::int64_t notYetDueCustomers = 0;
  for (const Customer& cu : customers) {
    if (cu.paidOut > 0) {
      paidOut.push_back(&cu);
      paidOutList.push_back(&cu);
      paidOutTotal += cu.paidOut;
    }
    // Stuck money has its own list and stays off today's calls, but the customer still owes: he stays a
    // candidate of the follow-up list like every other debtor, whatever his sales.
    if (cu.stuck) {
      stuck.push_back(&cu);
      stuckTotal += cu.stuckAmount;
    }
    if (cu.smallOnly) {
      small.push_back(&cu);
      smallTotal += cu.smallAmount;
    } else if (cu.live) {
      const bool owesNow = owesNowOf(cu);
      if (owesNow) followUp.push_back(&cu);
      if (cu.unknownLive > 0) review.push_back(&cu);
      dueNowSales += cu.dueNowLive;
      notDueSales += cu.saleNotDue;
      if (cu.lateSales > 0) {
        late.push_back(&cu);
        lateTotal += cu.lateSales;
        dueNowFromLate += cu.dueNowLive;
        notDueFromListed += cu.notDueLive;
      } else if (cu.dueNowLive > 0) {
        dueNowList.push_back(&cu);
        dueNowOnly += cu.dueNowLive;
        notDueFromListed += cu.notDueLive;
      } else if (!owesNow && cu.notDueLive > 0) {
        notDueRows.push_back(&cu);
        notDueList.push_back(&cu);
        notDueOnly += cu.notDueLive;
        ++notYetDueCustomers;
      }
    }
  }
  std::stable_sort(late.begin(), late.end(), [](const Customer* a, const Customer* b) { return a->lateSales > b->lateSales; });
  std::vector<const Customer*> callToday;
  for (const Customer* cu : late)
    if (!cu->stuck) callToday.push_back(cu);
  const auto guids = [](const std::vector<const Customer*>& of) {
    Json out = Json::array();
    for (const Customer* cu : of) out.push_back(cu->ledger->guid);
    return out;
  };
  std::string sameDay;
  bool shared = !callToday.empty();
  Paise billedSince = 0;
  for (const Customer* cu : callToday) {
    if (cu->lastPayment.empty() || (!sameDay.empty() && cu->lastPayment != sameDay)) shared = false;
    sameDay = cu->lastPayment;
    billedSince += cu->billedSince;
  }
  Json summary{{"late", guids(late)}, {"due_now", guids(dueNowList)}, {"not_due", guids(notDueList)},
               {"call_today", guids(callToday)}, {"paid_out_customers", guids(paidOutList)}};
  if (!faults.previewWithoutTotals) {
    summary.update(Json{{"late_sales_total", rupees(lateTotal)}, {"due_now_sales_total", rupees(dueNowSales)},
                        {"not_due_sales_total", rupees(notDueSales)}, {"paid_out_total", rupees(paidOutTotal)},
                        {"stuck_total", rupees(stuckTotal)}, {"small_leftover_total", rupees(smallTotal)},
                        {"due_now_only_total", rupees(dueNowOnly)}, {"not_due_only_total", rupees(notDueOnly)},
                        {"due_now_from_late_total", rupees(dueNowFromLate)}, {"not_due_from_listed_total", rupees(notDueFromListed)}});
  }
  summary["late_sales_customers"] = late.size();
  summary["call_today_same_last_payment"] = shared ? Json(sameDay) : Json();
  summary["call_today_billed_since_total"] = rupees(shared ? billedSince : 0);
  summary["books_start_ymd"] = booksStart;
  // The fault: the first listed customer with bills has his first bill without leftover_kind (in that list only).
  const Customer* faulted = nullptr;
  std::string faultedRow;
  if (faults.billWithoutLeftoverKind)
    for (const Customer* cu : followUp)
      if (cu->leftoverLength) {
        faulted = cu;
        faultedRow = cu->row;
        faultedRow.erase(cu->leftoverAt, cu->leftoverLength);
        break;
      }
  const std::size_t n = followUp.size();
  if (limit && *limit > 1) {
    const std::size_t from = std::min(followUp.size(), std::size_t(std::max<qint64>(0, json::integer(request, "offset").value_or(0))));
    Rows page(followUp.begin() + std::ptrdiff_t(from),
              followUp.begin() + std::ptrdiff_t(std::min(followUp.size(), from + std::size_t(*limit))));
    followUp = std::move(page);
  }

  std::size_t size = 4096 + summary.size() * 64;
  for (const Rows* list : {&followUp, &review, &notDueRows, &stuck, &small, &paidOut})
    for (const Customer* cu : *list) size += cu->row.size() + 1;
  std::string out;
  out.reserve(size);
  const auto rows = [&out, faulted, &faultedRow](const Rows& list, bool withFault) {
    out += '[';
    for (const Customer* cu : list) {
      if (out.back() != '[') out += ',';
      out += withFault && cu == faulted ? faultedRow : cu->row;
    }
    out += ']';
  };
  out += "{\"question_id\":\"receivables.collection_priority\",\"selections\":{\"company_guid\":";
  out += cText;
  out += ",\"as_on\":";
  quoted(out, faults.otherAsOn ? addDays(asOn, -1) : asOn);
  out += ",\"order\":";
  quoted(out, order);
  out += "},\"basis_line\":\"Customers to follow up on the day, most money first.\",\"state\":";
  out += n == 0 ? "\"zero\"" : "\"available\"";
  out += ",\"match_count\":";
  integer(out, std::int64_t(n + (faults.matchCountOffByOne ? 1 : 0)));
  out += ",\"export_rows\":";
  rows(followUp, true);
  out += ",\"unassessed_review\":{\"match_count\":";
  integer(out, std::int64_t(review.size()));
  out += ",\"export_rows\":";
  rows(review, false);
  out += "},\"not_due\":{\"export_rows\":";
  rows(notDueRows, false);
  out += "},\"stuck\":{\"match_count\":";
  integer(out, std::int64_t(stuck.size()));
  out += ",\"export_rows\":";
  rows(stuck, false);
  out += "},\"small_leftovers\":{\"match_count\":";
  integer(out, std::int64_t(small.size()));
  out += ",\"export_rows\":";
  rows(small, false);
  out += "},\"paid_out\":{\"export_rows\":";
  rows(paidOut, false);
  out += "},\"chase_summary\":";
  out += summary.dump();
  out += ",\"excluded\":{\"own_ledger_customers\":0,\"not_yet_due_customers\":";
  integer(out, notYetDueCustomers);
  out += ",\"dust_only_customers\":";
  integer(out, std::int64_t(small.size()));
  out += ",\"stuck_customers\":0";  // listed under Stuck and still followed up: none is left out
  out += "},\"field_info\":{}}";
  if (out.size() > longest) return std::nullopt;
  return out;
}

Json collectionPriority(pg_conn* conn, const Json& request, const CollectionPrioritySwitches& switches) {
  return Json::parse(collectionPriorityText(conn, request, switches));
}

}  // namespace cloud_standin
