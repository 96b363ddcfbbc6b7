#pragma once
// One customer bill's journey opened by its invoice key: report B4 narrowed to that invoice is read, and only
// a reply that is exactly that bill, reconciled, with every voucher request of this customer, period and
// books version, is shown through the bill journey page; anything else is a plain page that says so.
#include "core/call_route.h"
#include "core/json.h"
#include "final/customer_analysis/kit/bill_journey_screen.h"
#include "final_records/customer_snapshot_scope.h"
#include "kits/base/screen_state.h"
#include "kits/base/page_action.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <optional>

// What the bill journey reaches outside itself; each member's own body is the program's own, and a test
// derives and overrides what it substitutes.
class CustomerBillJourneyServices {
 public:
  CustomerBillJourneyServices() = default;
  virtual ~CustomerBillJourneyServices() = default;
  CustomerBillJourneyServices(const CustomerBillJourneyServices&) = delete;
  CustomerBillJourneyServices& operator=(const CustomerBillJourneyServices&) = delete;

  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString companyName,
                                        QString voucherGuid, Json request, CallRoutePtr rpc,
                                        std::function<bool()> canPresent);
  virtual void notice(QObject* context, QString text);
};

using CustomerBillJourneyServicesPtr = std::shared_ptr<CustomerBillJourneyServices>;

struct BillJourneyPageInputs {
  Q_GADGET
  QML_VALUE_TYPE(customerBillJourneyPageInputs)
  Q_PROPERTY(QString bill MEMBER bill)
  Q_PROPERTY(QString companyName MEMBER companyName)
  Q_PROPERTY(QString asOn MEMBER asOn)
  Q_PROPERTY(QVariant voucherOpener MEMBER voucherOpener)
  Q_PROPERTY(QVariant rpc MEMBER rpc)
 public:
  QString bill, companyName, asOn;
  QVariant voucherOpener, rpc;
  bool operator==(const BillJourneyPageInputs&) const = default;
};

class CustomerBillJourneyScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loadingBill READ loadingBill NOTIFY changed)
  Q_PROPERTY(bool verified READ verified NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY changed)
  Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
  Q_PROPERTY(bool hasOriginalVoucher READ hasOriginalVoucher NOTIFY changed)
  // The journey page's properties once the bill is verified.
  Q_PROPERTY(BillJourneyPageInputs journey READ journey NOTIFY changed)
  Q_PROPERTY(QString lastNotice READ lastNotice NOTIFY changed)

 public:
  struct Inputs {
    QString companyGuid, companyName, ledgerGuid, customerName, fromDate, toDate;
    std::optional<QString> invoiceKey, voucherGuid;
    CallRoutePtr rpc;
    std::function<void()> onOriginalVoucher;
  };

  explicit CustomerBillJourneyScreenState(QObject* parent = nullptr);
  void setServices(CustomerBillJourneyServicesPtr services) { services_ = std::move(services); }
  // companyGuid, companyName, ledgerGuid, customerName, fromDate / fromYmd, toDate / toYmd, invoiceKey,
  // voucherGuid, rpc / call / api, onOriginalVoucher (a PageAction).
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setInputs(Inputs inputs);
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void openOriginalVoucher();

  QCoro::Task<void> load();
  QCoro::Task<void> openVoucher(Json record);
  Json request() const;
  // The reply's checks; the first that fails raises its FormatError.
  void verify(const Json& reply) const;

  bool loadingBill() const { return status() == Status::Idle || status() == Status::Loading; }
  bool verified() const { return verified_.has_value(); }
  const std::optional<Json>& verifiedBill() const { return verified_; }
  QString companyName() const { return in_.companyName; }
  QString customerName() const { return in_.customerName; }
  QString asOnLine() const;
  bool canRetry() const { return !loadingBill() && in_.invoiceKey.has_value(); }
  bool hasOriginalVoucher() const { return bool(in_.onOriginalVoucher); }
  bool opening() const { return opening_; }
  BillJourneyPageInputs journey() const;
  QString lastNotice() const { return lastNotice_; }

 Q_SIGNALS:
  void changed();

 protected:
  // The one bill's read; a reply that fails its checks leaves the bill unverified.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { Q_EMIT changed(); }

 private:
  CustomerBillJourneyServicesPtr services_ = std::make_shared<CustomerBillJourneyServices>();
  Inputs in_;
  CallRoutePtr route_;
  std::optional<Json> verified_;
  bool opening_ = false;
  QString lastNotice_;
  BillVoucherOpener opener_;
};
