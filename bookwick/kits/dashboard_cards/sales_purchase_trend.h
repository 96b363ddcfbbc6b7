#pragma once
// The home dashboard's sales against purchase trend: month rows of both reads turned into one month axis,
// two series with gaps where a month has no value, the value axis in whole steps of ten lakh, and the
// texts and dots the chart shows. Plain functions, so the chart view only draws what these decide.
#include "kits/base/keyed_list_model.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

// One month of one series as a read gave it: the month's key as it came (yyyyMM for a month, another key
// for a week or a day) and its value, none where the read gave none or one that is not a number.
struct TrendMonth {
  QString month;
  std::optional<double> value;
  bool operator==(const TrendMonth&) const = default;
};
using TrendMonthModel = KeyedListModel<TrendMonth>;

struct TrendScale {
  double niceInterval = 1000000;
  double maxY = 0;
  double minY = 0;

  // Over the largest and smallest values (each taken as at least / at most 0).
  static TrendScale of(double max, double min);
  // The label at a value-axis value: empty at either end, else the compact lakh or crore text (10L, 1.2Cr).
  QString labelAt(double value) const;
  // The values at which grid lines and labels stand: every multiple of the step from minY up to maxY.
  QList<double> gridValues() const;
};

// What the trend card shows in place of, or as, the chart.
enum class TrendCardKind { none, dataNa, noData, chart };

struct PreparedTrend {
  QStringList labels;  // yyyyMM, sorted
  QMap<QString, double> sales, purchase;
  QList<std::optional<double>> salesSpots, purchaseSpots;  // one per label; empty where the month has no value
  TrendScale scale;
};

struct TrendResult {
  TrendCardKind kind = TrendCardKind::none;
  PreparedTrend trend;  // filled for noData and chart
};

class SalesPurchaseTrend {
 public:
  SalesPurchaseTrend() = delete;

  static bool isMonthKey(const QString& text);
  static TrendResult prepare(const std::vector<TrendMonth>& sales, const std::vector<TrendMonth>& purchase,
                             bool hasTrendData);
  // Sales rows {key, value}, purchase rows {month or key, value}; rows are QVariantMaps.
  static TrendResult prepare(const QVariantList& salesRows, const QVariantList& purchaseRows, bool hasTrendData) {
    return prepare(salesMonths(salesRows), purchaseMonths(purchaseRows), hasTrendData);
  }
  static std::vector<TrendMonth> salesMonths(const QVariantList& rows);
  static std::vector<TrendMonth> purchaseMonths(const QVariantList& rows);
  // A series' months as a list model (roles month and value, null where there is none).
  static TrendMonthModel* model(QObject* parent);
  // True when a value of either series is above 0.01 in magnitude.
  static bool hasData(const QMap<QString, double>& sales, const QMap<QString, double>& purchase);

  // "Apr 24"; the key itself when its month is not 1 to 12.
  static QString monthLabel(const QString& key);
  // The whole label index at an axis value within 0.001, or none.
  static std::optional<int> axisIndex(double value);
  // Whether month label i of n is shown.
  static bool labelShown(int i, int n);
  // The value label text of an axis value (no ends rule): 10L, 1.2Cr, 2Cr; negative values keep their sign.
  static QString yAxisLabel(double value);
  // Whether the point at index i of a series gets a dot: a month with no drawn neighbour on either side.
  static bool loneMonth(const QList<std::optional<double>>& line, int i);
  // The tip lines of index i: the month and "Sales: …", and "Purchase: …", "NA" where a series has none.
  static QString salesTip(const PreparedTrend& t, int i);
  static QString purchaseTip(const PreparedTrend& t, int i);
  // Room under the chart for month labels at a text scale.
  static double labelRoom(double textScale) { return 12 * textScale + 16; }
};
