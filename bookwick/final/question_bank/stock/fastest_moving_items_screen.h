#pragma once
// "Fastest-moving items" and "Slowest-moving items": the generic answer of "sales.items.top_by_quantity",
// every unit's ranking in one reply, one unit shown three rows at a time; the slow-items look adds the order
// switch. A ranked row opens its item sales page (from the row alone), which leads to the Sales and Credit
// Notes behind it (one drill) and to the item's full stock movement, all over the screen's question API.
#include "final/question_bank/stock/stock_question_texts.h"
#include "final/question_bank/stock/stock_page_doors.h"
#include "final/question_bank/stock/stock_report_lines.h"
#include "final_records/final_question_answer.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/period_screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/voucher_door/voucher_door.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class FinalQuestionApi;

inline const QString kTopByQuantityQuestion = QStringLiteral("sales.items.top_by_quantity");

// One choice chip of a stock page: a unit or an order.
struct StockChip {
  QString key;
  QString label;
  QString action;
  bool selected = false;
  bool operator==(const StockChip&) const = default;
};

namespace stock_chips {
KeyedListModel<StockChip>* makeModel(QObject* parent);
}

namespace fastest_moving {
// The unit a new answer shows: the kept unit (missing when the new units lack it) after an earlier answer,
// else "NOS", else the first. Returns the unit and whether it is missing.
std::pair<std::optional<QString>, bool> chooseUnit(const QStringList& units, const std::optional<QString>& kept, bool hadAnswer);
// The ranking block's lines for the unit.
std::vector<StockReportLine> rankingLines(const FinalQuestionAnswer& answer, const std::optional<QString>& unit, bool unitMissing,
                                          bool lowest, bool slow, int itemsShown, bool aboutOpen);
// The item sales page's lines from the ranked row.
std::vector<StockReportLine> itemLines(const Json& row, const QString& companyName, const QString& fromYmd, const QString& toYmd);
// One voucher row of the vouchers page for the page's unit.
StockReportLine voucherLine(const Json& row, const QString& unit);
// The drill selections of the vouchers page: the unit, and the source line only for a row without an item.
Json drillSelections(const Json& row);
}  // namespace fastest_moving

class FastestMovingItemsScreenState : public PeriodScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Content { Loading, Failed, Unavailable, Ranking };
  Q_ENUM(Content)

 protected:
  void takePeriod(const FinalDateSelection& selection) override;
  FinalDateApi* periodDates() const override { return dates_.get(); }

 private:
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(Content content READ content NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY changed)
  Q_PROPERTY(bool slow READ slow NOTIFY changed)
  Q_PROPERTY(FinalDateSelection applied READ applied NOTIFY changed)
  Q_PROPERTY(StockPageColours colours READ colours CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)
  Q_PROPERTY(KeyedListModelBase* unitChips READ unitChips CONSTANT)
  Q_PROPERTY(KeyedListModelBase* orderChips READ orderChips CONSTANT)

 public:
  explicit FastestMovingItemsScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, fromYmd, toYmd, api (else a default one), order ("highest" / "lowest"), slowest.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setDoors(StockPageDoorsPtr doors) { doors_ = std::move(doors); }
  // "unit:<u>", "order:<o>", "more", "about", "item:<index>".
  Q_INVOKABLE void act(const QString& action);
  QCoro::Task<void> openItemFlow(int index);

  QString title() const;
  Content content() const;
  QString companyName() const { return companyName_; }
  QString unavailableText() const;
  bool slow() const { return slow_; }
  FinalDateSelection applied() const;
  StockPageColours colours() const;
  KeyedListModelBase* lines() const { return lines_; }
  KeyedListModelBase* unitChips() const { return unitChips_; }
  KeyedListModelBase* orderChips() const { return orderChips_; }
  const std::vector<StockReportLine>& lineList() const { return lines_->rows(); }
  const std::vector<StockChip>& unitChipList() const { return unitChips_->rows(); }
  const std::optional<QString>& unit() const { return unit_; }
  QString order() const { return order_; }
  QString fromYmd() const { return from_; }
  QString toYmd() const { return to_; }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("Item sales could not be loaded."); }
  void statusSettled() override { redraw(); }

 private:
  void redraw();

  QString companyGuid_, companyName_, from_, to_, order_ = QStringLiteral("highest");
  bool slow_ = false;
  std::optional<FinalDateSelection> chosen_;
  std::shared_ptr<const FinalQuestionApi> api_;
  std::shared_ptr<FinalDateApi> dates_;
  std::optional<FinalQuestionAnswer> pending_, answer_;
  std::optional<QString> unit_;
  bool unitMissing_ = false, aboutOpen_ = false;
  int itemsShown_ = 3;
  StockPageDoorsPtr doors_ = std::make_shared<StockPageDoors>();
  KeyedListModel<StockReportLine>* lines_;
  KeyedListModel<StockChip>* unitChips_;
  KeyedListModel<StockChip>* orderChips_;
};

// The item sales page (no call of its own) or, with "vouchers", its Sales and Credit Notes page.
class FastestItemScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Content { Loading, Failed, Unavailable, Loaded };
  Q_ENUM(Content)

 private:
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(Content content READ content NOTIFY changed)
  Q_PROPERTY(bool vouchersPage READ vouchersPage NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString itemHeading READ itemHeading NOTIFY changed)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY changed)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY changed)
  Q_PROPERTY(StockPageColours colours READ colours CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)

 public:
  explicit FastestItemScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, fromYmd, toYmd, row (the ranked row as JSON text), api; vouchers for the list.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setDoors(StockPageDoorsPtr doors) { doors_ = std::move(doors); }
  // "vouchers", "movement", "more", "open:<guid>".
  Q_INVOKABLE void act(const QString& action);
  QCoro::Task<void> openVouchersFlow();
  QCoro::Task<void> openMovementFlow();

  QString title() const { return vouchers_ ? QStringLiteral("Sales and Credit Notes") : QStringLiteral("Item sales"); }
  Content content() const;
  bool vouchersPage() const { return vouchers_; }
  QString companyName() const { return companyName_; }
  QString itemHeading() const;
  QString periodLine() const;
  QString unavailableText() const;
  StockPageColours colours() const;
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<StockReportLine>& lineList() const { return lines_->rows(); }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return vouchers_; }
  QString failureText(const std::exception&) override { return QStringLiteral("The sales vouchers could not be loaded."); }
  void statusSettled() override { redraw(); }

 private:
  void redraw();
  QVariantMap handOn() const;

  QString companyGuid_, companyName_, from_, to_;
  Json row_;
  bool vouchers_ = false;
  std::shared_ptr<const FinalQuestionApi> api_;
  std::optional<FinalQuestionDrillResult> pending_, result_;
  int shown_ = 3;
  StockPageDoorsPtr doors_ = std::make_shared<StockPageDoors>();
  KeyedListModel<StockReportLine>* lines_;
};
