#pragma once
// One line of a stock report page as the view draws it: its role says which parts show (a heading, a
// figure line, a divider, an expandable section, a voucher entry, the closing block ...), its texts are
// worded here, and its action names what a tap does ("kind:net_sales", "toggle:<section>", "open:<guid>").
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

// What a line is, which decides how it is drawn; None draws as plain text.
class StockLineRole : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("An enum")
 public:
  enum Role { None, Hero, Pill, Divider, Thick, Company, Closing, ItemChange, ItemLink, Summary, Voucher, VoucherRow, Section,
              Kicker, Title, Figure, Month, CardTitle, Heading, Note, Link, Plain, Line };
  Q_ENUM(Role)
};

struct StockReportLine {
  QString key;
  StockLineRole::Role role = StockLineRole::None;
  QString label;
  QString sub;
  QString figure;
  QString note;
  QString action;
  QString button;  // the line's button text, when it has one
  bool link = false;
  bool expanded = false;
  bool enabled = true;
  int bar = -1;       // a ranked line's bar, thousandths of the track filled; -1: no bar
  bool warn = false;  // the bar in the expense colour (a quantity below zero)
  bool card = false;  // drawn on a card of its own
  bool bare = false;  // a note drawn on the page, off the list's card
  QString icon;       // a leading glyph in a rounded box: "warehouse", "balance", "info"; empty: none
  QString badge;      // a leading rank badge's text; empty: none
  bool lead = false;  // the first of a ranking: its icon or badge in the accent colour
  QString accent;     // a line between `sub` and `note` in the accent colour (where a tap leads)
  // The figure stands on its own line under the texts: always when `figureBelow`; above the text scale
  // `figureBelowScale` when that is above 0; else on a narrow width or at large text.
  bool figureBelow = false;
  double figureBelowScale = 0;
  bool operator==(const StockReportLine&) const = default;
};

namespace stock_report {
KeyedListModel<StockReportLine>* makeModel(QObject* parent);
// A line of its key, role and texts; every other field as a line starts.
StockReportLine line(QString key, StockLineRole::Role role, QString label = {}, QString sub = {}, QString figure = {},
                     QString note = {}, QString action = {});
}  // namespace stock_report
