/*
 * Fetches what customers owe or suppliers are owed as on a day, and shapes the result for display.
 * The repository starts its requests together, waits for them and hands the replies to
 * onbReadReceivables or onbReadPayables, which check that each reply answers its request before
 * building a snapshot. Ageing buckets, notes and basis lines in that snapshot share one key, a
 * view with a clock. The remaining functions compute colours, bar rows, readouts, party lists and
 * wording from snapshot data without changing it.
 */
#include "kits/report/onb_outstanding.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/report/onb_fmt.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// One lasting null lets a lookup return a reference even for an absent key, so lookups can be
// chained and simply end in null.
const Json& outstandingNullJson() {
  static const Json n;
  return n;
}
const Json& outstandingEmptyList() {
  static const Json l = Json::array();
  return l;
}

const Json& outstandingAt(const Json& obj, const char* key) {
  if (!obj.is_object()) return outstandingNullJson();
  const auto it = obj.find(key);
  return it == obj.end() ? outstandingNullJson() : *it;
}
const Json& outstandingMapOf(const Json& v) { return v.is_object() ? v : outstandingNullJson(); }
// Anything that is not a list reads as no rows, so an absent list gives an empty result and no
// error.
const Json& outstandingRowsOf(const Json& v) { return v.is_array() ? v : outstandingEmptyList(); }

// Null becomes empty text, and a value that is not a string is written out as JSON, so the number
// 5 reads as "5".
QString outstandingAsText(const Json& v) {
  if (v.is_null()) return {};
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  return QString::fromStdString(v.dump());
}

// Takes a number or numeric text such as " 12.5 ". Null turns into empty text, which does not
// convert, and infinities or NaN are refused at the end.
std::optional<double> optional(const Json& v) {
  double d = NAN;
  if (v.is_number()) {
    d = v.get<double>();
  } else {
    bool ok = false;
    d = outstandingAsText(v).trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
  }
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// For figures the snapshot cannot do without: a value that is absent or not numeric ends the whole
// read with a FormatError carrying the phrase.
double need(const Json& v, const char* phrase) {
  const auto d = optional(v);
  if (!d) throw FormatError(QStringLiteral("Outstanding answer is missing ") + QString::fromUtf8(phrase));
  return *d;
}

using json::textIs;

// A count of the answer's: a whole number at least 0; none otherwise (the rows then count themselves).
std::optional<qint64> outstandingCount(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // Up to 1e15 a double holds whole numbers exactly, so the cast loses nothing.
  if (!std::isfinite(d) || d < 0 || d > 1e15 || d != std::trunc(d)) return std::nullopt;
  return qint64(d);
}

// All or nothing: one row without a ledger id, with another company's id or without an amount
// throws, so a shortened list is not mistaken for a full one.
std::vector<OnbOsParty> partiesOf(const Json& rows, const char* nameKey, const char* amountKey, const QString& company,
                                  bool receivable) {
  std::vector<OnbOsParty> out;
  const Json& list = outstandingRowsOf(rows);
  out.reserve(list.size());
  for (const Json& r : list) {
    OnbOsParty p;
    p.ledgerGuid = outstandingAsText(outstandingAt(r, "ledger_guid")).trimmed();
    if (p.ledgerGuid.isEmpty() || !textIs(outstandingAt(r, "company_guid"), company))
      throw FormatError(receivable ? QStringLiteral("Receivables row identity differs") : QStringLiteral("Payables row identity differs"));
    p.name = outstandingAsText(outstandingAt(r, nameKey)).trimmed();
    p.amount = need(outstandingAt(r, amountKey), receivable ? "a customer amount" : "a supplier amount");
    // Kept as the answer wrote it. Sorting and onbPartyAgesKnown count it as a date only when it
    // has eight characters.
    p.oldestBillDate = outstandingAsText(outstandingAt(r, "oldest_bill_date"));
    out.push_back(std::move(p));
  }
  return out;
}

// The "bands" list sets the order, and each label is the key for its amount and count. A label
// lacking either one throws.
std::vector<OnbAgeBucket> bandsFrom(const Json& totals) {
  const Json& amounts = outstandingMapOf(outstandingAt(totals, "band_amounts"));
  const Json& counts = outstandingMapOf(outstandingAt(totals, "band_counts"));
  const Json& bands = outstandingAt(totals, "bands");
  if (!bands.is_array()) throw FormatError(QStringLiteral("Outstanding answer is missing its bands"));
  std::vector<OnbAgeBucket> out;
  for (const Json& b : bands) {
    OnbAgeBucket band;
    band.label = outstandingAsText(b);
    const std::string key = band.label.toStdString();
    band.amount = need(outstandingAt(amounts, key.c_str()), "a band amount");
    const Json& c = outstandingAt(counts, key.c_str());
    if (!c.is_number() || !std::isfinite(c.get<double>()))
      throw FormatError(QStringLiteral("Outstanding answer is missing a band count"));
    band.count = c.is_number_integer() ? c.get<qint64>() : qint64(std::trunc(c.get<double>()));
    out.push_back(std::move(band));
  }
  return out;
}

// These words go into the requests and are compared with the replies' echoes, so a changed word
// affects both ends.
const char* methodText(OnbOsView v) { return v == OnbOsView::afterPayments ? "fifo_adjusted" : "tally_references"; }
const char* clockText(OnbAgeClock c) { return c == OnbAgeClock::pastDue ? "due_date" : "bill_date"; }

// Blends each channel, alpha included, and cuts the fraction: halfway from 22 to 134 is 78.
QRgb lerp(QRgb a, QRgb b, double t) {
  auto ch = [t](int x, int y) { return int(x + (y - x) * t); };
  return qRgba(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)), ch(qAlpha(a), qAlpha(b)));
}

}  // namespace

// This text is part of the keys built by onbOsKeyPrefix, so changing it changes the keys.
QString toString(OnbOsSide side) {
  return side == OnbOsSide::receivable ? QStringLiteral("OnbOsSide.receivable") : QStringLiteral("OnbOsSide.payable");
}

// A total within one paisa of zero counts as nothing. Both tests must hold, so a listed party
// keeps the snapshot from being empty.
bool OnbOutstandingSnapshot::isEmpty() const { return std::fabs(total) <= 0.01 && parties.empty(); }

int OnbOutstandingSnapshot::partyCount() const {
  const qint64 listed = qint64(parties.size());
  // A list that was not cut is its own count. For a cut one the larger number wins: 10 rows with
  // 42 counted gives 42, and 10 rows with no count gives 10.
  return int(partiesCut ? std::max(listed, partiesCounted.value_or(0)) : listed);
}

void OnbOutstandingSnapshot::keepTopParties(int n) {
  // A negative limit is raised to 0 first, since casting it to size_t would give a huge number and
  // keep every row.
  const size_t keep = size_t(std::max(0, n));
  // Rows past the limit say the cloud sent the whole side: they are the count.
  if (parties.size() > keep) partiesCounted = qint64(parties.size());
  // Set even when no row is dropped here, because the request may already have limited the rows;
  // partyCount then looks at the counted figure.
  partiesCut = true;
  if (parties.size() > keep) parties.resize(keep);
  if (creditParties.size() > keep) creditParties.resize(keep);
}

// Uses find, so asking for a pair that was not read gives an empty list and adds no entry to the
// map.
std::vector<OnbAgeBucket> OnbOutstandingSnapshot::bucketsFor(OnbOsView view, OnbAgeClock clock) const {
  const auto it = buckets.find({view, clock});
  return it == buckets.end() ? std::vector<OnbAgeBucket>{} : it->second;
}

// The date comes last, so keys for one company and side share this prefix whatever the day.
QString onbOsKeyPrefix(const QString& companyGuid, OnbOsSide side, bool full) {
  return (full ? QStringLiteral("os:full:") : QStringLiteral("os:")) + companyGuid + u':' + toString(side) + u':';
}

QString onbOsKey(const QString& companyGuid, OnbOsSide side, const QString& asOn, bool full) {
  return onbOsKeyPrefix(companyGuid, side, full) + asOn;
}

// "top:" keeps a shortened reading apart from the whole one of the same day, while both still
// begin with the same prefix.
QString onbOsTopKey(const QString& companyGuid, OnbOsSide side, const QString& asOn) {
  return onbOsKeyPrefix(companyGuid, side) + QStringLiteral("top:") + asOn;
}

// The dashboard is required and a mismatch throws. The ageing replies are extra: without them the
// totals and parties still load.
OnbOutstandingSnapshot onbReadReceivables(const Json& dashboard, const std::vector<std::pair<OnbOsKey, Json>>& ageing,
                                          bool ageingFailed, const QString& companyGuid, const QString& asOn,
                                          bool withBillWise) {
  const Json& answer = outstandingMapOf(outstandingAt(dashboard, "answer"));
  const Json& scope = outstandingMapOf(outstandingAt(answer, "scope"));
  if (!textIs(outstandingAt(answer, "report_id"), QStringLiteral("R1")) || !textIs(outstandingAt(scope, "company_guid"), companyGuid) ||
      !textIs(outstandingAt(scope, "as_on"), asOn) || textIs(outstandingAt(answer, "state"), QStringLiteral("unavailable")))
    throw FormatError(QStringLiteral("Receivables answer does not match"));
  const Json& totals = outstandingMapOf(outstandingAt(answer, "company_totals"));
  OnbOutstandingSnapshot s;
  s.asOn = asOn;
  s.parties = partiesOf(outstandingAt(answer, "export_rows"), "customer", "amount", companyGuid, true);
  s.creditParties = partiesOf(outstandingAt(totals, "customer_credit_rows"), "customer", "credit_amount", companyGuid, true);
  // After a failed ageing call the replies that did arrive are left unread too, so the snapshot
  // holds either the ageing of a full set of calls or none.
  if (!ageingFailed) {
    for (const auto& [key, reply] : ageing) {
      // A reply that echoes another page, company, date, method or clock is passed over, and
      // bucketsFor then returns an empty list for its key.
      if (!textIs(outstandingAt(reply, "page_id"), QStringLiteral("receivables.ageing")) ||
          !textIs(outstandingAt(reply, "company_guid"), companyGuid) || !textIs(outstandingAt(reply, "to_date"), asOn) ||
          !textIs(outstandingAt(reply, "method"), QString::fromLatin1(methodText(key.first))) ||
          !textIs(outstandingAt(reply, "clock"), QString::fromLatin1(clockText(key.second))))
        continue;
      const Json& t = outstandingMapOf(outstandingAt(outstandingMapOf(outstandingAt(reply, "answer")), "totals"));
      // Passing over ends with the identity checks: a matching reply with a band missing its
      // amount or count throws and fails the whole read.
      s.buckets[key] = bandsFrom(t);
      const QString note = outstandingAsText(outstandingAt(reply, "method_explanation")).trimmed();
      if (!note.isEmpty()) s.methodNotes[key] = note;
      // Read with optional, so an absent figure leaves its line without a value and does not
      // refuse the answer.
      s.basisLines[key] = {{QStringLiteral("Open bills (all bands)"), optional(outstandingAt(t, "gross_open_bills"))},
                           {QStringLiteral("Less: unapplied credits"), optional(outstandingAt(t, "unapplied_credits"))},
                           {QStringLiteral("Net receivable"), optional(outstandingAt(t, "net_receivable"))}};
    }
  }
  s.total = need(outstandingAt(totals, "total_owed"), "what customers owe");
  s.partiesCounted = outstandingCount(outstandingAt(totals, "customers_owing"));
  s.creditTotal = need(outstandingAt(totals, "customer_credit_total"), "customer credit");
  // Called for its check alone: the number is not kept, but an answer without it is refused.
  need(outstandingAt(totals, "customers_in_credit"), "customers in credit");
  s.hasBillWise = withBillWise;
  s.ageingFailed = ageingFailed;
  s.defaultClock = OnbAgeClock::pastDue;
  return s;
}

// Takes the same position under two clocks. Both replies must match the request and have a usable
// state before any figure is read.
OnbOutstandingSnapshot onbReadPayables(const Json& dueDate, const Json& billDate, const QString& companyGuid,
                                       const QString& asOn) {
  const std::pair<OnbAgeClock, const Json*> replies[] = {{OnbAgeClock::pastDue, &dueDate}, {OnbAgeClock::sinceBill, &billDate}};
  std::vector<OnbAgeClock> accepted;
  for (const auto& [clock, reply] : replies) {
    const Json& scope = outstandingMapOf(outstandingAt(*reply, "scope"));
    // The reply must cover the whole company, so a scope naming a ledger or a band is refused; an
    // absent key passes as null.
    bool ok = textIs(outstandingAt(*reply, "question_id"), QStringLiteral("payables.position")) &&
              textIs(outstandingAt(scope, "company_guid"), companyGuid) && textIs(outstandingAt(scope, "as_on"), asOn) &&
              outstandingAt(scope, "ledger_guid").is_null() && outstandingAt(scope, "band").is_null();
    // A reply that states its method or clock must state the ones asked for. One that states
    // neither is taken as ageing by bill date, so a due-date reply of that kind passes the check
    // but its clock is not accepted.
    const bool echoes = scope.is_object() && (scope.contains("method") || scope.contains("clock"));
    if (echoes)
      ok = ok && textIs(outstandingAt(scope, "method"), QStringLiteral("fifo_adjusted")) &&
           textIs(outstandingAt(scope, "clock"), QString::fromLatin1(clockText(clock)));
    if (!ok) throw FormatError(QStringLiteral("Payables answer does not match"));
    if (echoes || clock == OnbAgeClock::sinceBill) accepted.push_back(clock);
  }
  // Both answers are the ones asked for before either's state counts.
  for (const auto& [clock, reply] : replies) {
    const Json& state = outstandingAt(*reply, "state");
    if (!textIs(state, "available") && !textIs(state, "partial") && !textIs(state, "zero"))
      throw FormatError(QStringLiteral("Payables answer is unavailable"));
  }
  OnbOutstandingSnapshot s;
  s.asOn = asOn;
  s.defaultClock = OnbAgeClock::sinceBill;
  // A zero position carries nothing more to read, so the rest of the snapshot stays at its
  // defaults.
  if (textIs(outstandingAt(dueDate, "state"), QStringLiteral("zero"))) return s;
  s.clocks = accepted;
  // Totals and party rows come from the due-date reply even when its clock was not accepted,
  // because the clock matters only to the ageing below.
  const Json& totals = outstandingMapOf(outstandingAt(outstandingMapOf(outstandingAt(dueDate, "position")), "totals"));
  s.parties = partiesOf(outstandingAt(dueDate, "owed_rows"), "supplier", "amount", companyGuid, false);
  s.creditParties = partiesOf(outstandingAt(totals, "supplier_overpaid_rows"), "supplier", "overpaid_amount", companyGuid, false);
  for (const OnbAgeClock clock : accepted) {
    const Json& reply = clock == OnbAgeClock::pastDue ? dueDate : billDate;
    const Json& ageing = outstandingMapOf(outstandingAt(reply, "ageing"));
    // Ageing that is unavailable or has no band amounts costs this clock its buckets, note and
    // basis lines; the totals are still read.
    if (textIs(outstandingAt(ageing, "state"), QStringLiteral("unavailable"))) continue;
    const Json& t = outstandingMapOf(outstandingAt(ageing, "totals"));
    const Json& amounts = outstandingAt(t, "band_amounts");
    if (!amounts.is_object() || amounts.empty()) continue;
    const OnbOsKey key{OnbOsView::afterPayments, clock};
    s.buckets[key] = bandsFrom(t);
    QStringList note{textIs(outstandingAt(t, "method_used"), QStringLiteral("tallyReferences"))
                         ? QStringLiteral("Using Tally bill references. Payments on account remain separate.")
                         : QStringLiteral("Recorded bill matches are retained. Unmatched payments are applied oldest first.")};
    for (const char* k : {"method_note", "set_aside_line"}) {
      const QString extra = outstandingAsText(outstandingAt(t, k)).trimmed();
      if (!extra.isEmpty()) note << extra;
    }
    s.methodNotes[key] = note.join(u' ');
    // The lines lead from open bills to the headline: 1,000 less 300 on account is 700 net, and 50
    // of advances added back makes 750 owed. The figures are the answer's own and are not summed
    // here.
    std::vector<OnbBasisLine> lines{
        {QStringLiteral("Open bills (all bands)"), optional(outstandingAt(t, "gross_open_bills"))},
        {QStringLiteral("Less: paid on account (not set against a bill)"), optional(outstandingAt(t, "unapplied_payments"))},
        {QStringLiteral("Net balance, after advances paid to suppliers"), optional(outstandingAt(t, "amount"))},
        {QStringLiteral("Add: advances paid to suppliers (in our favour)"), optional(outstandingAt(totals, "supplier_overpaid_total"))},
        {QStringLiteral("What we owe (as above)"), optional(outstandingAt(totals, "total_owed"))}};
    const auto difference = optional(outstandingAt(t, "difference"));
    // Only a difference of exactly 0 hides this line. An absent difference shows it without a
    // value, so an unconfirmed tie is not passed off as a tie.
    if (!(difference && *difference == 0)) {
      const Json& n = outstandingAt(t, "parties_that_do_not_tie");
      QString label = QStringLiteral("Not tied");
      if (n.is_number()) {
        const qint64 whole = qint64(std::trunc(n.get<double>()));
        label = QStringLiteral("Not tied (%1 %2)").arg(whole).arg(n.get<double>() == 1 ? QStringLiteral("supplier") : QStringLiteral("suppliers"));
      }
      lines.push_back({label, difference});
    }
    s.basisLines[key] = std::move(lines);
  }
  s.total = need(outstandingAt(totals, "total_owed"), "what we owe suppliers");
  s.partiesCounted = outstandingCount(outstandingAt(totals, "suppliers_owed"));
  s.creditTotal = need(outstandingAt(totals, "supplier_overpaid_total"), "supplier debit balances");
  need(outstandingAt(totals, "suppliers_overpaid"), "suppliers in debit");
  return s;
}

QCoro::Task<OnbOutstandingSnapshot> OnbOutstandingRepository::load(QDateTime reference, QString companyGuid,
                                                                  std::optional<QString> fromYmd, bool withBillWise) const {
  return read(std::move(reference), std::move(companyGuid), std::move(fromYmd), withBillWise, std::nullopt);
}

QCoro::Task<OnbOutstandingSnapshot> OnbOutstandingRepository::loadTopParties(QDateTime reference, QString companyGuid,
                                                                            std::optional<QString> fromYmd, int parties) const {
  // A limit under 1 would ask for no parties, so at least one is requested.
  const int n = std::max(1, parties);
  auto reading = read(std::move(reference), std::move(companyGuid), std::move(fromYmd), false, n);
  OnbOutstandingSnapshot s = co_await std::move(reading);
  // Trims again after reading in case the answer holds more rows than the limit, and marks the
  // list as cut.
  s.keepTopParties(n);
  co_return s;
}

QCoro::Task<OnbOutstandingSnapshot> OnbOutstandingRepository::read(QDateTime reference, QString companyGuid,
                                                                  std::optional<QString> fromYmd, bool withBillWise,
                                                                  std::optional<int> rowLimit) const {
  const QDate day = reference.date();
  const QString asOn = QStringLiteral("%1%2%3").arg(day.year(), 4, 10, QChar(u'0')).arg(day.month(), 2, 10, QChar(u'0')).arg(day.day(), 2, 10, QChar(u'0'));
  // Members are used only before the first co_await; from there on the coroutine works with its
  // own locals and by-value parameters, which live in its frame.
  auto db = db_;
  const std::string company = companyGuid.toStdString(), asOnText = asOn.toStdString();
  if (side_ == OnbOsSide::payable) {
    auto ask = [&](OnbAgeClock clock) {
      Json a = Json::object();
      a["company_guid"] = company;
      a["as_on"] = asOnText;
      a["view"] = "summary";
      a["method"] = "fifo_adjusted";
      a["clock"] = clockText(clock);
      if (rowLimit) a["row_limit"] = *rowLimit;
      return db->finalAnswer(QStringLiteral("getFinalPayablesDashboard"), std::move(a));
    };
    // A QCoro task starts running when it is called, so both requests are under way before either
    // is awaited.
    auto dueCall = ask(OnbAgeClock::pastDue);
    auto billCall = ask(OnbAgeClock::sinceBill);
    std::exception_ptr failure;
    Json due, bill;
    // Each call is awaited inside its own try so that a failure of the first does not leave the
    // second running unattended. The first failure is the one rethrown.
    try { due = co_await std::move(dueCall); } catch (...) { failure = std::current_exception(); }
    try { bill = co_await std::move(billCall); } catch (...) { if (!failure) failure = std::current_exception(); }
    if (failure) std::rethrow_exception(failure);
    co_return onbReadPayables(due, bill, companyGuid, asOn);
  }
  // Text in yyyyMMdd form sorts as dates do, so a plain comparison works: "20240401" is before
  // "20250331". A start that is absent, of another length or after the as-on day gives way to the
  // as-on day itself.
  const QString from = fromYmd && fromYmd->size() == 8 && *fromYmd <= asOn ? *fromYmd : asOn;
  Json dashArgs = Json::object();
  dashArgs["companyGuid"] = company;
  dashArgs["asOnDate"] = asOnText;
  if (rowLimit) dashArgs["row_limit"] = *rowLimit;
  auto dashCall = db->finalAnswer(QStringLiteral("getFinalReceivablesDashboard"), std::move(dashArgs));
  // The calls are made in this order, and the wait loop pairs call i with keys[i], so the two
  // lists must stay in step.
  std::vector<OnbOsKey> keys{{OnbOsView::afterPayments, OnbAgeClock::pastDue}, {OnbOsView::afterPayments, OnbAgeClock::sinceBill}};
  if (withBillWise) {
    keys.push_back({OnbOsView::tallyBillWise, OnbAgeClock::pastDue});
    keys.push_back({OnbOsView::tallyBillWise, OnbAgeClock::sinceBill});
  }
  // Every request is started before the first wait, so up to four ageing calls and the dashboard
  // overlap.
  std::vector<QCoro::Task<Json>> calls;
  for (const OnbOsKey& k : keys) {
    Json a = Json::object();
    a["company_guid"] = company;
    a["from_date"] = from.toStdString();
    a["to_date"] = asOnText;
    a["method"] = methodText(k.first);
    a["clock"] = clockText(k.second);
    if (rowLimit) a["row_limit"] = *rowLimit;
    calls.push_back(db->finalAnswer(QStringLiteral("getFinalReceivablesAgeing"), std::move(a)));
  }
  std::exception_ptr dashFailure;
  Json dashboard;
  // A dashboard failure is held back until the ageing calls have been awaited, and is rethrown
  // after them.
  try { dashboard = co_await std::move(dashCall); } catch (...) { dashFailure = std::current_exception(); }
  std::vector<std::pair<OnbOsKey, Json>> ageing;
  bool ageingFailed = false;
  for (size_t i = 0; i < calls.size(); ++i) {
    try {
      ageing.emplace_back(keys[i], co_await std::move(calls[i]));
    } catch (...) {
      // Noted without stopping the loop, so the remaining calls are still awaited.
      ageingFailed = true;
    }
  }
  if (dashFailure) std::rethrow_exception(dashFailure);
  co_return onbReadReceivables(dashboard, ageing, ageingFailed, companyGuid, asOn, withBillWise);
}

// Receivables fade from the base colour to the light one as bills age, and payables run the other
// way. The oldest band is the same dark red on both sides.
QRgb onbAgeShade(const QString& label, int shownBands, OnbOsSide side) {
  const bool rec = side == OnbOsSide::receivable;
  const QRgb base = rec ? 0xFF16A34A : 0xFFEF4444;
  const QRgb light = rec ? 0xFF86EFAC : 0xFFFCA5A5;
  const QRgb young = rec ? base : light;  // "Not due" and "0-30"
  const QRgb old = rec ? light : base;    // "61-90"
  if (label == u"Not due" || label == u"0-30") return young;
  // Halfway between the two: for receivables this is 0xFF4EC97B, the value onbOsBandColour has for
  // the same band.
  if (label == u"31-60") return lerp(base, light, 0.5);
  if (label == u"61-90") return old;
  if (label == u"90+" || label == u"91+") return 0xFF991B1B;
  // A label outside the list takes the old shade beside other bands and the young one when it
  // stands alone.
  return shownBands > 1 ? old : young;
}

QRgb onbOsBandColour(const QString& label, OnbOsSide side) {
  const bool rec = side == OnbOsSide::receivable;
  if (label == u"Not due" || label == u"0-30") return rec ? 0xFF16A34A : 0xFFFCA5A5;
  if (label == u"31-60") return rec ? 0xFF4EC97B : 0xFFF67575;
  if (label == u"61-90") return rec ? 0xFF86EFAC : 0xFFEF4444;
  if (onbOsIsTail(label)) return 0xFF991B1B;
  return 0xFF9AA3AF;
}

bool onbOsIsTail(const QString& label) { return label == u"90+" || label == u"91+"; }

// Bars are measured against the largest band, not the total, so the largest one fills its track.
std::vector<OnbAgeBarRow> onbAgeBarRows(const std::vector<OnbAgeBucket>& bands, std::optional<int> selected, OnbOsSide side) {
  double scale = 0;
  for (const OnbAgeBucket& b : bands) scale = std::max(scale, b.amount);
  std::vector<OnbAgeBarRow> out;
  out.reserve(bands.size());
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const OnbAgeBucket& b = bands[i];
    OnbAgeBarRow r;
    r.label = b.label;
    // Written as "not greater" so that a negative amount and a NaN count as empty along with
    // anything up to half a paisa.
    r.empty = !(b.amount > 0.005);
    const double share = scale > 0 ? b.amount / scale : 0;
    // A band with money keeps a visible sliver: 500 against a largest band of 100,000 is a share
    // of 0.005 and is drawn at 0.02.
    r.fill = r.empty ? 0 : std::clamp(share, 0.02, 1.0);
    r.amountText = r.empty ? QStringLiteral("—") : OnbFmt::compact(b.amount);
    r.colour = onbOsBandColour(b.label, side);
    r.selected = selected && *selected == int(i);
    r.tail = onbOsIsTail(b.label);
    r.spoken = r.empty ? b.label + QStringLiteral(", no outstanding balance") : QStringLiteral("View customers in ") + b.label;
    out.push_back(std::move(r));
  }
  return out;
}

// Tapping the selected band again clears the selection.
std::optional<int> onbAgeTapped(int index, std::optional<int> selected) {
  if (selected && *selected == index) return std::nullopt;
  return index;
}

OnbAgeReadoutText onbAgeReadout(const std::vector<OnbAgeBucket>& bands, std::optional<int> selected, OnbAgeClock clock) {
  OnbAgeReadoutText t;
  // No selection, or an index left over from a longer list of bands, returns the default text.
  if (!selected || *selected < 0 || *selected >= int(bands.size())) return t;
  const OnbAgeBucket& b = bands[size_t(*selected)];
  t.hint = false;
  const bool onAccount = b.label == u"On Account";
  const QString unit = onAccount ? (b.count == 1 ? QStringLiteral("customer") : QStringLiteral("customers"))
                                 : (b.count == 1 ? QStringLiteral("bill") : QStringLiteral("bills"));
  t.label = b.label;
  const bool numbered = !b.label.isEmpty() && b.label.front().isDigit();
  // Only labels starting with a digit get a day phrase: "31-60" becomes "31-60 days overdue" or
  // "31-60 days old". The first band on the past-due clock keeps its bare label.
  if (numbered && !(clock == OnbAgeClock::pastDue && *selected == 0))
    t.label += clock == OnbAgeClock::pastDue ? QStringLiteral(" days overdue") : QStringLiteral(" days old");
  t.amount = OnbFmt::money(b.amount);
  t.count = OnbFmt::count(double(b.count)) + u' ' + unit;
  return t;
}

// Works on a copy. Any sort other than oldest returns the parties in the order given.
std::vector<OnbOsParty> onbSortedParties(const std::vector<OnbOsParty>& parties, OnbPartySort sort) {
  std::vector<OnbOsParty> out = parties;
  if (sort == OnbPartySort::oldest)
    std::stable_sort(out.begin(), out.end(), [](const OnbOsParty& a, const OnbOsParty& b) {
      const bool da = a.oldestBillDate.size() == 8, db = b.oldestBillDate.size() == 8;
      // Parties without an eight-character date go after the dated ones. Equal dates put the
      // larger amount first, and the stable sort keeps the given order for full ties.
      if (da != db) return da;
      if (a.oldestBillDate != b.oldestBillDate) return a.oldestBillDate < b.oldestBillDate;
      return a.amount > b.amount;
    });
  return out;
}

// One dated party is enough, and the card offers its sort switch on this basis.
bool onbPartyAgesKnown(const std::vector<OnbOsParty>& parties) {
  return std::any_of(parties.begin(), parties.end(), [](const OnbOsParty& p) { return p.oldestBillDate.size() == 8; });
}

// The meaning follows the button's words: up to 5 shown it is the size to reach, so 5 of 8 gives 8
// for "Show top 8"; beyond that it is the rows to add, so 10 of 14 gives 4 for "Load 4 more".
qint64 onbPartiesNextReveal(qint64 shown, qint64 total) {
  return shown <= 5 ? std::min<qint64>(total, 10) : std::min(total, shown + 10) - shown;
}

// The size after a tap: 5 grows to 10, then ten more each time, never past the total.
qint64 onbPartiesRevealed(qint64 shown, qint64 total) { return std::min(shown == 5 ? 10 : shown + 10, total); }

QString onbConcentrationLine(const std::vector<OnbOsParty>& ordered, double total, qint64 shown, OnbOsSide side) {
  const bool rec = side == OnbOsSide::receivable;
  if (ordered.size() == 1)
    return ordered.front().name + (rec ? QStringLiteral(" is the only customer who owes you anything.")
                                       : QStringLiteral(" is the only supplier you owe anything to."));
  // Needs at least one party, since with none the upper bound would fall below the lower one;
  // onbPartiesCard returns before this for an empty list.
  const qint64 m = std::clamp<qint64>(shown, 1, qint64(ordered.size()));
  QString share = QStringLiteral("NA");
  // A total of half a paisa or less would make the division meaningless, so the share stays "NA".
  // Otherwise 300 and 200 out of 1,000 give "50.0%".
  if (total > 0.005) {
    double sum = 0;
    for (qint64 i = 0; i < m; ++i) sum += ordered[size_t(i)].amount;
    share = OnbFmt::pct(sum / total * 100);
  }
  return QStringLiteral("Share of these %1 in the total: ").arg(m) + share;
}

OnbPartiesCardText onbPartiesCard(const OnbOutstandingSnapshot& s, OnbOsSide side, OnbPartySort sort, qint64 shown) {
  const bool rec = side == OnbOsSide::receivable;
  OnbPartiesCardText t;
  t.kicker = rec ? QStringLiteral("Who owes the most") : QStringLiteral("Who you owe the most");
  const qint64 n = qint64(s.parties.size());
  t.switchShown = n > 1 && onbPartyAgesKnown(s.parties);
  if (n == 0) {
    t.emptyLine = QStringLiteral("No ") + (rec ? QStringLiteral("customer") : QStringLiteral("supplier")) +
                  QStringLiteral(" carries a balance on this date.");
    return t;
  }
  // Bounds the caller's number to the list, which keeps the row copy below within range.
  const qint64 a = std::clamp<qint64>(shown, 0, n);
  const std::vector<OnbOsParty> ordered = onbSortedParties(s.parties, sort);
  t.rows.assign(ordered.begin(), ordered.begin() + std::ptrdiff_t(a));
  // With five parties or fewer there is no showing line and no button to reveal or hide rows.
  if (n > 5) {
    t.showingLine = QStringLiteral("Showing ") + OnbFmt::count(double(a)) + QStringLiteral(" of ") + OnbFmt::count(double(n)) +
                    (rec ? QStringLiteral(" customers.") : QStringLiteral(" suppliers."));
    t.showLess = a > 5;
    if (a < n) {
      const QString k = OnbFmt::count(double(onbPartiesNextReveal(a, n)));
      t.revealLabel = a <= 5 ? QStringLiteral("Show top ") + k : QStringLiteral("Load ") + k + QStringLiteral(" more");
    }
  }
  t.concentration = onbConcentrationLine(ordered, s.total, a, side);
  return t;
}

// An advance of exactly 100 is kept and a smaller one left out; the order does not change.
std::vector<OnbOsParty> onbShownAdvances(const std::vector<OnbOsParty>& creditParties) {
  std::vector<OnbOsParty> out;
  for (const OnbOsParty& p : creditParties)
    if (p.amount >= 100) out.push_back(p);
  return out;
}

QString onbAdvancesOthers(qint64 listed) {
  // Counts what lies beyond the first three: 3 listed gives no text, 4 gives "and 1 other" and 7
  // gives "and 4 others".
  const qint64 k = listed - 3;
  if (k <= 0) return {};
  return k == 1 ? QStringLiteral("and 1 other") : QStringLiteral("and %1 others").arg(k);
}

// The known labels are worded first; the patterns then handle other day ranges, and a label that
// fits nothing comes back unchanged.
QString payablesBandWords(const QString& label, const QHash<QString, QString>& ownLabels, bool dueDateClock) {
  if (label == u"Not due") return QStringLiteral("Not yet due");
  if (label == u"Date not recorded") return ownLabels.value(label, QStringLiteral("Bill date not known"));
  if (label == u"0-30") return dueDateClock ? QStringLiteral("1–30 days") : QStringLiteral("0–30 days");
  if (label == u"31-60") return QStringLiteral("31–60 days");
  if (label == u"61-90") return QStringLiteral("61–90 days");
  if (label == u"91+") return QStringLiteral("More than 90 days");
  // Anchored with \A and \z so the whole label must match; a "$" would let a final line feed
  // through.
  static const QRegularExpression range(QStringLiteral(R"(\A(\d+)-(\d+)\z)"));
  static const QRegularExpression plus(QStringLiteral(R"(\A(\d+)\+\z)"));
  if (const auto m = range.match(label); m.hasMatch()) {
    QString first = m.captured(1);
    // On the due-date clock counting starts from the first day overdue, so "0-15" reads "1–15
    // days"; by bill date it stays "0–15 days".
    if (dueDateClock && first.toLongLong() == 0) first = QStringLiteral("1");
    return first + u'–' + m.captured(2) + QStringLiteral(" days");
  }
  if (const auto m = plus.match(label); m.hasMatch()) return m.captured(1) + QStringLiteral("+ days");
  return label;
}
