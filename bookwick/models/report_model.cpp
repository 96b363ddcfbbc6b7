/*
 * Turns report lines into stored maps and back, and gives each report type its three spellings.
 * Report::toMap writes the type through storedName and Report::fromMap reads it back through
 * fromDb, which searches those same names, so the two directions agree. The reading helpers treat
 * a missing key and a null alike and throw for a value of the wrong kind; fromMap then decides
 * which absences get a default.
 */
#include "models/report_model.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/errors.h"

namespace report_type {

// The stored spelling is data: changing one makes fromDb reject lines already saved under the old
// name. The empty result is reached only by a value outside the enumeration.
QString storedName(ReportType t) {
  switch (t) {
    case ReportType::balanceSheet:
      return QStringLiteral("BalanceSheet");
    case ReportType::profitLoss:
      return QStringLiteral("ProfitLoss");
    case ReportType::trialBalance:
      return QStringLiteral("TrialBalance");
  }
  return {};
}

QString tallyName(ReportType t) {
  switch (t) {
    case ReportType::balanceSheet:
      return QStringLiteral("Balance Sheet");
    case ReportType::profitLoss:
      return QStringLiteral("Profit and Loss");
    case ReportType::trialBalance:
      return QStringLiteral("Trial Balance");
  }
  return {};
}

QString toString(ReportType t) {
  switch (t) {
    case ReportType::balanceSheet:
      return QStringLiteral("ReportType.balanceSheet");
    case ReportType::profitLoss:
      return QStringLiteral("ReportType.profitLoss");
    case ReportType::trialBalance:
      return QStringLiteral("ReportType.trialBalance");
  }
  return {};
}

// Compares against storedName, so "BalanceSheet" is accepted and the Tally spelling "Balance
// Sheet" throws. A new report type must be added to this list as well, or its lines can be written
// but not read.
ReportType fromDb(const QString& stored) {
  for (ReportType t : {ReportType::balanceSheet, ReportType::profitLoss, ReportType::trialBalance})
    if (storedName(t) == stored) return t;
  throw std::invalid_argument(("Unknown report type: " + stored).toStdString());
}

}  // namespace report_type

namespace {

[[noreturn]] void rmWrongKind(const char* key) {
  throw FormatError(
      QStringLiteral("The stored report line has a value of the wrong kind under \"%1\".").arg(QLatin1String(key)));
}

// Missing or null gives nullopt; a value of another kind fails.
std::optional<QString> rmText(const Json& m, const char* key) {
  if (json::field(m, key) != json::Field::Present) return std::nullopt;
  auto s = json::asString(m.at(key));
  if (!s) rmWrongKind(key);
  return s;
}

std::optional<double> rmNumber(const Json& m, const char* key) {
  if (json::field(m, key) != json::Field::Present) return std::nullopt;
  auto n = json::asNumber(m.at(key));
  if (!n) rmWrongKind(key);
  return n;
}

Json rmOpt(const std::optional<QString>& s) { return s ? json::fromQString(*s) : Json(nullptr); }

}  // namespace

Json Report::toMap() const {
  Json m = Json::object();
  // The id and the two timestamps are left out when unset, whereas guid and kind are written as
  // explicit nulls.
  if (id) m["id"] = *id;
  m["company_guid"] = json::fromQString(companyGuid);
  m["start_date"] = json::fromQString(startDate);
  m["end_date"] = json::fromQString(endDate);
  m["type"] = json::fromQString(report_type::storedName(type));
  m["name"] = json::fromQString(name);
  m["guid"] = rmOpt(guid);
  m["kind"] = rmOpt(kind);
  m["amount"] = amount;
  m["debit"] = debit;
  m["credit"] = credit;
  m["is_sub"] = isSub ? 1 : 0;
  if (createdAt) m["created_at"] = json::fromQString(*createdAt);
  if (updatedAt) m["updated_at"] = json::fromQString(*updatedAt);
  return m;
}

Report Report::fromMap(const Json& m) {
  Report r;
  if (json::field(m, "id") == json::Field::Present) {
    auto id = json::asInteger(m.at("id"));
    if (!id) rmWrongKind("id");
    r.id = id;
  }
  r.companyGuid = rmText(m, "company_guid").value_or(QString());
  r.startDate = rmText(m, "start_date").value_or(QString());
  r.endDate = rmText(m, "end_date").value_or(QString());
  const QString type = rmText(m, "type").value_or(QString());
  r.name = rmText(m, "name").value_or(QString());
  // A missing type became an empty string above, which no stored name matches, so the line fails
  // here; the other missing texts just stay empty.
  r.type = report_type::fromDb(type);
  r.guid = rmText(m, "guid");
  r.kind = rmText(m, "kind");
  r.createdAt = rmText(m, "created_at");
  r.updatedAt = rmText(m, "updated_at");
  r.amount = rmNumber(m, "amount").value_or(0);
  r.debit = rmNumber(m, "debit").value_or(0);
  r.credit = rmNumber(m, "credit").value_or(0);
  // Read as the whole part of the number equal to 1, without casting: a huge or non-finite value cast to
  // an integer is undefined.
  const double sub = rmNumber(m, "is_sub").value_or(0);
  // So 1 and 1.5 give true, while 0, 2 and -1 give false, and so does NaN because its comparisons
  // fail.
  r.isSub = sub >= 1.0 && sub < 2.0;
  return r;
}

QString Report::toString() const {
  return QStringLiteral("Report(") + report_type::storedName(type) + QStringLiteral(" \"") + name +
         QStringLiteral("\" ") + json::doubleText(amount) + QStringLiteral("  ") + startDate + QStringLiteral("..") +
         endDate + QLatin1Char(')');
}
