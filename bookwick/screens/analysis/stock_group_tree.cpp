/*
 * Joins flat stock groups and items into a tree by name and adds up figures over each subtree.
 * rebuild sorts the input into child lists, item lists and a top level, so it has to run before
 * the figures are asked for. The subtree methods share walk, which answers from one cache per
 * figure or fills it on the way up. The methods for the current position follow the last entry of
 * the drill path, or the top level when the path is empty.
 */
#include "screens/analysis/stock_group_tree.h"

#include "utils/amount_formatter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
const QString kPrimary = QStringLiteral("Primary");

void combine(StockFigure& into, const StockFigure& part) {
  into.value += part.value;
  into.qty += part.qty;
  into.units.unite(part.units);
  into.items += part.items;
  into.negative = into.negative || part.negative;
}

bool nearZero(double x) { return std::fabs(x) < 0.005; }  // NaN is never near zero
}  // namespace

QList<StockGroupRecord> StockGroupTree::recordsOf(const QList<QMap<QString, QString>>& groups) {
  QList<StockGroupRecord> out;
  out.reserve(groups.size());
  for (const auto& g : groups)
    out.append({g.value(QStringLiteral("name")), g.value(QStringLiteral("parent")), g.value(QStringLiteral("guid"))});
  return out;
}

QSet<QString> StockGroupTree::unitsOf(const QList<StockItemInfo>& items) {
  QSet<QString> out;
  for (const StockItemInfo& i : items) {
    const QString u = i.unit.trimmed();
    if (!u.isEmpty()) out.insert(u);
  }
  return out;
}

QString StockGroupTree::formatAmount(double value) { return AmountFormatter::formatIndian(value); }

StockFigure StockGroupTree::figureOf(const QList<StockItemInfo>& items) {
  StockFigure f;
  for (const StockItemInfo& i : items) {
    f.value += i.closingValue;
    f.qty += i.closingQty;
    // Looks at each item rather than the sum: quantities 10 and -3 total 7 and still set the flag.
    if (i.closingQty < 0) f.negative = true;
  }
  f.units = unitsOf(items);
  f.items = int(items.size());
  return f;
}

void StockGroupTree::rebuild(const QList<StockItemInfo>& items, const QList<StockGroupRecord>& groups) {
  groupNames_.clear();
  // All names are collected before any group is placed, so a sub-group listed ahead of its parent
  // still finds it.
  for (const StockGroupRecord& g : groups)
    if (!g.name.isEmpty()) groupNames_.insert(g.name);
  childGroups_.clear();
  itemsByGroup_.clear();
  valueCache_.clear();
  qtyCache_.clear();
  unitsCache_.clear();
  itemCountCache_.clear();
  negativeQtyCache_.clear();

  QStringList parents;  // in the order their first sub-group came
  QList<StockGroupRecord> top;
  for (const StockGroupRecord& g : groups) {
    if (g.name.isEmpty()) continue;
    // A group with no parent, with Primary as its parent or with a parent that is not in the list
    // goes to the top level instead.
    if (!g.parent.isEmpty() && g.parent != kPrimary && groupNames_.contains(g.parent)) {
      auto it = childGroups_.find(g.parent);
      if (it == childGroups_.end()) {
        parents.append(g.parent);
        it = childGroups_.insert(g.parent, {});
      }
      it->append(g);
    } else {
      top.append(g);
    }
  }

  ungroupedItems_.clear();
  allItems_.clear();
  for (const StockItemInfo& i : items) {
    // Both figures must be near zero for an item to drop out: quantity 0 with a value of 50 stays.
    // Dropped items are not counted either.
    if (nearZero(i.closingQty) && nearZero(i.closingValue)) continue;
    allItems_.append(i);
    if (!i.parentName.isEmpty() && groupNames_.contains(i.parentName)) itemsByGroup_[i.parentName].append(i);
    else ungroupedItems_.append(i);
  }

  // Needs the item and child lists complete and the caches emptied, since subtreeValue reads them.
  // Values are fetched once, before the sort, and equal values keep their input order.
  const auto byValue = [this](QList<StockGroupRecord>& list) {
    std::vector<std::pair<double, StockGroupRecord>> keyed;
    keyed.reserve(size_t(list.size()));
    for (const StockGroupRecord& g : list) keyed.emplace_back(subtreeValue(g.name), g);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (qsizetype i = 0; i < list.size(); ++i) list[i] = keyed[size_t(i)].second;
  };
  // Follows parents because a hash has no fixed order. When two groups are each other's parent,
  // the one walked first gets both groups' values and the other only its own, so the order settles
  // the cached figures.
  for (const QString& p : parents) byValue(childGroups_[p]);
  byValue(top);
  rootGroups_ = top;

  while (!path_.isEmpty() && path_.last() != kUngrouped && !groupNames_.contains(path_.last())) path_.removeLast();
}

// Fills only the field that belongs to kind. The separate found flag is needed because 0, false
// and an empty set are valid cached figures.
StockFigure StockGroupTree::cached(Kind kind, const QString& name, bool* found) const {
  StockFigure f;
  *found = false;
  switch (kind) {
    case Kind::Value:
      if (auto it = valueCache_.find(name); it != valueCache_.end()) *found = true, f.value = *it;
      break;
    case Kind::Qty:
      if (auto it = qtyCache_.find(name); it != qtyCache_.end()) *found = true, f.qty = *it;
      break;
    case Kind::Units:
      if (auto it = unitsCache_.find(name); it != unitsCache_.end()) *found = true, f.units = *it;
      break;
    case Kind::Count:
      if (auto it = itemCountCache_.find(name); it != itemCountCache_.end()) *found = true, f.items = *it;
      break;
    case Kind::Negative:
      if (auto it = negativeQtyCache_.find(name); it != negativeQtyCache_.end()) *found = true, f.negative = *it;
      break;
  }
  return f;
}

// Saves just the figure the walk was for. The other fields may be incomplete, because children
// answered from a cache bring only that one along.
void StockGroupTree::store(Kind kind, const QString& name, const StockFigure& f) {
  switch (kind) {
    case Kind::Value: valueCache_.insert(name, f.value); break;
    case Kind::Qty: qtyCache_.insert(name, f.qty); break;
    case Kind::Units: unitsCache_.insert(name, f.units); break;
    case Kind::Count: itemCountCache_.insert(name, f.items); break;
    case Kind::Negative: negativeQtyCache_.insert(name, f.negative); break;
  }
}

// Goes depth first and stores a child before its parent: a group with 100 of its own and a child
// worth 50 caches the child at 50, then itself at 150. An unknown name gives zero figures.
StockFigure StockGroupTree::walk(const QString& name, Kind kind) {
  if (name == kUngrouped) return figureOf(ungroupedItems_);
  bool hit = false;
  if (StockFigure c = cached(kind, name, &hit); hit) return c;

  // The recursive walk, with its frames on the heap.
  struct Frame {
    QString name;
    qsizetype next = 0;
    StockFigure acc;
  };
  // Ends loops: a child still open on the stack is in here but not yet in the cache, so it is
  // skipped. A finished child is answered from the cache.
  QSet<QString> visited;
  std::vector<Frame> stack;
  const auto enter = [&](const QString& n) {
    visited.insert(n);
    stack.push_back(Frame{n, 0, figureOf(itemsByGroup_.value(n))});
  };
  static const QList<StockGroupRecord> kNone;
  enter(name);
  StockFigure result;
  while (!stack.empty()) {
    Frame& f = stack.back();
    const auto kids = childGroups_.constFind(f.name);
    const QList<StockGroupRecord>& children = kids == childGroups_.constEnd() ? kNone : *kids;
    // The negative flag is settled by the first sub-group (or own item) that has one.
    const bool settled = kind == Kind::Negative && f.acc.negative;
    if (!settled && f.next < children.size()) {
      const QString child = children[f.next++].name;
      if (child == kUngrouped) {
        combine(f.acc, figureOf(ungroupedItems_));
        continue;
      }
      bool known = false;
      const StockFigure c = cached(kind, child, &known);
      if (known) combine(f.acc, c);
      else if (!visited.contains(child)) enter(child);  // `f` is not used after this
      continue;
    }
    // Moved out before the pop destroys the frame; after that, the back of the stack is the parent
    // that takes the sum.
    Frame done = std::move(stack.back());
    stack.pop_back();
    store(kind, done.name, done.acc);
    if (stack.empty()) result = done.acc;
    else combine(stack.back().acc, done.acc);
  }
  return result;
}

double StockGroupTree::subtreeValue(const QString& name) { return walk(name, Kind::Value).value; }
double StockGroupTree::subtreeQty(const QString& name) { return walk(name, Kind::Qty).qty; }
QSet<QString> StockGroupTree::subtreeUnits(const QString& name) { return walk(name, Kind::Units).units; }
int StockGroupTree::subtreeItemCount(const QString& name) { return walk(name, Kind::Count).items; }
bool StockGroupTree::subtreeHasNegativeQty(const QString& name) { return walk(name, Kind::Negative).negative; }

std::optional<QString> StockGroupTree::currentGroup() const {
  if (path_.isEmpty()) return std::nullopt;
  return path_.last();
}

void StockGroupTree::jumpToCrumb(int index) {
  if (index < 0) {
    path_.clear();
    return;
  }
  while (path_.size() > index + 1) path_.removeLast();
}

bool StockGroupTree::back() {
  if (path_.isEmpty()) return false;
  path_.removeLast();
  return true;
}

QList<StockGroupRecord> StockGroupTree::currentSubGroups() const {
  const auto g = currentGroup();
  return g ? childGroups_.value(*g) : rootGroups_;
}

// Gives a group's own items only, so their values can differ from currentTotalValue, which covers
// the sub-groups too.
QList<StockItemInfo> StockGroupTree::currentItems() const {
  const auto g = currentGroup();
  return g ? itemsByGroup_.value(*g) : ungroupedItems_;
}

double StockGroupTree::currentTotalValue() {
  if (const auto g = currentGroup()) return subtreeValue(*g);
  // At the top the kept items are summed directly, grouped or not, so each counts once and no walk
  // is needed.
  double sum = 0;
  for (const StockItemInfo& i : allItems_) sum += i.closingValue;
  return sum;
}

double StockGroupTree::currentTotalQty() {
  if (const auto g = currentGroup()) return subtreeQty(*g);
  double sum = 0;
  for (const StockItemInfo& i : allItems_) sum += i.closingQty;
  return sum;
}

QSet<QString> StockGroupTree::currentUnits() {
  if (const auto g = currentGroup()) return subtreeUnits(*g);
  return unitsOf(allItems_);
}

QString StockGroupTree::groupLabel(const QString& name) {
  return name == kUngrouped ? QStringLiteral("Ungrouped (no group)") : name;
}
