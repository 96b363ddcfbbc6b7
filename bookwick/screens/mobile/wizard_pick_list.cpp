#include "screens/mobile/wizard_pick_list.h"

#include <algorithm>

WizardPickRows::WizardPickRows(const std::vector<WizardPickItem>& items, QObject* parent)
    : QAbstractListModel(parent), items_(items) {}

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

void WizardPickRows::show(std::vector<int> visible) {
  if (visible == visible_) return;
  // Row by row in place: the delegates in sight stay and take their new texts, and only the tail is added or
  // dropped, which is cheaper per keystroke than making every delegate again.
  const int oldCount = count(), newCount = int(visible.size());
  if (newCount < oldCount) {
    beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
    visible_.resize(size_t(newCount));
    endRemoveRows();
  }
  const int common = std::min(oldCount, newCount);
  std::copy(visible.begin(), visible.begin() + common, visible_.begin());
  if (common > 0) emit dataChanged(index(0), index(common - 1));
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
  for (const auto& item : items_) {
    mainKeys_.push_back(item.main.toLower());
    secondKeys_.push_back(item.second.toLower());
  }
  refilter();
}

void WizardPickList::setSearch(const QString& text) {
  if (text == search_) return;
  const QString before = query();
  search_ = text;
  if (query() != before) refilter();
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
  std::vector<int> out;
  out.reserve(q.isEmpty() ? items_.size() : 64);
  for (size_t i = 0; i < items_.size(); ++i)
    if (q.isEmpty() || mainKeys_[i].contains(q) || secondKeys_[i].contains(q)) out.push_back(int(i));
  rows_->show(std::move(out));
}
