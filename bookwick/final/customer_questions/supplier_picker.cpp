#include "final/customer_questions/supplier_picker.h"

#include "core/reply_check.h"
#include "final/customer_questions/customer_question_services.h"
#include "kits/ledger_day/latest_ledger_day_api.h"
#include "kits/qb/final_question_api.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>

SupplierPickerState::SupplierPickerState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<SupplierPickerRow>({{"key", &SupplierPickerRow::key}, {"name", &SupplierPickerRow::name}},
                                                  [](const SupplierPickerRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[SUPPLIER PICKER] "));
}

void SupplierPickerState::open(const QVariantMap& p) {
  setShown(true);
  open(customer_questions::text(p, "companyGuid"), customer_questions::text(p, "companyName"), questionRouteOf(p));
}

void SupplierPickerState::open(QString companyGuid, QString companyName, CallRoutePtr route) {
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  route_ = std::move(route);
  Q_EMIT changed();
  retry();
}

QCoro::Task<Json> SupplierPickerState::fetch() {
  const LatestLedgerDayApi api(route_);
  auto job = api.suppliers(companyGuid_);
  const std::vector<Json> rows = co_await std::move(job);
  Json list = Json::array();
  for (const Json& r : rows) list.push_back(r);
  co_return list;
}

bool SupplierPickerState::acceptReply(const Json& reply) {
  all_.assign(reply.begin(), reply.end());
  filter();
  return true;
}

void SupplierPickerState::searchEdited(const QString& text) {
  query_ = text.toLower();
  filter();
}

void SupplierPickerState::filter() {
  listed_.clear();
  std::vector<SupplierPickerRow> rows;
  for (size_t i = 0; i < all_.size(); ++i) {
    const QString name = json::valueText(json::member(all_[i], "supplier"));
    if (!query_.isEmpty() && !name.toLower().contains(query_)) continue;
    listed_.push_back(i);
    rows.push_back({json::valueText(json::member(all_[i], "ledger_guid")) + QLatin1Char('#') + QString::number(i), name});
  }
  rows_->setRows(std::move(rows));
  Q_EMIT changed();
}

QVariantMap SupplierPickerState::rowAt(int index) const {
  if (index < 0 || size_t(index) >= listed_.size()) return {};
  const Json& row = all_[listed_[size_t(index)]];
  return QJsonDocument::fromJson(QByteArray::fromStdString(row.dump())).object().toVariantMap();
}
