#pragma once
// How the party's account stands before and after a voucher read from a prompt, as the server's preview
// gives it under "partyBalance". A value that is no usable balance reads as none; a strict value of the
// wrong kind throws (the client turns that into none too).
#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

struct VoucherBalanceSide {
  QString display;
  std::optional<QString> direction;  // "Dr" or "Cr"
  std::optional<QString> meaning;

  // A side when `value` is an object whose "display" is present; none otherwise.
  static std::optional<VoucherBalanceSide> of(const Json& value);
};

struct VoucherBalanceLine {
  QString key;
  QString text;
  std::optional<QString> figure;
};

struct VoucherPartyBalance {
  QString group;
  std::vector<VoucherBalanceLine> lines;
  std::optional<VoucherBalanceSide> before;
  std::optional<VoucherBalanceSide> after;
  std::optional<QString> basis;
  bool entryPosts = true;
  bool disputed = false;
  std::optional<QString> reason;
  std::vector<std::pair<QString, QString>> disputedFigures;
  std::optional<QString> checkedAgainstSavedAsOn;
  std::optional<QString> syncedLine;
  std::optional<QString> syncedShort;
  std::optional<qint64> unsyncedCount;
  std::optional<VoucherBalanceSide> unsyncedEntries;
  std::optional<QDateTime> syncedAt;  // UTC
  std::vector<std::pair<QString, QString>> information;

  bool creditor() const { return group == QLatin1String("Sundry Creditors"); }

  static std::optional<VoucherPartyBalance> fromJson(const Json& value);
};
