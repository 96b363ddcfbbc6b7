/*
 * Sorts a typed search line into a bill number, an amount, a date or a name. parse() runs its
 * tests from the most explicit form to the least: a bill word in front, then money(), then date(),
 * and at last a look at digits, blanks and separators. A test that finds nothing hands the text on
 * to the next one, so their order decides what an ambiguous line means.
 */
#include "services/api/sales_search_intent.h"

#include <QRegularExpression>

namespace {

// Capture 1 is what follows the bill word and an optional "no", "number" or sign: "Bill No. 45/A"
// gives "45/A". In "bill north" the "no" is followed by a letter, so it stays in the capture.
const QRegularExpression& billPrefixPattern() {
  static const QRegularExpression re(
      // The word must stand alone: "billu traders" and "inventory" are names, "bill#45" and "inv no 12" bills.
      QStringLiteral("^(?:invoice|inv|voucher|bill)(?![\\p{L}])\\s*(?:no\\.?(?![\\p{L}])|number|#)?\\s*[:#-]?\\s*(.+)$"),
      QRegularExpression::CaseInsensitiveOption);
  return re;
}

// Zero padding keeps the width at eight: 5 April 2024 gives "20240405".
QString ymd(const QDate& d) {
  return QStringLiteral("%1%2%3")
      .arg(d.year(), 4, 10, QLatin1Char('0'))
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// A real calendar date, never rolled over into the next month or year.
std::optional<QDate> validDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  QDate d(year, month, day);
  if (!d.isValid() || d.year() != year || d.month() != month || d.day() != day) return std::nullopt;
  return d;
}

// With 31 March 2024 as reference, 10 February stays in 2024, while 15 June would lie after it and
// becomes 2023. An impossible day such as 31 February also gets a year here; validDate() refuses
// it afterwards.
int latestYear(int day, int month, const QDate& reference) {
  const auto here = validDate(reference.year(), month, day);
  if (here && *here <= reference) return reference.year();
  return reference.year() - 1;
}

// Expects lower case, which date() has already made. An unknown name gives 0, a month validDate()
// refuses.
int monthOf(const QString& name) {
  static const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
  const QString head = name.left(3);
  for (int i = 0; i < 12; ++i)
    if (head == QLatin1String(names[i])) return i + 1;
  return 0;
}

}  // namespace

// Gives rupees, and only for text that carries a rupee mark or a unit: "2.5 lakh" gives 250000. A
// bare "4500" gives nothing, which leaves parse() free to read it as a bill number.
std::optional<double> SalesSearchIntent::money(const QString& input) {
  static const QRegularExpression rupeePrefix(QStringLiteral("^(?:rs\\.?|inr)\\s*"));
  static const QRegularExpression crore(QStringLiteral("\\b(?:crores?|cr)\\b"));
  static const QRegularExpression lakhWord(QStringLiteral("\\b(?:lakhs?|lacs?|lac|l)\\b"));
  // In "5l" there is no word boundary between digit and letter, so lakhWord misses it; this form
  // catches it as 500000.
  static const QRegularExpression lakhSuffix(QStringLiteral("^\\s*[0-9,.]+\\s*l\\s*$"));
  static const QRegularExpression numberRun(QStringLiteral("[0-9][0-9,.]*"));

  const QString text = input.trimmed().toLower();
  const bool marked = text.contains(QChar(0x20B9)) || rupeePrefix.match(text).hasMatch();
  const bool inCrores = crore.match(text).hasMatch();
  const bool inLakhs = lakhWord.match(text).hasMatch() || lakhSuffix.match(text).hasMatch();
  if (!marked && !inCrores && !inLakhs) return std::nullopt;

  const auto run = numberRun.match(text);
  if (!run.hasMatch()) return std::nullopt;
  QString digits = run.captured(0);
  // Commas go whatever their grouping: "1,50,000" reads as 150000.
  digits.remove(QLatin1Char(','));
  bool ok = false;
  const double value = digits.toDouble(&ok);
  // A run such as "1.2.3" matches the pattern but is no number, and zero is no amount to search
  // for.
  if (!ok || !(value > 0)) return std::nullopt;
  if (inCrores) return value * 10'000'000.0;
  if (inLakhs) return value * 100'000.0;
  return value;
}

std::optional<QDate> SalesSearchIntent::date(const QString& input, const QDate& reference) {
  static const QRegularExpression lead(QStringLiteral("^(?:dated|date|on)\\s*[:-]?\\s*"));
  static const QRegularExpression isoForm(QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})$"));
  // The day comes first: "5/4/24" is 5 April 2024.
  static const QRegularExpression dmyForm(QStringLiteral("^(\\d{1,2})[-/](\\d{1,2})(?:[-/](\\d{2,4}))?$"));
  static const QRegularExpression namedForm(QStringLiteral(
      "^(\\d{1,2})\\s+(jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|jun(?:e)?|jul(?:y)?|aug(?:ust)?|"
      "sep(?:tember)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?)(?:\\s+(\\d{2,4}))?$"));

  QString text = input.trimmed().toLower();
  // "5 April, 2024" becomes two blanks in a row, which the named form's \s+ accepts.
  text.replace(QLatin1Char(','), QLatin1Char(' '));
  text.remove(lead);
  // A trailing comma would otherwise leave a blank that no form accepts.
  text = text.trimmed();

  int year = 0, month = 0, day = 0;
  // Stays true for the ISO form, which must carry its year and leaves yearText empty.
  bool hasYear = true;
  QString yearText;
  if (const auto m = isoForm.match(text); m.hasMatch()) {
    year = m.captured(1).toInt();
    month = m.captured(2).toInt();
    day = m.captured(3).toInt();
  } else if (const auto m2 = dmyForm.match(text); m2.hasMatch()) {
    day = m2.captured(1).toInt();
    month = m2.captured(2).toInt();
    yearText = m2.captured(3);
    hasYear = !yearText.isEmpty();
  } else if (const auto m3 = namedForm.match(text); m3.hasMatch()) {
    day = m3.captured(1).toInt();
    month = monthOf(m3.captured(2));
    yearText = m3.captured(3);
    hasYear = !yearText.isEmpty();
  } else {
    return std::nullopt;
  }
  if (!yearText.isEmpty()) year = yearText.toInt();
  if (hasYear && year < 100) year += 2000;
  if (!hasYear) year = latestYear(day, month, reference);
  // Shape alone is not enough: "12/45" fits the day and month form but has no month 45, so parse()
  // goes on and takes it for a bill number.
  return validDate(year, month, day);
}

SalesSearchIntent SalesSearchIntent::parse(const QString& query, const QDate& reference) {
  const QString q = query.trimmed();
  if (q.isEmpty()) return {SalesSearchIntentKind::entity, QString(), QString(), 0};

  // Comes before the date test, so "bill 5/4" looks for bill "5/4" and not for 5 April. A lone
  // "bill" leaves nothing to capture and ends as a name.
  if (const auto m = billPrefixPattern().match(q); m.hasMatch()) {
    const QString rest = m.captured(1).trimmed();
    if (!rest.isEmpty()) return {SalesSearchIntentKind::invoice, rest, QString(), 0};
  }
  if (const auto amount = money(q)) return {SalesSearchIntentKind::amount, q, QString(), *amount};
  if (const auto d = date(q, reference)) return {SalesSearchIntentKind::date, q, ymd(*d), 0};

  bool anyDigit = false, allDigits = true, anySpace = false;
  for (const QChar c : q) {
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    anyDigit = anyDigit || digit;
    allDigits = allDigits && digit;
    anySpace = anySpace || c.isSpace();
  }
  if (allDigits) return {SalesSearchIntentKind::invoice, q, QString(), 0};
  if (!anyDigit) return {SalesSearchIntentKind::entity, q, QString(), 0};
  // A blank without a slash or hyphen suggests a name with a digit in it, such as "A1 traders";
  // "SI 24-25/103" and "AB103" go on as bill numbers.
  if (anySpace && !q.contains(QLatin1Char('/')) && !q.contains(QLatin1Char('-')))
    return {SalesSearchIntentKind::entity, q, QString(), 0};
  return {SalesSearchIntentKind::invoice, q, QString(), 0};
}
