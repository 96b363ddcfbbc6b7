/*
 * Reads a company's customers over the opener's route and narrows them by typed text. open()
 * stores the company and route and starts the read; acceptReply() checks the reply and fills all_,
 * the full list. filter() copies the matching part of all_ into the model, both after a reply and
 * after each edit of the search, so typing never reads again.
 */
#include "final/customer_analysis/ledger/customer_picker.h"

#include "core/errors.h"
#include "final/customer_analysis/kit/customer_route.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>

CustomerPickerState::CustomerPickerState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<CustomerPickerRow>(
          {{"ledgerGuid", &CustomerPickerRow::key}, {"name", &CustomerPickerRow::name}},
          [](const CustomerPickerRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[CUSTOMER PICKER] "));
  // failed and reading are computed from status() but notify through changed, so a status change
  // has to be passed on for QML to read them again.
  connect(this, &ScreenState::statusChanged, this, &CustomerPickerState::changed);
}

void CustomerPickerState::open(const QVariantMap& p) {
  open(p.value(QStringLiteral("companyGuid")).toString(), p.value(QStringLiteral("companyName")).toString(),
       customerChainRoute(p), p.value(QStringLiteral("allSalesPartiesAction")).toBool());
}

void CustomerPickerState::open(QString companyGuid, QString companyName, CallRoutePtr rpc, bool allSalesParties) {
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  rpc_ = std::move(rpc);
  allSalesParties_ = allSalesParties;
  setShown(true);
  Q_EMIT changed();
  retry();
}

QCoro::Task<Json> CustomerPickerState::fetch() {
  // The local copy keeps this call on the route it started with, even if open() replaces rpc_
  // while it waits.
  const CallRoutePtr route = rpc_;
  auto job = route->call(QStringLiteral("getFinalQuestionSubjects"),
                         Json{{"questionId", "sales.items.top_for_customer"}, {"companyGuid", json::toStd(companyGuid_)}});
  co_return co_await std::move(job);
}

// Rows gather in a local list and refuse() throws, so one bad row leaves all_ and the model as
// they were. A row that is no object becomes an empty one, has no company GUID and is refused too.
// The company is compared before cash and bank rows are skipped, so such a row from another
// company also refuses the reply.
bool CustomerPickerState::acceptReply(const Json& reply) {
  const auto refuse = [] { throw FormatError(QStringLiteral("Customer belongs to another company")); };
  if (!reply.is_object()) refuse();
  const auto reason = reply.find("unavailable_reason");
  if (reason != reply.end() && !reason->is_null()) refuse();
  const Json* rows = json::array(reply, "rows");
  if (!rows) refuse();
  std::vector<CustomerPickerRow> kept;
  for (const Json& item : *rows) {
    const Json row = item.is_object() ? item : Json::object();
    if (json::string(row, "company_guid") != companyGuid_) refuse();
    const std::optional<QString> ledger = json::string(row, "ledger_guid");
    if (json::string(row, "customer_kind") == QStringLiteral("cash_bank") || !ledger || ledger->isEmpty()) continue;
    const Json* name = row.contains("customer") ? &row["customer"] : nullptr;
    kept.push_back({*ledger, name ? (name->is_string() ? json::toQString(name->get<std::string>()) : json::textForm(*name)) : QString(),
                    QJsonDocument::fromJson(json::dump(row)).object().toVariantMap()});
  }
  all_ = std::move(kept);
  filter();
  return true;
}

void CustomerPickerState::searchEdited(const QString& text) {
  search_ = text.toLower();
  filter();
}

void CustomerPickerState::filter() {
  std::vector<CustomerPickerRow> out;
  for (const CustomerPickerRow& r : all_)
    if (search_.isEmpty() || r.name.toLower().contains(search_)) out.push_back(r);
  rows_->setRows(std::move(out));
}

// The index counts in the narrowed list on screen, not in all_.
QVariantMap CustomerPickerState::rowAt(int index) const {
  const auto& rows = rows_->rows();
  return index >= 0 && index < int(rows.size()) ? rows[size_t(index)].row : QVariantMap();
}
