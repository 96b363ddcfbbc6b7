#pragma once
// The page on which the user picks another customer of the same company: the company's customer ledgers as
// the server lists them for "sales.items.top_for_customer", every row of that company or none at all, cash
// and bank ledgers and rows without a ledger GUID left out, narrowed by what is typed. A tap closes the page
// with the row as the server sent it.
#include "core/call_route.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QVariantMap>
#include <vector>

struct CustomerPickerRow {
  QString key;  // the ledger GUID
  QString name;
  QVariantMap row;  // the server's map, returned whole
  bool operator==(const CustomerPickerRow&) const = default;
};

class CustomerPickerState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(bool allSalesPartiesShown READ allSalesPartiesShown NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(bool reading READ reading NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
 public:
  explicit CustomerPickerState(QObject* parent = nullptr);

  // companyGuid, companyName, rpc / call / api, allSalesPartiesAction. Reads at once.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyGuid, QString companyName, CallRoutePtr rpc, bool allSalesParties);
  // Stores the typed text in lower case, untrimmed, and lists the names holding it.
  Q_INVOKABLE void searchEdited(const QString& text);
  // The row a tap returns; empty for an index not listed.
  Q_INVOKABLE QVariantMap rowAt(int index) const;
  // What "See all Sales parties, including non-debtors" closes the page with.
  Q_INVOKABLE QVariantMap allSalesParties() const { return {{QStringLiteral("all_sales_parties"), true}}; }

  QString companyName() const { return companyName_; }
  bool allSalesPartiesShown() const { return allSalesParties_; }
  bool failed() const { return status() == Status::Failed; }
  bool reading() const { return status() == Status::Idle || status() == Status::Loading; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<CustomerPickerRow>& shown() const { return rows_->rows(); }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return rpc_ != nullptr; }
  void statusSettled() override { Q_EMIT changed(); }

 private:
  void filter();

  QString companyGuid_, companyName_, search_;
  CallRoutePtr rpc_;
  bool allSalesParties_ = false;
  std::vector<CustomerPickerRow> all_;
  KeyedListModel<CustomerPickerRow>* rows_;
};
