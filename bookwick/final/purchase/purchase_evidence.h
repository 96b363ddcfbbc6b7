#pragma once
// The accounting evidence a purchase answer carries beside its figures: the four groups with their titles
// and field labels, the period an opened evidence covers, the figure text, and the lines that head the
// answer's CSV. Plain functions of the answer, no view.
#include "core/json.h"

#include <QString>
#include <utility>
#include <vector>

struct PurchaseEvidenceField {
  const char* key;
  QString label;
  const char* kind;  // "money" or "count"
};
struct PurchaseEvidenceGroup {
  const char* key;
  QString cardTitle, exportTitle;
  std::vector<PurchaseEvidenceField> fields;
};

// One line of a group's card: its figure map (label, value, kind) and the drill it opens, when any.
struct PurchaseEvidenceLine {
  QString viewKey;  // "purchase-<group>-<field>"
  Json figure;      // label, value, kind, and drill when it opens
  bool opens = false;
};
struct PurchaseEvidenceCard {
  QString viewKey;  // "purchase-<group>"
  QString title, period, reason, info;
  std::vector<PurchaseEvidenceLine> lines;
};

class PurchaseAccountingEvidence {
 public:
  PurchaseAccountingEvidence() = delete;
  // item_bridge, quantity_gaps, unresolved, comparison_unresolved.
  static const std::vector<PurchaseEvidenceGroup>& groups();
  // One card per non-empty group, in the table's order.
  static std::vector<PurchaseEvidenceCard> cards(const Json& answer);
  // from_date and to_date of the opened evidence, or an empty map.
  static Json effectiveDrillPeriod(const Json& answer);
  // (label, value) lines, in the order the CSV head writes them.
  static std::vector<std::pair<QString, QString>> exportContext(const Json& answer);
  // "Complete figure unavailable", or the figure's exact text by its kind.
  static QString figureText(const Json& figure);
};
