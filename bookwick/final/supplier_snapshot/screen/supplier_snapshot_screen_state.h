#pragma once
// The supplier snapshot page and its sheets. The page reads the snapshot for the scope in force, applies a
// reply only while it is shown, its token is the latest and the scope unchanged, and composes every text the
// view draws when a reply lands. A sheet shows the parts of the evidence, the closing or the ledger (which it
// reads itself, once, and again on "Try again").
#include "final/supplier_snapshot/screen/supplier_snapshot_rows.h"
#include "kits/balance_chart/ledger_balance_chart.h"
#include "kits/base/keyed_list_model.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/base/screen_state.h"

#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

struct SupplierSnapshotServices {
  // The snapshot and ledger calls (the cloud client without one).
  CallRoutePtr route;
  // The universal voucher drilldown over the page.
  std::function<void(QString companyGuid, QString companyName, QString voucherGuid)> openVoucher;
  // A page by its id: the sheets and the ageing of his bills.
  std::function<void(QString screenId, QVariantMap properties)> push;
  static SupplierSnapshotServices defaults();
};

using SupplierSnapshotDataPtr = std::shared_ptr<const SupplierSnapshotData>;
Q_DECLARE_METATYPE(SupplierSnapshotDataPtr)

KeyedListModel<SupplierSheetPart>* supplierPartModel(QObject* parent);

// The closing card's texts.
struct SupplierClosing {
  Q_GADGET
  QML_VALUE_TYPE(supplierClosing)
  Q_PROPERTY(QString meaning MEMBER meaning)
  Q_PROPERTY(QString figure MEMBER figure)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString direction MEMBER direction)
  Q_PROPERTY(QString asOn MEMBER asOn)
  Q_PROPERTY(QString reason MEMBER reason)
 public:
  QString meaning;
  QString figure;
  QString exact;
  QString direction;
  QString asOn;
  QString reason;
  bool operator==(const SupplierClosing&) const = default;
};

// One of the purchases and payments cards.
struct SupplierMetric {
  Q_GADGET
  QML_VALUE_TYPE(supplierMetric)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString figure MEMBER figure)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString note MEMBER note)
  Q_PROPERTY(QString reason MEMBER reason)
 public:
  QString key;
  QString label;
  QString figure;
  QString exact;
  QString note;
  QString reason;
  bool operator==(const SupplierMetric&) const = default;
};

// The recent entries card's texts (its rows are `recentRows`).
struct SupplierRecent {
  Q_GADGET
  QML_VALUE_TYPE(supplierRecent)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString reason MEMBER reason)
  Q_PROPERTY(QString empty MEMBER empty)
 public:
  QString heading;
  QString reason;
  QString empty;
  bool operator==(const SupplierRecent&) const = default;
};

class SupplierSnapshotScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Body body READ body NOTIFY frameChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY frameChanged)
  Q_PROPERTY(QString fromDate READ fromDate NOTIFY frameChanged)
  Q_PROPERTY(QString toDate READ toDate NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  // The failed page's one line, which is its retry.
  Q_PROPERTY(QString failedText READ failedText CONSTANT)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString supplierName READ supplierName NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection periodSelection READ periodSelection NOTIFY frameChanged)
  Q_PROPERTY(SupplierClosing closing READ closing NOTIFY frameChanged)
  Q_PROPERTY(bool chartShown READ chartShown NOTIFY frameChanged)
  Q_PROPERTY(QString chartReason READ chartReason NOTIFY frameChanged)
  Q_PROPERTY(LedgerBalanceChartState* chart READ chart CONSTANT)
  Q_PROPERTY(SupplierMetric purchases READ purchases NOTIFY frameChanged)
  Q_PROPERTY(SupplierMetric payments READ payments NOTIFY frameChanged)
  Q_PROPERTY(SupplierRecent recent READ recent NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* recentRows READ recentRows CONSTANT)
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)
  Q_PROPERTY(double screenWidth READ screenWidth WRITE setScreenWidth NOTIFY layoutChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool sideBySide READ sideBySide NOTIFY layoutChanged)
  Q_PROPERTY(int closingSize READ closingSize NOTIFY layoutChanged)

 public:
  // Reading (no reply yet), failed (or no reply), identity not available (its reason alone), the snapshot.
  enum class Body { Loading, Failed, Unavailable, Snapshot };
  Q_ENUM(Body)

  explicit SupplierSnapshotScreenState(QObject* parent = nullptr);
  void setServices(SupplierSnapshotServices services) { services_ = std::move(services); }
  // The page's inputs; the first call reads. A later scope that is `sameAs` the one in force reads nothing.
  void setInputs(SupplierSnapshotScope scope, QString companyName, QString supplierName);
  // The same from the openers' properties (companyGuid, ledgerGuid, fromDate/fromYmd, toDate/toYmd,
  // companyName, supplierName/ledgerName/partyName; rpc from a test).
  Q_INVOKABLE void open(const QVariantMap& properties);

  Q_INVOKABLE void retry() override;
  // The period control's choice (fromYmd, toYmd, label, key): the page reads that period at once.
  Q_INVOKABLE void applyPeriod(const QVariantMap& period);
  Q_INVOKABLE void openEvidence(const QString& sectionKey);
  Q_INVOKABLE void openClosing();
  Q_INVOKABLE void openLedger();
  Q_INVOKABLE void openAgeing();
  Q_INVOKABLE void openEntry(const QString& voucherGuid);
  // The explanation sheet's title and text for "closing" or "recent".
  Q_INVOKABLE QVariantMap explanation(const QString& which) const;

  // One read; public so that a test awaits it.
  QCoro::Task<void> load();

  Body body() const;
  QString companyGuid() const { return scope_.companyGuid; }
  QString fromDate() const { return scope_.fromDate; }
  QString toDate() const { return scope_.toDate; }
  QString unavailableText() const;
  static QString failedText() { return QStringLiteral("Could not read this supplier. Try again."); }
  QString companyName() const { return companyName_; }
  // The identity's `supplier`, else the caller's name.
  QString supplierName() const;
  FinalDateSelection periodSelection() const;
  SupplierClosing closing() const { return closing_; }
  bool chartShown() const { return chartShown_; }
  QString chartReason() const { return chartReason_; }
  LedgerBalanceChartState* chart() const { return chart_; }
  SupplierMetric purchases() const { return purchases_; }
  SupplierMetric payments() const { return payments_; }
  SupplierRecent recent() const { return recent_; }
  KeyedListModelBase* recentRows() const { return recentRows_; }
  const std::vector<SupplierSheetPart>& recentList() const { return recentRows_->rows(); }
  double layoutWidth() const { return layoutWidth_; }
  void setLayoutWidth(double w);
  double screenWidth() const { return screenWidth_; }
  void setScreenWidth(double w);
  double textScale() const { return textScale_; }
  void setTextScale(double s);
  bool sideBySide() const { return supplier_rows::metricsSideBySide(layoutWidth_, textScale_); }
  int closingSize() const { return supplier_rows::closingFigureSize(screenWidth_); }

  const SupplierSnapshotScope& scope() const { return scope_; }
  const SupplierSnapshotData* data() const { return data_.get(); }
  // Busy until the first reply, as the page opens reading.
  bool busy() const { return status() == Status::Idle || status() == Status::Loading; }
  bool failed() const { return status() == Status::Failed; }
  // The properties a sheet is pushed with.
  QVariantMap sheetProperties(const QString& kind) const;

 Q_SIGNALS:
  void frameChanged();
  void layoutChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  // A reply whose figures could not be composed is not kept.
  void statusSettled() override {
    if (status() == Status::Failed) data_.reset();
    Q_EMIT frameChanged();
  }

 private:
  void start();
  void compose();
  SupplierMetric metric(const char* key, const char* label, const char* figureKey, const char* note) const;

  SupplierSnapshotServices services_;
  SupplierSnapshotScope scope_;
  QString companyName_, supplierName_;
  std::optional<QVariantMap> period_;
  SupplierSnapshotDataPtr data_;
  // The read's scope, and what it gave, kept for the reply check.
  SupplierSnapshotScope asked_;
  std::optional<SupplierSnapshotData> got_;
  bool started_ = false;
  SupplierClosing closing_;
  SupplierMetric purchases_, payments_;
  SupplierRecent recent_;
  bool chartShown_ = false;
  QString chartReason_;
  LedgerBalanceChartState* chart_;
  KeyedListModel<SupplierSheetPart>* recentRows_;
  double layoutWidth_ = 358, screenWidth_ = 390, textScale_ = 1.0;
};

// The evidence, closing and ledger sheets: kind "purchases", "payments", "closing" or "ledger".
class SupplierSheetState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  // The failed sheet's one line, which is its retry.
  Q_PROPERTY(QString failedText READ failedText CONSTANT)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* parts READ parts CONSTANT)

 public:
  explicit SupplierSheetState(QObject* parent = nullptr);
  void setServices(SupplierSnapshotServices services) { services_ = std::move(services); }
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void openEntry(const QString& voucherGuid);
  Q_INVOKABLE void openLedger();
  QCoro::Task<void> load();

  QString title() const;
  static QString failedText() { return QStringLiteral("Could not read the ledger. Try again."); }
  bool busy() const { return status() == Status::Loading; }
  bool failed() const { return status() == Status::Failed; }
  KeyedListModelBase* parts() const { return parts_; }
  const std::vector<SupplierSheetPart>& partList() const { return parts_->rows(); }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { Q_EMIT changed(); }

 private:
  void setParts(std::vector<SupplierSheetPart> parts);

  SupplierSnapshotServices services_;
  QString kind_, companyName_, supplierName_;
  SupplierSnapshotScope scope_;
  SupplierSnapshotDataPtr data_;
  // The ledger read's scope and entries, kept for the reply check.
  SupplierSnapshotScope asked_;
  std::optional<CustomerSnapshotSection> entries_;
  KeyedListModel<SupplierSheetPart>* parts_;
};
