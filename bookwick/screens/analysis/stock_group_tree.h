#pragma once
// The older stock summary's tree: flat stock groups and closing items joined by group name, each group's
// figures over its whole subtree, and the drill path. Plain C++ so its rules read as tables in tests.
//
// Walks are iterative (a books' group chain may be thousands deep) and keep the visited rule: a group met a
// second time in one walk counts as empty, so groups whose parents form a loop end the walk. Each figure
// has its own cache, filled as it is asked for and emptied by `rebuild`.
#include "services/api/typed_apis.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct StockGroupRecord {
  QString name;
  QString parent;
  QString guid;
  bool operator==(const StockGroupRecord&) const = default;
};

// What a walk adds up over a subtree.
struct StockFigure {
  double value = 0;
  double qty = 0;
  QSet<QString> units;
  int items = 0;
  bool negative = false;
};

class StockGroupTree {
 public:
  static inline const QString kUngrouped = QStringLiteral("__ungrouped__");

  // The groups as `fetchStockGroups` gives them ("name", "parent", "guid").
  static QList<StockGroupRecord> recordsOf(const QList<QMap<QString, QString>>& groups);
  // A unit text as the tree counts it: trimmed; empty ones are no unit.
  static QSet<QString> unitsOf(const QList<StockItemInfo>& items);
  // Two decimals of the magnitude, Indian grouping, "-" before a negative (so -0.004 reads "-0.00").
  static QString formatAmount(double value);

  // Joins the lists afresh, empties the caches and trims the path's unknown tail.
  void rebuild(const QList<StockItemInfo>& items, const QList<StockGroupRecord>& groups);

  double subtreeValue(const QString& name);
  double subtreeQty(const QString& name);
  QSet<QString> subtreeUnits(const QString& name);
  int subtreeItemCount(const QString& name);
  bool subtreeHasNegativeQty(const QString& name);

  // The drill path from the top; its last entry is the current group.
  const QStringList& path() const { return path_; }
  std::optional<QString> currentGroup() const;
  void drillInto(const QString& name) { path_.append(name); }
  // Below 0 empties the path; else keeps the entries up to and including `index`.
  void jumpToCrumb(int index);
  // The breadcrumb's back arrow and a refused back: drops the last entry. False at the top.
  bool back();
  void setPath(QStringList path) { path_ = std::move(path); }

  QList<StockGroupRecord> currentSubGroups() const;
  QList<StockItemInfo> currentItems() const;
  double currentTotalValue();
  double currentTotalQty();
  QSet<QString> currentUnits();
  bool hasSubGroups(const QString& name) const { return !childGroups_.value(name).isEmpty(); }
  static QString groupLabel(const QString& name);

  const QSet<QString>& groupNames() const { return groupNames_; }
  const QList<StockGroupRecord>& rootGroups() const { return rootGroups_; }
  const QList<StockItemInfo>& ungroupedItems() const { return ungroupedItems_; }
  const QList<StockItemInfo>& allItems() const { return allItems_; }
  const QHash<QString, QList<StockGroupRecord>>& childGroups() const { return childGroups_; }
  const QHash<QString, QList<StockItemInfo>>& itemsByGroup() const { return itemsByGroup_; }

 private:
  enum class Kind { Value, Qty, Units, Count, Negative };
  StockFigure walk(const QString& name, Kind kind);
  StockFigure cached(Kind kind, const QString& name, bool* found) const;
  void store(Kind kind, const QString& name, const StockFigure& f);
  static StockFigure figureOf(const QList<StockItemInfo>& items);

  QSet<QString> groupNames_;
  QHash<QString, QList<StockGroupRecord>> childGroups_;
  QHash<QString, QList<StockItemInfo>> itemsByGroup_;
  QList<StockGroupRecord> rootGroups_;
  QList<StockItemInfo> ungroupedItems_;
  QList<StockItemInfo> allItems_;
  QHash<QString, double> valueCache_;
  QHash<QString, double> qtyCache_;
  QHash<QString, QSet<QString>> unitsCache_;
  QHash<QString, int> itemCountCache_;
  QHash<QString, bool> negativeQtyCache_;
  QStringList path_;
};
