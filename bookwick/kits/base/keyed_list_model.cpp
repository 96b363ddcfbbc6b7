/*
 * Gives QML one row as a map from role name to value, read through the model's own roles and data.
 */
#include "keyed_list_model.h"

QVariantMap KeyedListModelBase::get(int row) const {
  QVariantMap out;
  if (row < 0 || row >= rowCount()) return out;
  const QModelIndex at = index(row);
  const auto names = roleNames();
  for (auto it = names.cbegin(); it != names.cend(); ++it) out.insert(QString::fromUtf8(it.value()), data(at, it.key()));
  return out;
}
