#pragma once
// Per-item views of the customer reports: the item (and unit) picker of a report carrying `item_choices`, the
// item rows (three, then five more a press), and the two row kinds of the entries behind why sales changed: the
// goods that moved sales, and one bill of the bill list. Names, values and sentences are the server's; the
// texts here only pick and format.
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_charts.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "final/customer_analysis/customer_analysis_page.h"

namespace item_reports {

struct Selector {
  bool shown = false;
  QVariantList choices;  // {key, label}
  QString selectedKey, selectedUnit;
  bool matched = false;  // a choice carries the selected key
  QStringList units;     // of the first matching choice
  QString caption;
};
Selector selectorOf(const Json& report);
// What a pick asks for: the chosen item with no unit (nothing when it is the selected one), or the selected
// item in another unit.
std::optional<QString> itemPick(const Selector& s, const QString& key);
bool unitPickable(const Selector& s, const QString& unit);

// "item-row-" + report id + "-" + key (its place without one); I2 adds ":unit:" + unit; a period adds ":" + it.
QString rowKey(const QString& reportId, const Json& row, int index);
// One item row as its view draws it: {key, title, subtitle, valueText, tag, details ({label, text, unavailable}),
// drill}.
QVariantMap rowView(const QString& reportId, const Json& row, int index);
// "Load next 5 · 8 more" or "Load the last 3"; empty when every row shows.
QString moreText(int shown, int total);

// The goods line's second line: the reason, else the two values, else the quantities and rates.
QString effectSecondLine(const Json& row);
// {key, name, effectText, detail}
QVariantMap effectRowView(const Json& row);
// One bill of why sales changed: {key, guid, dateLine, title, amountText, amountMissing, itemLines (bool),
// fullBillLine, reference, narration}.
QVariantMap movementBillView(const Json& row, bool itemScoped);

}  // namespace item_reports

// What the effect and bill rows ask of C++: a reply row (a map) as its view draws it.
class ItemReportTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  explicit ItemReportTexts(QObject* parent = nullptr) : QObject(parent) {}
  Q_INVOKABLE QVariantMap effectRow(const QVariantMap& row) const;
  Q_INVOKABLE QVariantMap movementBill(const QVariantMap& row, bool itemScoped) const;
};

// The picker and rows of one item report as the page holds it.
class ItemReportState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(CustomerAnalysisPageState* page READ page WRITE setPage NOTIFY pageSet)
  Q_PROPERTY(QString reportId READ reportId WRITE setReportId NOTIFY pageSet)
  // A report other than the page's shown one (I6's goods): the rows are handed over.
  Q_PROPERTY(bool selectorShown READ selectorShown NOTIFY reportChanged)
  // The choices' labels in the server's order; the selected one's place (-1: none matches).
  Q_PROPERTY(QStringList choiceLabels READ choiceLabels NOTIFY reportChanged)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY reportChanged)
  Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY reportChanged)
  Q_PROPERTY(bool selectedMatched READ selectedMatched NOTIFY reportChanged)
  Q_PROPERTY(QStringList units READ units NOTIFY reportChanged)
  Q_PROPERTY(QString selectedUnit READ selectedUnit NOTIFY reportChanged)
  Q_PROPERTY(QString caption READ caption NOTIFY reportChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY reportChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)
  Q_PROPERTY(int rowCount READ rowCount NOTIFY reportChanged)
  Q_PROPERTY(QString moreText READ moreText NOTIFY rowsShownChanged)

 public:
  explicit ItemReportState(QObject* parent = nullptr);
  CustomerAnalysisPageState* page() const { return page_; }
  void setPage(CustomerAnalysisPageState* page);
  QString reportId() const { return reportId_; }
  void setReportId(const QString& id);
  // The rows of a view that is not the page's item report (I6's supporting goods).
  void setRows(const std::vector<Json>& rows);

  bool selectorShown() const { return selector_.shown; }
  QStringList choiceLabels() const;
  int selectedIndex() const;
  QString selectedKey() const { return selector_.matched ? selector_.selectedKey : QString(); }
  bool selectedMatched() const { return selector_.matched; }
  QStringList units() const { return selector_.units.size() >= 2 ? selector_.units : QStringList(); }
  QString selectedUnit() const { return selector_.selectedUnit; }
  QString caption() const { return selector_.caption; }
  bool loading() const;
  KeyedListModelBase* rowsModel() const { return rowsModel_; }
  int rowCount() const { return int(rows_.size()); }
  int shown() const { return shown_; }
  QString moreText() const { return item_reports::moreText(shown_, int(rows_.size())); }

  Q_INVOKABLE void chooseItem(const QString& key);
  Q_INVOKABLE void chooseIndex(int index);
  Q_INVOKABLE void chooseUnit(const QString& unit);
  Q_INVOKABLE void loadMore();
  // A row's drill key to the view, which opens the entries behind it.
  Q_INVOKABLE void tapRow(const QString& key);

 Q_SIGNALS:
  void pageSet();
  void reportChanged();
  void rowsShownChanged();
  void drillRequested(const QString& drillKey);

 private:
  void refresh();
  void showRows();

  QPointer<CustomerAnalysisPageState> page_;
  QString reportId_;
  std::optional<Json> report_;
  item_reports::Selector selector_;
  std::vector<Json> rows_;
  int shown_ = 3;
  AnalysisRowModel* rowsModel_;
  QMetaObject::Connection pageLink_;
};
