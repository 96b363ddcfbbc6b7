/*
 * Builds the ageing request and decides whether a reply may be shown at all. validateReply walks
 * the reply from the echoed selection through the summary answer to the bills, and the first
 * mismatch leaves as a FormatError. The readers map, maps and at turn a missing or wrongly typed
 * member into an empty or null value, so checks can chain through nested members and fail at the
 * leaf, where an amount, count or echo is demanded. validateAnswer serves both the summary and the
 * bills, while validateReply calls validateColumns only after it has proved the band list is an
 * array.
 */
#include "final/receivables/ageing_reply.h"

#include "core/errors.h"
#include "velmora_exact_decimal/exact_decimal.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <nlohmann/json.hpp>

namespace ageing_reply {

namespace {

// The sentence is read as Latin-1, so keep it to plain characters; a UTF-8 dash would come out
// garbled.
[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromLatin1(sentence)); }

// One shared null that outlives the call, so `at` can return a reference for an absent key; a
// local value would dangle.
const Json& nullJson() {
  static const Json n = nullptr;
  return n;
}

// The type is tested first because get<std::string> on a number or null throws the JSON library's
// own error instead of a FormatError.
bool echoesText(const Json& v, const QString& want) { return v.is_string() && json::toQString(v.get<std::string>()) == want; }

// An echo of an optional text: the text when one was sent, null or absent when none.
bool echoes(const Json& v, const std::optional<QString>& sent) { return sent ? echoesText(v, *sent) : v.is_null(); }

// Edges must come back in the same order and number: for 30, 60, 90 sent, a reply of 30, 60 fails
// on size and 30, 90, 60 fails at the second place. With none sent, only null or an absent member
// passes.
bool edgesEcho(const Json& v, const std::optional<std::vector<std::int64_t>>& sent) {
  if (!sent) return v.is_null();
  if (!v.is_array() || v.size() != sent->size()) return false;
  for (size_t i = 0; i < sent->size(); ++i)
    if (!v[i].is_number_integer() || v[i].get<std::int64_t>() != (*sent)[i]) return false;
  return true;
}

// Null becomes an empty text, which validateReply refuses as a bill without a ledger; an id that
// is not a JSON text is still compared by its text form.
QString ledgerText(const Json& v) {
  if (v.is_null()) return {};
  return json::textForm(v);
}

// The dashboard's figure and the answer's, compared as exact decimals when both are plain decimals.
bool sameAmount(const Json& a, const Json& b) {
  // Read before the exact comparison, so a value that is no finite amount fails as "Amount
  // unavailable" instead of counting as a mere difference.
  const double x = amount(a), y = amount(b);
  try {
    // Two long decimals can round to the same double, so the doubles decide only when a text is
    // refused as an exact decimal.
    return LedgerMovementDecimal(json::textForm(a)) == LedgerMovementDecimal(json::textForm(b));
  } catch (const ExactDecimalError&) {
    return x == y;
  }
}

// Called for its throw alone. Null and absent values throw too, so callers test optional figures
// for null first.
void needAmount(const Json& v) { (void)amount(v); }

// A list of texts, all in `known`, none twice.
bool guidList(const Json& v, const QSet<QString>& known) {
  // An empty array passes; whether the list is complete is for the caller to check.
  if (!v.is_array()) return false;
  QSet<QString> seen;
  seen.reserve(qsizetype(v.size()));
  for (const Json& g : v) {
    if (!g.is_string()) return false;
    const QString s = json::toQString(g.get<std::string>());
    if (!known.contains(s) || seen.contains(s)) return false;
    seen.insert(s);
  }
  return true;
}

}  // namespace

// An optional that is not set leaves its key out instead of sending null. Edges that are set but
// empty still go out as an empty array, and edgesEcho then expects an empty array back.
Json request(const AgeingSelection& s) {
  Json r = Json::object();
  r["company_guid"] = json::toStd(s.companyGuid);
  r["from_date"] = json::toStd(s.fromDate);
  r["to_date"] = json::toStd(s.toDate);
  r["method"] = json::toStd(s.method);
  r["clock"] = json::toStd(s.clock);
  if (s.band) r["band"] = json::toStd(*s.band);
  if (s.ledgerGuid) r["ledger_guid"] = json::toStd(*s.ledgerGuid);
  if (s.edges) {
    Json e = Json::array();
    for (const std::int64_t v : *s.edges) e.push_back(v);
    r["ageing_edges"] = std::move(e);
  }
  return r;
}

// Returns a reference to the argument or to the static empty map, so the argument must outlive the
// result.
const Json& map(const Json& v) {
  static const Json empty = Json::object();
  return v.is_object() ? v : empty;
}

// Members that are not maps are kept as empty maps, not dropped, so the length still matches and a
// bad row fails the identity or amount check that follows.
std::vector<Json> maps(const Json& v) {
  std::vector<Json> out;
  if (!v.is_array()) return out;
  out.reserve(v.size());
  for (const Json& m : v) out.push_back(map(m));
  return out;
}

// Uses find because the JSON library's const operator[] must not be given a missing key. The
// result points into `m`, and a stored null cannot be told from an absent key.
const Json& at(const Json& m, const char* key) {
  if (!m.is_object()) return nullJson();
  const auto it = m.find(key);
  return it == m.end() ? nullJson() : *it;
}

// Tests the JSON type, not the value: 3 passes, while 3.0 and "3" do not.
bool isInteger(const Json& v) { return v.is_number_integer(); }

// "1250.50" reads as 1250.5; an empty text, a boolean and "1,250" all fail. The finite test is
// still needed after a good conversion, because Qt reads "inf" and "nan" as numbers.
double amount(const Json& v) {
  double d = 0;
  bool ok = false;
  if (v.is_number()) {
    d = v.get<double>();
    ok = true;
  } else if (v.is_string()) {
    d = json::toQString(v.get<std::string>()).toDouble(&ok);
  }
  if (!ok || !std::isfinite(d)) fail("Amount unavailable");
  return d;
}

// The answer's scope spells method and clock differently from the request: "fifo_adjusted" must
// return as "fifoAdjusted", and any other method is expected as "tallyReferences". The clock is
// mapped the same way, with "billDate" as the fallback.
void validateAnswer(const Json& answer, const QString& reportId, const AgeingSelection& asked) {
  const Json& scope = map(at(answer, "scope"));
  const bool fits =
      echoesText(at(answer, "report_id"), reportId) && echoesText(at(scope, "company_guid"), asked.companyGuid) &&
      echoesText(at(scope, "as_on"), asked.toDate) && echoes(at(scope, "selected_ledger_guid"), asked.ledgerGuid) &&
      echoesText(at(scope, "method"), asked.method == u"fifo_adjusted" ? QStringLiteral("fifoAdjusted") : QStringLiteral("tallyReferences")) &&
      echoesText(at(scope, "clock"), asked.clock == u"due_date" ? QStringLiteral("dueDate") : QStringLiteral("billDate"));
  // A partial answer is accepted; a missing state reads as null and fails.
  const Json& state = at(answer, "state");
  if (!fits || !(echoesText(state, u"available"_qs) || echoesText(state, u"zero"_qs) || echoesText(state, u"partial"_qs)))
    fail("Ageing answer differs");
}

void validateColumns(const Json& answer, const QString& companyGuid) {
  const Json& rows = at(answer, "export_rows");
  const Json& totals = map(at(answer, "totals"));
  const Json& bands = at(totals, "bands");
  const Json& count = at(answer, "full_source_count");
  // The stated count must equal the rows received, so a list cut short, say 100 rows of 120, is
  // refused before any row is read.
  if (!rows.is_array() || !isInteger(count) || count.get<std::int64_t>() != std::int64_t(rows.size()) ||
      !isInteger(at(totals, "open_bill_count")))
    fail("Complete debtor report missing");
  QSet<QString> debtors;
  debtors.reserve(qsizetype(rows.size()));
  for (const Json& raw : rows) {
    const Json& row = map(raw);
    const Json& guid = at(row, "ledger_guid");
    const Json& customer = at(row, "customer");
    if (!echoesText(at(row, "company_guid"), companyGuid) || !guid.is_string() || guid.get<std::string>().empty() ||
        debtors.contains(json::toQString(guid.get<std::string>())) || !customer.is_string() ||
        json::toQString(customer.get<std::string>()).trimmed().isEmpty() || !isInteger(at(row, "open_bill_count")))
      fail("Debtor identity or count missing");
    // The set serves twice: it catches a debtor listed in two rows, and below it is the known set
    // that the group lists are checked against.
    debtors.insert(json::toQString(guid.get<std::string>()));
    needAmount(at(row, "amount"));
    needAmount(at(row, "gross_open_bills"));
    needAmount(at(row, "unapplied_credits"));
    const Json& amounts = at(row, "band_amounts");
    const Json& counts = at(row, "band_counts");
    for (const Json& band : bands) {
      const std::string key = band.is_string() ? band.get<std::string>() : json::toStd(json::textForm(band));
      needAmount(at(amounts, key.c_str()));
      if (!isInteger(at(counts, key.c_str()))) fail("Debtor band count missing");
    }
  }
  const Json& view = map(at(totals, "column_view"));
  const Json& aged = at(view, "aged_ledger_guids");
  const Json& other = at(view, "other_ledger_guids");
  if (!guidList(aged, debtors) || !guidList(other, debtors)) fail("Debtor group identity differs");
  QSet<QString> both;
  for (const Json& g : aged) both.insert(json::toQString(g.get<std::string>()));
  for (const Json& g : other) both.insert(json::toQString(g.get<std::string>()));
  // guidList has ruled out repeats within a list, so a smaller union means a debtor sits in both.
  // With 3 aged, 2 other and 5 debtors the union must be 5: one shared guid makes it 4, and a
  // sixth debtor in neither list fails the second test.
  if (both.size() != qsizetype(aged.size() + other.size()) || both.size() != debtors.size())
    fail("Debtor report omitted a ledger");
  const Json& byBand = map(at(view, "band_ledger_guids"));
  const Json& customers = at(totals, "band_customer_counts");
  for (const Json& band : bands) {
    const std::string key = band.is_string() ? band.get<std::string>() : json::toStd(json::textForm(band));
    const Json& list = at(byBand, key.c_str());
    // A band without debtors still needs an empty list, since null is no array. The bands are not
    // compared with each other, so one debtor may stand in several.
    if (!guidList(list, debtors)) fail("Debtor group identity differs");
    const Json& n = at(customers, key.c_str());
    if (!isInteger(n) || n.get<std::int64_t>() != std::int64_t(list.size())) fail("Band debtor count differs");
  }
}

void validateReply(const Json& reply, const AgeingCheck& check) {
  const AgeingSelection& a = check.asked;
  if (!echoesText(at(reply, "page_id"), u"receivables.ageing"_qs) || !echoesText(at(reply, "company_guid"), a.companyGuid) ||
      !echoesText(at(reply, "from_date"), a.fromDate) || !echoesText(at(reply, "to_date"), a.toDate) ||
      !echoesText(at(reply, "method"), a.method) || !echoesText(at(reply, "clock"), a.clock) ||
      !echoes(at(reply, "selected_band"), a.band) || !echoes(at(reply, "ledger_guid"), a.ledgerGuid) ||
      !edgesEcho(at(reply, "ageing_edges"), a.edges))
    fail("Ageing scope differs");
  const Json& answer = map(at(reply, "answer"));
  validateAnswer(answer, u"R2"_qs, a);
  const Json& totals = map(at(answer, "totals"));
  // If the reply lacks the net receivable, the failure reads "Amount unavailable", not the balance
  // sentence.
  if (check.netReceivable && a.toDate == check.dashboardToDate &&
      !sameAmount(at(totals, "net_receivable"), *check.netReceivable))
    fail("Ageing and dashboard balance differ");
  const Json& bands = at(totals, "bands");
  const Json& amounts = at(totals, "band_amounts");
  const Json& counts = at(totals, "band_counts");
  // Must come before validateColumns, which loops over the bands without testing their type.
  if (!bands.is_array() || !amounts.is_object() || !counts.is_object()) fail("Bands missing");
  for (const Json& band : bands) {
    const std::string key = band.is_string() ? band.get<std::string>() : json::toStd(json::textForm(band));
    needAmount(at(amounts, key.c_str()));
    if (!isInteger(at(counts, key.c_str()))) fail("Count missing");
  }
  needAmount(at(totals, "gross_open_bills"));
  needAmount(at(totals, "unapplied_credits"));
  needAmount(at(totals, "net_receivable"));
  // What the pages show beyond the checked bands must read too, so a view never meets a bad figure.
  if (!at(totals, "sale_open_bills").is_null()) needAmount(at(totals, "sale_open_bills"));
  for (const char* shown : {"on_account_unpaid", "on_account_in_tally", "on_account_read_apart_less", "on_account_read_apart_add",
                            "on_account_covered"})
    if (!at(totals, shown).is_null()) needAmount(at(totals, shown));
  // An apart band with no figure in `band_amounts` is passed over; the contains test also keeps
  // the const lookup from meeting a missing key.
  if (const Json& apart = at(totals, "apart_bands"); apart.is_array())
    for (const Json& band : apart)
      if (band.is_string() && amounts.contains(band.get<std::string>())) needAmount(amounts[band.get<std::string>()]);
  // Opening a band other than On Account brings in the debtor check even when no debtor view is
  // on; a selected ledger rules it out.
  if (!a.ledgerGuid && (check.columns || (a.band && *a.band != kOnAccount))) validateColumns(answer, a.companyGuid);
  if (!a.band) return;
  const Json& bills = map(at(reply, "bills"));
  validateAnswer(bills, u"R3"_qs, a);
  if (!echoesText(at(map(at(bills, "scope")), "selected_ageing_band"), *a.band) || !at(bills, "export_rows").is_array())
    fail("Band scope missing");
  needAmount(at(map(at(bills, "selection_totals")), "amount"));
  for (const Json& row : maps(at(bills, "export_rows"))) {
    const QString ledger = ledgerText(at(row, "ledger_guid"));
    if (!echoesText(at(row, "company_guid"), a.companyGuid) || ledger.isEmpty() || (a.ledgerGuid && ledger != *a.ledgerGuid) ||
        !echoesText(at(row, "band"), *a.band))
      fail("Bill identity differs");
    needAmount(at(row, "amount"));
    for (const char* shown : {"party_balance", "on_account_unpaid", "dated_bills", "customer_waiting", "paid_more_than_owes",
                              "on_account_covered"})
      if (!at(row, shown).is_null()) needAmount(at(row, shown));
    const Json& against = map(at(row, "on_account_against"));
    if (!at(against, "amount").is_null()) needAmount(at(against, "amount"));
    // The entries sheets and the Tally-difference sheet show these; they must read before a sheet opens.
    for (const Json& e : maps(at(row, "on_account_entries"))) {
      needAmount(at(e, "amount"));
      // An entry that owes must carry `left` and any other must carry `covered`, the same choice
      // onAccountEntryLines makes when it reads them.
      needAmount(at(e, at(e, "side") == Json("owes") ? "left" : "covered"));
    }
    for (const Json& e : maps(at(against, "entries"))) needAmount(at(e, "amount"));
    // The difference is optional, but once present its three figures are required, as
    // tallyDifferenceLines reads all of them.
    if (const Json& d = at(row, "tally_difference"); d.is_object()) {
      for (const char* k : {"tally_on_account", "our_on_account", "balance"}) needAmount(at(d, k));
      for (const Json& pair : maps(at(d, "pairs"))) {
        needAmount(at(pair, "amount"));
        for (const Json& e : maps(at(pair, "entries"))) needAmount(at(e, "amount"));
      }
    }
  }
}

// Fixed names are tried first and other keys go to ownBandLabel, so "91+" reads "More than 90
// days" while "121+" reads "121+ days".
QString bandLabel(const QString& key, const QString& clock) {
  if (key == u"Not due") return key;
  if (key == u"0-30") return clock == u"due_date" ? QStringLiteral("1–30 days") : QStringLiteral("0–30 days");
  if (key == u"31-60") return QStringLiteral("31–60 days");
  if (key == u"61-90") return QStringLiteral("61–90 days");
  if (key == u"91+") return QStringLiteral("More than 90 days");
  if (key == u"Date not recorded") return key;
  if (key == kOnAccount) return QStringLiteral("On Account · not linked to a bill");
  if (key == kOwnBranches) return QStringLiteral("Your own branches · not customers");
  if (key == kMoneyYouPaid) return QStringLiteral("Not from sales · money you paid");
  return ownBandLabel(key, clock);
}

QString ownBandLabel(const QString& key, const QString& clock) {
  static const QRegularExpression range(QStringLiteral("^(\\d+)-(\\d+)$"));
  static const QRegularExpression open(QStringLiteral("^(\\d+)\\+$"));
  if (const auto m = range.match(key); m.hasMatch()) {
    // By due date a range from 0 is shown from 1, so "0-45" reads "1–45 days"; by bill date it
    // stays "0–45 days". The key itself is unchanged, only the label.
    const QString first = m.captured(1) == u"0" && clock == u"due_date" ? QStringLiteral("1") : m.captured(1);
    return first + QStringLiteral("–") + m.captured(2) + QStringLiteral(" days");
  }
  if (const auto m = open.match(key); m.hasMatch()) return m.captured(1) + QStringLiteral("+ days");
  return QStringLiteral("Open bills");
}

}  // namespace ageing_reply
