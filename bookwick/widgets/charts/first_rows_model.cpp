/*
 * Passes on the first rows of a source model, up to a limit. Row changes in the source become a
 * full reset here: the source's "about to" signals open it and the matching "done" signals close
 * it, with resetting_ holding the pair together. A new limit only inserts or removes rows at the
 * end, so the delegates already shown stay. tellCount runs after these changes and compares with
 * told_, so countChanged goes out only for a different count.
 */
#include "widgets/charts/first_rows_model.h"

#include <algorithm>

void FirstRowsModel::setSource(QAbstractItemModel* source) {
  if (source == source_) return;
  beginResetModel();
  for (const QMetaObject::Connection& c : links_) disconnect(c);
  links_.clear();
  source_ = source;
  if (source_) {
    using M = QAbstractItemModel;
    links_ << connect(source_, &M::rowsAboutToBeInserted, this, &FirstRowsModel::beginSourceChange)
           << connect(source_, &M::rowsInserted, this, &FirstRowsModel::endSourceChange)
           << connect(source_, &M::rowsAboutToBeRemoved, this, &FirstRowsModel::beginSourceChange)
           << connect(source_, &M::rowsRemoved, this, &FirstRowsModel::endSourceChange)
           << connect(source_, &M::rowsAboutToBeMoved, this, &FirstRowsModel::beginSourceChange)
           << connect(source_, &M::rowsMoved, this, &FirstRowsModel::endSourceChange)
           << connect(source_, &M::layoutAboutToBeChanged, this, &FirstRowsModel::beginSourceChange)
           << connect(source_, &M::layoutChanged, this, &FirstRowsModel::endSourceChange)
           << connect(source_, &M::modelAboutToBeReset, this, &FirstRowsModel::beginSourceChange)
           << connect(source_, &M::modelReset, this, &FirstRowsModel::endSourceChange)
           << connect(source_, &M::destroyed, this, [this] {
                // QPointer is cleared before destroyed is emitted, so rowCount already gives 0
                // here and the reset leaves the model empty.
                beginResetModel();
                links_.clear();
                endResetModel();
                tellCount();
              })
           << connect(source_, &M::dataChanged, this,
                      [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                        // Cuts the changed range to the rows shown: with 5 rows here, a change of
                        // 3 to 9 is passed on as 3 to 4, and one of 6 to 9 not at all.
                        const int last = std::min(to.row(), rowCount() - 1);
                        if (from.row() <= last) Q_EMIT dataChanged(index(from.row()), index(last), roles);
                      });
  }
  endResetModel();
  Q_EMIT sourceChanged();
  tellCount();
}

void FirstRowsModel::setLimit(int limit) {
  limit = std::max(0, limit);
  if (limit == limit_) return;
  // Both counts are taken before limit_ changes, because rowCount reads limit_ and views must hear
  // of the change first. With 7 source rows, going from 5 to 10 inserts rows 5 and 6.
  const int before = rowCount();
  const int after = source_ ? std::min(limit, source_->rowCount()) : 0;
  if (after > before) {
    beginInsertRows({}, before, after - 1);
    limit_ = limit;
    endInsertRows();
  } else if (after < before) {
    beginRemoveRows({}, after, before - 1);
    limit_ = limit;
    endRemoveRows();
  } else {
    limit_ = limit;
  }
  Q_EMIT limitChanged();
  tellCount();
}

int FirstRowsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !source_) return 0;
  return std::min(limit_, source_->rowCount());
}

QVariant FirstRowsModel::data(const QModelIndex& i, int role) const {
  if (!i.isValid() || i.row() >= rowCount()) return {};
  return source_->data(source_->index(i.row(), 0), role);
}

QHash<int, QByteArray> FirstRowsModel::roleNames() const {
  return source_ ? source_->roleNames() : QHash<int, QByteArray>();
}

void FirstRowsModel::beginSourceChange() {
  if (resetting_) return;
  resetting_ = true;
  beginResetModel();
}

void FirstRowsModel::endSourceChange() {
  if (!resetting_) return;
  resetting_ = false;
  endResetModel();
  tellCount();
}

void FirstRowsModel::tellCount() {
  const int n = rowCount();
  if (n == told_) return;
  told_ = n;
  Q_EMIT countChanged();
}
