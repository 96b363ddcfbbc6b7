/*
 * Keeps the state behind two controls: a row of chart type chips, and a card that reveals its
 * children a step at a time. The chip setters only emit chipsChanged; the handler connected to it
 * rebuilds the keyed rows. A tap selects nothing by itself: picked goes out, and the highlight
 * moves once setSelected is called.
 */
#include "widgets/charts/chart_type_selector.h"

#include <QVariantMap>
#include <algorithm>

ChartTypeChips::ChartTypeChips(QObject* parent)
    : QObject(parent),
      types_(allReportChartTypes()),
      chips_(new KeyedListModel<ChartTypeChip>(
          {{"type", &ChartTypeChip::type}, {"label", &ChartTypeChip::label}, {"selected", &ChartTypeChip::selected}},
          [](const ChartTypeChip& c) { return QString::number(c.type); }, this)) {
  const auto follow = [this] {
    const QList<ChartTypeChip> shown = chips();
    chips_->setRows({shown.begin(), shown.end()});
  };
  connect(this, &ChartTypeChips::chipsChanged, this, follow);
  // Fills the rows once by hand, since no signal has been emitted yet.
  follow();
}

void ChartTypeChips::setSelected(int index) {
  const ReportChartType t = reportChartTypeAt(index);
  if (t == selected_) return;
  selected_ = t;
  Q_EMIT chipsChanged();
}

QList<int> ChartTypeChips::typesList() const {
  QList<int> out;
  for (const ReportChartType t : types_) out << int(t);
  return out;
}

void ChartTypeChips::setTypes(const QList<int>& list) {
  types_.clear();
  // Positions outside the known kinds are dropped: {-1, 0} leaves only the chip of kind 0.
  for (const int i : list)
    if (i >= 0 && i < int(allReportChartTypes().size())) types_.push_back(reportChartTypeAt(i));
  Q_EMIT chipsChanged();
}

QList<ChartTypeChip> ChartTypeChips::chips() const {
  QList<ChartTypeChip> out;
  for (const ReportChartType t : types_) out.append({int(t), chipLabel(t), isSelected(t)});
  return out;
}

void ChartTypeChips::tap(int type) {
  if (type < 0 || type >= int(allReportChartTypes().size())) return;
  Q_EMIT picked(type);
}

void ExpandableCardState::setCount(int n) {
  n = std::max(0, n);
  if (n == count_) return;
  count_ = n;
  Q_EMIT changed();
}

void ExpandableCardState::setInitialCount(int n) {
  n = std::max(1, n);
  if (n == initialCount_) return;
  initialCount_ = n;
  // The starting count only holds until the list first grows.
  if (!grown_) reached_ = n;
  Q_EMIT changed();
}

void ExpandableCardState::setStep(int n) {
  n = std::max(1, n);
  if (n == step_) return;
  step_ = n;
  Q_EMIT changed();
}

void ExpandableCardState::showMore() {
  if (!hasMore()) return;
  // With 12 children, 5 reached and a step of 5, this goes to 10, then 15; visibleCount caps that
  // at 12.
  reached_ += step_;
  grown_ = true;
  Q_EMIT changed();
}
