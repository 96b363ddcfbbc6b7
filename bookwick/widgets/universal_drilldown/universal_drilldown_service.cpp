/*
 * Reads a ledger's statement and the list of ledgers to pick from. A statement takes three calls
 * in turn (master, opening balance, vouchers) and then a time stamp from the local database;
 * buildLedgerStatement turns the replies into rows between an opening and a closing row. The
 * master reply comes first because the ledger name in it goes into the other two calls. The
 * loaders copy the route and database before their first wait and use no member after it, so the
 * service object may go while they run. Lists of the wrong shape throw, while unreadable amounts
 * count as 0.
 */
#include "widgets/universal_drilldown/universal_drilldown_service.h"

#include "database/database_helper.h"
#include "core/clock.h"
#include "final_records/final_home_search.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/ledger_family.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

const QString kLedgerMaster = QStringLiteral("getLedgerMaster");
const QString kLedgerOpening = QStringLiteral("getLedgerOpeningBalance");
const QString kLedgerVouchers = QStringLiteral("getLedgerVouchers");

// A reply value as trimmed text: "" when absent or null, numbers in their text form.
QString replyText(const Json& map, const char* key) { return json::textOf(map, key).trimmed(); }

// Lets one value be looked up under several keys, the earlier key winning: gstin before
// party_gstin, pan before income_tax_number. The result is trimmed, or empty when all are blank.
QString firstNonBlankText(std::initializer_list<QString> texts) {
  for (const QString& t : texts)
    if (!t.trimmed().isEmpty()) return t.trimmed();
  return {};
}

// A reply list of words: absent (null) is empty; anything but a list is a bad reply; blank words dropped.
QStringList replyWords(const Json& value, const char* what) {
  QStringList out;
  if (value.is_null()) return out;
  if (!value.is_array()) throw FormatError(QStringLiteral("The ledger reply's %1 is not a list.").arg(QLatin1String(what)));
  for (const Json& v : value) {
    const QString word = v.is_null() ? QString() : json::textForm(v).trimmed();
    if (!word.isEmpty()) out << word;
  }
  return out;
}

// The key's value, or null when absent.
const Json& replyMember(const Json& map, const char* key) {
  // Static, so that a reference can be returned when the key is absent. Otherwise the reference
  // points into the map, which must outlive it.
  static const Json kNull;
  if (!map.is_object()) return kNull;
  const auto it = map.find(key);
  return it == map.end() ? kNull : *it;
}

// A stored time stamp ("2025-03-12T10:15:00.000", a space for the "T", a date alone, with or without a
// zone); a stamp without a zone is local time.
std::optional<QDateTime> storedStamp(const QString& raw) {
  QString text = raw.trimmed();
  if (text.isEmpty()) return std::nullopt;
  // Index 10 is just past "2025-03-12"; the size check keeps a date alone from being read beyond
  // its end.
  if (text.size() > 10 && text.at(10) == QLatin1Char(' ')) text[10] = QLatin1Char('T');
  QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!t.isValid()) {
    // A date alone counts as the start of that day in local time.
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid()) t = day.startOfDay();
  }
  if (!t.isValid()) return std::nullopt;
  // A stamp with a zone is moved to local time: 10:15 UTC reads as 15:45 at +05:30.
  return t.toLocalTime();
}

// Shifts only A to Z, so "CAFÉ" becomes "cafÉ". toLower() would fold the É as well and change both
// matches and order.
QString asciiFolded(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
  return out;
}

// The rows whose name or group holds the trimmed search, ASCII letters in either case, by name in the
// code-point order of its ASCII-folded text (as a case-blind store orders), at most `cap`; ties keep the
// reply's order.
QList<UniversalEntityOption> pickLedgerOptions(const QList<FinalHomeSearchRow>& rows, const QString& search, qsizetype cap) {
  const QString needle = asciiFolded(search.trimmed());
  std::vector<std::pair<QList<uint>, UniversalEntityOption>> kept;
  for (const FinalHomeSearchRow& r : rows) {
    UniversalEntityOption o{r.entityGuid.trimmed(), r.label.trimmed(), r.subtitle.trimmed()};
    // A blank search keeps every row.
    if (!needle.isEmpty() && !asciiFolded(o.name).contains(needle) && !asciiFolded(o.parent).contains(needle)) continue;
    // Code points, not UTF-16 units: surrogate pairs would otherwise sort characters above U+FFFF
    // before those from U+E000 to U+FFFF.
    kept.emplace_back(asciiFolded(o.name).toUcs4(), std::move(o));
  }
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<UniversalEntityOption> out;
  for (auto& k : kept) {
    // The cap comes after the sort, so the first names in order are kept, not the first rows of
    // the reply.
    if (out.size() >= cap) break;
    out << std::move(k.second);
  }
  return out;
}

}  // namespace

LedgerNotFoundError::LedgerNotFoundError() : VelmoraError(QStringLiteral("Ledger not found in selected company.")) {}

UniversalDrilldownService::UniversalDrilldownService(CallRoutePtr call, DatabaseHelper* database)
    : call_(std::move(call)), database_(database) {}

// Takes a number or its text with grouping commas: "1,23,456.50" gives 123456.5. Null, words and
// texts such as "inf" or "nan" give 0, so one bad text cannot spoil the running balance.
double UniversalDrilldownService::amountOf(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_null()) return 0;
  QString text = json::textForm(value).trimmed();
  text.remove(QLatin1Char(','));
  bool ok = false;
  const double d = text.toDouble(&ok);
  return ok && std::isfinite(d) ? d : 0;
}

// Blank guid and name are left out rather than sent empty; when both are there, both go.
Json UniversalDrilldownService::masterParams(const UniversalLedgerRequest& request) {
  Json params = Json::object();
  params["companyGuid"] = json::toStd(request.companyGuid);
  const QString guid = request.ledgerGuid.value_or(QString()).trimmed();
  if (!guid.isEmpty()) params["ledgerGuid"] = json::toStd(guid);
  const QString name = request.ledgerName.trimmed();
  if (!name.isEmpty()) params["ledgerName"] = json::toStd(name);
  return params;
}

// Takes the name from the master reply and not from the request, which may hold only a guid or a
// differently spaced name.
Json UniversalDrilldownService::openingParams(const UniversalLedgerRequest& request, const QString& ledgerName) {
  Json params = Json::object();
  params["companyGuid"] = json::toStd(request.companyGuid);
  params["ledgerName"] = json::toStd(ledgerName);
  params["fromDate"] = json::toStd(request.period.fromYmd);
  return params;
}

Json UniversalDrilldownService::vouchersParams(const UniversalLedgerRequest& request, const QString& ledgerName) {
  Json params = openingParams(request, ledgerName);
  params["toDate"] = json::toStd(request.period.toYmd);
  return params;
}

QCoro::Task<Json> UniversalDrilldownService::call(CallRoutePtr route, QString name, Json params) {
  // Held in the coroutine until the reply is in, so the route cannot go while its call runs.
  const CallRoutePtr held = orCloud(std::move(route));
  auto job = held->call(std::move(name), std::move(params));
  co_return co_await std::move(job);
}

// Tries updated_at, then created_at, then the current time. A failed database read also ends in
// the current time, so the stamp alone cannot fail a statement.
QCoro::Task<QDateTime> UniversalDrilldownService::dataAsOn(DatabaseHelper* database, QString companyGuid) {
  std::optional<Json> row;
  try {
    DatabaseHelper& db = database ? *database : DatabaseHelper::instance();
    auto job = db.getCompanyByGuid(companyGuid);
    row = co_await std::move(job);
  } catch (...) {
    row.reset();  // the stamp never fails: now instead
  }
  if (row) {
    if (const auto t = storedStamp(json::textOf(*row, "updated_at"))) co_return *t;
    if (const auto t = storedStamp(json::textOf(*row, "created_at"))) co_return *t;
  }
  co_return Clock::instance().nowUtc().toLocalTime();
}

QCoro::Task<UniversalLedgerStatement> UniversalDrilldownService::loadLedgerStatement(UniversalLedgerRequest request) const {
  const CallRoutePtr route = call_;
  DatabaseHelper* const database = database_;
  auto masterJob = call(route, kLedgerMaster, masterParams(request));
  const Json master = co_await std::move(masterJob);
  const Json& ledger = replyMember(master, "ledger");
  // Stops before the other two calls, which need the ledger's name.
  if (!ledger.is_object()) throw LedgerNotFoundError();
  const QString name = replyText(ledger, "name");

  auto openingJob = call(route, kLedgerOpening, openingParams(request, name));
  const Json openingReply = co_await std::move(openingJob);
  const double opening = amountOf(replyMember(openingReply, "opening"));

  auto vouchersJob = call(route, kLedgerVouchers, vouchersParams(request, name));
  const Json vouchersReply = co_await std::move(vouchersJob);

  auto stampJob = dataAsOn(database, request.companyGuid);
  const QDateTime stamp = co_await std::move(stampJob);

  // The replyMember references point into master and vouchersReply, which live in this coroutine
  // until the statement is built.
  co_return buildLedgerStatement(replyMember(master, "company"), ledger, stamp, replyMember(master, "groupKinds"),
                                 replyMember(master, "groupPath"), request, opening, replyMember(vouchersReply, "vouchers"));
}

UniversalLedgerStatement UniversalDrilldownService::buildLedgerStatement(const Json& company, const Json& ledger,
                                                                         const QDateTime& dataAsOn, const Json& groupKinds,
                                                                         const Json& groupPath,
                                                                         const UniversalLedgerRequest& request,
                                                                         double opening, const Json& vouchers) {
  // Null means no vouchers, and the statement then has just its opening and closing rows. Any
  // other value that is not a list throws.
  if (!vouchers.is_null() && !vouchers.is_array())
    throw FormatError(QStringLiteral("The ledger reply's vouchers is not a list."));

  UniversalLedgerStatement s;
  s.companyGuid = request.companyGuid;
  s.companyName = request.companyName;
  s.ledgerName = replyText(ledger, "name");
  s.groupPath = replyWords(groupPath, "groupPath");
  s.groupKinds = replyWords(groupKinds, "groupKinds");
  s.gstin = firstNonBlankText({replyText(ledger, "gstin"), replyText(ledger, "party_gstin")});
  s.period = request.period;
  s.opening = opening;
  s.dataAsOn = dataAsOn;
  s.mailingState = replyText(ledger, "mailing_state");
  s.billCreditPeriod = replyText(ledger, "bill_credit_period");

  const qsizetype lines = vouchers.is_array() ? qsizetype(vouchers.size()) : 0;
  // Two more than the vouchers, for the opening and closing rows.
  s.rows.reserve(lines + 2);
  UniversalLedgerRow first;
  first.date = request.period.fromYmd;
  first.voucherType = QStringLiteral("Opening");
  first.narration = QStringLiteral("Opening Balance");
  first.balance = opening;
  first.kind = UniversalBalanceRowKind::opening;
  s.rows << std::move(first);

  double running = opening;
  std::int64_t counted = 0;
  if (vouchers.is_array()) {
    for (const Json& v : vouchers) {
      // An entry that is no object adds no row and is left out of the count in the closing text.
      if (!v.is_object()) continue;
      UniversalLedgerRow row;
      // The balance follows the signed amount, while debit and credit only feed their own columns
      // and totals. An opening of 100 with amounts 50 and -30 gives balances 150 and 120, and
      // closes at 120. The sum depends on the order of the reply, which is not sorted here.
      running += amountOf(replyMember(v, "amount"));
      row.debit = amountOf(replyMember(v, "debit"));
      row.credit = amountOf(replyMember(v, "credit"));
      s.totalDebit += row.debit;
      s.totalCredit += row.credit;
      row.balance = running;
      row.voucherGuid = replyText(v, "voucher_guid");
      row.date = replyText(v, "date");
      row.voucherNumber = replyText(v, "voucher_number");
      row.voucherType = replyText(v, "voucher_type");
      row.narration = replyText(v, "narration");
      row.voucherKind = replyText(v, "voucher_kind");
      row.particulars = replyText(v, "particulars");
      s.rows << std::move(row);
      ++counted;
    }
  }

  // With no vouchers this equals the opening balance.
  s.closing = running;
  UniversalLedgerRow last;
  last.date = request.period.toYmd;
  last.voucherType = QStringLiteral("Closing");
  last.narration = QStringLiteral("Closing Balance · %1 vouchers in period").arg(counted);
  last.balance = running;
  last.kind = UniversalBalanceRowKind::closing;
  s.rows << std::move(last);

  // A company that is no map reads as an empty one.
  s.isOwnBranch = LedgerFamilyWords::isOwnBranch(
      replyText(company, "gstin"), firstNonBlankText({replyText(company, "pan"), replyText(company, "income_tax_number")}),
      s.gstin, firstNonBlankText({replyText(ledger, "pan"), replyText(ledger, "income_tax_number")}));
  return s;
}

QCoro::Task<QList<UniversalEntityOption>> UniversalDrilldownService::loadLedgerOptions(QString companyGuid,
                                                                                     QString search) const {
  const CallRoutePtr route = orCloud(call_);
  HomeSearchScope scope;
  scope.companyGuid = companyGuid;
  auto job = loadFinalMasterList(route, scope, QStringLiteral("ledger"));
  // The whole ledger list is read for each search and filtered here; the search text is not part
  // of the call. A failure passes to the caller, which logs it.
  const QList<FinalHomeSearchRow> rows = co_await std::move(job);

  co_return pickLedgerOptions(rows, search, kMaxOptions);
}
