#pragma once
// One month of a customer's sales: its net sales with bill and item counts, a plot of daily columns in which
// the user picks a day (tap, slide, arrow keys), that day's bills and the month's items. The plot's geometry
// is plain functions tested as tables; the item only paints what they give.
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_charts.h"

#include <QObject>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <vector>

namespace month_rhythm {

inline constexpr double kPlotHeight = 188;
// A day's centre for its x_ratio, and a height ratio, in the plot.
double dayX(double ratio, double width);
double dayY(double ratio);
// (width − 20) / days × 0.64, kept in 3..12.
double columnWidth(int count, double width);

struct Column {
  QRectF rect;  // a hairline has no height
  bool hairline = false;
  bool selected = false;
};
struct Plot {
  double zeroY = 0;
  std::vector<Column> columns;  // none when the plot is narrower than its margins
};
Plot plot(const Json& activity, const std::vector<Json>& points, const QString& selectedKey, double width);
// The day whose centre is nearest x (the earlier on a tie), -1 without days.
int nearestDay(const std::vector<Json>& points, double width, double x);
// A day's 44 px target, kept inside the plot.
double targetLeft(double ratio, double width);
// The selected day's value label: its text size plus 2 px wide (at most the plot), centred over the day and
// just above its column, kept inside the plot.
QRectF valueLabel(const Json& point, QSizeF text, double width);
// The selected day's 20 px day-of-month slot under the plot, kept between 20 and width − 40.
double daySlotLeft(double ratio, double width);
// The day an arrow key selects: the next (+1) or previous (−1), clamped; either gives the first day when none
// is selected. -1 without days.
int arrowStep(int selected, int count, int direction);
// The last two characters of an eight-character date, else the label.
QString dayOfMonth(const QString& ymd, const QString& label);

// The "These entries" sheet over a reply: {key, text, role} paragraphs (CustomerParagraph::Role) of its
// summary, info and metrics, the explanation walked to at most 16 levels.
QVariantList entriesAbout(const Json& reply);

}  // namespace month_rhythm

// What the month rhythm calls outside itself: opening a bill, an item, all bills of the month. Items and bills
// that cannot be opened never reach these.
struct MonthRhythmCallbacks {
  std::function<void(const Json& bill)> onVoucher;
  std::function<void(const Json& item)> onItem;
  std::function<void()> onAllBills;
  std::function<QStringList(const Json* quantityUnits)> quantityLines;
};

struct MonthRhythmHead {
  Q_GADGET
  QML_VALUE_TYPE(customerMonthRhythmHead)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString summary MEMBER summary)
  Q_PROPERTY(QString netSales MEMBER netSales)
  Q_PROPERTY(QString counts MEMBER counts)
  Q_PROPERTY(QString top MEMBER top)
  Q_PROPERTY(QString bottom MEMBER bottom)
 public:
  QString title, summary, netSales, counts, top, bottom;
  bool operator==(const MonthRhythmHead&) const = default;
};

class MonthRhythmState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the supporting rows and the inline evidence")
  // The header and figures: title, summary, netSales, counts; the plot's top and bottom figures.
  Q_PROPERTY(MonthRhythmHead head READ head NOTIFY replyChanged)
  Q_PROPERTY(bool hasDays READ hasDays NOTIFY replyChanged)
  Q_PROPERTY(QString noDaysText READ noDaysText NOTIFY replyChanged)
  Q_PROPERTY(QString coverageNote READ coverageNote NOTIFY replyChanged)
  Q_PROPERTY(QString itemsEmptyText READ itemsEmptyText NOTIFY replyChanged)
  // Day targets {key, accessible}; the selected day's bills {key, guid, title, amount, showAmount, opening};
  // items {key, name, drillable, quantities, amount}.
  Q_PROPERTY(KeyedListModelBase* days READ daysModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* bills READ billsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* items READ itemsModel CONSTANT)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
  Q_PROPERTY(bool touched READ touched NOTIFY selectionChanged)
  Q_PROPERTY(QString selectedValue READ selectedValue NOTIFY selectionChanged)
  Q_PROPERTY(QString selectedDayTitle READ selectedDayTitle NOTIFY selectionChanged)
  Q_PROPERTY(QString selectedBillsText READ selectedBillsText NOTIFY selectionChanged)
  Q_PROPERTY(QString selectedDayOfMonth READ selectedDayOfMonth NOTIFY selectionChanged)
  Q_PROPERTY(QString firstDayLabel READ firstDayLabel NOTIFY replyChanged)
  Q_PROPERTY(QString lastDayLabel READ lastDayLabel NOTIFY replyChanged)
  Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
  Q_PROPERTY(KeyedListModelBase* about READ aboutModel CONSTANT)

 public:
  explicit MonthRhythmState(QObject* parent = nullptr);
  // The month reply; the selected day is taken from it only the first time (later replies keep the pick).
  void setReply(const Json& reply);
  void setCallbacks(MonthRhythmCallbacks callbacks) { cb_ = std::move(callbacks); }
  // A bill being opened: every bill row is inert, the one of this GUID reads "Opening…".
  void setOpeningVoucher(std::optional<QString> guid);

  MonthRhythmHead head() const;
  bool hasDays() const { return !points_.empty(); }
  QString noDaysText() const;
  QString coverageNote() const;
  QString itemsEmptyText() const;
  KeyedListModelBase* daysModel() const { return daysModel_; }
  KeyedListModelBase* billsModel() const { return billsModel_; }
  KeyedListModelBase* itemsModel() const { return itemsModel_; }
  KeyedListModelBase* aboutModel() const { return aboutModel_; }
  int selectedIndex() const;
  bool touched() const { return touched_; }
  QString selectedValue() const;
  QString selectedDayTitle() const;
  QString selectedBillsText() const;
  QString selectedDayOfMonth() const;
  QString firstDayLabel() const;
  QString lastDayLabel() const;
  bool opening() const { return opening_.has_value(); }
  const Json& activity() const;
  const std::vector<Json>& points() const { return points_; }
  QString selectedKey() const { return selectedKey_; }

  Q_INVOKABLE void select(int index);
  Q_INVOKABLE void selectAt(double x, double width);
  // An arrow key: handled (true) when the month has days.
  Q_INVOKABLE bool arrow(int direction);
  Q_INVOKABLE double targetLeft(int index, double width) const;
  Q_INVOKABLE QRectF valueLabelRect(double width, double textWidth, double textHeight) const;
  Q_INVOKABLE double daySlotLeft(double width) const;
  Q_INVOKABLE void openBill(int row);
  Q_INVOKABLE void openItem(int row);
  Q_INVOKABLE void allBills();

 Q_SIGNALS:
  void replyChanged();
  void selectionChanged();
  void openingChanged();

 private:
  void rebuildBills();
  Json reply_ = Json::object();
  std::vector<Json> points_;
  std::vector<Json> itemRows_;
  QString selectedKey_;
  bool seeded_ = false, touched_ = false;
  std::optional<QString> opening_;
  MonthRhythmCallbacks cb_;
  AnalysisRowModel* daysModel_;
  AnalysisRowModel* billsModel_;
  AnalysisRowModel* itemsModel_;
  AnalysisRowModel* aboutModel_;
};

// The daily columns of a month, painted from the state's geometry.
class MonthDailyPlotItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(MonthRhythmState* rhythm MEMBER rhythm_ NOTIFY lookChanged)
  Q_PROPERTY(bool dark MEMBER dark_ NOTIFY lookChanged)
 public:
  explicit MonthDailyPlotItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void lookChanged();

 private:
  MonthRhythmState* rhythm_ = nullptr;
  QMetaObject::Connection link_;
  bool dark_ = false;
};
