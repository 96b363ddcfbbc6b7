#pragma once
// "Traded margin" across customers, items and bills: one screen serves the company's, a customer's, an item's
// and a bill's margin, their item, customer and bill lists, one bill, and the "stock.margin_" families (the
// monthly trend, the reconciliation, the rankings, the sales and margin groups and the comparisons between
// periods). The question, customer, item and voucher it is opened with decide what it reads; every further
// question opens a new copy over the same call. A voucher opens only once the server admits it.
#include "core/call_route.h"
#include "final/question_bank/traded_margin/screen/margin_lines.h"
#include "final/question_bank/traded_margin/screen/margin_page_doors.h"
#include "final/question_bank/traded_margin/traded_margin_api.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/voucher_door/voucher_door.h"

#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

struct CustomerMarginOpen {
  QString companyGuid, companyName, fromDate, toDate, questionId;
  std::optional<QString> customerGuid, customerName, itemGuid, itemName, voucherGuid;
  std::optional<QString> previousFromDate, previousToDate;
  std::optional<QString> dimension;
  CallRoutePtr rpc;  // none: the cloud client
};

namespace customer_margin {
bool isComparison(const QString& id);
bool isRanking(const QString& id);
bool isDistribution(const QString& id);
bool isFamily(const QString& id);
// `history_state` present and not "covered".
bool historyRefused(const Json& m);

// What the views read; pure, so their texts are tested as tables.
struct Inputs {
  const Json* reply = nullptr;
  const Json* choices = nullptr;  // the item choices while picking an item
  QString companyName, questionId;
  std::optional<QString> customerGuid, customerName, itemGuid, itemName, voucherGuid;
  QString from, to;
  std::optional<QString> previousFrom, previousTo;
  QString dimension = QStringLiteral("items");
  std::optional<int> limit;
  int shown = 5;
  bool percent = false;
  bool opening = false;
  QSet<QString> toggled;
  bool pickCustomer() const;
  bool pickItem() const;
};
QString title(const Inputs& in);
// The lines under the period control and the selectors.
std::vector<MarginLine> content(const Inputs& in);
// The margin summary of a source (the reply, or one month).
void summary(std::vector<MarginLine>& out, const Inputs& in, const Json& source, const QString& keyPrefix);
void costCoverage(std::vector<MarginLine>& out, const Json& record, const QString& key, const QString& periodLabel = {});
// The family bodies (traded_margin_family_sections.cpp).
std::vector<MarginLine> familyContent(const Inputs& in);
}  // namespace customer_margin

class CustomerTradedMarginScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Page { Spinner, Failed, Answer };
  Q_ENUM(Page)

 private:
  Q_PROPERTY(Page page READ page NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(bool comparing READ comparing NOTIFY changed)
  Q_PROPERTY(FinalDateSelection selection READ selection NOTIFY changed)
  Q_PROPERTY(FinalDateSelection comparison READ comparison NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)
  Q_PROPERTY(KeyedListModelBase* chartColumns READ chartColumns CONSTANT)

 public:
  explicit CustomerTradedMarginScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, fromYmd/fromDate, toYmd/toDate, questionId, ledgerGuid/customerGuid, customer/
  // customerName, itemGuid, itemName, voucherGuid, previousFromDate, previousToDate, dimension and the call.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(CustomerMarginOpen o);
  void setDoors(MarginPageDoorsPtr doors) { doors_ = std::move(doors); }

  Q_INVOKABLE void applyPeriod(const QVariantMap& selection);
  Q_INVOKABLE void applyComparison(const QVariantMap& selection);
  Q_INVOKABLE void attachPeriodControl(QObject* control);
  // What a line asks; see the views for the words.
  Q_INVOKABLE void act(const QString& action);
  void retry() override { load(); }
  QCoro::Task<void> openVoucher(QString itemGuid, QString voucherGuid);

  Page page() const;
  QString title() const;
  QString companyName() const { return companyName_; }
  bool comparing() const { return customer_margin::isComparison(questionId_); }
  FinalDateSelection selection() const;
  // None (not chosen) without a comparison period.
  FinalDateSelection comparison() const;
  KeyedListModelBase* lines() const { return lines_; }
  // The months of the chart the view shows (none without one).
  KeyedListModelBase* chartColumns() const { return chartColumns_; }
  const std::vector<MarginLine>& lineList() const { return lines_->rows(); }
  const std::optional<Json>& reply() const { return reply_; }
  QString fromYmd() const { return from_; }
  QString toYmd() const { return to_; }
  std::optional<int> limit() const { return limit_; }
  QString dimension() const { return dimension_; }
  bool opening() const { return opening_; }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return opened_; }
  QString failureText(const std::exception&) override { return QStringLiteral("Margin could not be loaded."); }
  void statusSettled() override { redraw(); }

 private:
  struct OpenArgs {
    QString questionId;
    std::optional<QString> from, to, customer, customerName, item, itemName, voucher;
    bool compare = false;
    std::optional<QString> dimension;
  };
  void load();
  void redraw();
  customer_margin::Inputs inputs() const;
  void openQuestion(OpenArgs a);
  void rankDrill(const Json& entry);

  QString companyGuid_, companyName_, questionId_, from_, to_;
  std::optional<QString> customerGuid_, customerName_, itemGuid_, itemName_, voucherGuid_, previousFrom_, previousTo_;
  QString dimension_ = QStringLiteral("items");
  std::optional<int> limit_;
  bool opened_ = false, percent_ = false, opening_ = false;
  int shown_ = 5;
  quint64 serial_ = 0;  // one more on every load
  CallRoutePtr route_;
  std::shared_ptr<FinalDateApi> dates_;
  std::optional<FinalDateSelection> selection_;
  std::optional<Json> reply_, choices_;
  // The latest read's answer, handed over whole (not copied) once its load is accepted.
  std::optional<Json> arrived_;
  quint64 arrivedSerial_ = 0;
  QSet<QString> toggled_;
  MarginPageDoorsPtr doors_ = std::make_shared<MarginPageDoors>();
  KeyedListModel<MarginLine>* lines_;
  KeyedListModel<ChartColumn>* chartColumns_;
};
