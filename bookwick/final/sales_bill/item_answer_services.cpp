/*
 * Carries the item answer pages' ways out (pickers, pushed pages, vouchers, notes) and the state
 * those pages share. ItemAnswerState reaches pickers, pages and vouchers through its services
 * object, whose bodies here forward to the program's real doors, so a derived class can stand in
 * for them. takeRoute sets up the call route, the question API and the period reader that the
 * other methods use, so it comes before them. The page may be left while a task waits, so methods
 * that go on to use the result check a guarded pointer first.
 */
#include "final/sales_bill/item_answer_services.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "final/sales_bill/item_answer_common.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_as_on_over_call.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/question_entity_pick.h"
#include "kits/qb/sales_bill_snapshot_api.h"
#include "kits/report/onb_fmt.h"
#include "final/sales_bill/sales_bill_screen_ids.h"

#include <QDate>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

// Hands back the picker's own task without awaiting it, so its result and its exceptions go
// straight to the caller; the three methods below do the same.
QCoro::Task<std::optional<QString>> ItemAnswerServices::pickAsOn(DialogHost* host, QString date, QString title,
                                                                 CallRoutePtr route) {
  FinalAsOnOptions options;
  options.title = std::move(title);
  return showFinalAsOnOverCall(host, std::move(date), std::move(options), true, std::move(route));
}

QCoro::Task<QVariant> ItemAnswerServices::push(QString id, QVariantMap properties) {
  return Navigator::instance().push(std::move(id), std::move(properties));
}

QCoro::Task<void> ItemAnswerServices::voucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                              VoucherDrilldownOptions options) {
  return openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
}

QCoro::Task<std::optional<FinalHomeSearchRow>> ItemAnswerServices::pickEntity(QuestionEntityPickerInputs inputs) {
  return openQuestionEntityPickerThroughDoor(std::move(inputs));
}

namespace item_answer {

QString money(std::optional<double> v) { return QbMoney::exact(v); }

QString rateText(std::optional<double> rate, const QString& unit) {
  if (!rate) return QStringLiteral("—");
  // A unit of blanks is treated as none, so no lone slash is left behind: " kg " adds " /kg", "  "
  // adds nothing.
  const QString u = unit.trimmed();
  return QbMoney::exact(rate) + (u.isEmpty() ? QString() : QStringLiteral(" /") + u);
}

// Zero takes the plural form.
QString bills(qint64 n) { return n == 1 ? QStringLiteral("1 bill") : OnbFmt::count(double(n)) + QStringLiteral(" bills"); }

QString signedMoney(const Json& v) {
  // A number sent as text also counts as 0 here.
  const double x = v.is_number() ? v.get<double>() : 0.0;
  // The sign is put in front by hand and the amount formatted without it: -1250 becomes "-"
  // followed by the text for 1250.
  return (x < 0 ? QStringLiteral("-") : QString()) + OnbFmt::money(std::abs(x));
}

}  // namespace item_answer

ItemAnswerState::ItemAnswerState(QObject* parent) : ScreenState(parent) {
  setLogPrefix(QStringLiteral("[ITEM ANSWER] "));
}

ItemAnswerState::~ItemAnswerState() = default;

QCoro::Task<void> ItemAnswerState::openSalesBill(QString companyGuid, QString voucherGuid, QString ymd) {
  // The slicing below relies on this check for eight digits that name a real day.
  if (!item_answer::isRealYmd(ymd)) {
    vlog::print(QStringLiteral("[ITEM ANSWER] bill not opened: its date is no day"));
    co_return;
  }
  const QDate day(ymd.left(4).toInt(), ymd.mid(4, 2).toInt(), ymd.mid(6, 2).toInt());
  // The scope's period starts and ends on the bill's own day: 20250415 gives 15 April 2025 twice.
  const SalesBillSnapshotScope scope{companyGuid, voucherGuid, day, day};
  auto job = services_->push(
      ScreenIds::salesBillSnapshot,
      salesBillSnapshotProperties(scope, companyName_, salesBillLoaderOver(SalesBillSnapshotApi(route_))));
  // No member is touched after this wait, so it does not matter if the page has gone by the time
  // the pushed one closes.
  co_await std::move(job);
}

QCoro::Task<void> ItemAnswerState::openVoucher(QString companyGuid, QString voucherGuid) {
  VoucherDrilldownOptions options;
  options.snapshotRpc = route_;
  // Becomes null by itself if the page is destroyed while the voucher is being opened.
  QPointer<QObject> context(this);
  // The request is filled by position with three texts: company id, company name, voucher id.
  // Swapping two would still compile.
  auto job = services_->voucher(context, {companyGuid, companyName_, voucherGuid}, std::move(options));
  co_await std::move(job);
}

QCoro::Task<std::optional<QString>> ItemAnswerState::pickDay(QString date, QString title) {
  QPointer<ScreenState> self(this);
  std::optional<QString> picked;
  // Covers both the call and the wait, so a refused day is caught whichever of them throws. Other
  // exceptions go on to the caller.
  try {
    // The date is copied, not moved, because it is compared with the picked day below.
    auto job = services_->pickAsOn(dialogs(), date, std::move(title), route_);
    picked = co_await std::move(job);
  } catch (const InvalidArgumentError& e) {
    vlog::print(QStringLiteral("[ITEM ANSWER] date picker not opened: ") + e.userMessage());
    co_return std::nullopt;
  }
  // Picking the same day again counts as no choice, so the caller has no reason to read its answer
  // anew.
  if (!ScreenState::stillShown(self) || !picked || *picked == date) co_return std::nullopt;
  co_return picked;
}

QCoro::Task<void> ItemAnswerState::note(QString title, QString text) {
  DialogHost* host = dialogs();
  // Without a dialog host the note is dropped silently.
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/SalesBill/AnswerAboutDialog.qml"));
  request.properties = {{QStringLiteral("title"), title}, {QStringLiteral("text"), text}};
  auto job = host->open(std::move(request));
  co_await std::move(job);
}

bool ItemAnswerState::firstOpening() {
  if (opened_) return false;
  opened_ = true;
  return true;
}

void ItemAnswerState::useRoute(CallRoutePtr route) {
  // Compares the pointers: the same route object keeps the present period reader, while another
  // object gets a new one even if it leads to the same place.
  if (route_ == route) return;
  route_ = std::move(route);
  // Built from the member, as the parameter was emptied by the move above.
  dates_ = std::make_shared<FinalDateApi>(route_);
}

void ItemAnswerState::takeRoute(const QVariantMap& p) {
  route_ = questionRouteOf(p);
  // A question API under "call" replaces one found under "api", since it is looked at later. A
  // null pointer replaces nothing.
  for (const char* key : {"api", "call"}) {
    const QVariant v = p.value(QString::fromLatin1(key));
    if (v.canConvert<std::shared_ptr<const FinalQuestionApi>>())
      if (const auto a = v.value<std::shared_ptr<const FinalQuestionApi>>()) question_ = a;
  }
  // Must follow the setting of route_, which this reader takes over. Unlike useRoute, it is made
  // anew at every call.
  dates_ = std::make_unique<FinalDateApi>(route_);
  // A page opened over a plain call still searches names through that call.
  if (!question_) question_ = std::make_shared<const FinalQuestionApi>(route_);
}

QCoro::Task<std::optional<std::pair<QString, QString>>> ItemAnswerState::chooseParty(QString companyGuid, QString asOn,
                                                                                      bool suppliers) {
  QPointer<ScreenState> self(this);
  QuestionEntityPickerInputs inputs;
  inputs.kind = QStringLiteral("ledger");
  inputs.api = question_;
  const QDate to = QDate::fromString(asOn, QStringLiteral("yyyyMMdd"));
  // The financial year starts on 1 April: for 20250215 the period begins on 1 April 2024, for
  // 20250410 on 1 April 2025.
  const QDate from(to.month() >= 4 ? to.year() : to.year() - 1, 4, 1);
  inputs.scope = {companyGuid, companyName_, from, to};
  (suppliers ? inputs.flags.suppliersOnly : inputs.flags.customersOnly) = true;
  auto job = services_->pickEntity(std::move(inputs));
  const std::optional<FinalHomeSearchRow> row = co_await std::move(job);
  // The page is checked before the row is used, as the chooser may have stayed open longer than
  // the page.
  if (!ScreenState::stillShown(self) || !row) co_return std::nullopt;
  const bool role = suppliers ? row->isSupplier : row->isCustomer;
  // The chooser was already asked for this kind and role, yet the row is tested again, so a ledger
  // of another company, a group or a party in the other role is never returned.
  if (row->companyGuid != companyGuid || row->kind != u"ledger" || row->entityGuid.isEmpty() || !role) co_return std::nullopt;
  co_return std::make_pair(row->entityGuid, row->label);
}

QCoro::Task<std::optional<FinalDateSelection>> ItemAnswerState::quickPeriod(QString key) {
  QPointer<ScreenState> self(this);
  // The order decides when both modes have the key: "current" wins, and "complete" is not even
  // loaded.
  for (const char* mode : {"current", "complete"}) {
    // Tested on each round, because the page may have gone during the load of the round before,
    // and dates_ is read through it.
    if (!self || !dates_) co_return std::nullopt;
    FinalDateApi::LoadArgs args;
    args.unit = QStringLiteral("months");
    args.mode = QString::fromLatin1(mode);
    FinalDatePeriods periods;
    // The date reader's own state is used when it answers: kept here, it outlives a page left meanwhile.
    const auto dates = dates_;
    try {
      auto job = dates->load(args);
      periods = co_await std::move(job);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("[ITEM ANSWER] quick periods not read: ") + QString::fromUtf8(e.what()));
      // A failed "current" load ends the search; "complete" is not tried in its place.
      co_return std::nullopt;
    }
    for (const FinalDateSelection& q : periods.quickPeriods)
      if (q.key == key) co_return q;
  }
  co_return std::nullopt;
}

void ItemAnswerState::attachPeriodControl(QObject* control) {
  // QML can hand over any object; one that is not a FinalDateControlState makes the cast null and
  // is ignored.
  if (auto* c = qobject_cast<FinalDateControlState*>(control)) c->setApi(dates_.get());
}
