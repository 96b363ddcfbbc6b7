#pragma once
// "Low stock & stockouts": for one company and usage window, the items that run out within a month at the
// recorded pace, the items at nil stock or the items below zero, one view at a time as the server ranks them,
// five rows at first and ten more a tap. A row opens the item's stock movement with the same call route.
#include "core/json.h"
#include "final/stock_dashboard/screens/stock_window_state.h"
#include "kits/base/keyed_list_model.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

struct LowStockRow {
  QString key, name, pillLabel;
  QVariant pillDays;  // the cover days, or null
  double bar = -1;    // the cover bar's fill, or below 0 for none
  bool barRed = false;
  QString inStock, usedPerDay;
  bool operator==(const LowStockRow&) const = default;
};

// A view chip ("Running low 4") or a sort choice; `count` is empty for a sort choice.
struct LowStockChoice {
  QString key, label, count;
  bool current = false;
  bool operator==(const LowStockChoice&) const = default;
};

// The page's services are the stock pages' own.
using LowStockServices = StockPageServices;
using LowStockServicesPtr = StockPageServicesPtr;

namespace low_stock {
// The cover bar's share of a month, from 0 to 1.
double coverFill(double coverDays);
}

// The summary card: the tab's count and lines; not shown before a reply or after a failure.
struct LowStockSummary {
  Q_GADGET
  QML_VALUE_TYPE(lowStockSummary)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString count MEMBER count)
  Q_PROPERTY(QString line MEMBER line)
  Q_PROPERTY(QString footnote MEMBER footnote)
 public:
  bool shown = false;
  QString count;
  QString line;
  QString footnote;
  bool operator==(const LowStockSummary&) const = default;
};

class LowStockScreenState : public StockWindowState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString badge READ badge NOTIFY frameChanged)
  Q_PROPERTY(QString tab READ tab NOTIFY frameChanged)
  Q_PROPERTY(QString sort READ sort NOTIFY frameChanged)
  Q_PROPERTY(LowStockSummary summary READ summary NOTIFY replyChanged)
  Q_PROPERTY(KeyedListModelBase* tabs READ tabs CONSTANT)
  Q_PROPERTY(QString listTitle READ listTitle NOTIFY replyChanged)
  Q_PROPERTY(QString sortName READ sortName NOTIFY replyChanged)
  Q_PROPERTY(KeyedListModelBase* sortChoices READ sortChoices CONSTANT)
  Q_PROPERTY(bool emptyList READ emptyView NOTIFY replyChanged)
  Q_PROPERTY(bool moreShown READ moreShown NOTIFY replyChanged)
  Q_PROPERTY(QString footnote READ footnote NOTIFY replyChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit LowStockScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, fromYmd, toYmd, call / api / rpc. Another company, window or route reads again,
  // keeping the tab and the sort.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void chooseTab(const QString& tab);
  Q_INVOKABLE void chooseSort(const QString& sort);
  Q_INVOKABLE void showMore();
  // A window picked in the period card: a read only when its dates differ.
  void changePeriod(const FinalDateSelection& selection) override;

  QString badge() const;
  QString tab() const { return tab_; }
  QString sort() const { return sort_; }
  LowStockSummary summary() const;
  KeyedListModelBase* tabs() const { return tabs_; }
  const std::vector<LowStockChoice>& tabList() const { return tabs_->rows(); }
  QString listTitle() const;
  QString sortName() const;
  KeyedListModelBase* sortChoices() const { return sortChoices_; }
  const std::vector<LowStockChoice>& sortList() const { return sortChoices_->rows(); }
  bool emptyView() const;
  bool moreShown() const;
  QString footnote() const;
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<LowStockRow>& rowList() const { return rows_->rows(); }
  int visibleCount() const { return visible_; }
  const FinalDateSelection& period() const { return period_; }
  QStringList informationParagraphs() const override;

 protected:
  QCoro::Task<Json> fetch() override;

 private:
  void firstRows() override { visible_ = 5; }
  void rebuild() override;

  QString tab_ = QStringLiteral("low"), sort_ = QStringLiteral("ascending");
  int visible_ = 5;
  KeyedListModel<LowStockRow>* rows_;
  KeyedListModel<LowStockChoice>* tabs_;
  KeyedListModel<LowStockChoice>* sortChoices_;
};
