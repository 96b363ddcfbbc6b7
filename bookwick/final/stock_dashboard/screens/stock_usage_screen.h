#pragma once
// How fast a company's stock items were used in a period, ranked within one unit, beside how long the stock
// in hand lasts ("Fast usage & days left" and its other views). Without a unit the first unit the server
// lists is read at once; twenty rows show at first and twenty more a tap; a row's usage details stay open
// for the life of the page. A row opens the item's stock movement with the same call route.
#include "core/json.h"
#include "final/stock_dashboard/screens/stock_window_state.h"
#include "kits/base/keyed_list_model.h"

#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

struct StockUsageRow {
  QString key, rank, name, perDay, pillLabel;
  QVariant pillDays;
  QString facts, reason, coverReason;
  bool observed = false, expanded = false;
  QVariantList details;  // {label, value} while expanded
  bool operator==(const StockUsageRow&) const = default;
};

// A unit chip ("kg  12") or a view tile ("Fast usage", "4 items"); a unit chip's key is the unit.
struct StockUsageChoice {
  QString key, label, count;
  bool current = false;
  bool operator==(const StockUsageChoice&) const = default;
};

// The page's services are the stock pages' own.
using StockUsageServices = StockPageServices;
using StockUsageServicesPtr = StockPageServicesPtr;

namespace stock_usage {
// An exact decimal text in Indian grouping, digit by digit, its fraction kept as sent; other text unchanged.
QString group(const QString& exact);
// The daily usage text of a row.
QString perDay(const Json& row);
// A quantity: a finite number (or a text that reads as one) as a stock quantity, other text as itself, none
// as "Unavailable".
QString quantity(const Json& v);
// "Items are compared within one unit." and the missing-unit sentence.
QString compareNote(const Json& missingUnitCount);
QString title(const QString& mode);
}  // namespace stock_usage

class StockUsageScreenState : public StockWindowState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString badge READ badge NOTIFY frameChanged)
  Q_PROPERTY(QString mode READ mode NOTIFY frameChanged)
  Q_PROPERTY(bool pickUnit READ pickUnit NOTIFY replyChanged)
  Q_PROPERTY(KeyedListModelBase* units READ units CONSTANT)
  Q_PROPERTY(QString compareNote READ compareNoteText NOTIFY replyChanged)
  Q_PROPERTY(KeyedListModelBase* tiles READ tiles CONSTANT)
  Q_PROPERTY(QString rankingLabel READ rankingLabel NOTIFY replyChanged)
  Q_PROPERTY(QString countsLine READ countsLine NOTIFY replyChanged)
  Q_PROPERTY(bool emptyList READ emptyList NOTIFY replyChanged)
  Q_PROPERTY(bool moreShown READ moreShown NOTIFY replyChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit StockUsageScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, fromYmd, toYmd, mode, call / api / rpc.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void chooseMode(const QString& mode);
  Q_INVOKABLE void chooseUnit(const QString& unit);
  Q_INVOKABLE void showMore();
  Q_INVOKABLE void toggleDetails(const QString& guid);
  void changePeriod(const FinalDateSelection& selection) override;

  QString title() const { return stock_usage::title(mode_); }
  QString badge() const;
  QString mode() const { return mode_; }
  std::optional<QString> unit() const { return unit_; }
  bool pickUnit() const;
  KeyedListModelBase* units() const { return units_; }
  const std::vector<StockUsageChoice>& unitList() const { return units_->rows(); }
  QString compareNoteText() const;
  KeyedListModelBase* tiles() const { return tiles_; }
  const std::vector<StockUsageChoice>& tileList() const { return tiles_->rows(); }
  QString rankingLabel() const;
  QString countsLine() const;
  bool emptyList() const;
  bool moreShown() const;
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<StockUsageRow>& rowList() const { return rows_->rows(); }
  int rowLimit() const { return limit_; }
  QStringList informationParagraphs() const override;

 protected:
  QCoro::Task<Json> fetch() override;

 private:
  void firstRows() override { limit_ = 20; }
  void rebuild() override;

  QString inMode_, mode_;
  std::optional<QString> unit_;
  int limit_ = 20, generation_ = 0;
  QSet<QString> expanded_;
  KeyedListModel<StockUsageRow>* rows_;
  KeyedListModel<StockUsageChoice>* units_;
  KeyedListModel<StockUsageChoice>* tiles_;
};
