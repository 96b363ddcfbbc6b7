#pragma once
// Which sales orders are still to be supplied, and for how much, as on a date, for one customer or the whole
// company ("sales.pending_orders"): the pending value, the pending lines grouped under their orders five at a
// time, the orders the server left unassessed (the order checks), and each order's item lines on a page of
// their own. Orders and possible unlinked sales open in the universal drilldown over the chain's route.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/voucher_door/voucher_door.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

// One line of the list: an order's header or one of its pending lines.
struct SalesOrderItem {
  QString key;
  bool header = false;
  QString orderGuid;
  QString title;     // header: "Order SO/12 →"; line: the item
  QString customer;  // header only, when the screen covers every customer
  QString meta;      // header: date · n item lines; line: "4 Nos still to supply"
  QString due;       // the due text, where it stands
  QString value;     // line: the pending value, signed
  QString warning;
  bool saleButton = false;
  int row = -1;  // the line's index in the reply's rows
  bool operator==(const SalesOrderItem&) const = default;
};

struct SalesOrderCheck {
  QString key, title, voucherGuid;
  int index = 0;
  bool operator==(const SalesOrderCheck&) const = default;
};

// What the orders and their lines reach outside themselves; each member's own body is the program's own, and a
// test derives and overrides what it substitutes.
class CustomerSalesOrdersServices {
 public:
  CustomerSalesOrdersServices() = default;
  virtual ~CustomerSalesOrdersServices() = default;
  CustomerSalesOrdersServices(const CustomerSalesOrdersServices&) = delete;
  CustomerSalesOrdersServices& operator=(const CustomerSalesOrdersServices&) = delete;

  FinalDatePickerOpenerPtr periods = FinalDatePickerOpener::defaults();
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                        VoucherDrilldownOptions options);
  virtual void openLines(QVariantMap properties);
};

using CustomerSalesOrdersServicesPtr = std::shared_ptr<CustomerSalesOrdersServices>;

namespace sales_orders {
// The due text of a line or order.
QString dueText(const Json& row);
// "Load 5 more" / "Load 2 more to check": the smaller of 5 and what is left; empty when nothing is.
QString moreLabel(int shown, int total, const QString& tail = {});
// A possible unlinked sale opens only when it is a list whose second item is a non-empty text.
std::optional<QString> possibleSaleGuid(const Json* value);
}  // namespace sales_orders

class CustomerSalesOrdersState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY changed)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY changed)
  Q_PROPERTY(QString valueHeading READ valueHeading NOTIFY changed)
  Q_PROPERTY(QString valueCompact READ valueCompact NOTIFY changed)
  Q_PROPERTY(QString valueExact READ valueExact NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(QString linesMoreLabel READ linesMoreLabel NOTIFY changed)
  Q_PROPERTY(QString checksHeading READ checksHeading NOTIFY changed)
  Q_PROPERTY(QString checksMoreLabel READ checksMoreLabel NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* items READ items CONSTANT)
  Q_PROPERTY(KeyedListModelBase* checks READ checks CONSTANT)

 public:
  explicit CustomerSalesOrdersState(QObject* parent = nullptr);
  void setServices(CustomerSalesOrdersServicesPtr services) { services_ = std::move(services); }

  // companyGuid, companyName, customer / customerName, ledgerGuid (optional), fromYmd, toYmd, rpc / call / api.
  // A later call with another company, ledger or dates reads again (the counts stay).
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyGuid, QString companyName, QString customerName, QString ledgerGuid, QString fromYmd,
            QString toYmd, CallRoutePtr rpc);
  Q_INVOKABLE void moreLines();
  Q_INVOKABLE void moreChecks();
  Q_INVOKABLE void choosePeriod();
  Q_INVOKABLE void openOrder(const QString& orderGuid);
  Q_INVOKABLE void openPossibleSale(int row);
  Q_INVOKABLE void openCheck(int index);
  QCoro::Task<void> choosePeriodFlow();

  Json request() const;
  QString customerName() const { return customerName_; }
  QString periodLine() const;
  QString asOnLine() const;
  QString valueHeading() const;
  QString valueCompact() const;
  QString valueExact() const;
  QString emptyText() const;
  QString linesMoreLabel() const;
  QString checksHeading() const;
  QString checksMoreLabel() const;
  KeyedListModelBase* items() const { return items_; }
  KeyedListModelBase* checks() const { return checks_; }
  const std::vector<SalesOrderItem>& itemList() const { return items_->rows(); }
  const std::vector<SalesOrderCheck>& checkList() const { return checks_->rows(); }
  int readCount() const { return reads_; }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return rpc_ != nullptr; }
  void statusSettled() override;

 private:
  void rebuild();
  void openVoucher(const QString& guid);

  CustomerSalesOrdersServicesPtr services_ = std::make_shared<CustomerSalesOrdersServices>();
  QString companyGuid_, companyName_, customerName_, ledgerGuid_, fromYmd_, asOnYmd_;
  CallRoutePtr rpc_;
  std::optional<FinalDateSelection> selection_;
  std::optional<Json> reply_;
  std::vector<Json> rows_, issues_;
  int linesShown_ = 5, checksShown_ = 5, reads_ = 0;
  KeyedListModel<SalesOrderItem>* items_;
  KeyedListModel<SalesOrderCheck>* checks_;
};

struct SalesOrderLine {
  QString key, item, quantities, value, warning;
  bool saleButton = false;
  int row = -1;
  bool operator==(const SalesOrderLine&) const = default;
};

// The item lines of one order (getFinalBusinessQuestionDrill), titled with the order's number.
class SalesOrderLinesState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)
 public:
  explicit SalesOrderLinesState(QObject* parent = nullptr);
  void setServices(CustomerSalesOrdersServicesPtr services) { services_ = std::move(services); }
  // companyGuid, companyName, ledgerGuid, fromYmd, toYmd, orderGuid, orderNumber, rpc.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void openOrder();
  Q_INVOKABLE void openPossibleSale(int row);
  QString title() const { return orderNumber_; }
  QString heading() const;
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<SalesOrderLine>& lineList() const { return lines_->rows(); }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return rpc_ != nullptr; }
  void statusSettled() override { Q_EMIT changed(); }

 private:
  void openVoucher(const QString& guid);
  CustomerSalesOrdersServicesPtr services_ = std::make_shared<CustomerSalesOrdersServices>();
  QString companyGuid_, companyName_, ledgerGuid_, fromYmd_, toYmd_, orderGuid_, orderNumber_;
  CallRoutePtr rpc_;
  std::vector<Json> rows_;
  KeyedListModel<SalesOrderLine>* lines_;
};
