#include "final/payables/supplier_due_now_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/payables/payables_api.h"
#include "final/payables/payables_readers.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <future>
#include <vector>

namespace supplier_due_now {

namespace {

[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

QString rowText(const Json& map, const char* key) { return json::valueText(json::member(map, key)); }
bool amount(const Json& map, const char* key) { return payables_api::isAmount(json::find(map, key)); }

const char* const kViews[] = {"dueNow", "overdue", "notYetDue"};
// From this many creditors in the list its lists are checked in parts of kRowsAPart rows on several threads (a
// few rows are checked sooner than threads start).
constexpr size_t kRowsCheckedApart = 40;
constexpr size_t kRowsAPart = 16;

// One key looked up in many objects of one shape (the bills of a list): the members are scanned in order,
// so a key far down a bill's members costs a compare with each before it, for each of some 50,000 bills.
// The place it was last found is tried first; a miss scans as json::find does (keys are unique in an object).
class DueNowKey {
 public:
  explicit DueNowKey(std::string_view key) : key_(key) {}
  const Json* in(const Json& map) {
    if (!map.is_object()) return nullptr;
    const auto& members = static_cast<const Json::object_t::Container&>(map.get_ref<const Json::object_t&>());
    if (at_ < members.size() && members[at_].first == key_) return &members[at_].second;
    for (size_t i = 0; i < members.size(); ++i)
      if (members[i].first == key_) {
        at_ = i;
        return &members[i].second;
      }
    return nullptr;
  }
  const Json& of(const Json& map) {
    static const Json kNull;
    const Json* v = in(map);
    return v ? *v : kNull;
  }

 private:
  std::string_view key_;
  size_t at_ = 0;
};

// A text member equal to `expected` (UTF-8), byte for byte: what textIs says without making either a QString.
bool dueNowTextIs(const Json& v, const std::string& expected) {
  return v.is_string() && v.get_ref<const std::string&>() == expected;
}

// A row's ledger as it is shown (a text, or a number in its text form), in both forms: its bills compare
// their ledger with it, most as texts.
struct DueNowLedger {
  QString text;
  std::string utf8;
  explicit DueNowLedger(const Json& row) : text(row.is_object() ? rowText(row, "ledger_guid") : QString()), utf8(text.toStdString()) {}
  bool is(const Json& v) const { return v.is_string() ? v.get_ref<const std::string&>() == utf8 : json::valueText(v) == text; }
};

// The keys a bill is read by, each remembering where the last bill held it.
struct DueNowBillKeys {
  DueNowKey company{"company_guid"}, ledger{"ledger_guid"}, voucher{"voucher_guid"}, remaining{"remaining_amount"}, band{"band"},
      explanation{"timing_explanation"}, asOn{"as_on"};
};

bool billHolds(const Json& bill, const std::string& company, const DueNowLedger& ledger, DueNowBillKeys& k) {
  return bill.is_object() && dueNowTextIs(k.company.of(bill), company) && ledger.is(k.ledger.of(bill)) &&
         k.voucher.of(bill).is_string() && payables_api::isAmount(k.remaining.in(bill));
}

// A list's rows from `from` up to `to` (its count and shape first when `from` is its first).
void checkSection(const Json& section, const Request& r, bool salary, size_t from = 0, size_t to = SIZE_MAX) {
  const Json& rows = json::member(section, "export_rows");
  const Json& count = json::member(section, "match_count");
  if (from == 0 && (!section.is_object() || !rows.is_array() || !count.is_number() || count.get<double>() != double(rows.size())))
    fail("Incomplete payment list.");
  const std::string company = r.companyGuid.toStdString(), asOn = r.asOn.toStdString();
  DueNowBillKeys keys, visibleKeys;  // the two lists' bills differ in shape
  for (size_t at = from; at < std::min(to, rows.size()); ++at) {
    const Json& row = rows[at];
    const Json* companyAt = row.is_object() ? json::present(row, "company_guid") : nullptr;
    const DueNowLedger ledger(row);
    const bool companyOk = salary ? (!companyAt || json::textIs(*companyAt, r.companyGuid)) : (companyAt && json::textIs(*companyAt, r.companyGuid));
    if (!row.is_object() || !companyOk || ledger.text.isEmpty() || (r.ledgerGuid && ledger.text != *r.ledgerGuid) ||
        (!salary && !json::member(row, "supporting_bills").is_array()))
      fail("Supplier identity changed.");
    if (salary) {
      if (!amount(row, "amount")) fail("Supplier amount is missing.");
    } else {
      for (const char* key : {"amount", "pending_overdue_amount", "due_now_amount", "not_due_amount", "unassessed_amount"})
        if (!amount(row, key)) fail("Supplier amount is missing.");
    }
    const Json& bills = json::member(row, "supporting_bills");
    if (bills.is_array())
      for (const Json& bill : bills)
        if (!billHolds(bill, company, ledger, keys)) fail("Supporting bill identity changed.");
    const Json* status = json::present(row, "timing_status");
    if (!status) continue;
    const Json& visible = json::member(row, "visible_bills");
    if (!json::oneOf(*status, {"dueNow", "overdue", "notYetDue"}) || !visible.is_array() || visible.empty() || !amount(row, "timing_amount"))
      fail("Incomplete payment timing view.");
    const std::string& band = status->get_ref<const std::string&>();
    for (const Json& bill : visible) {
      DueNowBillKeys& k = visibleKeys;
      if (!billHolds(bill, company, ledger, k) || !dueNowTextIs(k.band.of(bill), band)) fail("Bill timing does not match this selection.");
      const Json& explanation = k.explanation.of(bill);
      if (!explanation.is_object() || !dueNowTextIs(k.asOn.of(explanation), asOn)) fail("Bill timing does not match this selection.");
    }
  }
}

}  // namespace

Json request(const Request& r) {
  Json body{{"company_guid", r.companyGuid.toStdString()}, {"as_on", r.asOn.toStdString()}};
  if (r.ledgerGuid) body["ledger_guid"] = r.ledgerGuid->toStdString();
  body["payment_order"] = r.paymentOrder.toStdString();
  return body;
}

void check(const Json& reply, const Request& r) {
  const Json& sel = json::member(reply, "selections");
  const bool ledgerOk = payables_readers::echoesLedger(sel, r.ledgerGuid);
  if (!json::textIs(reply, "question_id", kQuestionId) || !sel.is_object() || !json::textIs(sel, "company_guid", r.companyGuid) ||
      !json::textIs(sel, "as_on", r.asOn) || !ledgerOk || !json::textIs(sel, "payment_order", r.paymentOrder) ||
      !json::oneOf(json::member(reply, "state"), {"available", "partial", "zero", "unavailable"}))
    fail("Payment list does not match this selection.");
  if (json::textIs(reply, "state", QStringLiteral("unavailable"))) return;
  const Json& views = json::member(reply, "timing_views");
  if (views.is_object())
    for (const char* key : kViews) {
      const Json& view = json::member(views, key);
      const Json& rows = json::member(view, "export_rows");
      if (!view.is_object() || !rows.is_array()) fail("Payment band is incomplete.");
      for (const Json& row : rows)
        if (!row.is_object() || !json::textIs(row, "timing_status", QString::fromLatin1(key))) fail("Payment band is incomplete.");
    }
  std::vector<std::pair<const Json*, bool>> sections{{&reply, false},
                                                     {&json::member(reply, "old_balances"), false},
                                                     {&json::member(reply, "unassessed_review"), false},
                                                     {&json::member(reply, "salary_creditors"), true}};
  if (views.is_object())
    for (const char* key : kViews) sections.emplace_back(&json::member(views, key), false);
  const Json& rows = json::member(reply, "export_rows");
  if (!rows.is_array() || rows.size() < kRowsCheckedApart) {
    for (const auto& [section, salary] : sections) checkSection(*section, r, salary);
    return;
  }
  // Every creditor's bills stand in several lists, some 50,000 bills over a company's creditors, and a bill's
  // members are read where they lie: one thread mostly waits on memory. The lists are checked in parts of a few
  // rows on threads at once, and the first failing part in their order names the failure, as when they are
  // checked one after another.
  struct Part {
    const Json* section;
    bool salary;
    size_t from, to;
  };
  std::vector<Part> parts;
  for (const auto& [section, salary] : sections) {
    const Json& list = json::member(*section, "export_rows");
    const size_t n = list.is_array() ? list.size() : 0;
    for (size_t from = 0; from == 0 || from < n; from += kRowsAPart) parts.push_back({section, salary, from, from + kRowsAPart});
  }
  std::vector<std::exception_ptr> failed(parts.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < parts.size(); i = next++) try {
        checkSection(*parts[i].section, r, parts[i].salary, parts[i].from, parts[i].to);
      } catch (...) {
        failed[i] = std::current_exception();
      }
  };
  std::vector<std::future<void>> helpers;
  for (int t = 1; t < std::clamp(QThread::idealThreadCount(), 1, 8); ++t) helpers.push_back(std::async(std::launch::async, work));
  work();
  for (std::future<void>& h : helpers) h.get();
  for (const std::exception_ptr& f : failed)
    if (f) std::rethrow_exception(f);
}

}  // namespace supplier_due_now

QCoro::Task<Json> SupplierDueNowApi::load(QString companyGuid, QString asOn, std::optional<QString> ledgerGuid, QString paymentOrder) const {
  const supplier_due_now::Request r{std::move(companyGuid), std::move(asOn), std::move(ledgerGuid), std::move(paymentOrder)};
  Json reply = co_await orCloud(rpc_)->call(supplier_due_now::kCallName, supplier_due_now::request(r));
  supplier_due_now::check(reply, r);
  co_return reply;
}
