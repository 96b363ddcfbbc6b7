// The voucher inbox's list: the order its rows show in, and its model (one row per voucher view, with the
// roles the list reads).
#include "screens/home/voucher_inbox/voucher_inbox_screen_state.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/value_notifier.h"
#include "kits/base/dialog_host.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "services/api/user_messages.h"
#include "services/voucher_queue/queued_voucher_failure.h"
#include "utils/amount_formatter.h"
#include "utils/app_config.h"
#include "utils/secure_storage.h"
#include "kits/preflight_door/preflight_sheet_door.h"

#include <QPointer>
#include <QSet>
#include <algorithm>

using namespace voucher_inbox;
using namespace voucher_inbox_page;

// ---- the list model ----------------------------------------------------------------------------------

InboxListModel::InboxListModel(Texts texts, QObject* parent) : KeyedListModelBase(parent), texts_(std::move(texts)) {}

int InboxListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(shown_.size());
}

QHash<int, QByteArray> InboxListModel::roleNames() const {
  return {{remoteId, "remoteId"}, {party, "party"},   {line2, "line2"},       {amount, "amount"},     {statusLabel, "statusLabel"},
          {dot, "dot"},           {ink, "ink"},       {selected, "selected"}, {spinning, "spinning"}};
}

QVariant InboxListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const int v = shown_[index.row()];
  if (v < 0) return {};  // a voucher gone, read while the rows before it leave
  switch (role) {
    case remoteId: return ids_[v];
    case selected: return v == selected_;
    case spinning: return v == spinning_;
    default: break;
  }
  if (role < party || role > ink) return {};
  if (!cache_[v]) cache_[v] = texts_(v);
  const InboxListRow& r = *cache_[v];
  switch (role) {
    case party: return r.party;
    case line2: return r.line2;
    case amount: return r.amount;
    case statusLabel: return r.statusLabel;
    case dot: return r.dot;
    default: return r.ink;
  }
}

void InboxListModel::show(std::vector<int> shown, std::optional<std::vector<QString>> viewIds) {
  changingCount([&] { apply(std::move(shown), std::move(viewIds)); });
}

void InboxListModel::apply(std::vector<int> shown, std::optional<std::vector<QString>> viewIds) {
  // The rows now listed, as places in the new views; -1 for a voucher gone.
  std::vector<int> current = shown_;
  bool matched = true;
  if (viewIds) {
    QHash<QString, int> placeOf;
    placeOf.reserve(qsizetype(viewIds->size()));
    for (int i = 0; i < int(viewIds->size()); ++i)
      if (placeOf.contains((*viewIds)[i])) matched = false;  // two views with one id: no matching by id
      else placeOf.insert((*viewIds)[i], i);
    for (int& v : current) v = placeOf.value(ids_[v], -1);
    ids_ = std::move(*viewIds);
    cache_.assign(ids_.size(), std::nullopt);
    selected_ = spinning_ = -1;
  }
  std::vector<char> willShow(ids_.size(), 0);
  for (int v : shown) willShow[v] = 1;
  // The rows that stay must keep their order; if the new views reorder them the list is read anew.
  int last = -1;
  for (int v : current) {
    if (v < 0 || !willShow[v]) continue;
    if (v <= last) matched = false;
    last = v;
  }
  if (!matched) {
    beginResetModel();
    shown_ = std::move(shown);
  } else {
    // The rows hidden or gone, in runs from the end so the places ahead stay right.
    for (int i = int(current.size()) - 1; i >= 0;) {
      if (current[i] >= 0 && willShow[current[i]]) {
        --i;
        continue;
      }
      int first = i;
      while (first > 0 && !(current[first - 1] >= 0 && willShow[current[first - 1]])) --first;
      beginRemoveRows({}, first, i);
      current.erase(current.begin() + first, current.begin() + i + 1);
      shown_ = current;
      endRemoveRows();
      i = first - 1;
    }
    // The rows newly shown, in runs at their places.
    shown_ = current;
    std::size_t k = 0;
    for (int i = 0; i < int(shown.size());) {
      if (k < current.size() && current[k] == shown[i]) {
        ++i;
        ++k;
        continue;
      }
      int end = i;
      while (end + 1 < int(shown.size()) && !(k < current.size() && current[k] == shown[end + 1])) ++end;
      beginInsertRows({}, i, end);
      shown_.insert(shown_.begin() + i, shown.begin() + i, shown.begin() + end + 1);
      endInsertRows();
      i = end + 1;
    }
  }
  rowOf_.assign(ids_.size(), -1);
  for (int r = 0; r < int(shown_.size()); ++r) rowOf_[shown_[r]] = r;
  if (!matched)
    endResetModel();
  else if (viewIds && !shown_.empty())
    Q_EMIT dataChanged(index(0), index(int(shown_.size()) - 1));  // the texts of the rows that stayed
}

void InboxListModel::touch(int view, int role) {
  if (view < 0 || view >= int(rowOf_.size()) || rowOf_[view] < 0) return;
  const QModelIndex at = index(rowOf_[view]);
  Q_EMIT dataChanged(at, at, {role});
}

void InboxListModel::mark(int selectedView, int spinningView) {
  if (selectedView != selected_) {
    const int was = selected_;
    selected_ = selectedView;
    touch(was, selected);
    touch(selectedView, selected);
  }
  if (spinningView != spinning_) {
    const int was = spinning_;
    spinning_ = spinningView;
    touch(was, spinning);
    touch(spinningView, spinning);
  }
}

std::vector<int> MobileVoucherInboxScreenState::orderOf(const std::vector<InboxStatus>& states,
                                                         const std::vector<int>* stored) {
  // By state, then as stored.
  std::vector<int> by(states.size());
  for (int i = 0; i < int(by.size()); ++i) by[i] = i;
  std::sort(by.begin(), by.end(), [&](int a, int b) {
    const int ra = statusRank(states[a]), rb = statusRank(states[b]);
    if (ra != rb) return ra < rb;
    return stored ? (*stored)[a] < (*stored)[b] : a < b;
  });
  return by;
}
