#include "screens/home/add_voucher_wizard/wizard_search_sheet.h"

SheetRowsModel::SheetRowsModel(const QList<SheetItem>& items, QObject* parent) : QAbstractListModel(parent), items_(items) {
  listed_.reserve(size_t(items_.size()));
}

QVariant SheetRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const int at = listed_[size_t(index.row())];
  switch (role) {
    case Label: return items_[at].label;
    case Subtitle: return items_[at].subtitle;
    case ItemIndex: return at;
  }
  return {};
}

QHash<int, QByteArray> SheetRowsModel::roleNames() const {
  return {{Label, "label"}, {Subtitle, "subtitle"}, {ItemIndex, "itemIndex"}};
}

void SheetRowsModel::show(const std::vector<int>& listed) {
  if (listed == listed_) return;
  const int oldCount = count(), newCount = int(listed.size());
  if (newCount < oldCount) {
    beginRemoveRows({}, newCount, oldCount - 1);
    listed_.resize(size_t(newCount));
    endRemoveRows();
  }
  // Positions whose item changed take it in place, in runs; the same item at a position is not signalled.
  const int common = std::min(oldCount, newCount);
  for (int i = 0; i < common;) {
    if (listed_[size_t(i)] == listed[size_t(i)]) {
      ++i;
      continue;
    }
    const int first = i;
    for (; i < common && listed_[size_t(i)] != listed[size_t(i)]; ++i) listed_[size_t(i)] = listed[size_t(i)];
    Q_EMIT dataChanged(index(first), index(i - 1));
  }
  if (newCount > oldCount) {
    beginInsertRows({}, oldCount, newCount - 1);
    listed_.insert(listed_.end(), listed.begin() + oldCount, listed.end());
    endInsertRows();
  }
  if (newCount != oldCount) Q_EMIT countChanged();
}

WizardSearchSheet::WizardSearchSheet(QString title, QList<SheetItem> items, QObject* parent)
    : QObject(parent), title_(std::move(title)), items_(std::move(items)) {
  labelKeys_.reserve(items_.size());
  subtitleKeys_.reserve(items_.size());
  for (const SheetItem& item : items_) {
    labelKeys_.append(item.label.toLower());
    subtitleKeys_.append(item.subtitle.toLower());
  }
  scratch_.reserve(size_t(items_.size()));
  rows_ = new SheetRowsModel(items_, this);
  refreshRows();
}

void WizardSearchSheet::setQuery(const QString& query) {
  if (query_ == query) return;
  query_ = query;
  refreshRows();
  Q_EMIT changed();
}

std::vector<SheetRow> WizardSearchSheet::listedRows() const {
  std::vector<SheetRow> out;
  out.reserve(rows_->listed().size());
  for (int i : rows_->listed()) out.push_back({items_[i].label, items_[i].subtitle, i});
  return out;
}

void WizardSearchSheet::refreshRows() {
  const QString q = query_.trimmed().toLower();
  if (filled_ && q == matched_) return;
  // A longer query keeps only rows the shorter one listed, so only those are looked at again.
  const bool narrowing = filled_ && q.contains(matched_);
  filled_ = true;
  matched_ = q;
  scratch_.clear();
  const auto passes = [&](int i) { return q.isEmpty() || labelKeys_[i].contains(q) || subtitleKeys_[i].contains(q); };
  if (narrowing) {
    for (int i : rows_->listed())
      if (passes(i)) scratch_.push_back(i);
  } else {
    for (int i = 0; i < items_.size(); ++i)
      if (passes(i)) scratch_.push_back(i);
  }
  rows_->show(scratch_);
}

QString WizardSearchSheet::emptyText() const {
  if (rows_->count() > 0) return {};
  return QStringLiteral("Nothing matches \"%1\".").arg(query_.trimmed().toLower());
}
