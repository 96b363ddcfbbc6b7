#pragma once
// The sections a StatementSheet draws, as a QML value: the rows' texts worked out once, and the money
// columns' width measured once per text scale and kept with the sections, so a sheet built again over the
// same sections (or a copy of them) measures nothing.
#include "widgets/statement_sheet/statement_sheet.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class StatementSections {
  Q_GADGET
  QML_VALUE_TYPE(statementSections)
  // One map a section: heading ("" for none), rows (name, tag, blank, left, right, leftShown, rightShown),
  // leftTotal, rightTotal and totalLabel.
  Q_PROPERTY(QVariantList list READ list)
  Q_PROPERTY(int count READ count)
 public:
  // Gives the measure for one text scale; the house one unless a test counts its calls.
  using MeasureFor = std::function<StatementMeasure(double textScale)>;

  StatementSections();
  explicit StatementSections(std::vector<StatementSection> sections, MeasureFor measureFor = {});

  const std::vector<StatementSection>& sections() const;
  QVariantList list() const;
  int count() const;
  // Both money columns' width at `textScale`: measured the first time it is asked at that scale.
  Q_INVOKABLE double columnWidth(double textScale) const;

  // Equal when they are the same sections (a copy of them), so QML sees no change on reassignment.
  bool operator==(const StatementSections& o) const { return d_ == o.d_; }

 private:
  struct Data;
  std::shared_ptr<Data> d_;
};
