/*
 * Reduces a sentence to a normal form and reads the amount, rate, quantity, date, reference and
 * kind of voucher by fixed words and patterns. Names and keywords are compared in the form
 * normalise gives. Rate and quantity expect figuresText output, which keeps decimal points, while
 * amount, date and reference take the raw text because they need its commas, slashes or rupee
 * sign. Each extractor answers nullopt when its pattern finds nothing or the value fails its
 * check. The kind of voucher comes from one ordered table, searched by keyword in inferPrimaryType
 * and by name in ruleFor.
 */
#include "services/voucher_prompt_parser/prompt_text.h"

#include "services/voucher_prompt_parser/prompt_pattern.h"

#include <QDateTime>
#include <QSet>

namespace voucher_prompt {

namespace {

// Upper case needs no test because normalForm lowers the text first. Letters outside a-z, accented
// ones included, count as separators.
bool asciiAlnum(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}
bool asciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

QString normalForm(const QString& text, bool keepDecimalPoints) {
  const QString lower = text.toLower();
  QString out;
  out.reserve(lower.size() + 8);
  // A separator is only remembered here; put writes it before the next kept character. Runs
  // therefore shrink to one space and neither end gets one: " A/c -- Cash " becomes "a c cash".
  bool space = false;
  const auto put = [&](QChar c) {
    if (space && !out.isEmpty()) out += QLatin1Char(' ');
    space = false;
    out += c;
  };
  for (qsizetype i = 0; i < lower.size(); ++i) {
    const QChar c = lower.at(i);
    if (asciiAlnum(c)) {
      put(c);
    } else if (c == QLatin1Char('&')) {
      // A pending space on both sides makes the ampersand a word of its own, so "Duties & Taxes"
      // and "duties&taxes" both become "duties and taxes".
      space = true;
      put(QLatin1Char('a'));
      out += QLatin1String("nd");
      space = true;
    } else if (keepDecimalPoints && c == QLatin1Char('.') && i > 0 && i + 1 < lower.size() && asciiDigit(lower.at(i - 1)) &&
               asciiDigit(lower.at(i + 1))) {
      // The character before was a digit, so no space is pending and "12.5" stays in one piece.
      // The point in "rs. 500" fails the test and becomes a space.
      put(c);
    } else {
      space = true;
    }
  }
  return out;
}

const QSet<QString>& stopWords() {
  // Token scoring ignores these words in masters and sentence alike. A text made up only of them,
  // such as "Sales Account", has no useful token and can score only when the sentence holds it
  // whole.
  static const QSet<QString> words = [] {
    QSet<QString> s;
    for (const char* w :
         {"i",        "we",      "a",       "an",       "the",      "to",     "from",     "for",     "of",      "on",
          "in",       "by",      "with",    "and",      "or",       "rs",     "rupees",   "inr",     "lakh",    "lakhs",
          "lac",      "lacs",    "crore",   "cr",       "paid",     "gave",   "sold",     "sell",    "sale",    "sales",
          "purchase", "purchased", "bought", "received", "receipt", "payment", "account", "accounts", "ac",     "ledger",
          "godown",   "qty",     "qnty",    "quantity", "quntity",  "rate",   "rt",       "voucher"})
      s.insert(QString::fromLatin1(w));
    return s;
  }();
  return words;
}

// Commas go before the conversion, so "1,50,000" reads as 150000. Zero gives nullopt, just as a
// missing number does.
std::optional<double> positive(const std::optional<QString>& number) {
  if (!number) return std::nullopt;
  QString n = *number;
  n.remove(QLatin1Char(','));
  bool ok = false;
  const double v = n.toDouble(&ok);
  if (!ok || !(v > 0)) return std::nullopt;
  return v;
}

}  // namespace

QString normalise(const QString& text) { return normalForm(text, false); }
QString figuresText(const QString& text) { return normalForm(text, true); }

QStringList tokens(const QString& normalised) {
  QStringList out;
  // Splitting an empty string yields one empty part; the check turns that into an empty list.
  for (const QString& t : normalised.split(QLatin1Char(' ')))
    if (!t.trimmed().isEmpty()) out << t;
  return out;
}

// Single characters are dropped too, so the "a" and "c" left over from "A/c" carry no weight.
bool isUsefulToken(const QString& token) { return token.size() > 1 && !stopWords().contains(token); }

// Finds a phrase anywhere, even inside a longer word: "sale" is found in "wholesale". Phrases are
// normalised on each call and may be written with capitals or punctuation.
bool containsAny(const QString& normalised, const std::vector<const char*>& phrases) {
  for (const char* p : phrases)
    if (normalised.contains(normalise(QString::fromLatin1(p)))) return true;
  return false;
}

// Tries the patterns from the surest to the loosest; the first one that matches at all decides, by
// its last match. In "paid rs 500 for 2 lakh bricks" the currency word wins and gives 500, though
// "2 lakh" would satisfy the second pattern.
std::optional<double> extractAmount(const QString& rawPrompt) {
  static const PromptPattern currencyFirst(
      "(?:rs\\.?|rupees?|inr)\\s*([0-9][0-9,]*(?:\\.[0-9]+)?)\\s*(lakh|lakhs|lac|lacs|crore|cr|k|thousand)?", true);
  static const PromptPattern unitAfter(
      "([0-9][0-9,]*(?:\\.[0-9]+)?)\\s*(lakh|lakhs|lac|lacs|crore|cr|k|thousand|rs\\.?|rupees?|inr)\\b", true);
  static const PromptPattern afterWord(
      "(?:for|of|amount|amt|worth|value)\\s+(?:rs\\.?|rupees?|inr)?\\s*([0-9][0-9,]*(?:\\.[0-9]+)?)", true);
  QString raw = rawPrompt;
  // Lets the currency pattern cover the rupee sign as well: the sign followed by "2.5 lakh"
  // becomes "rs 2.5 lakh" and gives 250000.
  raw.replace(QChar(0x20B9), QLatin1String("rs "));
  for (const PromptPattern* p : {&currencyFirst, &unitAfter, &afterWord}) {
    const std::vector<PatternMatch> matches = p->all(raw);
    if (matches.empty()) continue;
    const PatternMatch& last = matches.back();
    const std::optional<double> n = positive(last.group(1));
    if (!n) return std::nullopt;
    // This pattern captures no unit, so the number stands as read.
    if (p == &afterWord) return n;
    const QString unit = last.group(2).value_or(QString()).toLower();
    if (unit.startsWith(QLatin1String("lakh")) || unit.startsWith(QLatin1String("lac"))) return *n * 100000;
    if (unit == QLatin1String("crore") || unit == QLatin1String("cr")) return *n * 10000000;
    if (unit == QLatin1String("k") || unit == QLatin1String("thousand")) return *n * 1000;
    return n;
  }
  return std::nullopt;
}

// The patterns are case-sensitive and rely on text already lowered by figuresText. From
// normalise's output "rate 12.5" would read as 12, its point having become a space.
std::optional<double> extractRate(const QString& figures) {
  static const PromptPattern wordFirst("(?:rate|rt|@|per|price)\\s*([0-9]+(?:\\.[0-9]+)?)", false);
  static const PromptPattern wordAfter("\\b([0-9]+(?:\\.[0-9]+)?)\\s*(?:rate|rt|price)\\b", false);
  std::optional<PatternMatch> m = wordFirst.first(figures);
  if (!m) m = wordAfter.first(figures);
  return m ? positive(m->group(1)) : std::nullopt;
}

std::optional<double> extractQuantity(const QString& figures) {
  // The number after "per" or "at" is required, so "5 at pune" is no quantity by this pattern. "2
  // k pcs at 15" captures 2 and "k", which applyNumberUnit turns into 2000.
  static const PromptPattern a(
      "\\b([0-9]+(?:\\.[0-9]+)?)\\s*(k|thousand|lakh|lakhs|lac|lacs)?\\s*(?:nos?|pcs?|pieces?|units?|qty|qnty|quantity|"
      "quntity)?\\s*(?:per|@|at)\\s*[0-9]+",
      false);
  static const PromptPattern b("(?:qty|qnty|quantity|quntity|quantiti)\\s*([0-9]+(?:\\.[0-9]+)?)\\s*(k|thousand|lakh|lakhs|lac|lacs)?",
                               false);
  static const PromptPattern c("([0-9]+(?:\\.[0-9]+)?)\\s*(k|thousand|lakh|lakhs|lac|lacs)?\\s*(?:nos?|pcs?|pieces?|units?|qty|qnty)",
                               false);
  const std::optional<PatternMatch> ma = a.first(figures), mb = b.first(figures), mc = c.first(figures);
  const PatternMatch* numberFrom = ma ? &*ma : mb ? &*mb : mc ? &*mc : nullptr;
  if (!numberFrom) return std::nullopt;
  const std::optional<double> n = positive(numberFrom->group(1));
  if (!n) return std::nullopt;
  QString unit;
  if (ma && ma->group(2))
    unit = *ma->group(2);
  else if (mb && mb->group(2))
    unit = *mb->group(2);
  else if (mc)
    unit = mc->group(2).value_or(QString());
  return applyNumberUnit(unit, *n);
}

// The prefixes cover the plurals: 3 with "lacs" gives 300000. An empty or unknown unit leaves the
// number unchanged.
double applyNumberUnit(const QString& unit, double number) {
  const QString u = unit.toLower();
  if (u.startsWith(QLatin1String("lakh")) || u.startsWith(QLatin1String("lac"))) return number * 100000;
  if (u == QLatin1String("k") || u == QLatin1String("thousand")) return number * 1000;
  return number;
}

std::optional<QDate> extractDate(const QString& raw, const QDate& today) {
  static const PromptPattern dayMonth("\\b([0-9]{1,2})[/\\-.]([0-9]{1,2})(?:[/\\-.]([0-9]{2,4}))?\\b", false);
  // "5.5 lakh" is an amount, not 5 May.
  static const PromptPattern amountUnit("\\G\\s*(?:lakhs?|lacs?|crore|cr|k|thousand)\\b", false);
  const QString t = raw.toLower();
  const QDateTime midnight(today, QTime(0, 0));
  // The day words are tried before any written date and win over it.
  if (t.contains(QLatin1String("yesterday"))) return midnight.addSecs(-86400).date();
  if (t.contains(QLatin1String("today"))) return today;
  if (t.contains(QLatin1String("tomorrow"))) return midnight.addSecs(86400).date();
  const std::optional<PatternMatch> m = dayMonth.first(t);
  if (!m) return std::nullopt;
  // \G ties the unit to the end of the date, so "5.5 lakh" is refused while "5.5 for 2 lakh" keeps
  // its date.
  if (amountUnit.first(t, m->end)) return std::nullopt;
  const int day = m->group(1)->toInt();
  const int month = m->group(2)->toInt();
  int year = m->group(3) ? m->group(3)->toInt() : today.year();
  // A two-digit year falls in the 2000s: 24 becomes 2024. A date without a year has already taken
  // today's.
  if (year < 100) year += 2000;
  if (day < 1 || day > 31 || month < 1 || month > 12) return std::nullopt;
  const QDate d(year, month, day);
  // Catches days the month lacks, such as 31/4, which pass the range check above.
  if (!d.isValid() || d.year() != year || d.month() != month || d.day() != day) return std::nullopt;
  return d;
}

std::optional<QString> extractReference(const QString& raw) {
  // The leading word may not run on into a letter: "billed" names no reference, "bill231" does.
  static const PromptPattern reference(
      "\\b(?:cheque|chq|ref|reference|po|bill|invoice)(?![a-z])\\s*(?:no\\.?|number|#)?\\s*[:\\-]?\\s*([a-z0-9/\\-]+)", true);
  // Reading the raw text keeps case and slashes: "Bill No: AB/12" gives "AB/12".
  const std::optional<PatternMatch> m = reference.first(raw);
  if (!m || !m->group(1)) return std::nullopt;
  return m->group(1)->trimmed();
}

const std::vector<VoucherPromptRule>& rules() {
  using L = LedgerPolicy;
  using S = StockPolicy;
  // Order matters, as inferPrimaryType takes the first rule with a keyword in the text. Narrow
  // kinds stand before the broad ones whose words they contain: with Sales moved to the top,
  // "sales return" and "sales order" would both be read as Sales. The names are also compared with
  // the voucher types' parents, so they must keep matching those.
  static const std::vector<VoucherPromptRule> table = {
      {"Credit Note", L::salesParty, L::none, L::salesAccounts, S::optional,
       {"credit note", "sales return", "sale return", "return from customer", "price reduction sale"}},
      {"Debit Note", L::salesParty, L::none, L::purchaseAccounts, S::optional,
       {"debit note", "purchase return", "return to supplier", "price reduction purchase"}},
      {"Receipt Note", L::creditorsOnly, L::none, L::none, S::required,
       {"receipt note", "grn", "goods receipt note", "received goods"}},
      {"Delivery Note", L::debtorsOnly, L::none, L::none, S::required, {"delivery note", "delivery challan", "dispatch note"}},
      {"Rejection In", L::debtorsOnly, L::none, L::none, S::required,
       {"rejection in", "customer rejection", "goods returned by customer"}},
      {"Rejection Out", L::creditorsOnly, L::none, L::none, S::required,
       {"rejection out", "supplier rejection", "goods returned to supplier"}},
      {"Sales Order", L::debtorsOnly, L::none, L::none, S::required, {"sales order", "customer order", "order received"}},
      {"Purchase Order", L::creditorsOnly, L::none, L::none, S::required, {"purchase order", "supplier order", "order placed"}},
      {"Stock Journal", L::none, L::none, L::directExpenses, S::required,
       {"stock journal", "stock transfer", "manufacturing journal"}},
      {"Physical Stock", L::none, L::none, L::none, S::required, {"physical stock", "stock count", "stock verification"}},
      {"Material In", L::debtorsCreditors, L::none, L::none, S::required,
       {"material in", "job work in", "material received from job work"}},
      {"Material Out", L::debtorsCreditors, L::none, L::none, S::required,
       {"material out", "job work out", "material sent for job work"}},
      {"Reversing Journal", L::nonCashBank, L::nonCashBank, L::none, S::none,
       {"reversing journal", "reverse journal", "auto reverse"}},
      {"Memorandum", L::any, L::any, L::none, S::none, {"memorandum", "memo voucher", "suspense memo"}},
      {"Attendance", L::none, L::none, L::none, S::none, {"attendance", "leave entry", "production type"}},
      {"Payroll", L::payrollDebit, L::payrollCredit, L::none, S::none, {"payroll", "salary voucher", "salary payment"}},
      {"Contra", L::cashBank, L::cashBank, L::none, S::none,
       {"contra", "cash deposit", "cash withdrawal", "bank transfer", "fund transfer"}},
      {"Sales", L::salesParty, L::none, L::salesAccounts, S::optional,
       {"sold", "sell", "sale", "salse", "sales", "sales invoice", "invoice to", "billed", "bill to", "becha", "bechi"}},
      {"Purchase", L::salesParty, L::none, L::purchaseAccounts, S::optional,
       {"purchase", "purchse", "purchased", "bought", "buy", "purchase invoice", "kharida", "kharidi"}},
      {"Receipt", L::nonCashBank, L::cashBank, L::none, S::none,
       {"received", "receive", "recieved", "got", "collected", "receipt", "liya", "mila"}},
      {"Payment", L::nonCashBank, L::cashBank, L::none, S::none,
       {"paid", "pay", "payment", "pyment", "gave", "given", "sent", "diya", "diye"}},
      {"Journal", L::nonCashBank, L::nonCashBank, L::none, S::none, {"journal", "adjustment", "provision", "jv", "depreciation"}},
  };
  return table;
}

// The table's order decides, not the order of words: "paid ramesh for goods bought" is a Purchase,
// because that rule stands before Payment.
std::optional<QString> inferPrimaryType(const QString& normalised) {
  for (const VoucherPromptRule& r : rules())
    if (containsAny(normalised, r.keywords)) return QString::fromLatin1(r.name);
  return std::nullopt;
}

// The reference stays valid for the whole run, since table and fallback are both static. A missing
// or unknown kind gets the fallback, which admits any ledger as party or counter but asks for no
// line ledger or stock.
const VoucherPromptRule& ruleFor(const std::optional<QString>& primaryType) {
  static const VoucherPromptRule fallback{"Voucher", LedgerPolicy::any, LedgerPolicy::any, LedgerPolicy::none,
                                          StockPolicy::none, {}};
  const QString wanted = normalise(primaryType.value_or(QString()));
  for (const VoucherPromptRule& r : rules())
    if (normalise(QString::fromLatin1(r.name)) == wanted) return r;
  return fallback;
}

}  // namespace voucher_prompt
