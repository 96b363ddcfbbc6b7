#pragma once
// A state that takes its rows as a list model (a chart given its points) follows the model's changes: one
// update of a model is several steps (removes, moves, inserts, changes), so the rows are read again once,
// after the last.
#include "kits/base/keyed_list_model.h"

#include <QMetaObject>
#include <QPointer>
#include <functional>
#include <utility>

class FollowedRows {
 public:
  // Follows `model` in place of the one followed so far and reads it at once; `read` runs on `owner`'s
  // thread, after each update of the model and when it goes away.
  void follow(QObject* owner, KeyedListModelBase* model, std::function<void()> read) {
    if (model_ == model) return;
    if (model_) QObject::disconnect(model_, nullptr, owner, nullptr);
    model_ = model;
    read_ = std::move(read);
    if (model) {
      const auto again = [this, owner] {
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(owner, [this] {
          pending_ = false;
          read_();
        }, Qt::QueuedConnection);
      };
      QObject::connect(model, &QAbstractItemModel::modelReset, owner, again);
      QObject::connect(model, &QAbstractItemModel::rowsInserted, owner, again);
      QObject::connect(model, &QAbstractItemModel::rowsRemoved, owner, again);
      QObject::connect(model, &QAbstractItemModel::rowsMoved, owner, again);
      QObject::connect(model, &QAbstractItemModel::dataChanged, owner, again);
      QObject::connect(model, &QObject::destroyed, owner, again);
    }
    read_();
  }
  KeyedListModelBase* model() const { return model_; }
  // The rows of the followed model when it is a list of `Row`; none for another model or none at all.
  template <typename Row>
  std::vector<Row> rows() const {
    const auto* typed = dynamic_cast<const KeyedListModel<Row>*>(model_.data());
    return typed ? typed->rows() : std::vector<Row>{};
  }

 private:
  QPointer<KeyedListModelBase> model_;
  std::function<void()> read_;
  bool pending_ = false;
};
