#pragma once
// The sections a StatementSheet draws, as a QML value: the rows' texts worked out once, and the money
// columns' width measured once per text scale and kept with the sections, so a sheet built again over the
// same sections (or a copy of them) measures nothing.
#include "kits/base/keyed_list_model.h"
#include "kits/statement_sheet/statement_sheet.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

// One row as the sheet shows it: its name, its tag ("" for none), whether it is blank (no figure worth
// showing), and each side's amount text with whether it shows.
struct StatementRowView {
  QString name;
  QString tag;
  bool blank = false;
  QString left, right;
  bool leftShown = false, rightShown = false;
  bool operator==(const StatementRowView&) const = default;
};

// One section as the sheet shows it: its heading ("" for none), its rows and its totals.
struct StatementSectionView {
  QString heading;
  KeyedListModel<StatementRowView>* rows = nullptr;
  QString totalLabel;
  QString leftTotal, rightTotal;
  bool operator==(const StatementSectionView&) const = default;
};

class StatementSections {
  Q_GADGET
  QML_VALUE_TYPE(statementSections)
  // The sections (roles heading, rows, totalLabel, leftTotal, rightTotal), each with its rows (roles name,
  // tag, blank, leftText, rightText, leftShown, rightShown); made once with the sections and shared by every copy.
  Q_PROPERTY(KeyedListModelBase* list READ listModel)
  Q_PROPERTY(int count READ count)
 public:
  // Gives the measure for one text scale; the house one unless a test counts its calls.
  using MeasureFor = std::function<StatementMeasure(double textScale)>;

  StatementSections();
  explicit StatementSections(std::vector<StatementSection> sections, MeasureFor measureFor = {});

  const std::vector<StatementSection>& sections() const;
  const KeyedListModel<StatementSectionView>& list() const;
  KeyedListModelBase* listModel() const;
  int count() const;
  // Both money columns' width at `textScale`: measured the first time it is asked at that scale.
  Q_INVOKABLE double columnWidth(double textScale) const;

  // Equal when they are the same sections (a copy of them), so QML sees no change on reassignment.
  bool operator==(const StatementSections& o) const { return d_ == o.d_; }

 private:
  struct Data;
  std::shared_ptr<Data> d_;
};
