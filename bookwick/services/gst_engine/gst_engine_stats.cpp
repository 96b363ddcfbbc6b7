#include "services/gst_engine/gst_engine_stats.h"

#include "core/clock.h"
#include "services/gst_engine/gst_engine_read.h"

#include <algorithm>
#include <cmath>

namespace gst_engine {

namespace {
using namespace read;

QMap<QString, double> amounts(const Json& v) {
  QMap<QString, double> out;
  for (const auto& [k, value] : v.items()) out.insert(json::toQString(k), amount(&value));
  return out;
}

std::optional<QMap<QString, double>> amountsOrNone(const Json& j, std::string_view key) {
  const Json* v = find(j, key);
  if (!v || !v->is_object()) return std::nullopt;
  return amounts(*v);
}

QDateTime now() { return Clock::instance().nowUtc(); }

// Local midnight of a day given by year and a month that may run past December.
QDateTime localMidnight(qint64 year, qint64 month, int day) {
  year += (month - 1 >= 0 ? (month - 1) / 12 : -((12 - month) / 12));
  month = ((month - 1) % 12 + 12) % 12 + 1;
  if (year < 1 || year > 9999) return {};
  return QDateTime(QDate(int(year), int(month), day), QTime(0, 0), Qt::LocalTime);
}
}  // namespace

// ---- month statistics

GstMonthStat::GstMonthStat(Json map) {
  requireObject(map);
  for (const auto key : {"month", "year", "documents", "itcBlocked", "gstr3bNotFiled"}) checkWhole(map, key);
  map_ = std::make_shared<const Json>(std::move(map));
}

QString GstMonthStat::period() const { return text(*map_, "period"); }
QString GstMonthStat::financialYear() const { return text(*map_, "financialYear"); }
qint64 GstMonthStat::whole(std::string_view key) const { return wholeAt(*map_, key); }
double GstMonthStat::number(std::string_view key) const { return amountAt(*map_, key); }

QString GstMonthStat::monthName() const {
  const qint64 m = month();
  return m >= 1 && m <= 12 ? QLatin1String(kMonths[m - 1]) : QString();
}

bool GstMonthStat::isProvisional() const {
  const QDateTime until = localMidnight(year(), month() + 1, 14);
  if (!until.isValid()) return year() > 9999;
  return now() < until;
}

double GstMonthStat::atRiskShare() const {
  const double total = totalTax();
  if (total == 0) return 0;
  return std::clamp(taxAtRisk() / std::abs(total), 0.0, 1.0);
}

// ---- credit position by year

GstItcYear::GstItcYear(Json map) {
  requireObject(map);
  for (const auto key : {"availableMonths", "claimedMonths", "cancelledDocs"}) checkWhole(map, key);
  map_ = std::make_shared<const Json>(std::move(map));
}

QString GstItcYear::financialYear() const { return text(*map_, "financialYear"); }
qint64 GstItcYear::whole(std::string_view key) const { return wholeAt(*map_, key); }

std::optional<double> GstItcYear::n(std::string_view key) const {
  const Json* v = find(*map_, key);
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

bool GstItcYear::comparable() const {
  const Json* v = find(*map_, "comparable");
  return v && v->is_boolean() && v->get<bool>();
}

QString GstItcYear::notComparableReason() const { return text(*map_, "notComparableReason"); }

QMap<QString, double> GstItcYear::claimedOutside2BByType() const {
  QMap<QString, double> out;
  const Json* v = find(*map_, "claimedOutside2BByType");
  if (!v || !v->is_object()) return out;
  for (const auto& [k, value] : v->items())
    if (value.is_number()) out.insert(json::toQString(k), value.get<double>());
  return out;
}

QDateTime GstItcYear::outerDate() const {
  const QString fy = financialYear();
  bool ok = false;
  qint64 y = fy.left(fy.indexOf(QLatin1Char('-'))).toLongLong(&ok);
  if (!ok || y < 0 || y > 9998) y = now().toLocalTime().date().year();
  return localMidnight(y + 1, 11, 30);
}

qint64 GstItcYear::daysLeft() const {
  // Whole days, the fraction dropped toward zero either side of the date.
  return now().msecsTo(outerDate()) / (24LL * 3600 * 1000);
}

// ---- 2A versus 2B

GstReconBucket GstReconBucket::fromJson(const Json* j) {
  if (!j || j->is_null()) return {};
  requireObject(*j);
  checkWhole(*j, "count");
  return {wholeAt(*j, "count"), amountAt(*j, "tax")};
}

GstReconRow GstReconRow::fromJson(const Json& j) {
  requireObject(j);
  GstReconRow r;
  r.supplier = text(j, "supplier");
  r.ctin = text(j, "ctin");
  r.docType = text(j, "docType");
  r.docNo = text(j, "docNo");
  r.docDate = text(j, "docDate");
  r.pos = text(j, "pos");
  r.invValue = amountAt(j, "invValue");
  r.taxable = amountAt(j, "taxable");
  r.igst = amountAt(j, "igst");
  r.cgst = amountAt(j, "cgst");
  r.sgst = amountAt(j, "sgst");
  r.cess = amountAt(j, "cess");
  r.tax = amountAt(j, "tax");
  r.status = text(j, "status");
  const auto flag = [&](std::string_view key) {
    const Json* v = find(j, key);
    return v && v->is_boolean() && v->get<bool>();
  };
  r.in2A = flag("in2A");
  r.in2B = flag("in2B");
  r.r1Date = text(j, "r1Date");
  r.filed3B = text(j, "filed3B");
  r.itcAvailable = text(j, "itcAvailable");
  r.remark = text(j, "remark");
  r.diff = amountsOrNone(j, "diff").value_or(QMap<QString, double>{});
  r.a2 = amountsOrNone(j, "a2");
  r.b2 = amountsOrNone(j, "b2");
  return r;
}

GstRecon GstRecon::fromJson(const Json& j) {
  requireObject(j);
  GstRecon r;
  if (const Json* rows = find(j, "rows")) {
    if (!rows->is_array()) throw unreadable();
    for (const auto& e : *rows) r.rows.push_back(GstReconRow::fromJson(e));
  }
  r.financialYears = texts(j, "financialYears");
  static const Json empty = Json::object();
  const Json* summary = find(j, "summary");
  if (!summary) summary = &empty;
  requireObject(*summary);
  if (const Json* byStatus = find(*summary, "byStatus")) {
    requireObject(*byStatus);
    for (const auto& [k, v] : byStatus->items()) r.byStatus.insert(json::toQString(k), GstReconBucket::fromJson(&v));
  }
  r.total = GstReconBucket::fromJson(find(*summary, "total"));
  for (const auto key : {"suppliers", "notFiled3B", "itcBlocked"}) checkWhole(*summary, key);
  r.suppliers = wholeAt(*summary, "suppliers");
  r.notFiled3B = wholeAt(*summary, "notFiled3B");
  r.itcBlocked = wholeAt(*summary, "itcBlocked");
  r.atRiskTax = amountAt(*summary, "atRiskTax");
  checkWhole(j, "unreadableFiles");
  r.unreadableFiles = wholeAt(j, "unreadableFiles");
  r.unreadableFileList = texts(j, "unreadableFileList");
  return r;
}

}  // namespace gst_engine
