#pragma once
// One column of a DTableHead and of the rows under it: its key, its heading, the width it asks for (-1 to
// share what the fixed ones leave), its alignment, and the width it takes once the table's width is known
// (-1 before: the head shares its own width then).
#include "kits/desktop/desktop_ui.h"
#include "kits/base/keyed_list_model.h"

#include <QString>
#include <optional>
#include <vector>

struct DTableColumn {
  QString key;
  QString label;
  double fixedWidth = -1;
  int align = Qt::AlignLeft;
  double width = -1;
  bool operator==(const DTableColumn&) const = default;

  // The columns with the widths they take in a table `total` wide.
  static std::vector<DTableColumn> laidOut(std::vector<DTableColumn> columns, double total) {
    QList<std::optional<double>> fixed;
    for (const DTableColumn& c : columns) fixed << (c.fixedWidth >= 0 ? std::optional<double>(c.fixedWidth) : std::nullopt);
    const QList<double> widths = desktop_ui::columnWidths(fixed, total);
    for (size_t i = 0; i < columns.size(); ++i) columns[i].width = widths.value(qsizetype(i));
    return columns;
  }
  // The model DTableHead takes (roles key, label, fixedWidth, align, cellWidth); a column is known by its key.
  static KeyedListModel<DTableColumn>* model(QObject* parent) {
    return new KeyedListModel<DTableColumn>({{"key", &DTableColumn::key},
                                             {"label", &DTableColumn::label},
                                             {"fixedWidth", &DTableColumn::fixedWidth},
                                             {"align", &DTableColumn::align},
                                             {"cellWidth", &DTableColumn::width}},
                                            [](const DTableColumn& c) { return c.key; }, parent);
  }
};
