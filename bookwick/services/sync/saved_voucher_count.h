#pragma once
// The distinct vouchers a sync run saved, for the sync log: back-filled vouchers are excluded before
// their batch is saved and never counted.
#include "models/data_model.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <optional>

// A set of voucher GUIDs, exact, in little memory: a run holds every GUID it saved (100,000 in large
// books) to its end. Tally makes a voucher's GUID of its company's GUID, a dash and eight hex digits; such
// a GUID is kept as a number (its prefix's index among the prefixes seen, its suffix's value and length).
// Any other GUID is kept whole.
class VoucherGuidSet {
 public:
  void insert(const QString& guid) {
    const std::optional<Suffix> suffix = suffixOf(guid);
    if (suffix) {
      const QString prefix = guid.left(suffix->dash);
      auto it = prefixes_.constFind(prefix);
      if (it == prefixes_.cend() && prefixes_.size() < kMaxPrefixes)
        it = prefixes_.insert(prefix, quint32(prefixes_.size()));
      if (it != prefixes_.cend()) {
        packed_.insert(key(*it, *suffix));
        return;
      }
    }
    whole_.insert(guid);
  }
  bool contains(const QString& guid) const {
    // A GUID is kept packed exactly when its shape allows and its prefix has an index; else whole.
    if (const std::optional<Suffix> suffix = suffixOf(guid)) {
      const auto it = prefixes_.constFind(guid.left(suffix->dash));
      if (it != prefixes_.cend()) return packed_.contains(key(*it, *suffix));
    }
    return whole_.contains(guid);
  }
  qsizetype size() const { return packed_.size() + whole_.size(); }
  void clear() {
    packed_.clear();
    whole_.clear();
    prefixes_.clear();
  }

 private:
  struct Suffix {
    qsizetype dash;   // where the prefix ends
    quint32 value;    // the digits' value
    quint32 digits;   // how many (1 to 8), so that "0a" and "a" stay apart
  };
  // 1 to 8 lowercase hex digits after the last dash, with a prefix before it; nullopt for any other shape.
  static std::optional<Suffix> suffixOf(const QString& guid) {
    const qsizetype dash = guid.lastIndexOf(QLatin1Char('-'));
    const qsizetype digits = guid.size() - dash - 1;
    if (dash <= 0 || digits < 1 || digits > 8) return std::nullopt;
    quint32 value = 0;
    for (qsizetype i = dash + 1; i < guid.size(); ++i) {
      const char16_t c = guid.at(i).unicode();
      const int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
      if (d < 0) return std::nullopt;
      value = value * 16 + quint32(d);
    }
    return Suffix{dash, value, quint32(digits)};
  }
  static quint64 key(quint32 prefix, const Suffix& s) {
    return (quint64(prefix) << 36) | (quint64(s.digits) << 32) | s.value;
  }
  // A prefix's index takes the key's top 28 bits.
  static constexpr qsizetype kMaxPrefixes = qsizetype(1) << 24;

  QSet<quint64> packed_;
  QSet<QString> whole_;
  QHash<QString, quint32> prefixes_;
};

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
  VoucherGuidSet saved_;
  VoucherGuidSet excluded_;
  qint64 withoutGuid_ = 0;
};
