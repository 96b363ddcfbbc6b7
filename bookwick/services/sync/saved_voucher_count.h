#pragma once
// The distinct vouchers a sync run saved, for the sync log: back-filled vouchers are excluded before
// their batch is saved and never counted.
#include "models/data_model.h"

#include <QList>
#include <QSet>
#include <QString>

class SavedVoucherCount {
 public:
  void add(const QList<Voucher>& batch) {
    for (const Voucher& v : batch) {
      if (v.voucherGuid.isEmpty())
        ++withoutGuid_;
      else if (!excluded_.contains(v.voucherGuid))
        saved_.insert(v.voucherGuid);
    }
  }
  void exclude(const QList<QString>& guids) {
    for (const QString& g : guids) excluded_.insert(g);
  }
  void reset() {
    saved_.clear();
    excluded_.clear();
    withoutGuid_ = 0;
  }
  qint64 count() const { return saved_.size() + withoutGuid_; }

 private:
  QSet<QString> saved_;
  QSet<QString> excluded_;
  qint64 withoutGuid_ = 0;
};
