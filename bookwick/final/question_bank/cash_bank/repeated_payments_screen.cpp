#include "final/question_bank/cash_bank/repeated_payments_screen.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/final_shared/final_date_control.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

using json::member;
using json::textIs;

namespace repeated_payments {

namespace {
[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// The checks read the UTF-8 texts as they are: a year's cases hold thousands of vouchers.
bool filled(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& t = v.get_ref<const std::string&>();
  // Any byte that is not ASCII blank (a non-ASCII letter included) fills it.
  return std::any_of(t.begin(), t.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}
// Eight digits naming a real day of the years 1900 to 2100, as the period dates are read.
bool validDate(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& t = v.get_ref<const std::string&>();
  if (t.size() != 8 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  return isValidPeriodDate(QString::fromLatin1(t.data(), 8));
}
bool sameText(const Json& v, const std::string& expected) { return v.is_string() && v.get_ref<const std::string&>() == expected; }
// Lists compare element by element in order, maps key by key: tags reordered are other tags.
bool sameInDepth(const Json& a, const Json& b) { return json::equals(a, b); }

void checkVoucher(const Json& v, const Json& kase, const std::string& company, const std::pair<std::string, std::string>& period) {
  if (!filled(member(v, "voucher_guid")) || !filled(member(v, "voucher_type"))) fail("Incomplete payment evidence.");
  if (!member(v, "voucher_number").is_string()) fail("Missing recorded voucher number.");
  if (!validDate(member(v, "date"))) fail("Invalid period dates.");
  if (!decimalText(member(v, "amount"))) fail("Missing exact payment amount.");
  if (member(v, "amount_differs_from_bank") == Json(true)) {
    const Json* paid = json::find(v, "bank_paid_amount");
    if (!paid) {
      if (!textIs(v, "bank_paid_state", QStringLiteral("unavailable"))) fail("Missing bank allocation state.");
    } else if (!decimalText(*paid)) {
      fail("Missing exact payment amount.");
    }
  }
  const Json& ledger = member(v, "ledger_guid");
  if (!sameText(member(v, "company_guid"), company) || !ledger.is_string() || member(kase, "ledger_guid") != ledger ||
      member(kase, "date") != member(v, "date"))
    fail("Original voucher changed case scope.");
  const std::string& day = member(v, "date").get_ref<const std::string&>();
  if (day < period.first || day > period.second) fail("Payment voucher changed period.");
  const Json& accounts = member(v, "money_accounts");
  if (!accounts.is_array()) fail("Incomplete payment evidence.");
  for (const Json& a : accounts)
    if (!a.is_object() || !filled(member(a, "ledger_guid")) || !filled(member(a, "ledger_name"))) fail("Incomplete payment evidence.");
}
}  // namespace

bool decimalText(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& t = v.get_ref<const std::string&>();
  size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
  const auto digits = [&] {
    const size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > start;
  };
  if (!digits()) return false;
  if (i == t.size()) return true;
  if (t[i] != '.') return false;
  ++i;
  return digits() && i == t.size();
}

const Json& rows(const Json& map, const char* key) {
  const Json& list = member(map, key);
  if (!list.is_array()) throw FormatError(QStringLiteral("Incomplete payment answer."));
  for (const Json& e : list)
    if (!e.is_object()) throw FormatError(QStringLiteral("Incomplete payment answer."));
  return list;
}

void validate(const Json& reply, const Json& request, const Json* tags, const FinalDateSelection& period) {
  const QString company = json::textAt(request, "company_guid");
  const Json& s = member(reply, "selections");
  if (!reply.is_object() || !textIs(reply, "question_id", json::textAt(request, "report_id")) || !s.is_object() ||
      !textIs(s, "company_guid", company) || !textIs(s, "from_date", json::textAt(request, "from_date")) ||
      !textIs(s, "to_date", json::textAt(request, "to_date")) || !member(reply, "tags").is_object() || !tags ||
      !sameInDepth(reply["tags"], *tags) || !member(reply, "field_info").is_object() ||
      !json::oneOf(member(reply, "state"), {"available", "partial", "unavailable", "error"}))
    fail("Payment answer changed scope.");
  if (json::oneOf(reply["state"], {"unavailable", "error"})) return;
  if (!member(reply, "case_count").is_number_integer() || !member(reply, "cases").is_array() ||
      !member(reply, "unallocated_vouchers").is_number_integer() || !member(reply, "unusual").is_object())
    fail("Incomplete payment answer.");
  if (!decimalText(member(reply, "unallocated"))) fail("Missing exact payment amount.");
  const Json& cases = rows(reply, "cases");
  if (reply["case_count"].get<std::int64_t>() != std::int64_t(cases.size())) fail("Incomplete payment case list.");
  if (!textIs(reply["unusual"], "state", QStringLiteral("unassessed"))) fail("Unapproved unusual-payment answer.");
  if (!filled(member(reply["unusual"], "message"))) fail("Incomplete payment evidence.");
  const std::string companyText = json::toStd(company);
  const std::pair<std::string, std::string> days{json::toStd(period.fromYmd), json::toStd(period.toYmd)};
  for (const Json& c : cases) {
    for (const char* key : {"case_id", "ledger_guid", "ledger_name", "reason_label", "review_note"})
      if (!filled(member(c, key))) fail("Incomplete payment evidence.");
    if (!validDate(member(c, "date"))) fail("Invalid period dates.");
    if (!textIs(c, "company_guid", company)) fail("Payment case changed company.");
    if (!decimalText(member(c, "amount_each")) || !decimalText(member(c, "payments_total"))) fail("Missing exact payment amount.");
    if (!json::oneOf(member(c, "amount_label"), {"Payment amount", "Ledger amount"})) fail("Missing ledger/payment amount basis.");
    const Json& count = member(c, "payment_count");
    if (!count.is_number_integer() || count.get<std::int64_t>() < 2) fail("Missing payment count.");
    const Json& payments = rows(c, "payments");
    const Json& receipts = rows(c, "receipts");
    for (const Json& v : payments) checkVoucher(v, c, companyText, days);
    for (const Json& v : receipts) checkVoucher(v, c, companyText, days);
    if (count.get<std::int64_t>() != std::int64_t(payments.size())) fail("Incomplete original payment list.");
    const Json& receiptCount = member(c, "receipt_count");
    if (!receiptCount.is_number_integer() || receiptCount.get<std::int64_t>() != std::int64_t(receipts.size()))
      fail("Incomplete receipt context.");
    if (!receipts.empty() && !filled(member(c, "receipt_note"))) fail("Incomplete payment evidence.");
  }
}

}  // namespace repeated_payments

RepeatedPaymentsScreenState::RepeatedPaymentsScreenState(QObject* parent) : ScreenState(parent) {
  setLogPrefix(QStringLiteral("[REPEATED PAYMENTS] "));
}

void RepeatedPaymentsScreenState::open(const QVariantMap& p) {
  using namespace cash_bank_inputs;
  setShown(true);
  std::shared_ptr<const Json> tags;
  if (const QVariant t = p.value(QStringLiteral("tags")); t.canConvert<std::shared_ptr<const Json>>())
    tags = t.value<std::shared_ptr<const Json>>();
  open(Inputs{text(p, "listingId"), text(p, "companyGuid"), text(p, "companyName"), yearStartOr(text(p, "fromYmd")),
              dayOr(text(p, "toYmd")), std::move(tags), routeOf(p.value(QString::fromLatin1(kCall)))});
}

void RepeatedPaymentsScreenState::open(Inputs in) {
  const bool same = opened_ && in.companyGuid == in_.companyGuid && in.listingId == in_.listingId && in.fromYmd == in_.fromYmd &&
                    in.toYmd == in_.toYmd;
  in_.companyName = in.companyName;
  in_.route = in.route;
  in_.tags = in.tags;
  if (same) return;
  opened_ = true;
  in_ = std::move(in);
  period_ = FinalDateSelection{};
  period_.fromYmd = in_.fromYmd;
  period_.toYmd = in_.toYmd;
  retry();
}

QVariantMap RepeatedPaymentsScreenState::period() const { return finalSelectionToMap(period_); }

Json RepeatedPaymentsScreenState::request() const {
  return Json{{"report_id", json::toStd(in_.listingId)},
              {"company_guid", json::toStd(in_.companyGuid)},
              {"from_date", json::toStd(period_.fromYmd)},
              {"to_date", json::toStd(period_.toYmd)}};
}

QCoro::Task<Json> RepeatedPaymentsScreenState::fetch() {
  reply_.reset();
  shown_ = 3;
  emit frameChanged();
  auto job = cash_bank_inputs::businessQuestion(in_.route, request());
  co_return co_await std::move(job);
}

bool RepeatedPaymentsScreenState::acceptReply(const Json& reply) {
  repeated_payments::validate(reply, request(), in_.tags.get(), period_);
  reply_ = reply;
  return true;
}

QString RepeatedPaymentsScreenState::failureText(const std::exception&) { return QStringLiteral("Payments could not load. Retry"); }

void RepeatedPaymentsScreenState::choosePeriod(const QVariantMap& map) { change(finalSelectionFromMap(map)); }

void RepeatedPaymentsScreenState::change(const FinalDateSelection& chosen) {
  const bool same = chosen.fromYmd == period_.fromYmd && chosen.toYmd == period_.toYmd;
  period_ = chosen;
  emit frameChanged();
  if (!same) retry();
}

void RepeatedPaymentsScreenState::showMoreCases() {
  shown_ += 3;
  emit frameChanged();
}

void RepeatedPaymentsScreenState::close() {
  dropRequest();
  setShown(false);
}
