#pragma once
// The month grid: a company's input tax as a heat map, one row per financial year and twelve cells from
// April to March. Cells, opacities, borders, the warning corner, future months, the readout of the
// pointed-at or selected month and the legend are worked out here; the view lays them out and reports
// the pointer and taps back.
#include "kits/base/keyed_list_model.h"
#include "services/gst_engine/gst_engine_stats.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

// What a cell of the grid draws: nothing (a month to come), an empty box or a month's record.
class GstMonthCellKind : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("An enum")
 public:
  enum Kind { Blank, Empty, Month };
  Q_ENUM(Kind)
};

// The line under the grid: the month pointed at or selected (`month`), else the legend.
struct GstMonthReadout {
  Q_GADGET
  QML_VALUE_TYPE(gstMonthReadout)
  Q_PROPERTY(bool month MEMBER month)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(bool stillFilling MEMBER stillFilling)
  Q_PROPERTY(QVariantList facts MEMBER facts)

 public:
  bool month = false;
  QString label;
  bool stillFilling = false;
  QVariantList facts;  // [{value, caption, color, captionColor}]
  bool operator==(const GstMonthReadout&) const = default;
};

namespace gst_screens {

// The calendar months of a financial year's columns: April to March.
inline constexpr int kGstGridMonths[12] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3};

// Whether a month of a financial year ("2025-26") starts after the month of `today`; a year text whose
// first part is not a whole number has no future months.
bool gstMonthIsFuture(const QString& financialYear, int month, QDate today);

struct GstGridCell {
  using Kind = GstMonthCellKind::Kind;
  Kind kind = Kind::Blank;
  int index = -1;        // the record's place in the grid's list
  double opacity = 0;    // of the accent fill: 0.1 + 0.8 * sqrt(share)
  enum class Edge { None, Blocked, Selected };
  Edge edge = Edge::None;
  bool marker = false;   // material risk: the warning corner
  bool operator==(const GstGridCell&) const = default;
};

struct GstGridRow {
  QString year;
  std::vector<GstGridCell> cells;  // twelve, April first
};

struct GstGridFact {
  QString value;
  QString caption;
  enum class Tint { None, Warning, Danger };
  Tint tint = Tint::None;
  bool operator==(const GstGridFact&) const = default;
};

struct GstGridReadout {
  QString label;
  bool stillFilling = false;
  QList<GstGridFact> facts;
};

// The year rows, oldest first; of two records of one year and month the later one is drawn.
std::vector<GstGridRow> gstGridRows(const std::vector<gst_engine::GstMonthStat>& stats, int selectedIndex, QDate today);
// The largest absolute tax of all records, never below 1.
double gstGridScale(const std::vector<gst_engine::GstMonthStat>& stats);
GstGridReadout gstGridReadout(const gst_engine::GstMonthStat& month);

}  // namespace gst_screens

// One year row as drawn: its twelve cells, each {kind (a GstMonthCellKind), index} and, by kind, fill, borderColor, borderWidth,
// opacity, selected and marker. The year is its key.
struct GstMonthGridYearRow {
  QString year;
  QVariantList cells;
  bool operator==(const GstMonthGridYearRow&) const = default;
};

// One swatch of the legend, from less to more; its place is its key.
struct GstLegendSwatch {
  int step = 0;
  QColor swatch;
  bool operator==(const GstLegendSwatch&) const = default;
};

// The grid's state: the months it shows, the month pointed at and the month selected. A tap selects a
// month (or clears it when it was selected) and always hands the month to the owner's action.
class GstMonthGridState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasMonths READ hasMonths NOTIFY changed)
  Q_PROPERTY(QString periods READ periods NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)
  Q_PROPERTY(GstMonthReadout readout READ readout NOTIFY readoutChanged)
  Q_PROPERTY(KeyedListModelBase* legend READ legendModel CONSTANT)
  Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY changed)
 public:
  explicit GstMonthGridState(QObject* parent = nullptr);

  // A new list: the pointed-at and selected months stay as they were, though no cell of the new list is them.
  void setStats(std::vector<gst_engine::GstMonthStat> stats);
  const std::vector<gst_engine::GstMonthStat>& stats() const { return stats_; }
  void setOnOpenMonth(std::function<void(const gst_engine::GstMonthStat&)> action) { onOpenMonth_ = std::move(action); }
  QColor accent() const { return accent_; }
  void setAccent(const QColor& accent);

  bool hasMonths() const { return !stats_.empty(); }
  QString periods() const;
  std::vector<GstMonthGridYearRow> rows() const;
  KeyedListModel<GstMonthGridYearRow>* rowsModel() const { return rowsModel_; }
  GstMonthReadout readout() const;
  std::vector<GstLegendSwatch> legend() const;
  KeyedListModel<GstLegendSwatch>* legendModel() const { return legendModel_; }
  const std::optional<gst_engine::GstMonthStat>& hovered() const { return hovered_; }
  const std::optional<gst_engine::GstMonthStat>& selected() const { return selected_; }
  int selectedIndex() const { return selectedIndex_; }

  Q_INVOKABLE void enter(int index);
  Q_INVOKABLE void leave(int index);
  Q_INVOKABLE void tap(int index);

 Q_SIGNALS:
  void changed();
  // The cells (a new list, a selection, the colours): the view makes its cells again.
  void rowsChanged();
  // The month pointed at or selected: only the readout line is drawn again.
  void readoutChanged();

 private:
  void redrawAll();
  std::vector<gst_engine::GstMonthStat> stats_;
  std::function<void(const gst_engine::GstMonthStat&)> onOpenMonth_;
  QColor accent_;
  std::optional<gst_engine::GstMonthStat> hovered_, selected_;
  int hoveredIndex_ = -1, selectedIndex_ = -1;
  KeyedListModel<GstMonthGridYearRow>* rowsModel_ = nullptr;
  KeyedListModel<GstLegendSwatch>* legendModel_ = nullptr;
};
