/*
 * Turns the loosely typed JSON of a customer row and its supporting bills into the words, amounts,
 * colours and bar parts of the chase screens. Small readers (at, text, nullableInt, money) give
 * null or empty for missing or mistyped fields, so the wording code needs no checks of its own.
 * billInBucket places each bill, leadBill picks the one that speaks for a bucket, and rowCue and
 * cueFromTally build on that pick. termsRung runs through most of the wording: it separates dates
 * that rest on credit terms in Tally from estimated ones. The functions keep no state between
 * calls.
 */
#include "final/receivables/chase/chase_texts.h"

#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace chase {

namespace {

const QString kDash = QStringLiteral("—");

QString upperFirst(QString s) {
  if (!s.isEmpty()) s[0] = s[0].toUpper();
  return s;
}
QString lowerFirst(QString s) {
  if (!s.isEmpty()) s[0] = s[0].toLower();
  return s;
}
// Stricter than text(): a number gives an empty string here instead of its digits. It serves the
// code words that are compared, such as band and chase_basis.
QString str(const Json& map, const char* key) {
  const Json& v = at(map, key);
  return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
}
// Infinity and NaN are refused as well, so the rounding and comparisons that follow work on finite
// values.
bool isNumber(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }
QString exact(std::optional<double> x) { return QbMoney::exact(x); }

}  // namespace

// ---- Readers ----

const Json& at(const Json& map, const char* key) {
  // A static null, because the result is a reference and must outlive the call. Otherwise the
  // reference points into map, so do not call this on a temporary and keep the result.
  static const Json none;
  if (!map.is_object()) return none;
  const auto it = map.find(key);
  return it == map.end() ? none : *it;
}

Json asMap(const Json& v) { return v.is_object() ? v : Json::object(); }

std::vector<Json> asMaps(const Json& v) {
  std::vector<Json> out;
  if (!v.is_array()) return out;
  out.reserve(v.size());
  // An element that is no object becomes an empty one, so the size still matches the reply. Such a
  // bill has no band and no voucher_root and therefore falls in no bucket.
  for (const Json& e : v) out.push_back(e.is_object() ? e : Json::object());
  return out;
}

// A fractional number is rounded to the nearest whole, halves away from zero: 44.5 gives 45.
// Callers that must tell a missing value from 0 use this one; asInt folds both into 0.
std::optional<std::int64_t> nullableInt(const Json& v) {
  if (!isNumber(v)) return std::nullopt;
  if (v.is_number_integer()) return v.get<std::int64_t>();
  return std::int64_t(std::llround(v.get<double>()));
}
std::int64_t asInt(const Json& v) { return nullableInt(v).value_or(0); }

std::optional<double> money(const Json& v) {
  if (!isNumber(v)) return std::nullopt;
  return v.get<double>();
}

// The limit applies to the size without the sign: -950 is written exactly, while 1000 and -1000 go
// to the compact form. A missing amount is a dash, which keeps it apart from a real zero.
QString shortMoney(std::optional<double> amount) {
  if (!amount) return kDash;
  return std::fabs(*amount) < 1000 ? QbMoney::exact(amount) : QbMoney::compact(amount);
}

// The exact figure to stand under a shortened one. It is empty when shortMoney already shows the
// same text, as for 950, so the figure is not printed twice.
QString exactUnder(std::optional<double> amount) {
  if (!amount) return {};
  const QString e = QbMoney::exact(amount);
  return e == shortMoney(amount) ? QString() : e;
}

QString niceName(const Json& v) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  return text(v).replace(space, QStringLiteral(" ")).trimmed();
}

QString text(const Json& v) {
  if (v.is_null()) return {};
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  return json::textForm(v);
}

QString trimmed(const Json& map, const char* key) { return text(at(map, key)).trimmed(); }
// Only a JSON true counts; 1, "true" and a missing key are all false.
bool isTrue(const Json& map, const char* key) {
  const Json& v = at(map, key);
  return v.is_boolean() && v.get<bool>();
}

// ---- Buckets ----

QString bucketName(Bucket b) {
  // These words are also keys: bucketNamed reads them back and bucketTone passes them to
  // toneColour. They must stay distinct and must not clash with "neutral", which toneColour tests
  // first.
  switch (b) {
    case Bucket::overdue: return QStringLiteral("overdue");
    case Bucket::dueNow: return QStringLiteral("dueNow");
    case Bucket::notDue: return QStringLiteral("notDue");
    case Bucket::unknown: return QStringLiteral("unknown");
    case Bucket::paidOut: return QStringLiteral("paidOut");
  }
  return {};
}

// Searches kBuckets, so a new bucket is found by name only once it is listed there.
std::optional<Bucket> bucketNamed(const QString& name) {
  for (Bucket b : kBuckets)
    if (bucketName(b) == name) return b;
  return std::nullopt;
}

QString bucketLabel(Bucket b) {
  switch (b) {
    case Bucket::overdue: return QStringLiteral("Overdue");
    case Bucket::dueNow: return QStringLiteral("Due now");
    case Bucket::notDue: return QStringLiteral("Not due");
    case Bucket::unknown: return QStringLiteral("Timing unknown");
    case Bucket::paidOut: return QStringLiteral("Paid out");
  }
  return {};
}

QString bucketTitle(Bucket b) {
  switch (b) {
    case Bucket::overdue: return QStringLiteral("Overdue bills");
    case Bucket::dueNow: return QStringLiteral("Due now bills");
    case Bucket::notDue: return QStringLiteral("Not due bills");
    case Bucket::unknown: return QStringLiteral("Bills with timing unknown");
    case Bucket::paidOut: return QStringLiteral("Money you paid him");
  }
  return {};
}

// The band words of the reply differ from bucketName in two places: "notYetDue" is the bucket
// notDue, and "unassessed" is unknown. A band not listed here is shown as it came.
QString bandLabel(const QString& band) {
  if (band == u"overdue") return QStringLiteral("Overdue");
  if (band == u"dueNow") return QStringLiteral("Due now");
  if (band == u"notYetDue") return QStringLiteral("Not due");
  if (band == u"unassessed") return QStringLiteral("Timing unknown");
  return band;
}

quint32 mutedColour(bool dark) { return dark ? 0xFF8A8A9A : 0xFF6B7280; }

quint32 bandColour(bool dark, Bucket b) {
  switch (b) {
    case Bucket::overdue: return dark ? 0xFFF87171 : 0xFFDC2626;
    case Bucket::dueNow: return dark ? 0xFFFACC15 : 0xFFEAB308;
    case Bucket::notDue: return dark ? 0xFF4ADE80 : 0xFF22C55E;
    case Bucket::unknown:
    case Bucket::paidOut: return mutedColour(dark);
  }
  return mutedColour(dark);
}

quint32 bucketColour(bool dark, const Json& row, Bucket b) {
  switch (b) {
    // An overdue bucket that holds nothing but small leftovers is grey, so red stands for at least
    // one live late bill.
    case Bucket::overdue: return hasLiveBill(row, b) ? bandColour(dark, b) : kNeutralGrey;
    case Bucket::paidOut: return kNeutralGrey;
    default: return bandColour(dark, b);
  }
}

// Makes the same choice as bucketColour but gives a word, which toneColour turns into the colour
// once the theme is known. Change the two together. "muted" is not a bucket name, so toneColour
// reaches it through its last line.
QString bucketTone(const Json& row, Bucket b) {
  if (b == Bucket::paidOut || (b == Bucket::overdue && !hasLiveBill(row, b))) return QStringLiteral("neutral");
  if (b == Bucket::unknown) return QStringLiteral("muted");
  return bucketName(b);
}

quint32 toneColour(const QString& tone, bool dark) {
  if (tone == u"neutral") return kNeutralGrey;
  if (const std::optional<Bucket> b = bucketNamed(tone)) return bandColour(dark, *b);
  return mutedColour(dark);
}

bool billInBucket(const Json& bill, Bucket b) {
  // The payment test comes before the band, so a payment lands in paidOut whatever its band says
  // and a bill belongs to one bucket at most. A band that is not known belongs to none.
  const bool payment = str(bill, "voucher_root") == u"Payment";
  if (b == Bucket::paidOut) return payment;
  if (payment) return false;
  const QString band = str(bill, "band");
  switch (b) {
    case Bucket::overdue: return band == u"overdue";
    case Bucket::dueNow: return band == u"dueNow";
    case Bucket::notDue: return band == u"notYetDue";
    case Bucket::unknown: return band == u"unassessed";
    default: return false;
  }
}

// Live means that leftover_kind is exactly "none"; a bill without that field does not count.
bool hasLiveBill(const Json& row, Bucket b) {
  for (const Json& bill : asMaps(at(row, "supporting_bills")))
    if (billInBucket(bill, b) && str(bill, "leftover_kind") == u"none") return true;
  return false;
}

// Small leftovers count here, unlike in hasLiveBill, so a bucket can be available without being
// live. The order is that of kBuckets.
std::vector<Bucket> availableBuckets(const Json& row) {
  const std::vector<Json> bills = asMaps(at(row, "supporting_bills"));
  std::vector<Bucket> out;
  for (Bucket b : kBuckets)
    if (std::any_of(bills.begin(), bills.end(), [b](const Json& bill) { return billInBucket(bill, b); })) out.push_back(b);
  return out;
}

// Looks for a live bill first, in an order that puts unknown timing before bills not yet due. A
// row with only leftovers overdue and a live bill not yet due therefore opens on notDue. With
// leftovers alone the first available bucket is taken, and with no bills unknown.
Bucket openingBucket(const Json& row) {
  for (Bucket b : {Bucket::overdue, Bucket::dueNow, Bucket::unknown, Bucket::notDue, Bucket::paidOut})
    if (hasLiveBill(row, b)) return b;
  const std::vector<Bucket> available = availableBuckets(row);
  return available.empty() ? Bucket::unknown : available.front();
}

// True when the date rests on terms of the bill or of the customer. Everything else, a missing
// basis included, is treated as an estimate by the callers.
bool termsRung(const Json& bill) {
  const QString basis = str(bill, "chase_basis");
  return basis == u"billTerms" || basis == u"customerTerms";
}

bool ownHabit(const Json& row) {
  const QString source = str(row, "habit_source");
  return source == u"ownRecent" || source == u"ownWidened";
}

// ---- Days and dates ----

QString days(std::int64_t n) {
  // Years are 365 days and months 30, so the remainder can reach 12 months and is held at 11: 400
  // gives "1 yr 1 mo", 365 gives "1 yr", and 729 gives "1 yr 11 mo" and not "1 yr 12 mo".
  if (n < 365) return n == 1 ? QStringLiteral("1 day") : QString::number(n) + QStringLiteral(" days");
  const std::int64_t years = n / 365, months = std::clamp<std::int64_t>((n % 365) / 30, 0, 11);
  return months == 0 ? QString::number(years) + QStringLiteral(" yr")
                     : QString::number(years) + QStringLiteral(" yr ") + QString::number(months) + QStringLiteral(" mo");
}

std::optional<QDate> ymdUtc(const QString& t) {
  // Only the digits 0 to 9 pass, so the toInt calls below cannot fail and need no check.
  if (t.size() != 8 || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) return std::nullopt;
  // The civil calendar rolls months past 12 and days past the month's end over, as a UTC date does.
  const int year = t.left(4).toInt(), month = t.mid(4, 2).toInt(), day = t.mid(6, 2).toInt();
  // Starting from 1 January and adding is what makes the roll-over work: "20250230" goes to 1
  // February plus 29 days, which is 2 March 2025. chase_reminder::d differs and prints such a text
  // unchanged.
  return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

QString shortDateText(const QString& v) {
  const std::optional<QDate> d = ymdUtc(v);
  // A value is not yet a valid date: QDate has no year 0, so "00000000" passes the digit test and
  // still ends up invalid.
  if (!d || !d->isValid()) return {};
  return QString::number(d->day()) + u' ' + OnbFmt::monthAbbrev(d->month()) + u' ' + QString::number(d->year());
}
QString shortDate(const Json& v) { return shortDateText(text(v)); }

std::int64_t daysBetween(const QDate& from, const QDate& to) { return from.daysTo(to); }

// Eight digits are read as a date by ymdUtc; any other text is left to the formatter's own text
// overload, and empty text gives a dash.
QString fullDate(const QString& ymd) {
  const QString t = ymd.trimmed();
  if (t.isEmpty()) return kDash;
  if (const std::optional<QDate> d = ymdUtc(t)) return OnbFmt::fullDate(*d);
  return OnbFmt::fullDate(std::optional<QString>(t));
}

QString bucketCaption(Bucket b, const std::vector<Json>& bills) {
  if (b == Bucket::paidOut) return QStringLiteral("Payments you made to him. Never called late; still part of his balance, as in Tally.");
  if (b == Bucket::unknown) {
    const QString none = QStringLiteral("No credit terms in Tally and no payment history to count from");
    if (bills.empty()) return none + u'.';
    QStringList reasons;
    // Each distinct reason is given once, in the order the bills bring it up. A basis other than
    // the two named here counts as no terms and no history.
    for (const Json& bill : bills) {
      const QString basis = str(bill, "due_basis");
      const QString r = basis == u"invalidTerms" ? QStringLiteral("Credit terms in Tally could not be read as a date")
                        : basis == u"noDate"     ? QStringLiteral("No date on the bill to count from")
                                                 : none;
      if (!reasons.contains(r)) reasons << r;
    }
    QString out = reasons.front();
    for (qsizetype i = 1; i < reasons.size(); ++i) out += QStringLiteral("; ") + lowerFirst(reasons[i]);
    return out + u'.';
  }
  std::vector<const Json*> terms, estimates;
  // The two groups need separate wording, because a Tally due date is a fact while an expected
  // date is worked out.
  for (const Json& bill : bills) (termsRung(bill) ? terms : estimates).push_back(&bill);
  // Takes the widest margin in the group, so that one sentence holds for all its bills. It starts
  // at 0, which means missing or negative margins end in the wording without a number. When the
  // days after the date are missing, the margin before it stands in for them.
  const auto largest = [](const std::vector<const Json*>& of, bool after) {
    std::int64_t top = 0;
    for (const Json* bill : of) {
      std::optional<std::int64_t> v = nullableInt(at(*bill, after ? "due_now_after_days" : "due_now_margin_days"));
      if (after && !v) v = nullableInt(at(*bill, "due_now_margin_days"));
      if (v) top = std::max(top, *v);
    }
    return top;
  };
  // With T = 7, E = 5 and A = 10 the dueNow caption reads "Tally due date within the next 7 days,
  // or expected date between 5 days ahead and 10 days ago."
  const std::int64_t T = largest(terms, false), E = largest(estimates, false), A = largest(estimates, true);
  QString termsClause, estimateClause;
  switch (b) {
    case Bucket::overdue:
      termsClause = QStringLiteral("Past the Tally due date");
      estimateClause = A < 1 ? QStringLiteral("Well past the expected date")
                             : QStringLiteral("More than ") + days(A) + QStringLiteral(" past the expected date");
      break;
    case Bucket::dueNow:
      termsClause = T < 1 ? QStringLiteral("Tally due date close") : QStringLiteral("Tally due date within the next ") + days(T);
      estimateClause = E < 1 || A < 1 ? QStringLiteral("Expected date close to today")
                                      : QStringLiteral("Expected date between ") + days(E) + QStringLiteral(" ahead and ") +
                                            days(A) + QStringLiteral(" ago");
      break;
    default:
      termsClause = T < 1 ? QStringLiteral("Tally due date still ahead")
                          : QStringLiteral("Tally due date more than ") + days(T) + QStringLiteral(" away");
      estimateClause = E < 1 ? QStringLiteral("Expected date still ahead")
                             : QStringLiteral("Expected date more than ") + days(E) + QStringLiteral(" away");
  }
  // An empty bill list also ends here, with all margins 0; overdue then gives "Well past the
  // expected date."
  if (terms.empty()) return estimateClause + u'.';
  if (estimates.empty()) return termsClause + u'.';
  return termsClause + QStringLiteral(", or ") + lowerFirst(estimateClause) + u'.';
}

std::optional<BasisLine> basisLine(const Json& row) {
  const std::vector<Json> bills = asMaps(at(row, "supporting_bills"));
  std::vector<const Json*> assessed;
  for (const Json& bill : bills)
    if (str(bill, "band") != u"unassessed") assessed.push_back(&bill);
  // Without an assessed bill there is no counting to explain, so the line is left out.
  if (assessed.empty()) return std::nullopt;
  // Unreadable terms count as coming from Tally even on an unassessed bill, which is why the
  // second search runs over all bills and not just the assessed ones.
  const bool fromTally = std::any_of(assessed.begin(), assessed.end(), [](const Json* b) { return termsRung(*b); }) ||
                         std::any_of(bills.begin(), bills.end(), [](const Json& b) { return str(b, "due_basis") == u"invalidTerms"; });
  const bool estimated = std::any_of(assessed.begin(), assessed.end(), [](const Json* b) { return !termsRung(*b); });
  const std::optional<std::int64_t> habit = isTrue(row, "habit_known") ? nullableInt(at(row, "habit_days")) : std::nullopt;
  // If any date is estimated, the bills decide whether his own habit was used. If all come from
  // terms, no bill can tell, so the row's habit_source is asked.
  const bool own = estimated ? std::any_of(assessed.begin(), assessed.end(),
                                           [](const Json* b) { return str(*b, "chase_basis") == u"ownHabit"; })
                             : ownHabit(row);
  const QString last = shortDate(at(row, "last_payment_date"));
  // The past tense "Usually paid" needs three things: the habit is his own, the last payment date
  // can be read, and a bill that is not a payment is overdue.
  const bool nothingSince = own && !last.isEmpty() && std::any_of(assessed.begin(), assessed.end(), [](const Json* b) {
                              return str(*b, "band") == u"overdue" && str(*b, "source_kind") != u"Payment";
                            });
  QString first;
  if (fromTally && !estimated) first = QStringLiteral("Due dates come from the credit terms in Tally. ");
  else if (fromTally) first = own ? QStringLiteral("Some bills have credit terms in Tally; the rest use his usual time. ")
                                  : QStringLiteral("Some bills have credit terms in Tally; the rest use the company pattern. ");
  else first = own ? QStringLiteral("No credit terms in Tally. ") : QStringLiteral("No credit terms in Tally and too little history for him. ");
  if (!habit) {
    // The opening sentence ends in a space meant for the habit that follows; with no habit that
    // space is cut off.
    first.chop(1);
    return BasisLine{first, {}, first.toHtmlEscaped()};
  }
  const QString head = nothingSince ? QStringLiteral("Usually paid ")
                       : own        ? QStringLiteral("Usually pays ")
                                    : QStringLiteral("Your customers usually pay ");
  const QString figure = *habit == 0 ? QStringLiteral("the same day") : days(*habit);
  const QString tail = (*habit == 0 ? QString() : QStringLiteral(" after the bill")) +
                       (nothingSince ? QStringLiteral(", but nothing since ") + last + u'.' : QStringLiteral("."));
  // A habit of 45 days, no terms, an overdue bill and a last payment on 20250405 give "No credit
  // terms in Tally. Usually paid 45 days after the bill, but nothing since 5 Apr 2025."
  BasisLine line{first + head + figure + tail, figure, {}};
  // The same words with the figure in heavier type. The pieces are escaped one by one, so the span
  // is the only markup; escaping the joined text would break it.
  line.html = (first + head).toHtmlEscaped() + QStringLiteral("<span style=\"font-weight:600\">") +
              figure.toHtmlEscaped() + QStringLiteral("</span>") + tail.toHtmlEscaped();
  return line;
}

// ---- Row cues ----

std::optional<Json> leadBill(const Json& row, Bucket b) {
  // Narrows in steps from all bills of the bucket to the live ones, then to those that are not
  // payments. The narrowest list that is not empty is used, so a leftover leads only when nothing
  // live is there.
  std::vector<Json> inBucket, live, sales;
  // asMaps returns copies, so moving bills out of its result leaves the row untouched.
  for (Json& bill : asMaps(at(row, "supporting_bills")))
    if (billInBucket(bill, b)) inBucket.push_back(std::move(bill));
  for (const Json& bill : inBucket)
    if (str(bill, "leftover_kind") == u"none") live.push_back(bill);
  for (const Json& bill : live)
    if (str(bill, "source_kind") != u"Payment") sales.push_back(bill);
  const std::vector<Json>& candidates = !sales.empty() ? sales : !live.empty() ? live : inBucket;
  if (candidates.empty()) return std::nullopt;
  size_t pick = 0;
  for (size_t i = 1; i < candidates.size(); ++i) {
    const Json& c = candidates[i];
    if (b == Bucket::overdue) {
      // Overdue is led by the bill with the most overdue days. The comparison is strict, so the
      // earlier bill wins a tie.
      if (asInt(at(c, "overdue_days")) > asInt(at(candidates[pick], "overdue_days"))) pick = i;
      continue;
    }
    const QString due = text(at(c, "chase_due_date"));
    if (due.isEmpty()) continue;
    const Json& held = at(candidates[pick], "chase_due_date");
    // In the other buckets the earliest due date leads, compared as yyyymmdd text. A null date
    // counts as later than any real one: null, 20250410, 20250405 ends on the third bill. A bill
    // without a date cannot replace the one held.
    const QString pickDue = held.is_null() ? QStringLiteral("99999999") : text(held);
    if (pickDue.isEmpty()) continue;
    if (due < pickDue) pick = i;
  }
  return candidates[pick];
}

// The recorded due date is used only when the bill rests on terms; an estimated bill shows the
// date the chase was counted from. billReason follows the same rule.
QString clockDate(const Json& bill) {
  const QString recorded = trimmed(bill, "recorded_due_date"), chaseDue = trimmed(bill, "chase_due_date");
  return fullDate(termsRung(bill) && !recorded.isEmpty() ? recorded : chaseDue);
}

// Tries late_days first and overdue_days second, each with its own words. An overdue bill on his
// own habit with late_days 12 reads "12 days late · counted from habit"; with only overdue_days 5
// it reads "5 days past usual paying time". A bill with neither figure, or not overdue, names its
// date instead.
QString clockLine(const Json& bill) {
  const std::int64_t od = asInt(at(bill, "overdue_days"));
  const std::optional<std::int64_t> late = nullableInt(at(bill, "late_days"));
  const QString basis = str(bill, "chase_basis");
  const bool terms = termsRung(bill), own = basis == u"ownHabit", overdue = str(bill, "band") == u"overdue";
  if (overdue && late && *late > 0)
    return days(*late) + (terms ? QStringLiteral(" past Tally due date")
                          : own ? QStringLiteral(" late · counted from habit")
                                : QStringLiteral(" late · counted from company pattern"));
  if (overdue && od > 0)
    return days(od) + (terms ? QStringLiteral(" past Tally due date")
                       : own ? QStringLiteral(" past usual paying time")
                             : QStringLiteral(" past company pattern"));
  if (terms) return QStringLiteral("Tally due date ") + clockDate(bill);
  if (own) return QStringLiteral("counted from habit ") + clockDate(bill);
  if (basis == u"bookHabit") return QStringLiteral("counted from company pattern ") + clockDate(bill);
  return QStringLiteral("payment date not known");
}

// alone puts a dot between label and figure for a line that stands by itself: "Company pattern ·
// 45 days" against "company pattern 45 days". It has no effect on his own habit, which reads
// "Usually pays in 45 days". Without a known, numeric habit the result is empty.
QString habitWords(const Json& row, bool alone, bool capital) {
  if (!isTrue(row, "habit_known") || !isNumber(at(row, "habit_days"))) return {};
  const std::int64_t n = asInt(at(row, "habit_days"));
  const QString span = n == 0 ? QStringLiteral("the same day") : days(n);
  if (ownHabit(row)) return (capital ? u"U"_qs : u"u"_qs) + QStringLiteral("sually pays in ") + span;
  return (capital ? u"C"_qs : u"c"_qs) + QStringLiteral("ompany pattern") + (alone ? QStringLiteral(" ·") : QString()) + u' ' + span;
}

QString rowCue(const Json& row, Bucket b) {
  const std::optional<Json> lead = leadBill(row, b);
  const QString habit = habitWords(row, false, false);
  // A lead bill with Tally terms settles the cue at once, and the habit is only added behind it.
  if (lead && termsRung(*lead)) return upperFirst(clockLine(*lead)) + (habit.isEmpty() ? QString() : QStringLiteral(" · ") + habit);
  const std::int64_t od = lead ? asInt(at(*lead, "overdue_days")) : 0;
  // Nothing is overdue by a day or more, so the cue falls back step by step: the habit, the date
  // from the company pattern, the age of the oldest bill, and last a pointer to the bill details.
  if (!lead || od < 1) {
    const QString known = habitWords(row, true, true);
    if (!known.isEmpty()) return known;
    if (lead && str(*lead, "chase_basis") == u"bookHabit") return QStringLiteral("Counted from company pattern ") + clockDate(*lead);
    const std::optional<std::int64_t> oldest = nullableInt(at(row, "oldest_bill_days"));
    if (oldest && *oldest >= 0) return QStringLiteral("Oldest bill · ") + days(*oldest);
    return QStringLiteral("Payment timing in bill details");
  }
  const std::optional<std::int64_t> late = nullableInt(at(*lead, "late_days"));
  // Without a usable late_days the overdue days are worded here; otherwise clockLine does it.
  if (!late || *late < 1)
    return days(od) + (str(*lead, "chase_basis") == u"ownHabit" ? QStringLiteral(" past usual paying time")
                                                                : QStringLiteral(" past company pattern"));
  return upperFirst(clockLine(*lead));
}

// Tells where the words of rowCue come from, so its tests must follow the same branches. True is
// Tally terms, false an estimate, and null means the cue states only the oldest bill or the
// pointer to the details.
std::optional<bool> cueFromTally(const Json& row, Bucket b) {
  const std::optional<Json> lead = leadBill(row, b);
  if (lead && termsRung(*lead)) return true;
  if ((lead && asInt(at(*lead, "overdue_days")) > 0) || !habitWords(row).isEmpty()) return false;
  if (lead && str(*lead, "chase_basis") == u"bookHabit") return false;
  return std::nullopt;
}

std::optional<double> bucketAmount(const Json& row, Bucket b) {
  // The sale_ amount wins and the wider one steps in only when it is missing or null. A sale
  // amount of 0 is a real answer and is kept.
  const auto pick = [&row](const char* first, const char* second) {
    const Json& v = at(row, first);
    return money(v.is_null() ? at(row, second) : v);
  };
  switch (b) {
    case Bucket::overdue: return pick("sale_overdue_amount", "chase_overdue_amount");
    case Bucket::dueNow: return pick("sale_due_now_amount", "due_now_amount");
    case Bucket::notDue: return pick("sale_not_due_amount", "not_due_amount");
    case Bucket::unknown: return pick("sale_unassessed_amount", "unassessed_amount");
    case Bucket::paidOut:
      // The key sale_overdue_amount shows that sales were split from payments. Without it the
      // other buckets use their wider amounts, and payments made are taken as 0.
      return row.is_object() && row.contains("sale_overdue_amount") ? money(at(row, "paid_out_amount")) : std::optional<double>(0.0);
  }
  return std::nullopt;
}

// ---- Row texts ----

std::optional<QString> rankFigure(const Json& row, const QString& order) {
  // Days are not folded into years here as days() would do: 400 stays "400 days", so figures in a
  // ranked list can be compared at a glance.
  const auto plainDays = [](std::int64_t n) { return n == 1 ? QStringLiteral("1 day") : QString::number(n) + QStringLiteral(" days"); };
  if (order == u"mostMoney") return QStringLiteral("Balance ") + shortMoney(money(at(row, "amount")));
  if (order == u"oldestMoney") {
    const std::optional<std::int64_t> d = nullableInt(at(row, "oldest_bill_days"));
    return d ? QStringLiteral("Oldest entry ") + plainDays(*d) : QStringLiteral("Oldest entry not known");
  }
  if (order == u"furthestPastHabit") {
    if (!isTrue(row, "habit_known")) return QStringLiteral("No payment pattern");
    const std::optional<std::int64_t> d = nullableInt(at(row, "past_habit_days"));
    if (!d) return QStringLiteral("Days past pattern not known");
    // Zero or fewer days past the pattern means that even the oldest entry is within his usual
    // time.
    if (*d < 1) return QStringLiteral("Oldest entry within usual time");
    return QStringLiteral("Oldest entry ") + plainDays(*d) + QStringLiteral(" past pattern");
  }
  return std::nullopt;
}

QString smallCue(const Json& row) {
  std::vector<Json> leftovers;
  // Half a paisa is the floor, so a rounding remainder is not counted as a leftover; payments are
  // not counted either.
  for (Json& bill : asMaps(at(row, "supporting_bills")))
    if (str(bill, "voucher_root") != u"Payment" && money(at(bill, "remaining_amount")).value_or(0) > 0.005)
      leftovers.push_back(std::move(bill));
  const bool bank = str(row, "small_kind") == u"forex";
  // Amounts are named only when there is exactly one bill; any other number, zero included, gives
  // the count.
  if (leftovers.size() != 1)
    return bank ? QStringLiteral("Possible bank charges or exchange differences, pending to be booked, on %1 bills").arg(leftovers.size())
                : QStringLiteral("Small leftovers on %1 bills").arg(leftovers.size());
  const std::optional<double> r = money(at(leftovers[0], "remaining_amount")), s = money(at(leftovers[0], "original_amount"));
  // The size of the bill is mentioned only when it is clearly above what is left; otherwise the
  // sentence would say that an amount is left of itself.
  if (r && s && *s > *r + 0.01)
    return (bank ? QStringLiteral("Possible bank charge or exchange difference, pending to be booked: ") : QStringLiteral("Small leftover: ")) +
           exact(r) + QStringLiteral(" left of a ") + exact(s) + QStringLiteral(" bill");
  return QStringLiteral("Small leftover: ") + exact(r);
}

QStringList rowNotes(const Json& row) {
  QStringList notes;
  // The three counts share one note, joined by dots, and a count of zero adds nothing. The
  // same-party note is a separate entry after it.
  const std::int64_t a = asInt(at(row, "bounced_cheques")), b = asInt(at(row, "probable_bounces")), c = asInt(at(row, "reversed_receipts"));
  QStringList parts;
  if (a > 0) parts << (a == 1 ? QStringLiteral("1 cheque from him bounced") : QStringLiteral("%1 cheques from him bounced").arg(a));
  if (b > 0) parts << (b == 1 ? QStringLiteral("1 possible cheque bounce") : QStringLiteral("%1 possible cheque bounces").arg(b));
  if (c > 0) parts << (c == 1 ? QStringLiteral("1 receipt reversed") : QStringLiteral("%1 receipts reversed").arg(c));
  if (!parts.isEmpty()) notes << parts.join(QStringLiteral(" · "));
  const std::vector<Json> same = asMaps(at(row, "same_party"));
  if (!same.empty()) {
    const Json& first = same.front();
    const QString more = same.size() == 1 ? QString() : QStringLiteral(" and %1 more").arg(same.size() - 1);
    const QString role = str(first, "role") == u"supplier" ? QStringLiteral("supplier") : QStringLiteral("customer");
    const QString name = niceName(at(first, "name")), basis = text(at(first, "basis"));
    // A shared GSTIN or PAN speaks of the same party only if the names are alike too. Otherwise
    // the note states just the shared detail and leaves the conclusion to the reader. Only the
    // first match is named: three matches end in " and 2 more".
    if ((basis == u"GSTIN" || basis == u"PAN") && isTrue(first, "names_alike"))
      notes << QStringLiteral("Seems the same party as ") + name + QStringLiteral(" (") + role + QStringLiteral(", same ") + basis + u')' + more;
    else
      notes << QStringLiteral("Same ") + basis + QStringLiteral(" as ") + name + QStringLiteral(" (") + role + u')' + more;
  }
  return notes;
}

// Counts overdue bills, payments aside, that carry a withheld tax rate above zero. A single bill
// gets its two amounts in the sentence; if either is missing, the counted form is used for it as
// well.
QString shortNote(const Json& row) {
  std::vector<Json> shortBills;
  for (Json& bill : asMaps(at(row, "supporting_bills")))
    if (str(bill, "voucher_root") != u"Payment" && str(bill, "band") == u"overdue" &&
        money(at(bill, "tax_withheld_rate")).value_or(0) > 0)
      shortBills.push_back(std::move(bill));
  if (shortBills.size() == 1) {
    const std::optional<double> r = money(at(shortBills[0], "remaining_amount")), s = money(at(shortBills[0], "original_amount"));
    if (r && s) return QStringLiteral("Short by ") + exact(r) + QStringLiteral(" on a ") + exact(s) + QStringLiteral(" bill: ask him what he deducted");
  }
  return QStringLiteral("Short paid on %1 bills: ask him what he deducted").arg(shortBills.size());
}

// ---- Call-today notes ----

QString andList(const QStringList& names) {
  // Three names give "A, B and C"; one name comes back alone and an empty list as empty text.
  if (names.size() < 2) return names.join(QString());
  return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.back();
}

QString paymentNote(const Json& row, const QString& booksStart, const QString& asOn) {
  const Json& billed = at(row, "billed_since_last_payment");
  const QString date = shortDate(at(row, "last_payment_date"));
  // The best supported statement comes first: billing since a dated payment, then the date alone,
  // and only then the cases where no such payment is known.
  if (isNumber(billed) && billed.get<double>() > 0.005 && !date.isEmpty())
    return QStringLiteral("Billed ") + shortMoney(billed.get<double>()) + QStringLiteral(" since ") + date + QStringLiteral(" · nothing paid since");
  if (isNumber(billed) && !date.isEmpty()) return QStringLiteral("Last paid on ") + date;
  if (!isTrue(row, "never_paid")) return QStringLiteral("Nothing paid on these bills");
  const std::optional<QDate> start = ymdUtc(booksStart), on = ymdUtc(asOn);
  // "Has never paid you" is said only if the books give enough ground for it. Books from 20250401
  // seen on 20251231 cover 274 days, so they are young; an opening bill likewise points to
  // dealings before the books. In both cases the note limits itself to these books.
  const bool young = start && on && daysBetween(*start, *on) < 365;
  const std::vector<Json> bills = asMaps(at(row, "supporting_bills"));
  const bool opening = std::any_of(bills.begin(), bills.end(), [](const Json& b) { return str(b, "source_kind") == u"opening"; });
  if (!young && !opening) return QStringLiteral("Has never paid you");
  const QString first = shortDateText(booksStart);
  return first.isEmpty() ? QStringLiteral("No payment from him since the books began")
                         : QStringLiteral("No payment from him in these books (from ") + first + u')';
}

std::optional<QString> journalNote(const Json& row) {
  if (!isTrue(row, "last_payment_by_journal")) return std::nullopt;
  QStringList names;
  // The accounts arrive as one text split by commas; empty pieces are skipped so that they do not
  // add to the count.
  for (const QString& n : text(at(row, "last_payment_against")).split(u','))
    if (!n.trimmed().isEmpty()) names << n.trimmed();
  // Two names at most are spelled out: four accounts give "A, B and 2 more".
  const QString against = names.size() > 2 ? names[0] + QStringLiteral(", ") + names[1] + QStringLiteral(" and %1 more").arg(names.size() - 2)
                                           : names.join(QStringLiteral(" and "));
  // The TDS wording goes before the account names, which are left out when both are present.
  const QString head = isTrue(row, "last_payment_tds") ? QStringLiteral("Last entry was a TDS journal entry, not actual money received in bank")
                       : !names.isEmpty() ? QStringLiteral("Last entry was a journal entry against ") + against +
                                                QStringLiteral(", not actual money received in bank")
                                          : QStringLiteral("Last entry was a journal entry, not actual money received in bank");
  // This is the date of real money received, a different field from last_payment_date, which
  // paymentNote uses.
  const QString date = shortDate(at(row, "last_receipt_date"));
  return date.isEmpty() ? head + QStringLiteral(" · no money has come in by bank or cash in these books")
                        : head + QStringLiteral(" · money last came in ") + date;
}

std::optional<QString> saleNote(const Json& row) {
  const QString date = shortDate(at(row, "last_sale_date"));
  if (date.isEmpty()) return std::nullopt;
  return isTrue(row, "still_buying") ? QStringLiteral("Still buying · last sale ") + date : QStringLiteral("No sale since ") + date;
}

// ---- Preview rows ----

bool hasDashboardSplit(const Json& row) {
  // The split is shown only when it explains the whole balance. The balance must be positive, the
  // three amounts that belong to no bucket must be present and exactly 0, and the three bucket
  // amounts must be present and not negative. One missing field is enough to refuse.
  if (money(at(row, "amount")).value_or(0) <= 0) return false;
  for (const char* key : {"unassessed_amount", "unlinked_amount", "allocation_pending_amount"}) {
    const std::optional<double> v = money(at(row, key));
    if (!v || *v != 0) return false;
  }
  for (const char* key : {"chase_overdue_amount", "due_now_amount", "not_due_amount"}) {
    const std::optional<double> v = money(at(row, key));
    if (!v || *v < 0) return false;
  }
  return true;
}

std::vector<BarPart> barParts(bool dark, const Json& row) {
  std::vector<BarPart> parts;
  // Unknown timing gets no part in the bar, and neither does a bucket that is missing, zero or
  // negative. The order here is the order of the parts.
  for (Bucket b : {Bucket::overdue, Bucket::dueNow, Bucket::notDue, Bucket::paidOut}) {
    const double amount = bucketAmount(row, b).value_or(0);
    if (amount > 0) parts.push_back({b, amount, bucketColour(dark, row, b)});
  }
  return parts;
}

QString barLabel(const std::vector<BarPart>& parts) {
  QStringList words;
  for (const BarPart& p : parts) words << bucketLabel(p.bucket) + u' ' + exact(p.amount);
  return QStringLiteral("Balance split: ") + words.join(QStringLiteral(", "));
}

std::vector<double> barWidths(const std::vector<BarPart>& parts, double total, double width) {
  std::vector<double> out;
  if (parts.empty() || total <= 0) return out;
  // Two units are kept free between neighbouring parts before the rest is shared out. Parts of 600
  // and 400 with a total of 1000 and a width of 102 leave 100, so they get 60 and 40.
  const double room = std::max(0.0, width - 2.0 * double(parts.size() - 1));
  double sum = 0;
  for (const BarPart& p : parts) sum += p.amount;
  // Parts that add up to more than the balance are held inside the bar.
  const double over = std::max(total, sum);
  // Parts of 750 and 500 against a total of 1000 are measured by their sum, 1250, and again get 60
  // and 40. If they add up to less than the balance, the end of the bar stays empty.
  for (const BarPart& p : parts) out.push_back(room * p.amount / over);
  return out;
}

// ---- Bill rows ----

BillFace billFace(const Json& bill, const QString& companyGuid) {
  BillFace f;
  const QString ref = trimmed(bill, "reference"), number = trimmed(bill, "voucher_number"), type = trimmed(bill, "voucher_type");
  // A reference is not one a person would recognise when it is empty, starts with "ENTRY:" or
  // contains the company's guid; the title is then made from the voucher.
  const bool synthetic = ref.isEmpty() || ref.startsWith(QStringLiteral("ENTRY:")) || ref.contains(companyGuid);
  const bool opening = str(bill, "source_kind") == u"opening";
  // Such a bill was carried into the books without a date of its own, so neither a date nor an age
  // is shown.
  f.openingNoDates = opening && (synthetic || ref.toUpper() == u"OPENING BALANCE");
  f.title = !synthetic ? ref
            : opening  ? QStringLiteral("Opening balance")
                       : (type.isEmpty() ? QStringLiteral("Voucher") : type) + u' ' + (number.isEmpty() ? kDash : number);
  // Reference "INV-7" on Sales voucher 112 gives the title "INV-7" and the subtitle "Sales 112".
  // If the number equals the reference, the subtitle would only repeat it and is left out.
  const QString subtitle = !type.isEmpty() && !number.isEmpty() && number != ref ? type + u' ' + number : QString();
  if (!synthetic && subtitle != f.title) f.subtitle = subtitle;
  QStringList facts;
  if (f.openingNoDates) {
    facts << QStringLiteral("Opening balance, no bill dates in Tally");
  } else {
    if (opening) facts << QStringLiteral("Opening balance");
    // A real reference is dated by bill_date and a made-up one by voucher_date; the text for a
    // missing date names the same source.
    const QString date = opening && synthetic ? QString() : synthetic ? trimmed(bill, "voucher_date") : trimmed(bill, "bill_date");
    if (!date.isEmpty()) facts << fullDate(date);
    else facts << (synthetic ? QStringLiteral("Voucher date not recorded") : QStringLiteral("Reference date not recorded"));
    const std::optional<std::int64_t> age = nullableInt(at(bill, "age_days"));
    if (age && *age >= 0) facts << old(*age);
  }
  if (str(bill, "leftover_kind") != u"none") facts << QStringLiteral("Small tail, still owed");
  f.facts = facts.join(QStringLiteral(" · "));
  return f;
}

// Gives the reason in two pieces, the date with its source and the timing, along with a flag for
// late. Unassessed bills have no reason to give, and payments get a fixed text before any date is
// read.
std::optional<BillReason> billReason(const Json& bill, const QString& asOn, bool openingNoDates) {
  if (str(bill, "band") == u"unassessed") return std::nullopt;
  if (str(bill, "source_kind") == u"Payment") return BillReason{QStringLiteral("Money you paid him · never called late"), {}, false};
  QString due = trimmed(bill, "chase_due_date");
  const QString recorded = trimmed(bill, "recorded_due_date");
  if (termsRung(bill) && !recorded.isEmpty()) due = recorded;
  const std::optional<QDate> dueDay = ymdUtc(due), on = ymdUtc(asOn);
  if (!dueDay || !on) return BillReason{QStringLiteral("Payment date not known"), {}, false};
  // Positive once the due date has passed: due 20250405 and seen on 20250415 gives 10.
  const std::int64_t d = daysBetween(*dueDay, *on);
  const QString date = OnbFmt::fullDate(*dueDay), tail = openingNoDates ? QStringLiteral(", from the books start") : QString();
  const QString basis = str(bill, "chase_basis");
  QString lead;
  if (basis == u"customerTerms") {
    const QString terms = trimmed(bill, "terms");
    lead = QStringLiteral("Due ") + date + QStringLiteral(" by the customer’s credit period") +
           (terms.isEmpty() ? QString() : QStringLiteral(" (") + terms + u')') + tail;
  } else if (termsRung(bill)) {
    lead = openingNoDates ? QStringLiteral("Due ") + date + tail : QStringLiteral("Tally due date ") + date;
  } else {
    lead = QStringLiteral("Expected ") + date + tail;
  }
  BillReason r{lead + QStringLiteral(" · "), {}, false};
  if (str(bill, "band") == u"overdue" && d > 0) {
    // The bill's own late_days goes before the difference counted here. A date passed without the
    // overdue band is not called late: the same 10 days then read "10 days ago".
    const std::optional<std::int64_t> late = nullableInt(at(bill, "late_days"));
    r.timing = days(late.value_or(d)) + QStringLiteral(" late");
    r.late = true;
  } else {
    r.timing = d == 0 ? QStringLiteral("today") : d < 0 ? QStringLiteral("in ") + days(-d) : days(d) + QStringLiteral(" ago");
  }
  return r;
}

QString old(std::int64_t n) { return n == 1 ? QStringLiteral("1 day old") : days(n) + QStringLiteral(" old"); }

// The band is part of the key, so one voucher and reference split over two bands gives two
// entries. A missing field is written as "null" to keep it apart from an empty one.
QString entryKey(const Json& bill) {
  const auto part = [&bill](const char* key) {
    const Json& v = at(bill, key);
    return v.is_null() ? QStringLiteral("null") : text(v);
  };
  return part("voucher_guid") + u'|' + part("reference") + u'|' + part("band");
}

// ---- Counting sheet ----

QString countingSource(const Json& row) {
  // Sorts the bills by the same tests as basisLine, so the two agree on where the dates come from.
  // Unreadable terms count as Tally even on an unassessed bill, and the result is empty when no
  // bill gives either source.
  const std::vector<Json> bills = asMaps(at(row, "supporting_bills"));
  bool fromTally = false, estimated = false;
  for (const Json& b : bills) {
    const bool assessed = str(b, "band") != u"unassessed";
    if ((assessed && termsRung(b)) || str(b, "due_basis") == u"invalidTerms") fromTally = true;
    if (assessed && !termsRung(b)) estimated = true;
  }
  if (fromTally && estimated) return QStringLiteral("Tally and estimate");
  if (fromTally) return QStringLiteral("Tally");
  if (estimated) return QStringLiteral("estimate");
  return {};
}

}  // namespace chase
