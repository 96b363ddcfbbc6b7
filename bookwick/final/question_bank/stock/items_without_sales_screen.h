#pragma once
// "Items without sales": the current stock-item masters without a linked sales line in a period, from the
// Question Bank's generic answer of "sales.items.active_without_sales", checked against the company and
// dates asked; a headline count and a numbered list three at a time, each item opening a detail page that
// confirms it for the same period and leads to its stock movement. The list page and its detail pages
// share one selection: a period chosen on any of them reloads the answer for all.
#include "final/question_bank/stock/stock_question_texts.h"
#include "final/question_bank/stock/stock_page_doors.h"
#include "core/call_route.h"
#include "final/question_bank/stock/stock_report_lines.h"
#include "final_records/final_question_answer.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class FinalQuestionApi;

inline const QString kItemsWithoutSalesQuestion = QStringLiteral("sales.items.active_without_sales");

namespace items_without_sales {
// Throws FormatError "Incomplete item answer" or "Item answer scope changed"; an answer without an answer
// object, or one the server marks "unavailable", passes unchecked.
void check(const FinalQuestionAnswer& answer, const QString& companyGuid, const QString& fromYmd, const QString& toYmd);
}  // namespace items_without_sales

// The one selection of the list page and its detail pages.
class NoSalesSelection : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the items-without-sales list page")
 public:
  NoSalesSelection(QString companyGuid, QString companyName, QString fromYmd, QString toYmd,
                   std::shared_ptr<const FinalQuestionApi> api, CallRoutePtr route, QObject* parent = nullptr);

  QString companyGuid() const { return companyGuid_; }
  QString companyName() const { return companyName_; }
  QString fromYmd() const { return from_; }
  QString toYmd() const { return to_; }
  FinalDateSelection applied() const;
  void applyPeriod(const QVariantMap& selection);
  void applyPeriod(const FinalDateSelection& selection);
  void more();
  int rowsShown() const { return rowsShown_; }
  const std::optional<FinalQuestionAnswer>& answer() const { return answer_; }
  FinalDateApi* dates() const { return dates_.get(); }
  CallRoutePtr route() const { return route_; }
  void close();

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return !closed_; }
  QString failureText(const std::exception&) override { return QStringLiteral("Item sales could not be loaded."); }
  void statusSettled() override;

 private:
  QString companyGuid_, companyName_, from_, to_;
  std::optional<FinalDateSelection> applied_;
  std::shared_ptr<const FinalQuestionApi> api_;
  CallRoutePtr route_;
  std::shared_ptr<FinalDateApi> dates_;
  std::optional<FinalQuestionAnswer> pending_, answer_;
  int rowsShown_ = 3;
  bool closed_ = false;
};

// A page over the selection: the list page, or with an item key that item's detail page.
class ItemsWithoutSalesScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Content { Loading, Failed, Answer, Unavailable };
  Q_ENUM(Content)

 private:
  Q_PROPERTY(QString title READ title NOTIFY changed)
  // The one item's page rather than the list.
  Q_PROPERTY(bool itemPage READ itemPage NOTIFY changed)
  Q_PROPERTY(Content content READ content NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString itemHeading READ itemHeading NOTIFY changed)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY changed)
  Q_PROPERTY(FinalDateSelection applied READ applied NOTIFY changed)
  Q_PROPERTY(StockPageColours colours READ colours CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)
  Q_PROPERTY(NoSalesSelection* selection READ selection NOTIFY changed)

 public:
  explicit ItemsWithoutSalesScreenState(QObject* parent = nullptr);
  ~ItemsWithoutSalesScreenState() override;

  // The list page: companyGuid, companyName, fromYmd, toYmd and the question API ("api") or call. A detail
  // page: "selection" (the list page's) and "itemKey" with "itemName".
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setDoors(StockPageDoorsPtr doors) { doors_ = std::move(doors); }
  Q_INVOKABLE void setShown(bool shown);
  Q_INVOKABLE void retry();
  Q_INVOKABLE void changePeriod(const QVariantMap& selection);
  void changePeriod(const FinalDateSelection& selection);
  Q_INVOKABLE void attachPeriodControl(QObject* control);
  // "more", "item:<key>", "movement", "about".
  Q_INVOKABLE void act(const QString& action);
  QCoro::Task<void> openItemFlow(QString key);
  QCoro::Task<void> openMovementFlow();

  QString title() const { return itemKey_.isEmpty() ? QStringLiteral("Items without sales") : QStringLiteral("Item sales"); }
  bool itemPage() const { return !itemKey_.isEmpty(); }
  Content content() const;
  QString companyName() const { return selection_ ? selection_->companyName() : QString(); }
  QString itemHeading() const;
  QString unavailableText() const;
  FinalDateSelection applied() const { return selection_ ? selection_->applied() : FinalDateSelection{}; }
  StockPageColours colours() const;
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<StockReportLine>& lineList() const { return lines_->rows(); }
  NoSalesSelection* selection() const { return selection_; }

 Q_SIGNALS:
  void changed();

 private:
  void redraw();

  QPointer<NoSalesSelection> selection_;
  bool owner_ = false;  // the list page owns the selection
  QString itemKey_, itemName_;
  StockPageDoorsPtr doors_ = std::make_shared<StockPageDoors>();
  KeyedListModel<StockReportLine>* lines_;
};
