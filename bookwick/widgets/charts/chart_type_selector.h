#pragma once
// The chips of the chart type selector (ChartTypeSelector.qml): one per offered kind, the selected one highlighted; a tap on any
// chip, the selected one too, reports its kind.
#include "kits/base/keyed_list_model.h"
#include "widgets/charts/report_chart_data.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// One chip: its kind by position, its label and whether it is the selected kind.
struct ChartTypeChip {
  int type = 0;
  QString label;
  bool selected = false;
  bool operator==(const ChartTypeChip&) const = default;
};

class ChartTypeChips : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int selected READ selectedIndex WRITE setSelected NOTIFY chipsChanged)
  // Kinds by position; every kind in declaration order unless set.
  Q_PROPERTY(QList<int> types READ typesList WRITE setTypes NOTIFY chipsChanged)
  // The chips in the order of `types`.
  Q_PROPERTY(KeyedListModelBase* chips READ chipModel CONSTANT)
 public:
  explicit ChartTypeChips(QObject* parent = nullptr);

  int selectedIndex() const { return int(selected_); }
  void setSelected(int index);
  QList<int> typesList() const;
  void setTypes(const QList<int>& list);
  QList<ChartTypeChip> chips() const;
  KeyedListModelBase* chipModel() const { return chips_; }

  // The chip of one kind: its label in capitals and whether it is the selected kind.
  static QString chipLabel(ReportChartType type) { return reportChartTypeName(type).toUpper(); }
  bool isSelected(ReportChartType type) const { return type == selected_; }

  Q_INVOKABLE void tap(int type);

 Q_SIGNALS:
  void chipsChanged();
  // The kind whose chip was tapped (the action the screen gave as onChanged).
  void picked(int type);

 private:
  ReportChartType selected_ = ReportChartType::bar;
  std::vector<ReportChartType> types_;
  KeyedListModel<ChartTypeChip>* chips_;
};

// The expandable card's count: how many of its children show, growing by a step per "Show more".
class ExpandableCardState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ count WRITE setCount NOTIFY changed)
  Q_PROPERTY(int initialCount READ initialCount WRITE setInitialCount NOTIFY changed)
  Q_PROPERTY(int step READ step WRITE setStep NOTIFY changed)
  Q_PROPERTY(int visibleCount READ visibleCount NOTIFY changed)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
 public:
  using QObject::QObject;
  int count() const { return count_; }
  void setCount(int n);
  int initialCount() const { return initialCount_; }
  void setInitialCount(int n);
  int step() const { return step_; }
  void setStep(int n);
  // Children shown: all of them when there are fewer than the count reached.
  int visibleCount() const { return std::min(reached_, count_); }
  bool hasMore() const { return reached_ < count_; }
  Q_INVOKABLE void showMore();

 Q_SIGNALS:
  void changed();

 private:
  int count_ = 0;
  int initialCount_ = 5;
  int step_ = 5;
  int reached_ = 5;
  bool grown_ = false;
};
