#include "kits/report/onb_burn_repository.h"

#include "core/errors.h"
#include "core/json.h"
#include "kits/report/onb_remote_db.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

const char* const kGroupsSql = "SELECT group_guid, name, reserved_name, parent_guid FROM groups WHERE company_guid = ?";
const char* const kLedgersSql = "SELECT ledger_guid, name, parent_guid FROM ledgers WHERE company_guid = ? AND is_deleted = 0";
const char* const kLatestSql =
    "SELECT MAX(date) d FROM vouchers WHERE company_guid = ? AND is_deleted = 0 AND is_cancelled = 0";

// A required text column.
QString guidOf(const Json& row, std::string_view key) {
  const Json* v = row.is_object() && row.contains(key) ? &row.at(std::string(key)) : nullptr;
  if (!v || !v->is_string()) throw FormatError(QStringLiteral("A books row has no GUID."));
  return json::toQString(v->get<std::string>());
}

// A text column that may be empty; anything but text or nothing is refused.
std::optional<QString> textOrNone(const Json& row, std::string_view key) {
  if (!row.is_object() || !row.contains(key)) return std::nullopt;
  const Json& v = row.at(std::string(key));
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) throw FormatError(QStringLiteral("A books row has a column of the wrong kind."));
  return json::toQString(v.get<std::string>());
}

std::optional<QDate> dayOf(const QString& ymd) {
  const QDate d = QDate::fromString(ymd.left(8), QStringLiteral("yyyyMMdd"));
  return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QString ymdOf(const QDate& d) {
  return QStringLiteral("%1%2%3").arg(d.year(), 4, 10, QChar(u'0')).arg(d.month(), 2, 10, QChar(u'0')).arg(d.day(), 2, 10, QChar(u'0'));
}

}  // namespace

QCoro::Task<std::shared_ptr<const OnbLedgerMap>> OnbBurnRepository::ledgerMap(QString companyGuid) const {
  if (const auto it = cache_->find(companyGuid); it != cache_->end()) co_return it->second;
  const auto db = db_;
  const auto cache = cache_;
  Json args = Json::array({json::toStd(companyGuid)});
  auto groupsRead = db->rawQuery(QString::fromLatin1(kGroupsSql), args);
  const std::vector<Json> groups = co_await std::move(groupsRead);
  QHash<QString, QString> names, keys;
  QHash<QString, std::optional<QString>> parents;
  for (const Json& g : groups) {
    const QString guid = guidOf(g, "group_guid");
    const QString name = textOrNone(g, "name").value_or(QString());
    const QString reserved = textOrNone(g, "reserved_name").value_or(QString());
    names.insert(guid, name);
    keys.insert(guid, reserved.isEmpty() ? name : reserved);
    parents.insert(guid, textOrNone(g, "parent_guid"));
  }
  auto ledgersRead = db->rawQuery(QString::fromLatin1(kLedgersSql), args);
  const std::vector<Json> ledgers = co_await std::move(ledgersRead);
  auto map = std::make_shared<OnbLedgerMap>();
  for (const Json& l : ledgers) {
    const QString guid = guidOf(l, "ledger_guid");
    OnbBurnLed led;
    led.name = textOrNone(l, "name").value_or(QString());
    led.parentGuid = textOrNone(l, "parent_guid");
    // Walk up until the tree ends, names no group or loops back.
    QSet<QString> visited;
    std::optional<QString> at = led.parentGuid;
    while (at && keys.contains(*at) && !visited.contains(*at)) {
      visited.insert(*at);
      const QString& key = keys[*at];
      if (!led.groupKeys.contains(key)) led.groupKeys << key;
      led.primaryKey = key;
      at = parents.value(*at);
    }
    if (led.parentGuid && keys.contains(*led.parentGuid)) {
      led.parentName = names.value(*led.parentGuid);
      led.parentKey = keys.value(*led.parentGuid);
    }
    led.isCashOrBank = led.has(QStringLiteral("Cash-in-Hand")) || led.has(QStringLiteral("Bank Accounts")) ||
                       led.has(QStringLiteral("Bank OD A/c"));
    map->put(guid, std::move(led));
  }
  std::shared_ptr<const OnbLedgerMap> done = map;
  (*cache)[companyGuid] = done;
  co_return done;
}

QCoro::Task<std::optional<QString>> OnbBurnRepository::latestVoucherYmd(QString companyGuid) const {
  const auto db = db_;
  auto read = db->rawQuery(QString::fromLatin1(kLatestSql), Json::array({json::toStd(companyGuid)}));
  const std::vector<Json> rows = co_await std::move(read);
  if (rows.empty()) throw FormatError(QStringLiteral("The latest voucher date did not come."));
  const Json& row = rows.front();
  if (!row.is_object() || !row.contains("d") || !row.at("d").is_string()) co_return std::nullopt;
  const QString d = json::toQString(row.at("d").get<std::string>());
  if (d.size() < 8) co_return std::nullopt;
  co_return d.left(8);
}

OnbBurnSectionId OnbBurnRepository::directSection(const OnbBurnLed& led) {
  if (led.primaryKey == u"Capital Account") return OnbBurnSectionId::withdrawals;
  if (led.primaryKey == u"Fixed Assets") return OnbBurnSectionId::assets;
  if (led.primaryKey == u"Investments") return OnbBurnSectionId::parked;
  if (led.has(QStringLiteral("Deposits (Asset)"))) return OnbBurnSectionId::parked;
  if (led.primaryKey == u"Loans (Liability)") return OnbBurnSectionId::finance;
  if (led.has(QStringLiteral("Loans & Advances (Asset)")))
    return isStatutoryTax(led.name) ? OnbBurnSectionId::operating : OnbBurnSectionId::parked;
  return OnbBurnSectionId::operating;
}

bool OnbBurnRepository::isStatutoryTax(const QString& name) {
  static const QRegularExpression split(QStringLiteral("[^A-Z]+"));
  const QStringList words = name.toUpper().split(split, Qt::SkipEmptyParts);
  static const QStringList taxes{QStringLiteral("GST"), QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("IGST"),
                                 QStringLiteral("UTGST"), QStringLiteral("TDS"), QStringLiteral("TCS")};
  for (const QString& w : words)
    if (taxes.contains(w)) return true;
  if (!words.contains(QStringLiteral("TAX"))) return false;
  for (const char* w : {"ADVANCE", "INCOME", "SELF", "ASSESSMENT"})
    if (words.contains(QLatin1String(w))) return true;
  return false;
}

const QRegularExpression& OnbBurnRepository::cardName() {
  static const QRegularExpression re(QStringLiteral("CREDIT\\s*CARD|\\bCARD\\b|\\bCC\\b"), QRegularExpression::CaseInsensitiveOption);
  return re;
}

bool OnbBurnRepository::isQual(const QString& word) {
  static const QRegularExpression marks(QStringLiteral("[()\\[\\]{}.,:;/#*&-]"));
  static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d+)?%?$"));
  static const QRegularExpression letters(QStringLiteral("[A-Za-z]{3,}"));
  static const QRegularExpression digit(QStringLiteral("\\d"));
  QString w = word;
  w.remove(marks);
  if (w.isEmpty()) return true;
  if (number.match(w).hasMatch()) return true;
  if (digit.match(w).hasMatch() && !letters.match(w).hasMatch()) return true;
  const QString lower = w.toLower();
  return lower == u"no" || lower == u"nos" || lower == u"ac";
}

std::optional<QString> OnbBurnRepository::stemOf(const QString& name) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
  const qsizetype before = words.size();
  while (words.size() > 1 && isQual(words.back())) words.removeLast();
  if (words.size() == before) return std::nullopt;
  return words.join(u' ');
}

void OnbBurnRepository::sortByAmount(std::vector<OnbBurnUnit>& units) {
  std::stable_sort(units.begin(), units.end(), [](const OnbBurnUnit& a, const OnbBurnUnit& b) { return a.amount > b.amount; });
}

std::vector<OnbBurnUnit> OnbBurnRepository::stemFold(const std::vector<OnbBurnUnit>& units, const OnbLedgerMap& ledgers) {
  QHash<QString, std::optional<QString>> parentByName;
  for (const QString& guid : ledgers.order) {
    const OnbBurnLed& l = ledgers.byGuid[guid];
    parentByName.insert(l.name, l.parentGuid);
  }
  std::vector<OnbBurnUnit> out;
  // Groups keyed by (parent GUID or none, stem), in the order first met.
  struct Group {
    std::optional<QString> parent;
    QString stem;
    std::vector<OnbBurnUnit> units;
  };
  std::vector<Group> groups;
  for (const OnbBurnUnit& u : units) {
    const std::optional<QString> stem = stemOf(u.name);
    if (!stem) {
      out.push_back(u);
      continue;
    }
    const std::optional<QString> parent = parentByName.value(u.name);
    auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.parent == parent && x.stem == *stem; });
    if (g == groups.end()) {
      groups.push_back({parent, *stem, {}});
      g = groups.end() - 1;
    }
    g->units.push_back(u);
  }
  for (Group& g : groups) {
    if (g.units.size() < 2) {
      out.push_back(g.units.front());
      continue;
    }
    OnbBurnUnit head{g.stem, 0, {}, false, std::nullopt};
    for (const OnbBurnUnit& u : g.units) {
      head.amount += u.amount;
      head.unnamed = head.unnamed || u.unnamed;
    }
    head.children = std::move(g.units);
    sortByAmount(head.children);
    out.push_back(std::move(head));
  }
  return out;
}

std::vector<OnbBurnUnit> OnbBurnRepository::club(const std::vector<OnbBurnUnit>& units) {
  double sum = 0;
  for (const OnbBurnUnit& u : units) sum += u.amount;
  if (sum <= 0 || units.size() <= 3) return units;
  std::vector<OnbBurnUnit> large, small;
  for (const OnbBurnUnit& u : units) (u.amount >= 0.04 * sum ? large : small).push_back(u);
  if (small.size() <= 1) return units;
  OnbBurnUnit other{QStringLiteral("Other Exps"), 0, {}, false, std::nullopt};
  for (const OnbBurnUnit& u : small) {
    other.amount += u.amount;
    other.unnamed = other.unnamed || u.unnamed;
  }
  if (other.unnamed) other.note = QStringLiteral("includes money paid with no name in the books");
  other.children = std::move(small);
  large.push_back(std::move(other));
  return large;
}

qint64 OnbBurnRepository::span(const QString& fromYmd, const QString& toYmd) {
  const auto from = dayOf(fromYmd), to = dayOf(toYmd);
  if (!from || !to) return 0;
  return from->daysTo(*to) + 1;
}

std::vector<OnbBurnCell> OnbBurnRepository::cells(const QString& fromYmd, const QString& toYmd, const std::map<QString, double>& days) {
  const auto from = dayOf(fromYmd), to = dayOf(toYmd);
  std::vector<OnbBurnCell> out;
  if (!from || !to || *to < *from) return out;
  const qint64 d = from->daysTo(*to);
  const auto dayAmount = [&](const QDate& day) {
    const auto it = days.find(ymdOf(day));
    return it == days.end() ? 0.0 : it->second;
  };
  if (d <= 30) {
    for (QDate day = *from; day <= *to; day = day.addDays(1)) out.push_back({ymdOf(day), dayAmount(day)});
    return out;
  }
  if (d > 99) {
    std::map<QString, double> months;
    for (const auto& [ymd, amount] : days) months[ymd.left(6) + QStringLiteral("01")] += amount;
    for (QDate m(from->year(), from->month(), 1); m <= *to; m = m.addMonths(1)) {
      const auto it = months.find(ymdOf(m));
      out.push_back({ymdOf(m), it == months.end() ? 0.0 : it->second});
    }
    return out;
  }
  for (QDate start = *from; start <= *to; start = start.addDays(7)) {
    const QDate end = std::min(start.addDays(6), *to);
    double sum = 0;
    for (QDate day = start; day <= end; day = day.addDays(1)) sum += dayAmount(day);
    out.push_back({ymdOf(start), sum});
  }
  return out;
}
