/*
 * Drives a list of supplier payments with a status, a search, an order and a visible count. Two
 * kinds of change are kept apart: the date, the order and the host's inputs change what fetch()
 * asks for and end in load(), while status, search, folding and "more" live in view_ and end in
 * rebuild() over the reply already held. A new status, search, date, order or set of inputs puts
 * the visible count back to 5. Rows lead on to a due detail page or to the closing balance page.
 */
#include "final/payables/screen/supplier_due_now_state.h"

#include "core/async.h"
#include "core/reply_check.h"
#include "final/payables/payables_words.h"
#include "final/payables/screen/payables_info_sheet.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "final/payables/supplier_due_now_api.h"
#include "kits/base/dialog_host.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QUrl>

namespace sd = supplier_due_now;

SupplierDueNowState::SupplierDueNowState(QObject* parent) : PayablesReportState(parent) {}

// Sets only what open() and setInputs() share. compact is not touched here, so new inputs from the
// host cannot turn a card into a full page.
void SupplierDueNowState::take(const QVariantMap& p) {
  in_.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in_.companyName = p.value(QStringLiteral("companyName")).toString();
  in_.ledgerGuid = optionalText(p, "ledgerGuid");
  in_.asOn = asOnOf(p, {"asOnYmd", "toYmd"});
  companyGuid_ = in_.companyGuid;
  companyName_ = in_.companyName;
  call_ = routeOf(p);
}

void SupplierDueNowState::open(const QVariantMap& p) {
  take(p);
  in_.compact = p.value(QStringLiteral("compact")).toBool();
  // view is used only when the initialStatus key is absent; an initialStatus that is present but
  // empty still wins, and then falls back to "all" like any unknown status.
  const QString status = p.value(QStringLiteral("initialStatus"), p.value(QStringLiteral("view"))).toString();
  view_.status = (status == u"dueNow" || status == u"overdue" || status == u"notYetDue") ? status : QStringLiteral("all");
  setShown(true);
  load();
}

void SupplierDueNowState::setInputs(const QVariantMap& p) {
  // Copies are taken first because take() overwrites the members they are compared with.
  const QString company = in_.companyGuid, asOn = in_.asOn;
  const std::optional<QString> ledger = in_.ledgerGuid;
  const CallRoutePtr call = call_;
  take(p);
  if (in_.companyGuid == company && in_.asOn == asOn && in_.ledgerGuid == ledger && call_ == call) return;
  view_.visible = 5;
  load();
}

void SupplierDueNowState::edit(const QString& key, const QString& text) {
  // Edits of other fields and an unchanged text stop here, so they do not shorten a list that
  // "more" has lengthened.
  if (key != u"due-now-search" || text == view_.search) return;
  view_.search = text;
  view_.visible = 5;
  rebuild();
}

QCoro::Task<Json> SupplierDueNowState::fetch() {
  ++reads_;
  const SupplierDueNowApi api(call_);
  // The order goes out with the request, which is why choosing one needs a read while status and
  // search do not.
  auto job = api.load(in_.companyGuid, in_.asOn, in_.ledgerGuid, view_.order);
  co_return co_await std::move(job);
}

payables_view::Built SupplierDueNowState::build() {
  static const Json kNone;
  return sd::page(in_, answer_, reply_ ? *reply_ : kNone, view_, layout_);
}

void SupplierDueNowState::act(const QString& name, const QString& arg) {
  if (name == u"retry") {
    load();
  } else if (name == u"date") {
    launchAndLog(chooseDate(), QStringLiteral("[PAYABLES] "));
  } else if (name == u"order") {
    launchAndLog(chooseOrder(), QStringLiteral("[PAYABLES] "));
  } else if (name == u"info") {
    launchAndLog(showInfo(), QStringLiteral("[PAYABLES] "));
  } else if (name == u"status") {
    view_.status = arg;
    view_.visible = 5;
    rebuild();
  } else if (name == u"more") {
    // The card does not grow; on the full page two presses take the count from 5 to 15 to 25.
    if (in_.compact) return;
    view_.visible += 10;
    rebuild();
  } else if (name == u"fold") {
    // remove() tells whether arg was in the set, so this toggles: an open group is closed, a
    // closed one is added.
    if (!view_.openGroups.remove(arg)) view_.openGroups.insert(arg);
    rebuild();
  } else if (name == u"full") {
    QVariantMap p{{QStringLiteral("companyGuid"), in_.companyGuid}, {QStringLiteral("companyName"), in_.companyName},
                  {QStringLiteral("asOn"), in_.asOn}, {QStringLiteral("initialStatus"), view_.status},
                  {QStringLiteral("compact"), false}, {QStringLiteral("call"), QVariant::fromValue(call_)}};
    // Left out when unset, so the full page also opens without a single supplier chosen.
    if (in_.ledgerGuid) p.insert(QStringLiteral("ledgerGuid"), *in_.ledgerGuid);
    services_->push(payables_view::page_ids::supplierDueNow, p);
  } else if (name == u"row") {
    const Json* row = reply_ ? sd::rowAt(*reply_, view_, arg) : nullptr;
    if (!row) return;
    // The start of the arg picks the target. These rows hand over the ledger and supplier as plain
    // texts, where the other rows below pass a JSON copy of the whole row.
    if (arg.startsWith(u"salary_creditors/")) {
      services_->push(payables_view::page_ids::supplierClosing,
                      {{QStringLiteral("companyGuid"), in_.companyGuid},
                       {QStringLiteral("companyName"), in_.companyName},
                       {QStringLiteral("ledgerGuid"), json::valueText(json::member(*row, "ledger_guid"))},
                       {QStringLiteral("supplier"), json::valueText(json::member(*row, "supplier"))},
                       {QStringLiteral("asOn"), in_.asOn},
                       {QStringLiteral("call"), QVariant::fromValue(call_)}});
      return;
    }
    const Json map{{"row", *row}};
    services_->push(ScreenIds::supplierDueDetail, {{QStringLiteral("companyGuid"), in_.companyGuid},
                                                   {QStringLiteral("companyName"), in_.companyName},
                                                   {QStringLiteral("asOn"), in_.asOn},
                                                   {QStringLiteral("map"), QString::fromUtf8(json::dump(map))},
                                                   {QStringLiteral("call"), QVariant::fromValue(call_)}});
  }
}

QCoro::Task<void> SupplierDueNowState::chooseDate() {
  QPointer<SupplierDueNowState> self(this);
  auto job = services_->chooseAsOn(dialogs(), in_.asOn, QStringLiteral("Choose as-on date"), call_);
  const std::optional<QString> picked = co_await std::move(job);
  // A destroyed or hidden page, no answer and the same date all stop here, before anything is
  // changed.
  if (!self || !self->isShown() || !picked || *picked == self->in_.asOn) co_return;
  self->in_.asOn = *picked;
  self->view_.visible = 5;
  self->load();
}

QCoro::Task<void> SupplierDueNowState::chooseOrder() {
  QPointer<SupplierDueNowState> self(this);
  // The choices come from the reply, so without one there is nothing to offer, and without a host
  // nowhere to show it.
  if (!reply_ || !dialogs()) co_return;
  QVariantList options;
  for (const Json& o : payables_words::at(*reply_, "payment_order_options"))
    if (o.is_object()) {
      const QString key = json::valueText(json::member(o, "key"));
      // Only the option's own key has the prefix. value keeps the bare key, which is what
      // view_.order holds and the next read sends.
      options.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("due-order-") + key},
                                    {QStringLiteral("label"), json::valueText(json::member(o, "label"))},
                                    {QStringLiteral("value"), key}});
    }
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/Payables/PayablesChoiceSheet.qml"));
  request.properties = {{QStringLiteral("title"), QStringLiteral("Show first")}, {QStringLiteral("options"), options},
                        {QStringLiteral("current"), view_.order}};
  auto job = dialogs()->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(job);
  // An empty text is no order, so it is treated like a sheet closed without an answer.
  if (!self || !self->isShown() || !answer || answer->toString().isEmpty()) co_return;
  // The order held is chosen again too: a fresh read of it.
  self->view_.order = answer->toString();
  self->view_.visible = 5;
  self->load();
}

QCoro::Task<void> SupplierDueNowState::showInfo() {
  if (!reply_) co_return;
  // The text is made for the status held at this moment, so it explains the list as it is shown.
  auto job = showPayablesInfoText(dialogs(), QStringLiteral("How this list is made"), sd::infoText(*reply_, view_.status));
  co_await std::move(job);
}
