/*
 * Keeps the company, optional supplier and period of a supplier billing report, and turns page
 * actions into new reads or further pages. open() and choosePeriod() change in_ and then call
 * load(), so fetch() and build() work from the same held inputs. Rows and picked suppliers meet in
 * openSupplier(), which pushes the same screen again with the held period. The period control
 * borrows dates_, which exists only after open().
 */
#include "final/payables/screen/supplier_billing_state.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/reply_check.h"
#include "final/payables/payables_words.h"
#include "final/payables/screen/payables_info_sheet.h"
#include "final/payables/supplier_billing_api.h"
#include "kits/final_shared/final_date_control.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QPointer>

SupplierBillingState::SupplierBillingState(QObject* parent) : PayablesReportState(parent) {}
// Defined here because the header only forward-declares FinalDateApi, and unique_ptr needs the
// full type to delete it.
SupplierBillingState::~SupplierBillingState() = default;

void SupplierBillingState::open(const QVariantMap& p) {
  in_.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in_.companyName = p.value(QStringLiteral("companyName")).toString();
  in_.ledgerGuid = optionalText(p, "ledgerGuid");
  in_.supplierName = optionalText(p, "supplierName");
  if (!in_.supplierName) in_.supplierName = optionalText(p, "supplier");
  in_.fromYmd = p.value(QStringLiteral("fromYmd")).toString();
  in_.toYmd = p.value(QStringLiteral("toYmd")).toString();
  // Opened without a period (from a list of every page): this financial year to today in India.
  if (in_.fromYmd.size() != 8 || in_.toYmd.size() != 8) {
    // One date of the wrong length replaces both, so a given end is never paired with a default
    // start.
    const QDate today = Clock::instance().indiaToday();
    // The year starts on 1 April: 10 February 2025 gives 20240401 to 20250210, and 1 April 2025
    // gives 20250401 for both ends.
    const QDate start(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
    in_.fromYmd = start.toString(QStringLiteral("yyyyMMdd"));
    in_.toYmd = today.toString(QStringLiteral("yyyyMMdd"));
  }
  companyGuid_ = in_.companyGuid;
  companyName_ = in_.companyName;
  call_ = routeOf(p);
  dates_ = std::make_unique<FinalDateApi>(orCloud(call_));
  setShown(true);
  load();
}

void SupplierBillingState::attachPeriodControl(QObject* control) {
  // The control gets a raw pointer that dates_ still owns; before open() it is null.
  if (auto* c = qobject_cast<FinalDateControlState*>(control)) c->setApi(dates_.get());
}

void SupplierBillingState::choosePeriod(const QVariantMap& period) {
  const QString from = period.value(QStringLiteral("fromYmd")).toString(), to = period.value(QStringLiteral("toYmd")).toString();
  // Both dates are tested before either is stored, so a period that is refused leaves the held one
  // whole.
  if (from.size() != 8 || to.size() != 8 || (from == in_.fromYmd && to == in_.toYmd)) return;
  in_.fromYmd = from;
  in_.toYmd = to;
  load();
}

QCoro::Task<Json> SupplierBillingState::fetch() {
  ++reads_;
  // api lives in this coroutine's frame, so the read is awaited here and not handed back
  // unfinished.
  const SupplierBillingApi api(call_);
  auto job = api.load(in_.companyGuid, in_.fromYmd, in_.ledgerGuid, in_.toYmd);
  co_return co_await std::move(job);
}

payables_view::Built SupplierBillingState::build() {
  static const Json kNone;
  return supplier_billing::page(in_, answer_, reply_ ? *reply_ : kNone, layout_);
}

void SupplierBillingState::openSupplier(const QString& ledgerGuid, const QString& name) {
  if (ledgerGuid.isEmpty()) return;
  services_->push(supplier_billing::kScreenId, {{QStringLiteral("companyGuid"), in_.companyGuid},
                                                {QStringLiteral("companyName"), in_.companyName},
                                                {QStringLiteral("fromYmd"), in_.fromYmd},
                                                {QStringLiteral("toYmd"), in_.toYmd},
                                                {QStringLiteral("ledgerGuid"), ledgerGuid},
                                                {QStringLiteral("supplierName"), name},
                                                {QStringLiteral("call"), QVariant::fromValue(call_)}});
}

void SupplierBillingState::act(const QString& name, const QString& arg) {
  if (name == u"retry") {
    load();
  } else if (name == u"info") {
    launchAndLog(showInfo(), QStringLiteral("[PAYABLES] "));
  } else if (name == u"find") {
    launchAndLog(findSupplier(), QStringLiteral("[PAYABLES] "));
  } else if (name == u"supplier") {
    // The Json() branch makes the conditional yield a new value; binding it to a reference keeps
    // it, and row below, alive to the end of this branch.
    const Json& rows = reply_ ? payables_words::at(*reply_, "supplier_rows") : Json();
    bool ok = false;
    const int i = arg.toInt(&ok);
    // With three rows "2" opens the last one, while "3" or "x" does nothing.
    if (!ok || !rows.is_array() || i < 0 || size_t(i) >= rows.size()) return;
    const Json& row = rows[size_t(i)];
    openSupplier(json::valueText(json::member(row, "ledger_guid")), json::valueText(json::member(row, "supplier_name")));
  }
}

QCoro::Task<void> SupplierBillingState::findSupplier() {
  QPointer<SupplierBillingState> self(this);
  const QVariantMap row = co_await pickSupplier();
  // The page can be destroyed while the picker is open, so self is tested before a member is
  // touched. An empty row means there is no supplier to open.
  if (!self || row.isEmpty()) co_return;
  self->openSupplier(row.value(QStringLiteral("ledger_guid")).toString(), row.value(QStringLiteral("supplier")).toString());
}

QCoro::Task<void> SupplierBillingState::showInfo() {
  if (!reply_) co_return;
  auto job = showPayablesInfo(dialogs(), *reply_);
  co_await std::move(job);
}
