/*
 * Keeps one supplier's closing balance on one date and answers the page's actions. open() fills
 * in_ and starts the first read; "retry" and a newly picked date go through load() again, while an
 * entry or the info sheet uses the reply already held. fetch() and build() take their inputs from
 * in_, so a new date must be stored before load() runs.
 */
#include "final/payables/screen/supplier_closing_state.h"

#include "core/async.h"
#include "core/reply_check.h"
#include "final/payables/screen/payables_info_sheet.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "final/payables/supplier_closing_api.h"

#include <nlohmann/json.hpp>

#include <QPointer>

SupplierClosingState::SupplierClosingState(QObject* parent) : PayablesReportState(parent) {}

void SupplierClosingState::open(const QVariantMap& p) {
  in_.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in_.companyName = p.value(QStringLiteral("companyName")).toString();
  in_.ledgerGuid = p.value(QStringLiteral("ledgerGuid")).toString();
  in_.supplier = p.value(QStringLiteral("supplier")).toString();
  in_.date = asOnOf(p, {"toYmd"});
  companyGuid_ = in_.companyGuid;
  companyName_ = in_.companyName;
  call_ = routeOf(p);
  setShown(true);
  load();
}

QCoro::Task<Json> SupplierClosingState::fetch() {
  ++reads_;
  const SupplierClosingApi api(call_);
  auto job = api.load(in_.companyGuid, in_.ledgerGuid, in_.date);
  co_return co_await std::move(job);
}

payables_view::Built SupplierClosingState::build() {
  // A null Json stands in until a reply is held; being static, it is made once and outlives the
  // call.
  static const Json kNone;
  return supplier_closing::page(in_, answer_, reply_ ? *reply_ : kNone, layout_);
}

void SupplierClosingState::act(const QString& name, const QString& arg) {
  if (name == u"retry") {
    load();
  } else if (name == u"date") {
    launchAndLog(chooseDate(), QStringLiteral("[PAYABLES] "));
  } else if (name == u"info") {
    launchAndLog(showInfo(), QStringLiteral("[PAYABLES] "));
  } else if (name == u"entry") {
    // A null entry covers both no reply and an arg without an entry, so past the return below
    // reply_ is known to be held.
    const Json* entry = reply_ ? supplier_closing::entryAt(*reply_, arg) : nullptr;
    if (!entry) return;
    // The entry page reads text keys: a copy of the entry as the reply holds it.
    const Json map{{"note", json::toStd(json::valueText(json::member(*reply_, "matching_info")))}, {"entry", *entry}};
    // The entry travels as JSON text, so the new page does not depend on reply_, which a later
    // read can replace.
    services_->push(ScreenIds::supplierClosingEntry, {{QStringLiteral("companyGuid"), in_.companyGuid},
                                                      {QStringLiteral("companyName"), in_.companyName},
                                                      {QStringLiteral("asOn"), in_.date},
                                                      {QStringLiteral("map"), QString::fromUtf8(json::dump(map))},
                                                      {QStringLiteral("call"), QVariant::fromValue(call_)}});
  }
}

QCoro::Task<void> SupplierClosingState::chooseDate() {
  QPointer<SupplierClosingState> self(this);
  auto job = services_->chooseAsOn(dialogs(), in_.date, QStringLiteral("Choose closing date"), call_);
  const std::optional<QString> picked = co_await std::move(job);
  // The wait may outlast the page: self covers a destroyed page, isShown() one that is no longer
  // shown. No answer or the same date changes nothing.
  if (!self || !self->isShown() || !picked || *picked == self->in_.date) co_return;
  self->in_.date = *picked;
  self->load();
}

QCoro::Task<void> SupplierClosingState::showInfo() {
  if (!reply_) co_return;
  auto job = showPayablesInfo(dialogs(), *reply_, QStringLiteral("About this balance"));
  co_await std::move(job);
}
