#pragma once
// The report kit's display texts for money, counts, percentages, dates and months. A missing value
// (none, NaN, an infinity) shows as "—"; a negative amount shows as its magnitude followed by " Dr".
#include "core/json.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

enum class OnbUnit { crore, lakh, rupee };

class OnbFmt {
 public:
  OnbFmt() = delete;
  using Num = std::optional<double>;

  static QString count(Num x);
  static QString compact(Num x);
  static QString money(Num x);
  static QString moneyWhole(Num x);
  // Every digit of a decimal text kept, rounded half up to paise. Numbers are read through their text form.
  static QString moneyText(const Json& v, bool signedForm = false);
  static QString moneyText(const QString& v, bool signedForm = false);
  static QString inUnit(Num x, OnbUnit unit);
  static OnbUnit unitFor(const std::vector<double>& values);
  static QString pct(Num x);
  static QString pctSigned(Num x);
  static QString date(const std::optional<QString>& ymd);
  static QString window(const std::optional<QString>& from, const std::optional<QString>& to);
  static QString pillRange(const std::optional<QString>& from, const std::optional<QString>& to);
  static QString month(const std::optional<QString>& t);
  static QString monthShort(const std::optional<QString>& t);
  static QString fullDate(const QDate& d);
  static QString fullDate(const std::optional<QString>& t);

  // "Jan" to "Dec" for 1 to 12; empty otherwise.
  static QString monthAbbrev(int month);
  static const QString kMissing;
};

class OnbLedgerName {
 public:
  OnbLedgerName() = delete;
  // A name typed all in capitals in readable case: long words title-cased, joining words lowered; a word
  // holding a digit (a voucher number, a code) is kept as written.
  static QString displayCase(const QString& name);
};
