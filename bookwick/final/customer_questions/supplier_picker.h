#pragma once
// "Choose supplier": the company's suppliers (the ledgers under Sundry Creditors) read once through
// LatestLedgerDayApi, narrowed by what is typed; a tap closes the page with the row as the server sent it.
#include "core/call_route.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QVariantMap>
#include <vector>

struct SupplierPickerRow {
  QString key;  // the ledger GUID and the row's place
  QString name;
  bool operator==(const SupplierPickerRow&) const = default;
};

class SupplierPickerState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(bool reading READ reading NOTIFY changed)
  Q_PROPERTY(bool noSuppliers READ noSuppliers NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
 public:
  explicit SupplierPickerState(QObject* parent = nullptr);

  // companyGuid, companyName, rpc / call / api. Reads at once.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyGuid, QString companyName, CallRoutePtr route);
  Q_INVOKABLE void searchEdited(const QString& text);
  // The server's row of a listed index; empty for one not listed.
  Q_INVOKABLE QVariantMap rowAt(int index) const;

  QString companyName() const { return companyName_; }
  bool failed() const { return status() == Status::Failed; }
  bool reading() const { return status() == Status::Idle || status() == Status::Loading; }
  // The read gave an empty list (not a search that matches nothing).
  bool noSuppliers() const { return status() == Status::Loaded && all_.empty(); }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<SupplierPickerRow>& shown() const { return rows_->rows(); }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return route_ != nullptr; }
  void statusSettled() override { Q_EMIT changed(); }

 private:
  void filter();

  QString companyGuid_, companyName_, query_;
  CallRoutePtr route_;
  std::vector<Json> all_;
  std::vector<size_t> listed_;  // indexes into all_, in the reply's order
  KeyedListModel<SupplierPickerRow>* rows_;
};
