#pragma once
// A list model over a plain row struct, with its roles named once and updated by key: given the new
// rows, it removes, moves, inserts and changes only what differs, so a view keeps the delegates (and
// whatever they have open) of the rows that stay.
//
//   struct Person { QString id; QString name; };
//   KeyedListModel<Person> people({{"rowId", &Person::id}, {"name", &Person::name}},
//                                 [](const Person& p) { return p.id; });
//   people.setRows(loaded);
//
// Two rows with the same key are told apart by their order: the n-th row of a key in the old list is the
// n-th row of that key in the new list.
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <concepts>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// The part QML sees: the count and a row's values by role name.
class KeyedListModelBase : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  using QAbstractListModel::QAbstractListModel;
  int count() const { return rowCount(); }
  int size() const { return rowCount(); }
  bool isEmpty() const { return rowCount() == 0; }
  // Every role of row `row` by name; empty outside the list.
  Q_INVOKABLE QVariantMap get(int row) const;

 Q_SIGNALS:
  void countChanged();

 protected:
  // Runs an update and tells of a change of count once it is done.
  template <typename F>
  void changingCount(F&& update) {
    const int before = rowCount();
    std::forward<F>(update)();
    if (rowCount() != before) Q_EMIT countChanged();
  }
};

// One role: its name for QML and how a row gives its value.
template <typename Row>
struct ListRole {
  QByteArray name;
  std::function<QVariant(const Row&)> get;

  template <typename T>
  ListRole(const char* roleName, T Row::*member)
      : name(roleName), get([member](const Row& r) { return QVariant::fromValue(r.*member); }) {}
  template <typename F>
    requires(std::invocable<const F&, const Row&> && !std::is_member_pointer_v<F>)
  ListRole(const char* roleName, F getter)
      : name(roleName), get([getter](const Row& r) { return QVariant::fromValue(getter(r)); }) {}
};

template <typename Row>
class KeyedListModel : public KeyedListModelBase {
 public:
  using Roles = std::vector<ListRole<Row>>;
  using Key = std::function<QString(const Row&)>;

  KeyedListModel(Roles roles, Key key, QObject* parent = nullptr)
      : KeyedListModelBase(parent), roles_(std::move(roles)), key_(std::move(key)) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid()) return 0;
    return static_cast<int>(head_ ? split_ + rows_.size() - skip_ : rows_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const int r = index.row();
    const int k = role - Qt::UserRole;
    if (!index.isValid() || r < 0 || r >= rowCount() || k < 0 || k >= static_cast<int>(roles_.size())) return {};
    return roles_[k].get(shown(r));
  }

  QHash<int, QByteArray> roleNames() const override {
    QHash<int, QByteArray> out;
    for (int k = 0; k < static_cast<int>(roles_.size()); ++k) out.insert(Qt::UserRole + k, roles_[k].name);
    return out;
  }

  // The rows once an update is done; a slot run by the model's own signals reads at() instead.
  const std::vector<Row>& rows() const { return rows_; }
  const Row& at(int row) const {
    if (row < 0 || row >= rowCount()) throw std::out_of_range("KeyedListModel::at");
    return shown(row);
  }
  // The role number QML and views use for `name`; -1 when there is none.
  int roleOf(const QByteArray& name) const {
    for (int k = 0; k < static_cast<int>(roles_.size()); ++k)
      if (roles_[k].name == name) return Qt::UserRole + k;
    return -1;
  }

  void setRows(std::vector<Row> next) {
    changingCount([&] { update(std::move(next)); });
  }

  // Puts `more` after the rows held, as a further page of a list: the rows held are not compared again.
  void appendRows(std::vector<Row> more) {
    if (more.empty()) return;
    changingCount([&] {
      const int first = rowCount();
      beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
      rows_.insert(rows_.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
      endInsertRows();
    });
  }

  // Removes every row in one run and hands them back, so a caller may free a long list where it costs
  // no frame.
  std::vector<Row> takeRows() {
    std::vector<Row> out;
    if (rows_.empty()) return out;
    changingCount([&] {
      beginRemoveRows({}, 0, rowCount() - 1);
      out.swap(rows_);
      endRemoveRows();
    });
    return out;
  }

 private:
  // A row's identity: its key and which of the rows with that key it is.
  using Identity = std::pair<QString, int>;

  std::vector<Identity> identities(const std::vector<Row>& rows) const {
    std::vector<Identity> out;
    out.reserve(rows.size());
    QHash<QString, int> seen;
    seen.reserve(qsizetype(rows.size()));
    for (const Row& r : rows) {
      const QString key = key_(r);
      out.emplace_back(key, seen[key]++);
    }
    return out;
  }

  void update(std::vector<Row> next) {
    const std::vector<Identity> oldIds = identities(rows_);
    const std::vector<Identity> newIds = identities(next);
    // Open addressing (QHash): no allocation per row, which a long list would pay on every keystroke.
    QHash<Identity, int> newIndex;
    newIndex.reserve(qsizetype(newIds.size()));
    for (int i = 0; i < static_cast<int>(newIds.size()); ++i) newIndex.emplace(newIds[i], i);

    // Each old row's place in the new list (-1: gone), looked up once.
    std::vector<int> place(oldIds.size());
    for (std::size_t i = 0; i < oldIds.size(); ++i) {
      const auto at = newIndex.constFind(oldIds[i]);
      place[i] = at == newIndex.cend() ? -1 : *at;
    }

    // 1. Rows that are gone, in runs from the end so the indices ahead stay valid. The rows after a run wait
    // behind a gap instead of being shifted down for every run: a keystroke that drops thousands of rows in
    // hundreds of runs moves each row once.
    head_ = &rows_;
    split_ = skip_ = rows_.size();  // the gap: rows_[split_, skip_)
    for (int i = static_cast<int>(oldIds.size()) - 1; i >= 0;) {
      if (place[i] >= 0) {
        --i;
        continue;
      }
      int first = i;
      while (first > 0 && place[first - 1] < 0) --first;
      beginRemoveRows({}, first, i);
      const std::size_t waiting = split_ - std::size_t(i + 1);
      std::move_backward(rows_.begin() + i + 1, rows_.begin() + split_, rows_.begin() + skip_);
      split_ = std::size_t(first);
      skip_ -= waiting;
      endRemoveRows();
      i = first - 1;
    }
    rows_.erase(rows_.begin() + split_, rows_.begin() + skip_);
    head_ = nullptr;
    std::vector<Identity> current;
    current.reserve(rows_.size());
    for (std::size_t i = 0; i < oldIds.size(); ++i)
      if (place[i] >= 0) current.push_back(oldIds[i]);
    std::erase(place, -1);

    // 2. The rows that stay, into their new order: the longest run already in order stays put, every
    // other row moves to just after the one it follows in the new list.
    const int kept = static_cast<int>(current.size());
    const std::vector<int>& target = place;
    const std::vector<bool> staying = longestIncreasing(target);
    // The staying rows in their new order, sorted by the positions already looked up (no key is hashed
    // again per comparison).
    std::vector<int> byTarget(kept);
    for (int i = 0; i < kept; ++i) byTarget[i] = i;
    std::sort(byTarget.begin(), byTarget.end(), [&](int a, int b) { return target[a] < target[b]; });
    std::vector<Identity> order(kept);
    for (int k = 0; k < kept; ++k) order[k] = current[byTarget[k]];
    for (int k = 0; k < kept; ++k) {
      if (staying[byTarget[k]]) continue;
      const int from = indexIn(current, order[k]);
      const int to = k == 0 ? 0 : indexIn(current, order[k - 1]) + 1;  // before this index, counted before the move
      if (to == from || to == from + 1) continue;
      beginMoveRows({}, from, from, {}, to);
      const int landing = to > from ? to - 1 : to;
      Row moving = std::move(rows_[from]);
      rows_.erase(rows_.begin() + from);
      rows_.insert(rows_.begin() + landing, std::move(moving));
      const Identity id = current[from];
      current.erase(current.begin() + from);
      current.insert(current.begin() + landing, id);
      endMoveRows();
    }

    // 3. New rows, in runs, at their places: the rows before each run are already those of the new list.
    // The list is built anew, front to back, beside the rows still to place, so no run shifts the rows after
    // it; the view reads both through `shown` meanwhile.
    std::vector<bool> isNew(next.size(), true);
    for (const int t : target) isNew[t] = false;
    if (next.size() > rows_.size()) {
      std::vector<Row> built;
      built.reserve(next.size());
      head_ = &built;
      split_ = skip_ = 0;
      for (int i = 0; i < static_cast<int>(next.size());) {
        if (!isNew[i]) {
          built.push_back(std::move(rows_[skip_++]));
          split_ = built.size();
          ++i;
          continue;
        }
        int last = i;
        while (last + 1 < static_cast<int>(next.size()) && isNew[last + 1]) ++last;
        beginInsertRows({}, i, last);
        built.insert(built.end(), std::make_move_iterator(next.begin() + i), std::make_move_iterator(next.begin() + last + 1));
        split_ = built.size();
        endInsertRows();
        i = last + 1;
      }
      head_ = nullptr;
      rows_ = std::move(built);
    }

    // 4. The rows that stayed take their new values; a view hears only of the roles that changed.
    for (int i = 0; i < static_cast<int>(next.size()); ++i) {
      if (isNew[i]) continue;
      if constexpr (std::equality_comparable<Row>) {
        if (rows_[i] == next[i]) continue;
      }
      QList<int> changed;
      for (int k = 0; k < static_cast<int>(roles_.size()); ++k)
        if (roles_[k].get(rows_[i]) != roles_[k].get(next[i])) changed << Qt::UserRole + k;
      rows_[i] = std::move(next[i]);
      if (!changed.isEmpty()) Q_EMIT dataChanged(index(i), index(i), changed);
    }
  }

  static int indexIn(const std::vector<Identity>& ids, const Identity& id) {
    return static_cast<int>(std::find(ids.begin(), ids.end(), id) - ids.begin());
  }

  // Marks one longest strictly increasing subsequence of `values` (patience sorting, n log n).
  static std::vector<bool> longestIncreasing(const std::vector<int>& values) {
    const int n = static_cast<int>(values.size());
    std::vector<int> tails;        // index into values of the smallest tail of each length
    std::vector<int> previous(n, -1);
    for (int i = 0; i < n; ++i) {
      const auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                                       [&](int t, int v) { return values[t] < v; });
      if (at != tails.begin()) previous[i] = *(at - 1);
      if (at == tails.end())
        tails.push_back(i);
      else
        *at = i;
    }
    std::vector<bool> out(n, false);
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[i]) out[i] = true;
    return out;
  }

  // Row `r` as a view sees it, also while an update is part done (see update()).
  const Row& shown(int r) const {
    if (!head_) return rows_[std::size_t(r)];
    return std::size_t(r) < split_ ? (*head_)[std::size_t(r)] : rows_[std::size_t(r) - split_ + skip_];
  }

  Roles roles_;
  Key key_;
  std::vector<Row> rows_;
  // While an update runs, rows [0, split_) are (*head_)[0, split_) and the rest rows_ from skip_ on.
  const std::vector<Row>* head_ = nullptr;
  std::size_t split_ = 0, skip_ = 0;
};
