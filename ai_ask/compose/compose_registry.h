#pragma once
// Every question the compose engine can read, under its id, with the notes on pairs of questions that are
// easily misread side by side and the ratios a plan may ask for. Built once, never changed.
#include "ai_ask/compose/compose_adapter.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

namespace compose {

struct ComposeRatioPair {
  QString top;     // the question whose figure is divided
  QString bottom;  // the question whose figure divides it
  bool operator==(const ComposeRatioPair&) const = default;
};

struct ComposeRatio {
  QString id;
  QString label;
  QString meaning;
  std::optional<ComposeRatioPair> oneCustomer;
  std::optional<ComposeRatioPair> perCustomer;
  std::optional<ComposeRatioPair> wholeCompany;
  QString note;
  bool negateFirst = false;
  bool operator==(const ComposeRatio&) const = default;
};

// The declared ratios, in their fixed order.
const QList<ComposeRatio>& composeDeclaredRatios();
// The declared ratios cut down to the pairs whose two questions are both readable; a ratio with no pair
// left is dropped.
QList<ComposeRatio> composeAvailableRatios(const QSet<QString>& ids);
// The model message's RATIOS line: "<id> (<meaning>; <scopes>)" joined with "; ".
QString composeRatiosLine(const QList<ComposeRatio>& ratios);

// The two ids sorted by code units and joined with "|".
QString composePairKey(const QString& a, const QString& b);

class ComposeRegistry {
 public:
  // Throws std::invalid_argument "two adapters for \"<id>\"" when two adapters share an id.
  explicit ComposeRegistry(QList<ComposeAdapter> adapters);

  // The adapter of a question id, or null.
  const ComposeAdapter* adapter(const QString& id) const;
  const QList<ComposeAdapter>& adapters() const { return adapters_; }
  const QMap<QString, QString>& pairNotes() const { return pairNotes_; }
  // The note under the pair key of two question ids, whichever order they come in.
  std::optional<QString> pairNote(const QString& a, const QString& b) const;

  QList<QString> ids() const;         // adapter order
  QList<QString> genericIds() const;  // adapter order
  QList<QString> explainIds() const;  // across periods and listing rows, adapter order
  QList<QString> monthlyIds() const;  // adapter order
  QList<ComposeRatio> ratios() const;
  std::optional<ComposeRatio> ratioById(const QString& id) const;

 private:
  QList<ComposeAdapter> adapters_;
  QHash<QString, qsizetype> byId_;
  QMap<QString, QString> pairNotes_;
};

}  // namespace compose
