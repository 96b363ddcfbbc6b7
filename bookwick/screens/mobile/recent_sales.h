#pragma once
// The sales page's "Recent sales" card (the newest sale bills of the period, three at first, more on
// request) and the sale bill page it opens: who was billed and for how much, the items, the bill summary
// down to the invoice value, the narration, and two actions: share the bill as a PDF, or open the full
// sales-bill snapshot. Both read through cloud calls and keep nothing after they close.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/qb/sales_bill_snapshot_api.h"
#include "kits/report/onb_period.h"
#include "screens/mobile/sales_search.h"
#include "services/documents/voucher_ledger_pdf.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

struct RecentSaleRow {
  QString key;  // "recent-sale-<voucher guid>"
  QString title;
  QString caption;
  QString amount;  // empty: NA
  bool canOpen = false;
  bool operator==(const RecentSaleRow&) const = default;
};

class RecentSalesCardState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Body { Reading, Failed, Empty, Rows };
  Q_ENUM(Body)

 private:
  Q_PROPERTY(Body body READ body NOTIFY changed)
  Q_PROPERTY(QString line READ line NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
  Q_PROPERTY(QObject* rows READ rowsModel CONSTANT)

 public:
  explicit RecentSalesCardState(QObject* parent = nullptr);
  void setServices(SalesSearchServices s) { services_ = std::move(s); }
  // Another company or dates empty the rows and read again.
  Q_INVOKABLE void setInputs(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                             const QString& toYmd);
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void openRow(int index);

  Body body() const;
  QString line() const;
  QString emptyText() const;
  bool hasMore() const { return hasMore_; }
  bool loadingMore() const { return more_->loading(); }
  QObject* rowsModel() const { return model_; }
  const std::vector<Json>& rows() const { return rows_; }
  int nextLimit() const { return nextLimit_; }

 Q_SIGNALS:
  void changed();

 protected:
  // The newest three bills are the card's read; "more" reads them again with the longer limit the reply
  // offered (its More section), and a failure of that only says so.
  QCoro::Task<Json> fetch() override { return readBills(3); }
  bool acceptReply(const Json& reply) override;
  void statusSettled() override { refresh(); }
  QCoro::Task<Json> fetchSection(ScreenSection*) override { return readBills(nextLimit_); }
  bool acceptSectionReply(ScreenSection*, Json& reply) override { return acceptReply(reply); }
  void sectionSettled(ScreenSection* section) override;

 private:
  QCoro::Task<Json> readBills(int limit);
  void refresh();

  SalesSearchServices services_ = SalesSearchServices::defaults();
  QString companyGuid_, companyName_, from_, to_;
  std::vector<Json> rows_;
  bool hasMore_ = false;
  int nextLimit_ = 0;
  KeyedListModel<RecentSaleRow>* model_;
  ScreenSection* more_ = addSection(SectionKind::More);
};

// The bill page's words, made from one checked reply.
struct SaleBillLine {
  QString key;    // "recent-sale-line-<n>", or "recent-sale-na-<label>" for a figure shown as NA
  QString label;
  QString figure;  // empty: NA
  bool strong = false;
  bool operator==(const SaleBillLine&) const = default;
};
struct SaleBillItem {
  QString key;
  QString name;
  QString caption;
  QString amount;  // empty: NA
  bool operator==(const SaleBillItem&) const = default;
};
struct SaleBillView {
  QString kicker, party, invoiceValue, line;
  QString itemsLine;
  std::vector<SaleBillItem> items;
  QString itemsButton;  // empty: no button
  int itemsButtonLimit = 3;
  std::vector<SaleBillLine> summary;
  QString narration;
};
SaleBillView saleBillView(const Json& reply, int itemLimit);

// What the bill page calls outside itself; each member's own body is the program's own, and a test derives and
// overrides what it substitutes.
class SaleBillServices {
 public:
  // The bill snapshot over `call`; none: the cloud client.
  explicit SaleBillServices(CallRoutePtr call = nullptr) : call_(std::move(call)) {}
  virtual ~SaleBillServices() = default;
  SaleBillServices(const SaleBillServices&) = delete;
  SaleBillServices& operator=(const SaleBillServices&) = delete;

  const CallRoutePtr& call() const { return call_; }
  virtual QCoro::Task<std::optional<VoucherDetail>> detail(UniversalVoucherRequest request);
  virtual QCoro::Task<std::optional<VlPdfDoc>> pdf(QString companyGuid, QString companyName, VoucherDetail detail);
  // Hands the bytes to the share sheet under the name; a sentence when it could not.
  virtual QCoro::Task<std::optional<QString>> share(QByteArray bytes, QString fileName);
  virtual void open(QString id, QVariantMap properties);
  virtual void notice(QString text);

 private:
  CallRoutePtr call_;
};

using SaleBillServicesPtr = std::shared_ptr<SaleBillServices>;

class RecentSaleBillScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString kicker READ kicker NOTIFY viewChanged)
  Q_PROPERTY(QString party READ party NOTIFY viewChanged)
  Q_PROPERTY(QString invoiceValue READ invoiceValue NOTIFY viewChanged)
  Q_PROPERTY(QString line READ line NOTIFY viewChanged)
  Q_PROPERTY(QString itemsLine READ itemsLine NOTIFY viewChanged)
  Q_PROPERTY(QString itemsButton READ itemsButton NOTIFY viewChanged)
  Q_PROPERTY(QString narration READ narration NOTIFY viewChanged)
  Q_PROPERTY(bool sharing READ sharing NOTIFY sharingChanged)
  Q_PROPERTY(QObject* items READ items CONSTANT)
  Q_PROPERTY(QObject* summary READ summary CONSTANT)

 public:
  explicit RecentSaleBillScreenState(QObject* parent = nullptr);
  void setServices(SaleBillServicesPtr s) { services_ = std::move(s); }
  Q_INVOKABLE void setInputs(const QString& companyGuid, const QString& companyName, const QString& voucherGuid,
                             const QString& fromYmd, const QString& toYmd);
  Q_INVOKABLE void start() { launchAndLog(reload(), QStringLiteral("[SALE BILL] ")); }
  Q_INVOKABLE void toggleItems();
  Q_INVOKABLE void share() { launchAndLog(shareBill(), QStringLiteral("[SALE BILL] ")); }
  QCoro::Task<void> shareBill();
  Q_INVOKABLE void openVoucher();

  QString kicker() const { return view_.kicker; }
  QString party() const { return view_.party; }
  QString invoiceValue() const { return view_.invoiceValue; }
  QString line() const { return view_.line; }
  QString itemsLine() const { return view_.itemsLine; }
  QString itemsButton() const { return view_.itemsButton; }
  QString narration() const { return view_.narration; }
  bool sharing() const { return sharing_; }
  QObject* items() const { return items_; }
  QObject* summary() const { return summary_; }
  int itemLimit() const { return itemLimit_; }
  SalesBillSnapshotScope scope() const;

 Q_SIGNALS:
  void viewChanged();
  void sharingChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override;
  bool canFetch() const override { return !voucherGuid_.isEmpty(); }

 private:
  SaleBillServicesPtr services_ = std::make_shared<SaleBillServices>();
  QString companyGuid_, companyName_, voucherGuid_, from_, to_;
  int itemLimit_ = 3;
  bool sharing_ = false;
  SaleBillView view_;
  KeyedListModel<SaleBillItem>* items_;
  KeyedListModel<SaleBillLine>* summary_;
};
