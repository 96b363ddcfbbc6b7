/*
 * Reads the repeated-payment cases of one company and period, holds the reply to strict rules, and
 * turns its cases into cards for the view. open() and change() set the inputs and start a read;
 * fetch() clears the last answer and sends request(), and acceptReply() stores a reply only once
 * validate() has passed it. The display methods work from reply_ and body(), so while a read runs
 * or has failed they give no cases. changed() refills the case model and then signals the view.
 * The period picker and the voucher view run as coroutines that check the screen again after their
 * wait.
 */
#include "final/question_bank/cash_bank/repeated_payments_screen.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/api/cloud_route.h"

#include <QTimer>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

using json::member;
using json::textIs;

namespace repeated_payments {

namespace {
// Does not return, so the lines after a failed check can rely on what it tested, such as a field
// being a string.
[[noreturn]] void repeatedPaymentsFail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// The checks read the UTF-8 texts as they are: a year's cases hold thousands of vouchers.
bool repeatedPaymentsFilled(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& t = v.get_ref<const std::string&>();
  // Any byte that is not ASCII blank (a non-ASCII letter included) fills it.
  return std::any_of(t.begin(), t.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}
// Eight digits naming a real day of the years 1900 to 2100, as the period dates are read.
bool validDate(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& t = v.get_ref<const std::string&>();
  // Length and digits are tested before the calendar check, so exactly eight ASCII bytes go on to
  // it. Fixed-width digits also let checkVoucher() compare dates as plain text: "20240331" sorts
  // before "20240401".
  if (t.size() != 8 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  return isValidPeriodDate(QString::fromLatin1(t.data(), 8));
}
// Compares the stored UTF-8 directly; a value that is not a string is a mismatch, not an error.
bool sameText(const Json& v, const std::string& expected) { return v.is_string() && v.get_ref<const std::string&>() == expected; }
// Lists compare element by element in order, maps key by key: tags reordered are other tags.
bool sameInDepth(const Json& a, const Json& b) { return json::equals(a, b); }

// Throws at the first broken rule. Payments and receipts both pass through here, so a receipt is
// held to the same company, ledger, date and period rules as a payment.
void checkVoucher(const Json& v, const Json& kase, const std::string& company, const std::pair<std::string, std::string>& period) {
  if (!repeatedPaymentsFilled(member(v, "voucher_guid")) || !repeatedPaymentsFilled(member(v, "voucher_type"))) repeatedPaymentsFail("Incomplete payment evidence.");
  // The number must be a string but may be empty; voucherLabel() has wording for that.
  if (!member(v, "voucher_number").is_string()) repeatedPaymentsFail("Missing recorded voucher number.");
  if (!validDate(member(v, "date"))) repeatedPaymentsFail("Invalid period dates.");
  if (!decimalText(member(v, "amount"))) repeatedPaymentsFail("Missing exact payment amount.");
  // Only the boolean true asks for bank evidence; a missing flag, false or the text "true" skips
  // this block.
  if (member(v, "amount_differs_from_bank") == Json(true)) {
    const Json* paid = json::find(v, "bank_paid_amount");
    if (!paid) {
      // With no paid amount the voucher must say outright that it is unavailable, which caseCard()
      // shows as "Bank share unavailable". An amount that is there must be a decimal text.
      if (!textIs(v, "bank_paid_state", QStringLiteral("unavailable"))) repeatedPaymentsFail("Missing bank allocation state.");
    } else if (!decimalText(*paid)) {
      repeatedPaymentsFail("Missing exact payment amount.");
    }
  }
  const Json& ledger = member(v, "ledger_guid");
  // A case stands for one ledger on one day, so its voucher must repeat the case's ledger and date
  // exactly. The card prints the date once for the whole case and calls its receipts "Same-day",
  // which holds because of this check.
  if (!sameText(member(v, "company_guid"), company) || !ledger.is_string() || member(kase, "ledger_guid") != ledger ||
      member(kase, "date") != member(v, "date"))
    repeatedPaymentsFail("Original voucher changed case scope.");
  // get_ref throws on a value that is not a string; the validDate() check above has already ruled
  // that out.
  const std::string& day = member(v, "date").get_ref<const std::string&>();
  // Both ends belong to the period: for 20240401 to 20240430 a voucher of 20240430 passes and one
  // of 20240501 fails.
  if (day < period.first || day > period.second) repeatedPaymentsFail("Payment voucher changed period.");
  const Json& accounts = member(v, "money_accounts");
  if (!accounts.is_array()) repeatedPaymentsFail("Incomplete payment evidence.");
  // An empty account list passes; each account that is listed needs both a ledger guid and a name.
  for (const Json& a : accounts)
    if (!a.is_object() || !repeatedPaymentsFilled(member(a, "ledger_guid")) || !repeatedPaymentsFilled(member(a, "ledger_name"))) repeatedPaymentsFail("Incomplete payment evidence.");
}
}  // namespace

// Accepts an optional minus, at least one digit, and optionally a point with at least one digit
// after it. "-12.50" and "7" pass; "+7", ".5", "5.", "1,000" and the empty text fail. Amounts must
// arrive as text, so a JSON number fails too.
bool decimalText(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& t = v.get_ref<const std::string&>();
  size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
  // Moves i past a run of digits and tells whether there was at least one. For "5." the first call
  // stops at the point, and the second finds nothing and gives false.
  const auto digits = [&] {
    const size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > start;
  };
  if (!digits()) return false;
  if (i == t.size()) return true;
  if (t[i] != '.') return false;
  ++i;
  // The second run must reach the end of the text, so "1.2.3" and "1.5 " fail.
  return digits() && i == t.size();
}

// Gives the list itself, not a copy, so the map must outlive the result. A missing key, a value
// that is not a list or an element that is not a map throws; an empty list is fine.
const Json& rows(const Json& map, const char* key) {
  const Json& list = member(map, key);
  if (!list.is_array()) throw FormatError(QStringLiteral("Incomplete payment answer."));
  for (const Json& e : list)
    if (!e.is_object()) throw FormatError(QStringLiteral("Incomplete payment answer."));
  return list;
}

// Checks the whole reply before any of it is shown: first that it answers this very request, then
// its own totals, then each case with its vouchers. The first broken rule throws, so one bad
// voucher refuses the entire answer.
void validate(const Json& reply, const Json& request, const Json* tags, const FinalDateSelection& period) {
  const QString company = json::textAt(request, "company_guid");
  const Json& s = member(reply, "selections");
  // The order of these tests matters: reply["tags"] on a const map needs the key to be there, so
  // it is read only after tags has proved to be a map. With no expected tags the reply is refused,
  // since there is nothing to compare them with.
  if (!reply.is_object() || !textIs(reply, "question_id", json::textAt(request, "report_id")) || !s.is_object() ||
      !textIs(s, "company_guid", company) || !textIs(s, "from_date", json::textAt(request, "from_date")) ||
      !textIs(s, "to_date", json::textAt(request, "to_date")) || !member(reply, "tags").is_object() || !tags ||
      !sameInDepth(reply["tags"], *tags) || !member(reply, "field_info").is_object() ||
      !json::oneOf(member(reply, "state"), {"available", "partial", "unavailable", "error"}))
    repeatedPaymentsFail("Payment answer changed scope.");
  // A reply without an answer carries no cases to check; body() shows it as a message. "partial"
  // goes on and must meet the same rules as "available".
  if (json::oneOf(reply["state"], {"unavailable", "error"})) return;
  if (!member(reply, "case_count").is_number_integer() || !member(reply, "cases").is_array() ||
      !member(reply, "unallocated_vouchers").is_number_integer() || !member(reply, "unusual").is_object())
    repeatedPaymentsFail("Incomplete payment answer.");
  if (!decimalText(member(reply, "unallocated"))) repeatedPaymentsFail("Missing exact payment amount.");
  const Json& cases = rows(reply, "cases");
  // The stated count must match the list: a case_count of 3 with two cases listed is refused, not
  // shown as two.
  if (reply["case_count"].get<std::int64_t>() != std::int64_t(cases.size())) repeatedPaymentsFail("Incomplete payment case list.");
  if (!textIs(reply["unusual"], "state", QStringLiteral("unassessed"))) repeatedPaymentsFail("Unapproved unusual-payment answer.");
  if (!repeatedPaymentsFilled(member(reply["unusual"], "message"))) repeatedPaymentsFail("Incomplete payment evidence.");
  // Converted once, outside the loops, because checkVoucher() compares UTF-8 texts for each
  // voucher.
  const std::string companyText = json::toStd(company);
  const std::pair<std::string, std::string> days{json::toStd(period.fromYmd), json::toStd(period.toYmd)};
  for (const Json& c : cases) {
    for (const char* key : {"case_id", "ledger_guid", "ledger_name", "reason_label", "review_note"})
      if (!repeatedPaymentsFilled(member(c, key))) repeatedPaymentsFail("Incomplete payment evidence.");
    if (!validDate(member(c, "date"))) repeatedPaymentsFail("Invalid period dates.");
    if (!textIs(c, "company_guid", company)) repeatedPaymentsFail("Payment case changed company.");
    if (!decimalText(member(c, "amount_each")) || !decimalText(member(c, "payments_total"))) repeatedPaymentsFail("Missing exact payment amount.");
    if (!json::oneOf(member(c, "amount_label"), {"Payment amount", "Ledger amount"})) repeatedPaymentsFail("Missing ledger/payment amount basis.");
    const Json& count = member(c, "payment_count");
    // One payment alone is no repetition, so a case needs a count of at least 2, and further down
    // that count must equal the payments listed.
    if (!count.is_number_integer() || count.get<std::int64_t>() < 2) repeatedPaymentsFail("Missing payment count.");
    const Json& payments = rows(c, "payments");
    const Json& receipts = rows(c, "receipts");
    for (const Json& v : payments) checkVoucher(v, c, companyText, days);
    for (const Json& v : receipts) checkVoucher(v, c, companyText, days);
    if (count.get<std::int64_t>() != std::int64_t(payments.size())) repeatedPaymentsFail("Incomplete original payment list.");
    const Json& receiptCount = member(c, "receipt_count");
    if (!receiptCount.is_number_integer() || receiptCount.get<std::int64_t>() != std::int64_t(receipts.size()))
      repeatedPaymentsFail("Incomplete receipt context.");
    // The note is required only where there are receipts; caseCard() leaves it empty otherwise.
    if (!receipts.empty() && !repeatedPaymentsFilled(member(c, "receipt_note"))) repeatedPaymentsFail("Incomplete payment evidence.");
  }
}

// A number of blanks only counts as not recorded: type "Payment" with number " 12 " gives "Payment
// 12", with " " it gives "Payment · number not recorded".
QString voucherLabel(const Json& v) {
  const QString number = json::textAt(v, "voucher_number").trimmed();
  const QString type = json::textAt(v, "voucher_type");
  return number.isEmpty() ? type + QStringLiteral(" · number not recorded") : type + QLatin1Char(' ') + number;
}

QString title(const QString& wording) {
  QString t = wording;
  const qsizetype at = t.indexOf(QStringLiteral(" payments"));
  // Nine characters, the leading space included, give way to a line break and the word: "Repeated
  // payments" becomes "Repeated" above "payments". Only the first match changes, and a wording
  // without it stays as it is.
  if (at >= 0) t.replace(at, 9, QStringLiteral("\npayments"));
  return t;
}

// Needs both enough width and modest text: at width 320 a scale of 1.2 gives 18 and passes, while
// 1.3 gives 19.5 and does not.
bool pairInRow(double width, double textScale) { return width >= 290 && 15 * textScale <= 19; }
// Stacks only when the view is narrow and the text large: width 290 at scale 1.3 stacks, but width
// 300 at that scale or width 290 at scale 1.2 does not.
bool tabsStacked(double width, double textScale) { return width < 300 && 15 * textScale > 19; }

// Builds the finished texts of one case, so the view formats nothing itself. It expects a case
// that validate() has passed.
QVariantMap caseCard(const Json& c) {
  const QString display = json::textAt(c, "money_accounts_display");
  // Where the case has one display text for its accounts, that goes on the date line and the
  // payments list none; otherwise each payment lists its own "From" lines. The accounts are thus
  // not told twice.
  const bool onDateLine = member(c, "money_accounts_display").is_string() && !display.isEmpty();
  QVariantList payments, receipts;
  for (const Json& v : member(c, "payments")) {
    QStringList accounts;
    if (!onDateLine)
      for (const Json& a : member(v, "money_accounts"))
        accounts << QStringLiteral("From ") + OnbLedgerName::displayCase(json::textAt(a, "ledger_name"));
    // At most one of the two is filled: the bank's amount where it is given, or the line saying it
    // is unavailable. Both stay empty where the voucher does not differ from the bank.
    QString bankLine, bankPaid;
    if (member(v, "amount_differs_from_bank") == Json(true)) {
      if (const Json* paid = json::find(v, "bank_paid_amount")) bankPaid = QbMoney::exactText(*paid);
      else bankLine = QStringLiteral("Bank share unavailable");
    }
    const QString guid = json::textAt(v, "voucher_guid");
    payments << QVariantMap{{QStringLiteral("key"), QStringLiteral("repeated-voucher-") + guid},
                            {QStringLiteral("guid"), guid},
                            {QStringLiteral("label"), voucherLabel(v)},
                            {QStringLiteral("exact"), QbMoney::exactText(member(v, "amount"))},
                            {QStringLiteral("accounts"), accounts},
                            {QStringLiteral("bankLine"), bankLine},
                            {QStringLiteral("bankPaid"), bankPaid}};
  }
  for (const Json& v : member(c, "receipts")) {
    // The key prefix differs from that of the payments, so a receipt's key cannot collide with a
    // payment's.
    const QString guid = json::textAt(v, "voucher_guid");
    receipts << QVariantMap{{QStringLiteral("key"), QStringLiteral("repeated-receipt-") + guid},
                            {QStringLiteral("guid"), guid},
                            {QStringLiteral("line"), QStringLiteral("Same-day receipt: ") + QbMoney::exactText(member(v, "amount")) + QLatin1Char('.')},
                            {QStringLiteral("open"), QStringLiteral("Open ") + voucherLabel(v)}};
  }
  const qint64 count = member(c, "payment_count").is_number_integer() ? c["payment_count"].get<qint64>() : 0;
  QString dateLine = OnbFmt::date(std::optional<QString>(json::textAt(c, "date")));
  if (onDateLine) dateLine += QStringLiteral(" · From ") + OnbLedgerName::displayCase(display);
  // The compact amount goes through a number and falls back to 0 if none can be read, while the
  // exact texts are made from the reply's own decimal text.
  return {{QStringLiteral("key"), QStringLiteral("repeated-case-") + json::textAt(c, "case_id")},
          {QStringLiteral("reason"), json::textAt(c, "reason_label")},
          {QStringLiteral("basis"), textIs(c, "amount_label", QStringLiteral("Ledger amount")) ? QStringLiteral("Ledger amount") : QString()},
          {QStringLiteral("name"), OnbLedgerName::displayCase(json::textAt(c, "ledger_name"))},
          {QStringLiteral("each"), QbMoney::compact(QbFields::number(member(c, "amount_each")).value_or(0)) + QStringLiteral(" each")},
          {QStringLiteral("exactEach"), QbMoney::exactText(member(c, "amount_each"))},
          {QStringLiteral("countLine"), QStringLiteral("· %1 payments").arg(count)},
          {QStringLiteral("dateLine"), dateLine},
          {QStringLiteral("payments"), payments},
          {QStringLiteral("totalLabel"), count == 2 ? QStringLiteral("Both payments total") : QStringLiteral("Payments total")},
          {QStringLiteral("total"), QbMoney::exactText(member(c, "payments_total"))},
          {QStringLiteral("receipts"), receipts},
          {QStringLiteral("receiptNote"), receipts.isEmpty() ? QString() : json::textAt(c, "receipt_note")},
          {QStringLiteral("review"), json::textAt(c, "review_note")}};
}

}  // namespace repeated_payments

QCoro::Task<void> RepeatedPaymentsServices::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options) {
  auto job = openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  co_await std::move(job);
}

// An empty result means that no period was chosen, and changePeriodFlow() then leaves the screen
// as it is.
QCoro::Task<std::optional<FinalDateSelection>> RepeatedPaymentsServices::pickPeriod(DialogHost* host, FinalDatePickerInputs inputs) {
  auto job = showFinalDateSelector(host, std::move(inputs));
  co_return co_await std::move(job);
}

RepeatedPaymentsScreenState::RepeatedPaymentsScreenState(QObject* parent)
    : ScreenState(parent),
      cases_(makeCashBankRecordModel(this)) {
  setLogPrefix(QStringLiteral("[REPEATED PAYMENTS] "));
}

RepeatedPaymentsScreenState::~RepeatedPaymentsScreenState() = default;


void RepeatedPaymentsScreenState::open(const QVariantMap& p) {
  using namespace cash_bank_inputs;
  // Comes before the inputs are compared, because unchanged inputs return early and the screen
  // must count as shown again after close(). The picker and voucher flows test isShown().
  setShown(true);
  std::shared_ptr<const Json> tags;
  // Tags are taken only as a shared pointer to Json. Anything else leaves them null, and
  // validate() then refuses the reply.
  if (const QVariant t = p.value(QStringLiteral("tags")); t.canConvert<std::shared_ptr<const Json>>())
    tags = t.value<std::shared_ptr<const Json>>();
  open(Inputs{text(p, "listingId"), text(p, "companyGuid"), text(p, "companyName"), yearStartOr(text(p, "fromYmd")),
              dayOr(text(p, "toYmd")), std::move(tags), routeOf(p.value(QString::fromLatin1(kCall))), text(p, "wording")});
}

void RepeatedPaymentsScreenState::open(Inputs in) {
  // Compares with the dates the screen was opened with, not with period_. A period chosen on the
  // screen therefore survives another opening with the same inputs: opened for a full year and
  // changed to May, it stays on May.
  const bool same = opened_ && in.companyGuid == in_.companyGuid && in.listingId == in_.listingId && in.fromYmd == in_.fromYmd &&
                    in.toYmd == in_.toYmd;
  // These four do not call for a new read, so they are taken over even when the rest is unchanged.
  // They are copied, not moved, because the whole of `in` is still needed below.
  in_.companyName = in.companyName;
  in_.route = in.route;
  in_.tags = in.tags;
  in_.wording = in.wording;
  if (same) return;
  opened_ = true;
  in_ = std::move(in);
  // Starts from an empty selection, so nothing but the two new dates carries over from an earlier
  // choice.
  period_ = FinalDateSelection{};
  period_.fromYmd = in_.fromYmd;
  period_.toYmd = in_.toYmd;
  retry();
}

// Uses the dates of period_, which may have moved on from those in in_. The same map is sent by
// fetch() and held against the reply by acceptReply(), so a key changed here changes both.
Json RepeatedPaymentsScreenState::request() const {
  return Json{{"report_id", json::toStd(in_.listingId)},
              {"company_guid", json::toStd(in_.companyGuid)},
              {"from_date", json::toStd(period_.fromYmd)},
              {"to_date", json::toStd(period_.toYmd)}};
}

QCoro::Task<Json> RepeatedPaymentsScreenState::fetch() {
  // The old answer goes before the wait, so cases of another period or company do not stand under
  // the new heading. A retry also returns to the first three cases.
  reply_.reset();
  shown_ = 3;
  changed();
  auto job = cash_bank_inputs::businessQuestion(in_.route, request());
  co_return co_await std::move(job);
}

bool RepeatedPaymentsScreenState::acceptReply(const Json& reply) {
  // Throws on a broken rule, so the assignment below is reached only by a reply that fits the
  // current period and tags.
  repeated_payments::validate(reply, request(), in_.tags.get(), period_);
  reply_ = reply;
  return true;
}

QString RepeatedPaymentsScreenState::failureText(const std::exception&) { return QStringLiteral("Payments could not load. Retry"); }

void RepeatedPaymentsScreenState::choosePeriod(const QVariantMap& map) { change(finalSelectionFromMap(map)); }

// The choice is stored and shown even when its dates are the same, but only different dates start
// a new read. period_ must be set before retry(), because request() reads it.
void RepeatedPaymentsScreenState::change(const FinalDateSelection& chosen) {
  const bool same = chosen.fromYmd == period_.fromYmd && chosen.toYmd == period_.toYmd;
  period_ = chosen;
  changed();
  if (!same) retry();
}

void RepeatedPaymentsScreenState::showMoreCases() {
  // May run past the number of cases, as cases() also stops at the end of the list: with 4 cases,
  // 3 becomes 6 and all 4 are shown.
  shown_ += 3;
  changed();
}

// Leaves the inputs, period and answer in place, so opening with the same inputs finds them again.
// A picker or voucher still waiting sees isShown() false and does nothing more.
void RepeatedPaymentsScreenState::close() {
  dropRequest();
  infoOpen_ = false;
  setShown(false);
}

RepeatedPaymentsScreenState::Body RepeatedPaymentsScreenState::body() const {
  // The read's status is asked before the reply's own state, and a screen that has not begun
  // reading counts as loading. An "unavailable" or "error" reply is a read that succeeded, so it
  // gives Message, not Failed.
  if (status() == Status::Loading || status() == Status::Idle) return Body::Loading;
  if (status() == Status::Failed || !reply_) return Body::Failed;
  return json::oneOf(member(*reply_, "state"), {"unavailable", "error"}) ? Body::Message : Body::Answer;
}

QString RepeatedPaymentsScreenState::companyLine() const { return OnbLedgerName::displayCase(in_.companyName); }

QString RepeatedPaymentsScreenState::periodLine() const {
  // A single day is written as one full date, not as a window from a day to itself.
  if (period_.fromYmd == period_.toYmd) return OnbFmt::fullDate(std::optional<QString>(period_.fromYmd));
  return OnbFmt::window(period_.fromYmd, period_.toYmd);
}

void RepeatedPaymentsScreenState::setUnusual(bool on) {
  if (unusual_ == on) return;
  unusual_ = on;
  emit tabChanged();
}

QString RepeatedPaymentsScreenState::messageText() const {
  if (!reply_) return {};
  // The first key that is present and not null wins, even if its text is empty; a value of another
  // type is shown in its text form.
  for (const char* key : {"reason", "message", "coverage_note"})
    if (const Json* v = json::find(*reply_, key); v && !v->is_null()) return json::textForm(*v);
  return QStringLiteral("Payment information is unavailable for these dates.");
}

QString RepeatedPaymentsScreenState::coverageNote() const {
  // Limited to a real answer, since for an unavailable one messageText() may already show this
  // same note.
  if (!reply_ || body() != Body::Answer) return {};
  return json::textAt(*reply_, "coverage_note");
}

QString RepeatedPaymentsScreenState::unusualMessage() const {
  return reply_ && body() == Body::Answer ? json::textAt(member(*reply_, "unusual"), "message") : QString();
}

// Makes cards for the first shown_ cases only, afresh on each call, so the cost follows what is on
// show and not the length of the reply.
QVariantList RepeatedPaymentsScreenState::cases() const {
  QVariantList out;
  if (!reply_ || body() != Body::Answer) return out;
  const Json& list = member(*reply_, "cases");
  for (size_t i = 0; i < list.size() && int(i) < shown_; ++i) out << repeated_payments::caseCard(list[i]);
  return out;
}

// False while loading or after a failure, so "no cases" is said only of an answer that really has
// an empty list.
bool RepeatedPaymentsScreenState::noCases() const { return reply_ && body() == Body::Answer && member(*reply_, "cases").empty(); }

bool RepeatedPaymentsScreenState::moreCases() const {
  return reply_ && body() == Body::Answer && std::int64_t(shown_) < std::int64_t(member(*reply_, "cases").size());
}

QStringList RepeatedPaymentsScreenState::infoParagraphs() const {
  return cash_bank_inputs::fieldInfoParagraphs(reply_ ? &*reply_ : nullptr,
                                               {"meaning", "description", "info", "explanation"});
}

void RepeatedPaymentsScreenState::info() {
  // Without a reply there are no field explanations to show, so the panel stays shut.
  if (!reply_) return;
  infoOpen_ = true;
  emit infoChanged();
}
void RepeatedPaymentsScreenState::closeInfo() {
  infoOpen_ = false;
  emit infoChanged();
}

void RepeatedPaymentsScreenState::changePeriod() { launchAndLog(changePeriodFlow(), QStringLiteral("[REPEATED PAYMENTS] ")); }

QCoro::Task<void> RepeatedPaymentsScreenState::changePeriodFlow() {
  // Company and period are noted before the picker opens, to tell afterwards whether the screen
  // still stands where the user began.
  const QString company = in_.companyGuid;
  const FinalDateSelection noted = period_;
  FinalDatePickerInputs in;
  in.initial = noted;
  QPointer<RepeatedPaymentsScreenState> self(this);
  auto picking = services_->pickPeriod(dialogs(), std::move(in));
  const std::optional<FinalDateSelection> picked = co_await std::move(picking);
  // The pick is dropped if the user cancelled, or if the screen was destroyed, closed, or moved to
  // another company or period meanwhile. self is tested before any member is read through it.
  if (!picked || !self || !self->isShown() || self->in_.companyGuid != company || !(self->period_ == noted)) co_return;
  self->change(*picked);
}

void RepeatedPaymentsScreenState::openVoucher(const QString& guid) { launchAndLog(openVoucherFlow(guid), QStringLiteral("[REPEATED PAYMENTS] ")); }

QCoro::Task<void> RepeatedPaymentsScreenState::openVoucherFlow(QString guid) {
  if (guid.isEmpty()) co_return;
  VoucherDrilldownOptions options;
  // The voucher reads through the screen's own call, as the answer did.
  options.snapshotRpc = orCloud(in_.route);
  QPointer<RepeatedPaymentsScreenState> self(this);
  // Holds a guarded pointer, because this may be asked after the screen is gone; a closed screen
  // also answers no.
  options.canPresent = [self] { return self && self->isShown(); };
  bool failed = false;
  try {
    auto job = services_->openVoucher(QPointer<QObject>(this), {in_.companyGuid, in_.companyName, guid}, std::move(options));
    co_await std::move(job);
  } catch (const std::exception&) {
    failed = true;
  }
  // A failure is told only on a screen that still exists and is shown; after the wait, members are
  // reached through self, not this.
  if (!failed || !self || !self->isShown()) co_return;
  self->snack_ = kVoucherFailed;
  emit self->snackChanged();
  // The message clears itself after four seconds. The screen is the timer's context, so the call
  // is dropped if the screen is destroyed first.
  QTimer::singleShot(4000, self.data(), [self] {
    if (!self) return;
    self->snack_.clear();
    emit self->snackChanged();
  });
}

void RepeatedPaymentsScreenState::changed() {
  // The model is refilled before the signals, so a view that reacts to them finds rows that match
  // the new state.
  setCashBankRecords(cases_, cases());
  emit scopeChanged();
  emit frameChanged();
}
