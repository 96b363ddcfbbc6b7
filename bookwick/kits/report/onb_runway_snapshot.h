#pragma once
// The Outflow deck's four weeks of money going out, as the cloud's getOnbOutflow answered it: the named
// payment lines, the week totals and the supplier money no line carries. Read leniently, except that each
// figure the deck would show that did not read is recorded, so the deck fails the reading rather than show
// an invented 0 or today's date as a fact.
#include "core/json.h"

#include <QDateTime>
#include <QRgb>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

enum class OnbRunwayClass { locked, people, vendors };
// "Loans, card & statutory dues", "Salary, wages, rent & regulars", "Suppliers".
QString onbRunwayClassLabel(OnbRunwayClass c);
QRgb onbRunwayClassColour(OnbRunwayClass c);

struct OnbRunwayItem {
  QString name;
  double amount = 0;
  QDateTime date;
  OnbRunwayClass cls = OnbRunwayClass::vendors;
  bool estimated = false;
  QString head;
  QString basis;
  std::optional<qint64> habitDays;
  bool askOwner = false;
  // A supplier bill already past its due day: that day (the line is dated the first day it can leave).
  std::optional<QDateTime> overdueSince;
  // Throws FormatError for a habitDays that is not a number; records in `unread` an amount or a date that
  // did not read.
  static OnbRunwayItem fromJson(const Json& line, QStringList* unread = nullptr);
};

class OnbRunwaySnapshot {
 public:
  bool booksWrittenUp = true;
  qint64 bankVouchersLast28 = 0;
  double bankVouchersUsual28 = 0;
  double supplierLow = 0;
  double supplierHigh = 0;
  double ownerWithdrawals = 0;
  QDateTime asOf;
  std::optional<QDateTime> booksEnd;
  qint64 days = 28;
  std::vector<OnbRunwayItem> items;
  std::vector<double> weekTotals;
  double spread = 0;
  qint64 tradeParties = 0;
  // The figures that did not read ("asOf", "booksWrittenUp", "weekTotals[2]", "items[0].amount", ...).
  QStringList unread;

  // Throws FormatError for a reply that is not a map, or a days, tradeParties or bankVouchersLast28 (or a
  // line's habitDays) that is not a number.
  static OnbRunwaySnapshot fromJson(const Json& reply);
  const Json& reply() const { return *reply_; }

  bool readable() const { return unread.isEmpty(); }
  double total() const;
  bool isEmpty() const { return items.empty() && !(spread > 0); }
  // Week w runs from asOf + 7w + 1 days to asOf + 7(w + 1) days, both ends included.
  QDateTime weekStart(int w) const { return asOf.addDays(7 * w + 1); }
  QDateTime weekEnd(int w) const { return asOf.addDays(7 * (w + 1)); }
  std::vector<OnbRunwayItem> itemsInWeek(int w) const;
  static double namedIn(const std::vector<OnbRunwayItem>& lines);
  double unnamedInWeek(int w) const;
  double unnamed() const;
  double totalFor(OnbRunwayClass c) const;

 private:
  std::shared_ptr<const Json> reply_ = std::make_shared<const Json>();
};
