#pragma once
// A balance-sheet ledger's daily closing balance as a step line, with a touch picking the nearest day. The
// server places every point and grid line as fractions of the plot; the chart only scales them.
#include "kits/base/keyed_list_model.h"
#include "kits/report/story_value.h"

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

namespace balance_chart {

struct Spot {
  double x = 0, y = 0;  // fractions of the plot, from its left and top edges
};
// The chart row's height and the label column's width at a text scale.
inline double rowHeight(double scale) { return 150 * scale; }
inline double labelColumn(double scale) { return 62 * scale; }
// A tick label's top: level with its grid line.
inline double labelTop(double yFraction, double columnHeight, double scale) { return yFraction * columnHeight - 6 * scale; }
// The step line through the points in a plot of w × h: level to each next x, then up or down to its y.
std::vector<QPointF> steps(const std::vector<Spot>& points, double w, double h);
// The point nearest the touch at x (the earlier on a tie); none without points or width.
std::optional<int> pick(const std::vector<Spot>& points, double w, double touchX);
// "On 5 April 2024", or "Stayed at this level: 5 April 2024 to 9 April 2024".
QString intervalLine(const QString& fromYmd, const QString& toYmd);

}  // namespace balance_chart

// One value line of the scale: where it sits (0 top .. 1 bottom) and its amount.
struct BalanceTickRow {
  double fraction = 0;
  QString label;
};

// The picked day's exact balance; empty while no day is picked.
struct LedgerBalanceDetail {
  Q_GADGET
  QML_VALUE_TYPE(ledgerBalanceDetail)
  Q_PROPERTY(QString date MEMBER date)
  Q_PROPERTY(QString amount MEMBER amount)
  Q_PROPERTY(QString side MEMBER side)
 public:
  QString date;
  QString amount;
  QString side;
  bool operator==(const LedgerBalanceDetail&) const = default;
};

class LedgerBalanceChartState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the screen that shows the chart")
  Q_PROPERTY(int selected READ selected NOTIFY changed)
  Q_PROPERTY(QString hint READ hint NOTIFY changed)
  Q_PROPERTY(LedgerBalanceDetail detail READ detail NOTIFY changed)
  Q_PROPERTY(QString firstDate READ firstDate NOTIFY changed)
  Q_PROPERTY(QString lastDate READ lastDate NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* ticks READ ticks CONSTANT)  // roles: fraction, tickLabel
  Q_PROPERTY(bool showHighest READ showHighest NOTIFY changed)
  Q_PROPERTY(QString highestHeadline READ highestHeadline NOTIFY changed)
  Q_PROPERTY(QString highestExact READ highestExact NOTIFY changed)
  Q_PROPERTY(QStringList intervals READ intervals NOTIFY changed)
 public:
  using Format = std::function<QString(const Json& amount)>;
  explicit LedgerBalanceChartState(QObject* parent = nullptr);

  // A chart whose "points" is not the same as before clears the selection.
  void setChart(LedgerStoryGroupings chart, bool showHighest, Format formatAmount);

  int selected() const { return selected_ ? *selected_ : -1; }
  QString hint() const;
  LedgerBalanceDetail detail() const;
  QString firstDate() const;
  QString lastDate() const;
  KeyedListModelBase* ticks() const { return ticks_; }
  const std::vector<BalanceTickRow>& tickRows() const { return ticks_->rows(); }
  bool showHighest() const { return showHighest_; }
  QString highestHeadline() const;
  QString highestExact() const;
  QStringList intervals() const;

  const std::vector<balance_chart::Spot>& line() const { return line_; }
  const std::vector<balance_chart::Spot>& selectable() const { return selectable_; }
  std::vector<double> tickFractions() const;
  std::optional<balance_chart::Spot> selectedSpot() const;

  Q_INVOKABLE void select(double touchX, double plotWidth);

 Q_SIGNALS:
  void changed();

 private:
  LedgerStoryGroupings chart_;
  bool showHighest_ = false;
  Format format_;
  StoryValue points_;
  std::vector<balance_chart::Spot> line_, selectable_;
  std::optional<int> selected_;
  KeyedListModel<BalanceTickRow>* ticks_;
};

class LedgerBalanceChartPainter : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(LedgerBalanceChartState* chart READ chart WRITE setChart NOTIFY chartChanged)
  Q_PROPERTY(QColor lineColor MEMBER lineColor_ NOTIFY colorsChanged)
  Q_PROPERTY(QColor gridColor MEMBER gridColor_ NOTIFY colorsChanged)
 public:
  explicit LedgerBalanceChartPainter(QQuickItem* parent = nullptr);
  LedgerBalanceChartState* chart() const { return chart_; }
  void setChart(LedgerBalanceChartState* chart);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void chartChanged();
  void colorsChanged();

 private:
  LedgerBalanceChartState* chart_ = nullptr;
  QColor lineColor_, gridColor_;
};
