/*
 * Runs five report pages from one state: page_ decides which read fetch() makes, which page
 * build() draws and what openDrill() opens. "olderBills" and "parties" work on a date; the others
 * work on the period main_, and "quiet" also has a comparison period. A new date, day count or
 * period is stored first and then load() is called, with unreadable_ worked out again whenever
 * main_ changes. The period and comparison controls borrow dates_, which open() creates.
 */
#include "final/payables/screen/supplier_lane_state.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/payables/payables_words.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "final/payables/supplier_lane_api.h"
#include "final/payables/supplier_lane_pages.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/final_shared/final_compare_control.h"
#include "kits/final_shared/final_compare_views.h"
#include "kits/final_shared/final_date_control.h"
#include "services/api/cloud_route.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QUrl>

namespace lp = supplier_lane_pages;
namespace pw = payables_words;

namespace {

const QString kLog = QStringLiteral("[PAYABLES] ");

FinalDateSelection custom(const QString& from, const QString& to) {
  FinalDateSelection s;
  s.fromYmd = from;
  s.toYmd = to;
  return s;
}

// The dates are compared as text, which follows the calendar when both are written year, month,
// day: "20250331" comes before "20250401". A period of one day, with both ends equal, is readable.
bool readable(const FinalDateSelection& s) {
  return isValidPeriodDate(s.fromYmd) && isValidPeriodDate(s.toYmd) && s.fromYmd <= s.toYmd;
}

// compare() must return a task even when the page is gone; this one finishes with no choice.
QCoro::Task<std::optional<FinalCompareChoice>> noChoice() { co_return std::nullopt; }

// The real pickers, but the comparison one is the page's own chooseCompare.
class SupplierLaneComparePickers final : public FinalComparePickers {
 public:
  // Held as a QPointer because the control shares ownership of the pickers and may keep them
  // longer than the page lives.
  explicit SupplierLaneComparePickers(QPointer<SupplierLaneState> lane) : lane_(std::move(lane)) {}
  QCoro::Task<std::optional<FinalCompareChoice>> compare(DialogHost* host, FinalDateApi* api,
                                                         std::optional<FinalDateSelection> compare, FinalDateSelection main,
                                                         FinalCompareRelation relation) override {
    if (!lane_) return noChoice();
    return lane_->chooseCompare(host, api, std::move(compare), std::move(main), relation);
  }

 private:
  QPointer<SupplierLaneState> lane_;
};

}  // namespace

SupplierLaneState::SupplierLaneState(QObject* parent) : PayablesReportState(parent) {}

void SupplierLaneState::setPage(const QString& page) {
  if (page == page_) return;
  page_ = page;
  Q_EMIT pageChanged();
}

void SupplierLaneState::open(const QVariantMap& p) {
  companyGuid_ = p.value(QStringLiteral("companyGuid")).toString();
  companyName_ = p.value(QStringLiteral("companyName")).toString();
  call_ = routeOf(p);
  dates_ = std::make_unique<FinalDateApi>(orCloud(call_));
  // Without a page key, the page set earlier through setPage() stays.
  if (const QString page = p.value(QStringLiteral("page")).toString(); !page.isEmpty()) setPage(page);
  asOn_ = asOnOf(p);
  bool ok = false;
  const int days = p.value(QStringLiteral("days")).toInt(&ok);
  // A missing or unreadable count becomes 90, and so does -1 or 36501; 0 is kept.
  days_ = ok && days >= 0 && days <= 36500 ? days : 90;
  main_ = custom(p.value(QStringLiteral("fromYmd")).toString(), p.value(QStringLiteral("toYmd")).toString());
  supplierGuid_ = p.value(QStringLiteral("supplierGuid")).toString();
  supplierName_ = p.value(QStringLiteral("supplierName")).toString();
  const QString cf = p.value(QStringLiteral("compareFromYmd")).toString(), ct = p.value(QStringLiteral("compareToYmd")).toString();
  unreadable_ = !readable(main_);
  if (page_ == u"quiet") {
    // A custom comparison needs both ends. Otherwise the period before main_ is used, or none at
    // all when main_ cannot be read.
    if (!cf.isEmpty() && !ct.isEmpty()) {
      relation_ = FinalCompareRelation::custom;
      comparison_ = custom(cf, ct);
    } else {
      relation_ = FinalCompareRelation::before;
      comparison_ = unreadable_ ? std::nullopt : finalCompareWindow(FinalCompareRelation::before, main_);
    }
  }
  setShown(true);
  load();
}

void SupplierLaneState::setDays(int days) {
  // A count out of range or already held changes nothing and costs no read.
  if (days == days_ || days < 0 || days > 36500) return;
  days_ = days;
  load();
}

QCoro::Task<Json> SupplierLaneState::fetch() {
  ++reads_;
  const SupplierLaneApi api(call_);
  // These two pages ask by date and come before the period test, since they can be opened without
  // any period.
  if (page_ == u"olderBills") co_return co_await api.olderBills(asOn_, companyGuid_, days_);
  if (page_ == u"parties") co_return co_await api.partiesBothSides(asOn_, companyGuid_);
  // A period whose dates cannot be read is never sent: the page says the answer could not be read.
  if (unreadable_) throw FormatError(QStringLiteral("The period cannot be read."));
  if (page_ == u"quiet") {
    const FinalDateSelection c = comparison_.value_or(FinalDateSelection{});
    co_return co_await api.quietSuppliers(companyGuid_, c.fromYmd, c.toYmd, main_.fromYmd, main_.toYmd);
  }
  if (page_ == u"rate") co_return co_await api.rateChange(companyGuid_, main_.fromYmd, supplierGuid_, main_.toYmd);
  // Any page name without a branch above is read as the terms page; build() ends the same way, so
  // the two must be kept in step.
  const SupplierTermsPaymentApi terms(call_);
  co_return co_await terms.load(companyGuid_, main_.fromYmd, main_.toYmd);
}

payables_view::Built SupplierLaneState::build() {
  // The reply is passed on only when the answer is Ready, so one still held from before is not
  // drawn as the current answer. With neither Ready nor Failed the page gets a null reply and no
  // failure.
  const lp::Answer a{answer_ == payables_pages::Answer::Ready && reply_ ? &*reply_ : nullptr, answer_ == payables_pages::Answer::Failed};
  if (page_ == u"olderBills") return lp::olderBillsPage(companyName_, asOn_, days_, a);
  if (page_ == u"parties") return lp::partiesPage(companyName_, asOn_, a);
  if (page_ == u"quiet") {
    const FinalDateSelection c = comparison_.value_or(FinalDateSelection{});
    return lp::quietSuppliersPage(companyName_, main_.fromYmd, main_.toYmd, c.fromYmd, c.toYmd, finalRelationName(relation_), a);
  }
  if (page_ == u"rate") return lp::rateChangePage(companyName_, supplierName_, main_.fromYmd, main_.toYmd, a);
  return lp::termsPage(companyName_, main_.fromYmd, main_.toYmd, a);
}

void SupplierLaneState::act(const QString& name, const QString& arg) {
  if (name == u"retry") load();
  else if (name == u"days") setDays(arg.toInt());
  else if (name == u"otherDays") launchAndLog(chooseDays(), kLog);
  else if (name == u"asOn") launchAndLog(chooseAsOn(), kLog);
  else if (name == u"open") openDrill(arg);
  else if (name == u"ledger") {
    // The ledger arrives as JSON text, and text that does not parse opens nothing. The catch does
    // not cover what goes wrong inside openLedgerOf(), whose exceptions stay with its task.
    try {
      launchAndLog(openLedgerOf(json::parse(arg.toUtf8())), kLog);
    } catch (const std::exception&) {
    }
  }
}

// Stores the period, the relation and the comparison together and reads once, so no request goes
// out with a new period and an old comparison. main is taken by value, which lets
// removeComparison() pass main_ itself.
void SupplierLaneState::applyComparison(FinalDateSelection main, FinalCompareRelation relation, std::optional<FinalDateSelection> comparison) {
  main_ = std::move(main);
  relation_ = relation;
  comparison_ = std::move(comparison);
  unreadable_ = !readable(main_);
  load();
}

void SupplierLaneState::attachCompareControl(QObject* control) {
  auto* c = qobject_cast<FinalCompareControlState*>(control);
  if (!c) return;
  c->setApi(dates_.get());
  c->setPickers(std::make_shared<SupplierLaneComparePickers>(QPointer<SupplierLaneState>(this)));
}

void SupplierLaneState::applyCompareChoice(const QVariantMap& choice) {
  const FinalDateSelection main = finalSelectionFromMap(choice.value(QStringLiteral("main")).toMap());
  const FinalCompareRelation relation =
      finalRelationFromName(choice.value(QStringLiteral("relation")).toString()).value_or(FinalCompareRelation::custom);
  const QVariantMap compare = choice.value(QStringLiteral("compare")).toMap();
  std::optional<FinalDateSelection> comparison;
  // Dates that came with the choice win; only an empty compare map has the window worked out from
  // the relation.
  if (!compare.isEmpty()) comparison = finalSelectionFromMap(compare);
  else comparison = finalCompareWindow(relation, main);
  // The comparison cannot be switched off here: a choice without one keeps the period before.
  if (relation == FinalCompareRelation::off || !comparison) {
    applyComparison(main, FinalCompareRelation::before, finalCompareWindow(FinalCompareRelation::before, main));
    return;
  }
  applyComparison(main, relation, comparison);
}

// Moves the comparison along with the main period, where choosePeriod() changes main_ alone.
void SupplierLaneState::applyMainPeriod(const QVariantMap& period) {
  const FinalDateSelection main = finalSelectionFromMap(period);
  // The current relation's window for the new period, or the current comparison when it has none (custom).
  std::optional<FinalDateSelection> c = finalCompareWindow(relation_, main);
  applyComparison(main, relation_, c ? c : comparison_);
}

void SupplierLaneState::removeComparison() {
  // Without a readable period there is nothing to place an earlier one before, so the held
  // comparison stays.
  if (unreadable_) return;
  applyComparison(main_, FinalCompareRelation::before, finalCompareWindow(FinalCompareRelation::before, main_));
}

QCoro::Task<void> SupplierLaneState::chooseAsOn() {
  QPointer<SupplierLaneState> self(this);
  auto job = services_->chooseAsOn(dialogs(), asOn_, QString(), call_);
  const std::optional<QString> picked = co_await std::move(job);
  // asOn_ is changed only for a page that still exists and is shown, and only by a different date.
  if (!self || !self->isShown() || !picked || *picked == self->asOn_) co_return;
  self->asOn_ = *picked;
  self->load();
}

QCoro::Task<void> SupplierLaneState::chooseDays() {
  QPointer<SupplierLaneState> self(this);
  DialogHost* host = dialogs();
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/Payables/LaneDaysDialog.qml"));
  request.properties = {{QStringLiteral("days"), days_}};
  const std::optional<QVariant> answer = co_await host->open(std::move(request));
  // No answer means the dialog was closed without a count, so the held one stays.
  if (!self || !self->isShown() || !answer) co_return;
  // The dialog's own rule again: a count that is not a whole number from 0 to 36500 changes nothing.
  if (const std::optional<int> n = lp::typedDays(answer->toString())) self->setDays(*n);
}

void SupplierLaneState::attachPeriodControl(QObject* control) {
  if (auto* c = qobject_cast<FinalDateControlState*>(control)) c->setApi(dates_.get());
}

void SupplierLaneState::choosePeriod(const QVariantMap& period) {
  // A period handed back becomes the page's and starts a new answer, in one update.
  main_ = finalSelectionFromMap(period);
  // Worked out again for each new period, as fetch() relies on it to refuse dates that cannot be
  // sent.
  unreadable_ = !readable(main_);
  load();
}

// Shared by the drill pages. The map travels as JSON text, so the opened page keeps its data when
// a later read replaces reply_.
void SupplierLaneState::pushPage(const QString& id, const Json& map, const QString& asOn) {
  services_->push(id, {{QStringLiteral("companyGuid"), companyGuid_},
                       {QStringLiteral("companyName"), companyName_},
                       {QStringLiteral("asOn"), asOn},
                       {QStringLiteral("map"), QString::fromUtf8(json::dump(map))},
                       {QStringLiteral("call"), QVariant::fromValue(call_)}});
}

void SupplierLaneState::openDrill(const QString& arg) {
  if (!reply_) return;
  const Json& reply = *reply_;
  // The page decides where its rows are and what names them: "suppliers" by ledger_guid for older
  // bills, "items" by item_guid for rates, "rows" by ledger_guid for the rest.
  const char* list = page_ == u"olderBills" ? "suppliers" : page_ == u"rate" ? "items" : "rows";
  const char* key = page_ == u"rate" ? "item_guid" : "ledger_guid";
  for (const Json& row : pw::payablesRows(&json::member(reply, list))) {
    if (pw::text(row, key) != arg) continue;
    // Each page hands on its own part of the reply. Terms rows take their date from the reply's
    // habit_as_on, because that page is read by period and not by asOn_.
    if (page_ == u"olderBills") pushPage(ScreenIds::supplierOldBills, lp::oldBillsInputs(reply, row, days_), asOn_);
    else if (page_ == u"quiet") pushPage(ScreenIds::payablesEntryList, lp::quietEntriesInputs(row), asOn_);
    else if (page_ == u"rate") pushPage(ScreenIds::payablesEntryList, lp::rateEntriesInputs(row), asOn_);
    else if (page_ == u"terms") pushPage(ScreenIds::supplierHabitBills, lp::habitInputs(row), pw::text(reply, "habit_as_on"));
    // The first match ends the search, also on the parties page, where no branch opens anything.
    return;
  }
}

// ledger is taken by value because the parsed Json in act() is a temporary that is gone before the
// year arrives.
QCoro::Task<void> SupplierLaneState::openLedgerOf(Json ledger) {
  QPointer<SupplierLaneState> self(this);
  std::optional<FinalDateSelection> year;
  try {
    // The ledger opens on the current year, not on asOn_. Finding that year is itself a wait that
    // can fail or outlast the page.
    year = co_await services_->currentYear(call_);
  } catch (const std::exception&) {
    co_return;  // no year: nothing opens
  }
  if (!self || !self->isShown() || !year) co_return;
  self->services_->push(ScreenIds::universalLedgerDrilldown,
                        {{QStringLiteral("companyGuid"), self->companyGuid_},
                         {QStringLiteral("companyName"), self->companyName_},
                         {QStringLiteral("ledgerGuid"), pw::text(ledger, "ledger_guid")},
                         {QStringLiteral("ledgerName"), pw::text(ledger, "name")},
                         {QStringLiteral("fromYmd"), year->fromYmd},
                         {QStringLiteral("toYmd"), year->toYmd},
                         {QStringLiteral("sourceLabel"), QStringLiteral("Customer and supplier")},
                         {QStringLiteral("movementLedger"), false}});
}
