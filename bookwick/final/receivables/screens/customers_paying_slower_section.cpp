/*
 * Reads payment-speed comparisons for one company, period and direction, and turns the checked
 * reply into rows and texts for display. open() and setInputs() decide whether a new read is due;
 * the ScreenState overrides then fetch the reply, validate it, store it in reply_ and announce the
 * result. The display getters derive their values from reply_ through phase(), so stored data
 * appears only once the status has settled. showRows() copies the first shown_ rows into the list
 * model and has to run whenever reply_ or shown_ changes. Opening a customer or the information
 * dialog goes through services_.
 */
#include "final/receivables/screens/customers_paying_slower_section.h"

#include "core/async.h"
#include "core/errors.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/receivables/paying_speed_reply.h"
#include "final/receivables/screens/about_dialog.h"
#include "final/receivables/screens/screen_inputs.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/base/navigator.h"
#include "kits/qb/final_question_api.h"
#include "services/api/cloud_route.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace psr = paying_speed_reply;

namespace {

using receivables_inputs::at;
using receivables_inputs::text;
using receivables_inputs::firstText;
using receivables_inputs::routeOf;

// Takes a JSON number as it is and otherwise parses the value's text, so " 12.50 " gives 12.5.
// Text with thousands separators, such as "1,200", does not parse and gives none, as does empty
// text.
std::optional<double> amountOf(const Json& v) {
  if (v.is_number()) return v.get<double>();
  bool ok = false;
  const double d = text(v).trimmed().toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

// Only a JSON integer counts: 12 gives 12, while 12.0, "12" or a missing value gives 0.
qint64 customersPayingWhole(const Json& v) { return v.is_number_integer() ? v.get<qint64>() : 0; }

}  // namespace

QCoro::Task<void> PayingSlowerServices::openPaymentSpeed(QVariantMap p) {
  declareQuestionBankScreenIds();
  auto pushed = Navigator::instance().push(ScreenIds::customerPaymentSpeed, std::move(p));
  co_await std::move(pushed);
}

QCoro::Task<void> PayingSlowerServices::showInformation(DialogHost* host, QString title, QString body) {
  return receivables_screens::showAbout(host, std::move(title), std::move(body));
}

CustomersPayingSlowerSectionState::CustomersPayingSlowerSectionState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<PayingSlowerRow>({{"rowKey", &PayingSlowerRow::key},
                                                 {"ledgerGuid", &PayingSlowerRow::ledgerGuid},
                                                 {"name", &PayingSlowerRow::name},
                                                 {"change", &PayingSlowerRow::change},
                                                 {"earlier", &PayingSlowerRow::earlier},
                                                 {"recent", &PayingSlowerRow::recent},
                                                 {"balanceLabel", &PayingSlowerRow::balanceLabel},
                                                 {"amount", &PayingSlowerRow::amount},
                                                 {"sample", &PayingSlowerRow::sample}},
                                                [](const PayingSlowerRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[PAYING-SPEED] "));
}

CustomersPayingSlowerSectionState::~CustomersPayingSlowerSectionState() { ++generation_; }

void CustomersPayingSlowerSectionState::open(const QVariantMap& p) {
  Inputs in;
  in.companyGuid = firstText(p, {"companyGuid"});
  in.companyName = firstText(p, {"companyName"});
  // Either spelling of the key may carry the day; in_ keeps it as given and from() and to() undash
  // it on each use.
  in.fromDate = firstText(p, {"fromDate", "fromYmd"});
  in.toDate = firstText(p, {"toDate", "toYmd"});
  in.rpc = routeOf(p);
  // A missing key reads as false, which is the slower direction.
  in.faster = p.value(QStringLiteral("faster")).toBool();
  setInputs(std::move(in));
}

void CustomersPayingSlowerSectionState::setInputs(Inputs in) {
  // The app's own client is one call whichever route object stands for it.
  const bool ownClient = !in.rpc;
  // With no route given twice running, the route already held is reused, so the comparison below
  // sees the same pointer and does not start a second read. After a caller's own route, a call
  // without one takes cloudRoute() instead.
  if (ownClient) in.rpc = ownClient_ && in_.rpc ? in_.rpc : cloudRoute();
  // This must run before in_ is replaced, because from() and to() still read the old inputs. Both
  // sides of each day are undashed, so dashes alone do not count as a change. companyName is left
  // out: a new name needs no new read.
  const bool again = !started_ || in.companyGuid != in_.companyGuid || psr::undashed(in.fromDate) != from() ||
                     psr::undashed(in.toDate) != to() || in.rpc != in_.rpc || in.faster != in_.faster;
  in_ = std::move(in);
  ownClient_ = ownClient;
  started_ = true;
  setShown(true);
  // Without a read, the signal still carries a changed company name or a renewed showing to the
  // bindings.
  if (again) retry();
  else Q_EMIT changed();
}

// Inputs and reply stay in place, so opening again with the same inputs does not by itself start a
// read.
void CustomersPayingSlowerSectionState::close() {
  ++generation_;
  setShown(false);
}

QString CustomersPayingSlowerSectionState::direction() const { return psr::direction(in_.faster); }
QString CustomersPayingSlowerSectionState::countKey() const { return psr::countKey(in_.faster); }
QString CustomersPayingSlowerSectionState::title() const { return psr::title(in_.faster); }
QString CustomersPayingSlowerSectionState::from() const { return psr::undashed(in_.fromDate); }
QString CustomersPayingSlowerSectionState::to() const { return psr::undashed(in_.toDate); }

// The previous reply and its rows go before the call starts, so figures of the old scope never
// stand under the new title while the read runs.
QCoro::Task<Json> CustomersPayingSlowerSectionState::fetch() {
  reply_.reset();
  shown_ = 5;
  showRows();
  Q_EMIT changed();
  // The local copy keeps the route alive across the suspension even if setInputs() replaces in_
  // meanwhile.
  const CallRoutePtr route = in_.rpc;
  auto job = route->call(psr::callName(in_.faster), psr::request(in_.companyGuid, from(), to()));
  co_return co_await std::move(job);
}

bool CustomersPayingSlowerSectionState::acceptReply(const Json& reply) {
  if (!reply.is_object()) throw FormatError(QStringLiteral("Payment speed scope is inconsistent"));
  // The result is not looked at, so validate can refuse a reply only by throwing. Storing comes
  // after it, which keeps a refused reply out of reply_.
  psr::validate(reply, in_.faster, in_.companyGuid, from(), to());
  reply_ = reply;
  shown_ = 5;
  showRows();
  return true;
}

// The exception is ignored: a failed call and a refused reply read the same to the user.
QString CustomersPayingSlowerSectionState::failureText(const std::exception&) {
  return QStringLiteral("Payment history could not be read.");
}

void CustomersPayingSlowerSectionState::statusSettled() {
  if (status() == Status::Failed) {
    // The rows are emptied before changed() goes out, so listeners never see the Failed phase
    // beside old rows.
    reply_.reset();
    showRows();
  }
  Q_EMIT changed();
}

// Failure is tested first because it also leaves reply_ empty, which would otherwise read as
// Loading. A stored reply still counts as Loading until the status settles; Loaded and Empty are
// treated alike, and a state other than "unavailable" is Ready.
CustomersPayingSlowerSectionState::Phase CustomersPayingSlowerSectionState::phase() const {
  if (status() == Status::Failed) return Phase::Failed;
  if (!reply_ || (status() != Status::Loaded && status() != Status::Empty)) return Phase::Loading;
  return at(*reply_, "state") == "unavailable" ? Phase::Unavailable : Phase::Ready;
}

// An "unavailable" reply without a reason shows nothing.
QString CustomersPayingSlowerSectionState::reason() const {
  return phase() == Phase::Unavailable ? text(at(*reply_, "reason")) : QString();
}

QString CustomersPayingSlowerSectionState::count() const {
  // The count sits under a different key for each direction. The temporary std::string lives until
  // the full expression ends, so its c_str() stays valid during the lookup.
  return phase() == Phase::Ready ? text(at(*reply_, countKey().toStdString().c_str())) : QString();
}

// With assessed_count 12, some rows and unknown_count 4, this gives the date line, "Based on 12
// customer comparisons" and "4 customers need more payment history."
QStringList CustomersPayingSlowerSectionState::lines() const {
  if (phase() != Phase::Ready) return {};
  const Json& r = *reply_;
  // as_on passed the check as eight digits, so the short date reads it whole.
  QStringList out{QStringLiteral("As on ") + OnbFmt::date(text(at(r, "as_on"))),
                  QStringLiteral("Based on ") + text(at(r, "assessed_count")) + QStringLiteral(" customer comparisons")};
  if (at(r, "rows").empty())
    out << QStringLiteral("No ") + direction() + QStringLiteral(" payment pattern found in the available comparisons.");
  if (customersPayingWhole(at(r, "unknown_count")) != 0)
    out << text(at(r, "unknown_count")) + QStringLiteral(" customers need more payment history.");
  return out;
}

// With 18 rows and 5 shown this says "Load 10 more", then with 15 shown "Load 3 more", then
// nothing, as 18 - 25 is negative.
QString CustomersPayingSlowerSectionState::loadMoreLabel() const {
  if (phase() != Phase::Ready) return {};
  const int left = int(at(*reply_, "rows").size()) - shown_;
  return left > 0 ? QStringLiteral("Load ") + QString::number(std::min(left, 10)) + QStringLiteral(" more") : QString();
}

void CustomersPayingSlowerSectionState::loadMore() {
  // The empty label doubles as the guard: outside Ready, or with every row shown, shown_ does not
  // grow.
  if (loadMoreLabel().isEmpty()) return;
  shown_ += 10;
  showRows();
  Q_EMIT changed();
}

// Rebuilds the list from its first row each time. Without a usable reply the vector stays empty
// and setRows() still runs, which is how old rows are cleared.
void CustomersPayingSlowerSectionState::showRows() {
  std::vector<PayingSlowerRow> rows;
  if (reply_ && at(*reply_, "state") != "unavailable") {
    const Json& list = at(*reply_, "rows");
    for (size_t i = 0; i < list.size() && int(i) < shown_; ++i) {
      const Json& r = list[i];
      PayingSlowerRow row;
      row.ledgerGuid = text(at(r, "ledger_guid"));
      // The direction is part of the key, so one ledger has different keys in the slower and
      // faster lists.
      row.key = direction() + u'-' + row.ledgerGuid;
      row.name = text(at(r, "customer"));
      row.change = psr::changeLine(r, in_.faster).value_or(QString());
      row.earlier = psr::days(customersPayingWhole(at(r, "earlier_days")));
      row.recent = psr::days(customersPayingWhole(at(r, "recent_days")));
      row.balanceLabel = psr::balanceLabel(at(r, "amount"));
      row.amount = amountOf(at(r, "amount")).value_or(0);  // checked: it reads as a number
      row.sample = text(at(r, "sample_size")) + QStringLiteral(" bills in each comparison group");
      rows.push_back(std::move(row));
    }
  }
  rows_->setRows(std::move(rows));
}

// Searches the whole reply, not just the shown rows, and takes the first match; an unknown ledger
// does nothing. While opening_ is set, further taps are ignored.
void CustomersPayingSlowerSectionState::openCustomer(const QString& ledgerGuid) {
  if (opening_ || !reply_) return;
  for (const Json& r : at(*reply_, "rows"))
    if (text(at(r, "ledger_guid")) == ledgerGuid) {
      // Set before the launch: if openFlow() ended at once, setting it afterwards would leave it
      // true and block later taps.
      opening_ = true;
      launchAndLog(openFlow(r), QStringLiteral("[PAYING-SPEED] "));
      return;
    }
}

// The row is taken by value, so it lives in the coroutine frame and `drill` stays valid even if a
// new read drops reply_ while the customer's screen is open.
QCoro::Task<void> CustomersPayingSlowerSectionState::openFlow(Json row) {
  QPointer<CustomersPayingSlowerSectionState> self(this);
  const Json& drill = at(row, "drill");
  QVariantMap p{{QStringLiteral("companyGuid"), text(at(drill, "company_guid"))},
                {QStringLiteral("companyName"), in_.companyName},
                {QStringLiteral("fromDate"), text(at(drill, "from_date"))},
                {QStringLiteral("toDate"), text(at(drill, "to_date"))},
                {QStringLiteral("ledgerGuid"), text(at(drill, "ledger_guid"))},
                {QStringLiteral("customerName"), text(at(row, "customer"))},
                {QStringLiteral("rpc"), QVariant::fromValue(in_.rpc)},
                {QStringLiteral("changeView"), true},
                {QStringLiteral("sampleSize"), QVariant::fromValue<qint64>(customersPayingWhole(at(row, "sample_size")))},
                {QStringLiteral("initialGroup"), QStringLiteral("recent")}};
  std::exception_ptr failed;
  try {
    auto job = services_->openPaymentSpeed(std::move(p));
    co_await std::move(job);
  } catch (...) {
    // The exception is held so that opening_ is cleared on success and failure alike, then
    // rethrown to the caller.
    failed = std::current_exception();
  }
  // This object may have been destroyed during the wait, so members are touched only through the
  // guarded pointer.
  if (self) self->opening_ = false;
  if (failed) std::rethrow_exception(failed);
}

QStringList CustomersPayingSlowerSectionState::informationParagraphs() const {
  QStringList out;
  if (!reply_) return out;
  // A field_info that is not an object yields no paragraphs.
  const Json& info = at(*reply_, "field_info");
  if (info.is_object())
    for (const auto& [key, value] : info.items()) out << text(value);
  return out;
}

void CustomersPayingSlowerSectionState::information() {
  if (!reply_) return;
  launchAndLog(services_->showInformation(dialogs(), title(), informationParagraphs().join(QStringLiteral("\n\n"))),
               QStringLiteral("[PAYING-SPEED] "));
}
