#include "final/receivables/bill_age_split.h"

#include "core/errors.h"
#include "kits/qb/qb_widgets.h"
#include "velmora_exact_decimal/exact_decimal.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace bill_age_split {

namespace {

// A value as text: empty for none.
QString valueText(const Json& v) { return v.is_null() ? QString() : json::textForm(v); }

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

Json mapOf(const Json& v) { return v.is_object() ? v : Json::object(); }

bool absent(const Json& map, const char* key) { return !map.contains(key) || map[key].is_null(); }

bool is(const Json& map, const char* key, const QString& text) {
  return json::equals(map.value(key, Json()), Json(text.toStdString()));
}

bool sameInts(const Json& v) {
  if (!v.is_array() || v.size() != 3) return false;
  const int want[] = {30, 60, 90};
  for (std::size_t i = 0; i < 3; ++i)
    if (!v[i].is_number() || !json::equals(v[i], Json(want[i]))) return false;
  return true;
}

// Whole paise of an exact decimal, halves away from zero; none past 64 bits.
std::optional<std::int64_t> paiseOf(const LedgerMovementDecimal& d) {
  bool ok = false;
  const qlonglong p = d.rounded(2).unscaledText().toLongLong(&ok);
  return ok ? std::optional<std::int64_t>(p) : std::nullopt;
}

}  // namespace

const QStringList& bandKeys() {
  static const QStringList keys{QStringLiteral("0-30"), QStringLiteral("31-60"), QStringLiteral("61-90"),
                                QStringLiteral("91+"), QStringLiteral("Date not recorded")};
  return keys;
}

Json billAgeRequest(const QString& companyGuid, const QString& fromDate, const QString& asOn) {
  // Code unit by code unit; a prefix counts as the earlier; equal texts give the from date.
  const QString from = QString::compare(asOn, fromDate) < 0 ? asOn : fromDate;
  return Json{{"company_guid", companyGuid.toStdString()}, {"from_date", from.toStdString()},
              {"to_date", asOn.toStdString()},             {"method", "fifo_adjusted"},
              {"clock", "bill_date"},                      {"ageing_edges", Json::array({30, 60, 90})}};
}

std::optional<Amount> readAmount(const Json& value) {
  if (value.is_number_integer()) {
    const std::int64_t whole = value.is_number_unsigned() ? std::int64_t(value.get<std::uint64_t>()) : value.get<std::int64_t>();
    return Amount{double(whole), paiseOf(LedgerMovementDecimal(whole))};
  }
  if (value.is_number()) {
    const double d = value.get<double>();
    if (!std::isfinite(d)) return Amount{d, std::nullopt};
    return Amount{d, paiseOf(LedgerMovementDecimal(d))};
  }
  const QString text = valueText(value).trimmed();
  static const QRegularExpression literal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
  if (text == QLatin1String("NaN")) return Amount{std::nan(""), std::nullopt};
  if (text == QLatin1String("Infinity") || text == QLatin1String("-Infinity"))
    return Amount{text.startsWith(u'-') ? -INFINITY : INFINITY, std::nullopt};
  if (!literal.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  const double d = text.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return Amount{d, std::nullopt};
  // The text as written, exactly; one with an exponent by the number's own shortest text.
  const bool plain = !text.contains(u'e') && !text.contains(u'E');
  const QString exact = text.startsWith(u'+') ? text.mid(1) : text;
  try {
    return Amount{d, paiseOf(plain ? LedgerMovementDecimal(exact) : LedgerMovementDecimal(d))};
  } catch (const ExactDecimalError&) {
    return Amount{d, paiseOf(LedgerMovementDecimal(d))};
  }
}

double BillAges::amount(const QString& band) const {
  const auto it = amounts_.find(band);
  return it == amounts_.end() ? 0 : it->second.rupees;
}

std::optional<std::int64_t> BillAges::paise(const QString& band) const {
  const auto it = amounts_.find(band);
  return it == amounts_.end() ? std::nullopt : it->second.paise;
}

bool BillAges::drawable() const {
  if (!ties_) return false;
  if (!(gross_.rupees > 0.005) || !gross_.paise) return false;
  std::int64_t total = 0;
  for (const QString& band : bandKeys()) {
    const auto it = amounts_.find(band);
    if (it == amounts_.end()) continue;
    if (!it->second.paise || it->second.rupees < -0.004) return false;
    total += *it->second.paise;
  }
  return *gross_.paise == total;
}

bool BillAges::sameBalance(const Json& amount) const {
  const std::optional<Amount> given = readAmount(amount);
  return given && given->paise && balance_.paise && *given->paise == *balance_.paise;
}

BillAgeSplit BillAgeSplit::parse(const Json& replyIn, const QString& asOn, const QString& companyGuid) {
  const Json reply = mapOf(replyIn);
  if (!is(reply, "page_id", QStringLiteral("receivables.ageing")) || !is(reply, "company_guid", companyGuid) ||
      !is(reply, "to_date", asOn) || !is(reply, "method", QStringLiteral("fifo_adjusted")) ||
      !is(reply, "clock", QStringLiteral("bill_date")) || !absent(reply, "selected_band") || !absent(reply, "ledger_guid"))
    refuse("Bill age scope differs");
  const bool hasEdges = reply.contains("ageing_edges");
  if (hasEdges && !sameInts(reply["ageing_edges"])) refuse("Bill age scope differs");

  const Json answer = mapOf(reply.value("answer", Json()));
  const Json scope = mapOf(answer.value("scope", Json()));
  const QString state = valueText(answer.value("state", Json()));
  if (!is(answer, "report_id", QStringLiteral("R2")) || !is(scope, "company_guid", companyGuid) || !is(scope, "as_on", asOn) ||
      !absent(scope, "selected_ledger_guid") || !is(scope, "method", QStringLiteral("fifoAdjusted")) ||
      !is(scope, "clock", QStringLiteral("billDate")) || !answer.value("state", Json()).is_string() ||
      !(state == QLatin1String("available") || state == QLatin1String("zero") || state == QLatin1String("partial")))
    refuse("Bill age answer differs");

  const Json totals = mapOf(answer.value("company_totals", Json()));
  const Json bands = totals.value("bands", Json());
  bool bandsRight = bands.is_array() && bands.size() == 5;
  for (std::size_t i = 0; bandsRight && i < 5; ++i) bandsRight = json::equals(bands[i], Json(bandKeys()[int(i)].toStdString()));
  if (!bandsRight) refuse("Bill age bands differ");

  const Json* rows = json::array(answer, "export_rows");
  if (!rows) refuse("Customer splits missing");

  const auto read = [](const Json& map, const Json& balance, bool ties) {
    BillAges ages;
    const Json bandMap = mapOf(map.value("band_amounts", Json()));
    for (const QString& band : bandKeys()) {
      const std::optional<Amount> a = readAmount(bandMap.value(band.toStdString(), Json()));
      if (!a) refuse("Amount missing");
      ages.amounts_[band] = *a;
    }
    const std::optional<Amount> gross = readAmount(map.value("gross_open_bills", Json()));
    const std::optional<Amount> unapplied = readAmount(map.value("unapplied_credits", Json()));
    const std::optional<Amount> owed = readAmount(balance);
    if (!gross || !unapplied || !owed) refuse("Amount missing");
    ages.gross_ = *gross;
    ages.unapplied_ = *unapplied;
    ages.balance_ = *owed;
    ages.ties_ = ties;
    return ages;
  };

  BillAgeSplit split;
  for (const Json& element : *rows) {
    const Json row = mapOf(element);
    const QString guid = valueText(row.value("ledger_guid", Json()));
    if (!is(row, "company_guid", companyGuid) || guid.isEmpty()) refuse("Customer identity differs");
    if (split.customer(guid)) refuse("Customer repeated");
    const Json tiesValue = row.value("ties", Json());
    split.customers_.emplace_back(guid, read(row, row.value("amount", Json()), tiesValue.is_boolean() && tiesValue.get<bool>()));
  }
  const Json notTying = totals.value("parties_that_do_not_tie", Json());
  split.company_ = read(totals, totals.value("net_receivable", Json()), notTying.is_number() && json::equals(notTying, Json(0)));
  if (hasEdges) split.edges_ = std::vector<int>{30, 60, 90};
  return split;
}

const BillAges* BillAgeSplit::customer(const QString& ledgerGuid) const {
  for (const auto& [guid, ages] : customers_)
    if (guid == ledgerGuid) return &ages;
  return nullptr;
}

std::optional<BillAges> BillAgeSplit::forRow(const Json& rowIn) const {
  const Json row = mapOf(rowIn);
  const BillAges* ages = customer(valueText(row.value("ledger_guid", Json())));
  if (!ages || !ages->sameBalance(row.value("amount", Json())) || !ages->drawable()) return std::nullopt;
  return *ages;
}

std::vector<BarSegment> billAgeSegments(const BillAges& ages) {
  constexpr std::int64_t kMostWeight = std::int64_t(1) << 40;
  std::vector<BarSegment> out;
  for (const QString& band : bandKeys()) {
    const std::optional<std::int64_t> paise = ages.paise(band);
    if (!(ages.amount(band) > 0.004) || !paise) continue;
    out.push_back({band, std::clamp<std::int64_t>(*paise, 1, kMostWeight)});
  }
  return out;
}

QString billAgeSpokenLabel(const BillAges& ages) {
  QStringList parts;
  for (const BarSegment& s : billAgeSegments(ages))
    parts << billAgeLabel(s.band) + u' ' + QbMoney::exactText(Json(ages.amount(s.band)));
  return QStringLiteral("Age of bills: ") + parts.join(QStringLiteral(", "));
}

QString billAgeLabel(const QString& band) {
  if (band == QLatin1String("Date not recorded")) return QStringLiteral("Bill date not recorded");
  QString words = band;
  words.replace(u'-', QChar(0x2013));
  return words + QStringLiteral(" days");
}

QColor billAgeColour(const QString& band, bool dark) {
  if (band == QLatin1String("0-30")) return QColor::fromRgba(0xFF16A34A);
  if (band == QLatin1String("31-60")) return QColor::fromRgba(0xFFE2BC10);
  if (band == QLatin1String("61-90")) return QColor::fromRgba(0xFFE67E22);
  if (band == QLatin1String("91+")) return QColor::fromRgba(dark ? 0xFFFCA5A5 : 0xFF991B1B);
  return QColor::fromRgba(dark ? 0xFF8A8A9A : 0xFF6B7280);
}

QString billAgeBridgeText(const BillAges& ages) {
  return QStringLiteral("Open bills ") + QbMoney::exactText(Json(ages.grossOpenBills())) +
         QStringLiteral(" less credits not set against a bill ") + QbMoney::exactText(Json(ages.unappliedCredits())) +
         QStringLiteral(" = ") + QbMoney::exactText(Json(ages.balance()));
}

}  // namespace bill_age_split
