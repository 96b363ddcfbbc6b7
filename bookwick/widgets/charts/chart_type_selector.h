#pragma once
// The chips of the chart type selector (ChartTypeSelector.qml): one per offered kind, the selected one highlighted; a tap on any
// chip, the selected one too, reports its kind.
#include "widgets/charts/report_chart_data.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ChartTypeChips : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int selected READ selectedIndex WRITE setSelected NOTIFY chipsChanged)
  // Kinds by position; every kind in declaration order unless set.
  Q_PROPERTY(QVariantList types READ typesList WRITE setTypes NOTIFY chipsChanged)
  // [{type, label, selected}] in the order of `types`.
  Q_PROPERTY(QVariantList chips READ chips NOTIFY chipsChanged)
 public:
  explicit ChartTypeChips(QObject* parent = nullptr);

  int selectedIndex() const { return int(selected_); }
  void setSelected(int index);
  QVariantList typesList() const;
  void setTypes(const QVariantList& list);
  QVariantList chips() const;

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
