#pragma once
// One customer's receivable over a period: the closing balance, the months of sales against receipts with
// the chosen month's figures, and opening, debits, credits and closing; every figure with entries behind it
// opens them down to one voucher, read back with the reply's fingerprint; "Open ledger" opens his ledger.
#include "core/call_route.h"
#include "kits/final_shared/final_date_api.h"
#include "core/json.h"
#include "final/receivables/debtors_group_api.h"
#include "final/receivables/screens/report_lines.h"
#include "final_records/customer_snapshot_scope.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

struct LedgerPartyMonthInputs;

// What the page reaches outside itself; each member's own body is the program's own, a test derives and overrides.
class CustomerDetailsServices {
 public:
  CustomerDetailsServices() = default;
  virtual ~CustomerDetailsServices() = default;
  CustomerDetailsServices(const CustomerDetailsServices&) = delete;
  CustomerDetailsServices& operator=(const CustomerDetailsServices&) = delete;

  // The party month drill at its first level (entries) or pushed at its voucher level.
  virtual void drill(LedgerPartyMonthInputs inputs);
  // openCustomerVoucher with the still-wanted test.
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString companyName,
                                        QString voucherGuid, Json request, CallRoutePtr rpc, std::function<bool()> canPresent);
  virtual void push(QString id, QVariantMap properties);
};

using CustomerDetailsServicesPtr = std::shared_ptr<CustomerDetailsServices>;

// The customer's closing card: its label, the compact and exact amount, and "As on <date>".
struct CustomerDetailsClosing {
  Q_GADGET
  QML_VALUE_TYPE(customerDetailsClosing)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString asOn MEMBER asOn)
 public:
  QString label, compact, exact, asOn;
  bool operator==(const CustomerDetailsClosing&) const = default;
};

// The months chart's scale: the top and bottom values, compact.
struct CustomerDetailsChartScale {
  Q_GADGET
  QML_VALUE_TYPE(customerDetailsChartScale)
  Q_PROPERTY(QString max MEMBER max)
  Q_PROPERTY(QString min MEMBER min)
 public:
  QString max, min;
  bool operator==(const CustomerDetailsChartScale&) const = default;
};

class CustomerDetailsState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Phase phase READ phase NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
  Q_PROPERTY(FinalDateSelection selection READ selection NOTIFY changed)
  Q_PROPERTY(QString reason READ reason NOTIFY changed)
  Q_PROPERTY(CustomerDetailsClosing closing READ closing NOTIFY changed)
  // The scale's ends; the months are `months` (key, label, lineIndex).
  Q_PROPERTY(CustomerDetailsChartScale chart READ chart NOTIFY changed)
  Q_PROPERTY(QString selectedMonth READ selectedMonth NOTIFY changed)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* months READ months CONSTANT)
  Q_PROPERTY(KeyedListModelBase* monthLines READ monthLines CONSTANT)
  Q_PROPERTY(KeyedListModelBase* movementLines READ movementLines CONSTANT)
  Q_PROPERTY(QColor salesColour READ salesColour CONSTANT)

 public:
  enum class Phase { Loading, Failed, Unavailable, Loaded };
  Q_ENUM(Phase)

  explicit CustomerDetailsState(QObject* parent = nullptr);
  ~CustomerDetailsState() override;

  void setServices(CustomerDetailsServicesPtr services) { services_ = std::move(services); }
  // companyGuid, ledgerGuid, fromDate, toDate, companyName, customer, rpc / call / api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(const CustomerSnapshotScope& scope, const QString& companyName, const QString& customer, CallRoutePtr rpc);
  Q_INVOKABLE void close();
  Q_INVOKABLE void retry() override;
  QCoro::Task<void> load();
  Q_INVOKABLE void changePeriod(const QVariantMap& selection);
  Q_INVOKABLE void selectMonth(const QString& key);
  // "debit" or "credit": the entries drill; "sales" or "receipts": the chosen month's vouchers.
  Q_INVOKABLE void openRow(const QString& action);
  Q_INVOKABLE void openLedger();
  QCoro::Task<void> openVoucher(Json row);
  // The call a voucher opened here reads through: the voucher read with the fingerprint, others unchanged.
  CallRoutePtr voucherRoute(const CustomerSnapshotScope& scope, const QString& voucherGuid, const QString& fingerprint) const;

  Phase phase() const;
  // The income green of the sales bars and their legend.
  static QColor salesColour() { return QColor::fromRgba(0xFF16A34A); }
  QString companyName() const { return companyName_; }
  QString customerName() const { return customer_; }
  FinalDateSelection selection() const;
  QString reason() const;
  CustomerDetailsClosing closing() const;
  CustomerDetailsChartScale chart() const;
  QString selectedMonth() const { return selected_.value_or(QString()); }
  int selectedIndex() const;
  std::vector<receivables_screens::ReportLine> monthRows() const;
  std::vector<receivables_screens::ReportLine> movementRows() const;
  KeyedListModelBase* months() const { return months_; }
  KeyedListModelBase* monthLines() const { return monthLines_; }
  KeyedListModelBase* movementLines() const { return movementLines_; }
  // The month's bars (metric, start_ratio, end_ratio) for the painter.
  Json bars(const QString& monthKey) const;
  const CustomerSnapshotScope& scope() const { return scope_; }
  const std::optional<Json>& reply() const { return reply_; }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { Q_EMIT changed(); }

 private:
  const Json* month() const;
  LedgerPartyMonthInputs drillInputs(const QString& label) const;

  CustomerDetailsServicesPtr services_ = std::make_shared<CustomerDetailsServices>();
  CustomerSnapshotScope scope_;
  QString companyName_, customer_;
  CallRoutePtr rpc_;
  bool started_ = false;
  std::optional<Json> reply_;
  std::optional<QString> selected_;
  KeyedListModel<receivables_screens::ReportLine>* months_;
  KeyedListModel<receivables_screens::ReportLine>* monthLines_;
  KeyedListModel<receivables_screens::ReportLine>* movementLines_;
};
