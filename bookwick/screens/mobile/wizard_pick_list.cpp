/*
 * Filters a fixed list of items by search text and shows the result as a list model.
 * WizardPickList owns the items and their lower-case keys; refilter() collects the positions that
 * pass and hands them to WizardPickRows::show(), which updates the view. The rows hold positions
 * into the shared items, so the items must not be reordered or resized after construction.
 */
#include "screens/mobile/wizard_pick_list.h"

#include <algorithm>

// Keeps a reference to the items, not a copy, so they have to outlive the model. No row is visible
// until show() is called.
WizardPickRows::WizardPickRows(const std::vector<WizardPickItem>& items, QObject* parent)
    : QAbstractListModel(parent), items_(items) {
  visible_.reserve(items_.size());
}

QVariant WizardPickRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const int at = visible_[size_t(index.row())];
  switch (role) {
    case RowKey: return QString::number(at);
    case ItemIndex: return at;
    case Main: return items_[size_t(at)].main;
    case Second: return items_[size_t(at)].second;
  }
  return {};
}

QHash<int, QByteArray> WizardPickRows::roleNames() const {
  return {{RowKey, "rowKey"}, {ItemIndex, "itemIndex"}, {Main, "main"}, {Second, "second"}};
}

void WizardPickRows::show(const std::vector<int>& visible) {
  if (visible == visible_) return;
  // Row by row in place: the delegates in sight stay and take their new texts, only the tail is added or
  // dropped, and a position whose item is the same is not signalled at all. visible_ keeps its capacity,
  // so a keystroke allocates nothing here.
  const int oldCount = count(), newCount = int(visible.size());
  // Shrinking comes first, so the loop below only meets rows that remain. Going from 0, 1, 2, 3 to
  // 0, 2 removes rows 2 and 3, then signals row 1 alone.
  if (newCount < oldCount) {
    beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
    visible_.resize(size_t(newCount));
    endRemoveRows();
  }
  const int common = std::min(oldCount, newCount);
  for (int i = 0; i < common;) {
    if (visible_[size_t(i)] == visible[size_t(i)]) {
      ++i;
      continue;
    }
    const int first = i;
    // Runs on to the end of a stretch of differing rows, so neighbours share one signal.
    for (; i < common && visible_[size_t(i)] != visible[size_t(i)]; ++i) visible_[size_t(i)] = visible[size_t(i)];
    emit dataChanged(index(first), index(i - 1));
  }
  if (newCount > oldCount) {
    beginInsertRows(QModelIndex(), oldCount, newCount - 1);
    visible_.insert(visible_.end(), visible.begin() + oldCount, visible.end());
    endInsertRows();
  }
  if (newCount != oldCount) emit countChanged();
}

WizardPickList::WizardPickList(QString title, std::vector<WizardPickItem> items, QObject* parent)
    : QObject(parent), title_(std::move(title)), items_(std::move(items)), rows_(new WizardPickRows(items_, this)) {
  mainKeys_.reserve(items_.size());
  secondKeys_.reserve(items_.size());
  scratch_.reserve(items_.size());
  for (const auto& item : items_) {
    // An item's own search key replaces both lines. Its second key is left empty, which a
    // non-empty query cannot match.
    const bool ownKey = !item.searchKey.isEmpty();
    mainKeys_.push_back((ownKey ? item.searchKey : item.main).toLower());
    secondKeys_.push_back(ownKey ? QString() : item.second.toLower());
  }
  refilter();
}

void WizardPickList::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  // Adding a space or changing case alters the text but not the query, so the rows stay. changed
  // is still emitted, after any filtering, so nothingMatches reads the new count.
  if (query() != matched_) refilter();
  emit changed();
}

QString WizardPickList::noMatchText() const { return QStringLiteral("Nothing matches \"%1\".").arg(query()); }

std::vector<WizardPickRow> WizardPickList::visibleRows() const {
  std::vector<WizardPickRow> out;
  out.reserve(rows_->visible().size());
  for (const int at : rows_->visible())
    out.push_back({QString::number(at), at, items_[size_t(at)].main, items_[size_t(at)].second});
  return out;
}

void WizardPickList::refilter() {
  const QString q = query();
  // Every item that holds the new query holds the one it extends, so only the rows shown are looked at again.
  const bool narrowing = !matched_.isEmpty() && q.contains(matched_);
  // Overwritten only after the narrowing test has used the old query. "ri" to "rice" rechecks the
  // visible rows; "rice" to "ri" scans all items.
  matched_ = q;
  scratch_.clear();
  if (q.isEmpty()) {
    scratch_.resize(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) scratch_[i] = int(i);
  } else {
    matcher_.setPattern(q);
    const auto passes = [&](int i) {
      return matcher_.indexIn(QStringView(mainKeys_[size_t(i)])) >= 0 ||
             matcher_.indexIn(QStringView(secondKeys_[size_t(i)])) >= 0;
    };
    if (narrowing) {
      for (const int i : rows_->visible())
        if (passes(i)) scratch_.push_back(i);
    } else {
      for (size_t i = 0; i < items_.size(); ++i)
        if (passes(int(i))) scratch_.push_back(int(i));
    }
  }
  rows_->show(scratch_);
}
