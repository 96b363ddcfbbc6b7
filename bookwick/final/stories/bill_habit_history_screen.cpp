/*
 * Loads the paid bills behind a party's payment habit and shapes them into rows, ten at a time.
 * openWith() stores the request and starts the load through the base class; fetch() gets the
 * reply, acceptReply() keeps it and collects pointers to its invoices, and statusSettled()
 * rebuilds the rows for the view. The pointers in invoices_ lead into reply_, so the two must be
 * replaced or cleared together. Row numbers coming back from the view index invoices_ when a
 * voucher or journey is opened.
 */
#include "final/stories/bill_habit_history_screen.h"

#include "core/async.h"
#include "core/reply_check.h"
#include "final/stories/bill_journey_api.h"
#include "kits/ledger_day/latest_ledger_day_api.h"
#include "kits/report/onb_fmt.h"
#include "kits/base/navigator.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/voucher_door/voucher_door.h"

#include <QJsonDocument>
#include <nlohmann/json.hpp>

namespace habit_history {

namespace {
using json::member;
QString trimmed(const Json& map, const char* key) {
  const Json& v = member(map, key);
  return v.is_null() ? QString() : json::textForm(v).trimmed();
}
}  // namespace

// Only a full ".00" is cut: 12 becomes "12.00" and then "12", while 12.5 stays "12.50". A value
// that is no number, or not a finite one, gives a dash.
QString days(const Json& value) {
  const std::optional<double> n = ledger_story::number(value);
  if (!n || !std::isfinite(*n)) return QStringLiteral("—");
  QString t = QString::number(*n, 'f', 2);
  if (t.endsWith(QLatin1String(".00"))) t.chop(3);
  return t;
}

// A reference counts unless it is blank or begins with "ENTRY:"; then the label is built from the
// role and voucher number. Role supplier with number 42 gives "Purchase bill 42"; any other role
// reads as a sales bill, and without a number the words stand alone.
QString billLabel(const Json& invoice, const QString& partyRole) {
  const QString ref = trimmed(invoice, "reference");
  if (!ref.isEmpty() && !ref.startsWith(QLatin1String("ENTRY:"))) return ref;
  const QString word = partyRole == QLatin1String("supplier") ? QStringLiteral("Purchase bill") : QStringLiteral("Sales bill");
  const QString number = trimmed(invoice, "voucher_number");
  return number.isEmpty() ? word : word + u' ' + number;
}

}  // namespace habit_history

using namespace habit_history;

namespace {

QString fullDate(const Json& v) { return OnbFmt::fullDate(v.is_null() ? std::nullopt : std::optional<QString>(json::textForm(v))); }

StoryValue billHabitFromVariant(const QVariant& v) {
  if (v.typeId() == QMetaType::QString) {
    try {
      return std::make_shared<const Json>(json::parse(v.toString().toUtf8()));
    } catch (const std::exception&) {
      return std::make_shared<const Json>(Json::object());
    }
  }
  return std::make_shared<const Json>(Json::parse(QJsonDocument::fromVariant(v).toJson().toStdString(), nullptr, false));
}

}  // namespace

BillHabitHistoryScreenState::BillHabitHistoryScreenState(QObject* parent)
    : ScreenState(parent),
      request_(std::make_shared<const Json>(Json::object())),
      bills_(new KeyedListModel<HabitBillRow>({{"key", &HabitBillRow::key},
                                              {"title", &HabitBillRow::title},
                                              {"hasJourney", &HabitBillRow::hasJourney},
                                              {"always", &HabitBillRow::always},
                                              {"amount", &HabitBillRow::amount},
                                              {"remaining", &HabitBillRow::remaining},
                                              {"countedDays", &HabitBillRow::countedDays},
                                              {"weightedDays", &HabitBillRow::weightedDays},
                                              {"canOpen", &HabitBillRow::canOpen},
                                              {"payments", &HabitBillRow::payments}},
                                             [](const HabitBillRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[HABIT HISTORY] "));
}

void BillHabitHistoryScreenState::open(const QVariantMap& p) {
  openWith(billHabitFromVariant(p.value(QStringLiteral("request"))), p.value(QStringLiteral("companyName")).toString(),
           p.value(QStringLiteral("party")).toString(), p.value(QStringLiteral("call")).value<CallRoutePtr>());
}

void BillHabitHistoryScreenState::openWith(StoryValue request, QString companyName, QString partyName, CallRoutePtr rpc) {
  // request_ is kept non-null here and in the constructor, because fetch() and header()
  // dereference it without a test.
  request_ = request ? std::move(request) : std::make_shared<const Json>(Json::object());
  companyName_ = std::move(companyName);
  partyName_ = std::move(partyName);
  rpc_ = std::move(rpc);
  // The four values must be stored first, since the load reads request_ and rpc_. The base version
  // is called by name because this class's own retry() acts only after a failure, which a first
  // open is not.
  ScreenState::retry();
}

// Does nothing unless the last load failed, so a repeated press cannot start a second read while
// one runs.
void BillHabitHistoryScreenState::retry() {
  if (status() == Status::Failed) ScreenState::retry();
}

QCoro::Task<Json> BillHabitHistoryScreenState::fetch() {
  // The local shared pointer keeps the request alive across the await, even if openWith() replaces
  // request_ meanwhile.
  const StoryValue request = request_;
  const BillHabitHistoryApi api(rpc_);  // lives across the await: its read runs on it
  auto job = api.load(*request);
  co_return co_await std::move(job);
}

bool BillHabitHistoryScreenState::acceptReply(const Json& reply) {
  // The reply is copied to the heap before its invoices are collected: the pointers below must
  // lead into this lasting copy, not into the argument, which may end with the call.
  reply_ = std::make_shared<const Json>(reply);
  invoices_.clear();
  shownCount_ = 10;
  if (json::textOf(reply, "state") != QLatin1String("available")) {
    note_ = json::string(reply, "reason").value_or(QString());
    return false;
  }
  // history() already reads the new reply_ here. Elements that are not objects are left out, so an
  // index into invoices_ can differ from the position in the reply's list.
  if (const Json* list = json::array(history(), "invoices"))
    for (const Json& i : *list)
      if (i.is_object()) invoices_.push_back(&i);
  return true;
}

void BillHabitHistoryScreenState::statusSettled() {
  if (status() == Status::Loading) note_.clear();
  if (status() == Status::Failed) {
    // Both go together: the rows are rebuilt next, and a pointer left in invoices_ would lead into
    // freed data.
    reply_.reset();
    invoices_.clear();
    shownCount_ = 10;
    note_ = QStringLiteral("The paid bills could not be matched to this due-date journey. Please try again, or refresh the original report.");
  }
  rebuildBills();
  Q_EMIT changed();
}

// A reference is returned, so the fallback is a static object that outlives the call; callers can
// read fields without testing for a reply first.
const Json& BillHabitHistoryScreenState::history() const {
  static const Json empty = Json::object();
  const Json* h = reply_ ? json::object(*reply_, "history") : nullptr;
  return h ? *h : empty;
}

StoriesHeader BillHabitHistoryScreenState::header() const {
  return {.company = companyName_, .party = partyName_, .asOn = QStringLiteral("As on ") + fullDate(member(*request_, "as_on"))};
}

QString BillHabitHistoryScreenState::heading() const {
  if (!available()) return {};
  const Json& h = history();
  return json::string(h, "source_label").value_or(QStringLiteral("Payment habit")) + QStringLiteral(" · ") +
         json::textForm(member(h, "habit_days")) + QStringLiteral(" days");
}

QString BillHabitHistoryScreenState::line() const { return json::string(history(), "line").value_or(QString()); }

// After the bill count, each line appears only if its field is not null, and the date range only
// if both ends are there. A count of 1 reads "1 bill used", 3 reads "3 bills used".
QStringList BillHabitHistoryScreenState::facts() const {
  QStringList out;
  if (!available()) return out;
  const Json& h = history();
  const Json& count = member(h, "sample_count");
  out << json::textForm(count) + (json::equals(count, Json(1)) ? QStringLiteral(" bill used") : QStringLiteral(" bills used"));
  if (!member(h, "middle_days").is_null()) out << QStringLiteral("Middle payment time · ") + days(h["middle_days"]) + QStringLiteral(" days");
  if (!member(h, "cap_days").is_null()) out << QStringLiteral("Maximum days counted per bill · ") + days(h["cap_days"]);
  if (!member(h, "uncapped_days").is_null()) out << QStringLiteral("Payment time before this limit · ") + days(h["uncapped_days"]) + QStringLiteral(" days");
  if (!member(h, "window_days").is_null()) out << QStringLiteral("History window · ") + json::textForm(h["window_days"]) + QStringLiteral(" days");
  if (!member(h, "from").is_null() && !member(h, "to").is_null()) out << fullDate(h["from"]) + QStringLiteral(" to ") + fullDate(h["to"]);
  return out;
}

void BillHabitHistoryScreenState::rebuildBills() {
  std::vector<HabitBillRow> out;
  if (!request_ || invoices_.empty()) {
    bills_->setRows({});
    return;
  }
  const QString role = json::textOf(*request_, "party_role");
  // shownCount() has to stay within the size of invoices_, since the loop indexes it without
  // another test.
  for (int i = 0; i < shownCount(); ++i) {
    const Json& b = *invoices_[size_t(i)];
    QStringList always;
    const QString party = json::string(b, "party_name").value_or(QString());
    if (!party.isEmpty()) always << party;
    always << QStringLiteral("Bill date · ") + fullDate(member(b, "bill_date"));
    if (!member(b, "learning_date").is_null()) always << QStringLiteral("Date used for history window · ") + fullDate(b["learning_date"]);
    QVariantList payments;
    if (const Json* list = json::array(b, "payments"))
      for (const Json& p : *list) {
        if (!p.is_object()) continue;
        // Three outcomes, not two: a flag that is missing or not a boolean is reported as not
        // recorded, so it never passes for an estimated match.
        const Json& named = member(p, "named_the_bill");
        const QString number = json::textOf(p, "voucher_number");
        payments << QVariantMap{
            {QStringLiteral("title"), json::string(p, "kind").value_or(QStringLiteral("Payment")) + QStringLiteral(" · ") + number},
            {QStringLiteral("date"), fullDate(member(p, "date"))},
            {QStringLiteral("amount"), OnbFmt::moneyText(member(p, "amount"), true)},
            {QStringLiteral("match"), named == Json(true)    ? QStringLiteral("Bill reference recorded in Tally")
                                      : named == Json(false) ? QStringLiteral("Estimated match using the existing settlement rule")
                                                             : QStringLiteral("Bill-reference match not recorded")},
            {QStringLiteral("canOpen"), !json::textOf(p, "voucher_guid").isEmpty()}};
      }
    // Only an explicit false counts as part paid. With the field missing, the remaining amount
    // stays blank.
    const bool remaining = member(b, "fully_paid") == Json(false);
    // The key is the row's position, so rows already shown keep theirs when showMore() adds ten:
    // habit-bill-0 to habit-bill-9 stay and habit-bill-10 follows.
    out.push_back({QStringLiteral("habit-bill-%1").arg(i), billLabel(b, role), member(b, "due_date_journey").is_object(), always,
                   OnbFmt::moneyText(member(b, "original_amount"), true),
                   remaining ? OnbFmt::moneyText(member(b, "remaining_amount"), true) : QString(),
                   member(b, "counted_days").is_null() ? QString() : QStringLiteral("Payment days used · ") + days(b["counted_days"]),
                   member(b, "weighted_days").is_null() ? QString()
                                                       : QStringLiteral("Amount-weighted payment days · ") + days(b["weighted_days"]),
                   !json::textOf(b, "voucher_guid").isEmpty(), payments});
  }
  bills_->setRows(std::move(out));
}

// Takes ten more of the bills already in the reply, with no new read; the count returns to 10 on a
// new reply or a failure.
void BillHabitHistoryScreenState::showMore() {
  if (!canShowMore()) return;
  shownCount_ += 10;
  rebuildBills();
  Q_EMIT changed();
}

namespace {
// A bill's voucher through the latest-day read over the page's route.
class BillHabitVoucherDetails final : public VoucherDetailSource {
 public:
  explicit BillHabitVoucherDetails(LatestLedgerDayApi api) : api_(std::move(api)) {}
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest request) const override {
    co_return co_await api_.loadVoucher(std::move(request));
  }

 private:
  LatestLedgerDayApi api_;
};
}  // namespace

// A negative payment number means the bill's own voucher. An index out of range, an empty voucher
// guid or an unset service ends the call quietly.
void BillHabitHistoryScreenState::openVoucher(int bill, int payment) {
  if (bill < 0 || bill >= shownCount() || !services_.openVoucher) return;
  const Json& b = *invoices_[size_t(bill)];
  const Json* target = &b;
  if (payment >= 0) {
    const Json* list = json::array(b, "payments");
    if (!list || size_t(payment) >= list->size()) return;
    target = &(*list)[size_t(payment)];
  }
  const QString guid = json::textOf(*target, "voucher_guid");
  if (guid.isEmpty()) return;
  // The strict reader: a reply that does not echo this company and voucher is refused, never shown.
  VoucherDrilldownOptions options;
  options.snapshotRpc = rpc_;
  options.load = std::make_shared<const BillHabitVoucherDetails>(LatestLedgerDayApi(rpc_));
  services_.openVoucher(QPointer<QObject>(this), UniversalVoucherRequest{json::textOf(*target, "company_guid"), companyName_, guid},
                        std::move(options));
}

void BillHabitHistoryScreenState::openJourney(int bill) {
  if (bill < 0 || bill >= shownCount() || !services_.openJourney) return;
  const Json& b = *invoices_[size_t(bill)];
  const Json* journey = json::object(b, "due_date_journey");
  if (!journey) return;
  // Dumped to text, so the opened page gets its own copy and needs nothing of reply_, which a
  // later load replaces.
  QVariantMap p{{QStringLiteral("journey"), json::toQString(journey->dump())},
                {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("companyGuid"), json::textOf(b, "company_guid")},
                {QStringLiteral("party"), json::string(b, "party_name").value_or(partyName_)},
                {QStringLiteral("reference"), billLabel(b, json::textOf(*request_, "party_role"))},
                {QStringLiteral("asOn"), json::textOf(*request_, "as_on")},
                {QStringLiteral("voucherGuid"), json::textOf(b, "voucher_guid")}};
  if (rpc_) p.insert(QStringLiteral("call"), QVariant::fromValue(rpc_));
  services_.openJourney(p);
}

// Supplies the real navigation behind both callbacks. openVoucher() and openJourney() test their
// callback first, so a Services left empty opens nothing.
BillHabitHistoryScreenState::Services BillHabitHistoryScreenState::Services::defaults() {
  Services s;
  s.openVoucher = [](QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options) {
    launchAndLog(openVoucherThroughDoor(std::move(context), std::move(request), std::move(options)),
                 QStringLiteral("[HABIT HISTORY] "));
  };
  s.openJourney = [](QVariantMap p) { Navigator::instance().open(ScreenIds::billDueDateJourney, p); };
  return s;
}
