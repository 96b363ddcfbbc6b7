#pragma once
// The older stock summary: the selected company's closing stock at one month end, as a tree of stock
// groups with their items. One full read (company, months, items, then groups); a month change reads the
// items alone. A failed read shows its sentence with "Try again"; a reply of an older request is dropped.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "screens/analysis/analysis_services.h"
#include "screens/analysis/stock_group_tree.h"

#include <QColor>
#include <QDate>
#include <QtQml/qqmlregistration.h>

// One line of the current level: a group (its subtree's figures) or an item.
struct StockLevelRow {
  QString key;
  bool group = false;
  QString name;  // a group's name (what a tap drills into)
  QString label;
  QString unit;       // items: their unit
  QString countLine;  // desktop groups: "3 items • has sub-groups"
  QString qty;        // desktop quantity cell
  QString qtyTone;    // "negative", "muted" or "text"
  bool qtyBold = false;
  QString rate;       // items only
  QString value;
  QString valueTone;  // desktop: "accent" or "muted"; the phone reads `valueZero`
  bool valueZero = false;
  bool openFolder = false;  // a group without sub-groups
  QString phoneLine;        // the phone's second line
  QString phoneLineTone;    // "negative" or "muted"
  bool phoneLineBold = false;
  bool operator==(const StockLevelRow&) const = default;
};

// The month picker's lines: a financial year's heading, then its months.
struct StockMonthEntry {
  QString key;
  bool heading = false;
  QString text;
  QString month;
  bool selected = false;
  bool operator==(const StockMonthEntry&) const = default;
};

struct StockCrumb {
  QString key;
  QString label;
  int index = -1;
  bool last = false;
  bool operator==(const StockCrumb&) const = default;
};

namespace stock_summary {
// "Mar 2025" for 20250331; a text that is not 8 characters long comes back as it is.
QString monthLabel(const QString& month);
// "FY 2024-25" for 20250331, "FY 2025-26" for 20250430; empty for a text that is not 8 characters long.
QString fyLabel(const QString& month);
// The picker's sections on `today`: months of the previous financial year and later, grouped by their
// financial year in the order the list first names them.
struct MonthSection {
  QString label;
  QStringList months;
};
QList<MonthSection> pickerSections(const QStringList& available, const QDate& today);
// The rows of the tree's current level (sub-groups first, then items).
std::vector<StockLevelRow> levelRows(StockGroupTree& tree);
std::vector<StockCrumb> crumbs(const StockGroupTree& tree);
}  // namespace stock_summary

class AnalysisStockSummaryState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY figuresChanged)
  Q_PROPERTY(QString monthChip READ monthChip NOTIFY figuresChanged)
  Q_PROPERTY(QString selectedMonth READ selectedMonth NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* crumbs READ crumbs CONSTANT)
  Q_PROPERTY(bool inGroup READ inGroup NOTIFY figuresChanged)
  Q_PROPERTY(bool levelHasItems READ levelHasItems NOTIFY figuresChanged)
  Q_PROPERTY(QString nameHeader READ nameHeader NOTIFY figuresChanged)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY figuresChanged)
  Q_PROPERTY(QString footerTitle READ footerTitle NOTIFY figuresChanged)
  Q_PROPERTY(QString footerAsOf READ footerAsOf NOTIFY figuresChanged)
  Q_PROPERTY(QString footerNetQty READ footerNetQty NOTIFY figuresChanged)
  Q_PROPERTY(bool footerNetQtyNegative READ footerNetQtyNegative NOTIFY figuresChanged)
  Q_PROPERTY(QString footerTotal READ footerTotal NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* monthEntries READ monthEntries CONSTANT)

 public:
  explicit AnalysisStockSummaryState(QObject* parent = nullptr);
  void setServices(AnalysisServicesPtr services) { services_ = std::move(services); }
  // The day the picker counts its financial years from (the India date unless a test sets one).
  void setToday(QDate today) {
    today_ = today;
    redrawLevel();
  }

  Q_INVOKABLE void open(const QVariantMap& properties = {});
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void chooseMonth(const QString& month);
  Q_INVOKABLE void drillInto(const QString& name);
  Q_INVOKABLE void jumpToCrumb(int index);
  // The back action inside the tree: true when it climbed a level (the page stays).
  Q_INVOKABLE bool back();
  // A tone's colour in the current theme ("accent", "negative", "muted", "text").
  Q_INVOKABLE QColor tone(const QString& name) const;

  QString companyName() const { return companyName_; }
  QString selectedMonth() const { return selectedMonth_.value_or(QString()); }
  QString monthChip() const;
  KeyedListModelBase* rows() const { return rows_; }
  KeyedListModelBase* crumbs() const { return crumbs_; }
  const KeyedListModel<StockLevelRow>& rowModel() const { return *rows_; }
  const KeyedListModel<StockCrumb>& crumbModel() const { return *crumbs_; }
  bool inGroup() const { return !tree_.path().isEmpty(); }
  bool levelHasItems() const { return levelHasItems_; }
  QString nameHeader() const { return levelHasItems_ ? QStringLiteral("Group / Item") : QStringLiteral("Group"); }
  QString emptyText() const;
  QString footerTitle() const;
  QString footerAsOf() const;
  QString footerNetQty() const { return footerNetQty_; }
  bool footerNetQtyNegative() const { return footerNetQtyNegative_; }
  QString footerTotal() const { return footerTotal_; }
  KeyedListModelBase* monthEntries() const { return monthEntries_; }
  const KeyedListModel<StockMonthEntry>& monthModel() const { return *monthEntries_; }
  const QStringList& availableMonths() const { return months_; }
  StockGroupTree& tree() { return tree_; }

 Q_SIGNALS:
  void figuresChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { Q_EMIT figuresChanged(); }

 private:
  void redrawLevel();

  AnalysisServicesPtr services_;
  std::optional<QDate> today_;
  QString companyGuid_, companyName_;
  QStringList months_;
  std::optional<QString> selectedMonth_;
  QList<StockItemInfo> items_;
  QList<StockGroupRecord> groups_;
  StockGroupTree tree_;
  bool itemsOnly_ = false;  // the next read is a month change's
  bool levelHasItems_ = false;
  QString footerNetQty_, footerTotal_;
  bool footerNetQtyNegative_ = false;
  KeyedListModel<StockLevelRow>* rows_;
  KeyedListModel<StockCrumb>* crumbs_;
  KeyedListModel<StockMonthEntry>* monthEntries_;
};
