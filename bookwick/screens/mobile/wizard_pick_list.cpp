#include "screens/mobile/wizard_pick_list.h"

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
  const bool countMoves = visible.size() != visible_.size();
  beginResetModel();
  visible_ = std::move(visible);
  endResetModel();
  if (countMoves) emit countChanged();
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
