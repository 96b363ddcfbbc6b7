#pragma once
// The bodies of the purchase answers that draw their own: supplier concentration (controls, hero, rows), the
// TDS threshold (hero, rows), recent bills (list, a bill's detail), returns, and suppliers with their items
// (hero, list). Each is a list of blocks, plain maps the page's QML lays out in order: a card holds lines, a
// row holds lines and a tap. Every text, colour and choice is made here from the reply and the page's state.
#include "core/json.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The kinds of the blocks' "kind", as the page compares them: the leaves, then a row and a card.
class PurchaseBlocks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Only its kinds are read")
 public:
  enum Kind { None, Text, Figure, Amount, Split, Ends, Bar, Button, Total, Note, Busy, Divider, Row, Card };
  Q_ENUM(Kind)
};

namespace purchase_answer_views {

struct Context {
  const Json& answer;
  bool inDrill = false;
  std::optional<QString> drillLabel;
  bool loadingMore = false;
  QString pagingError;  // "" for none
  bool openingVoucher = false;
  QString wording;       // the listing's wording
  QString topQuestion;   // the concentration basis in force
  qint64 topN = 3;
  QString itemLabel, ledgerLabel;
};

// The concentration controls: basis and count entries with the current ones, and the selection button.
QVariantMap topControls(const Context& c);
QVariantList topHero(const Context& c);
// The months and suppliers views' rows; in the bills view only the heading (the evidence list follows).
QVariantList topRows(const Context& c);
// The bills view's list totals: shown (over the rows shown) and full.
QVariantMap topBillTotals(const Context& c);

QVariantList tdsHero(const Context& c);
QVariantList tdsRows(const Context& c);

QVariantList recentList(const Context& c);
QVariantList recentDetail(const Context& c);
QVariantList returnsBody(const Context& c);

QVariantList supplierItemsHero(const Context& c);
QVariantList supplierItemsList(const Context& c);

}  // namespace purchase_answer_views
