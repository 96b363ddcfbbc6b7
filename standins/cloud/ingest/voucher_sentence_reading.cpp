/*
 * Reads a typed sentence against a company's ledgers and folds the result into a draft a parser
 * has already filled. The reading has a fixed order: party, cash or bank ledger, day, and the
 * amount last, because the figure is looked for after the names and the day found earlier are
 * taken out of the text. Ledger names are matched on normalised text padded with spaces, so a
 * phrase counts as whole words. Two equally good matches leave the field empty. The last functions
 * judge the amounts and days typed as answers and word the refusals.
 */
#include "standins/cloud/ingest/voucher_sentence_reading.h"

#include "services/voucher_prompt_parser/prompt_text.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace cloud_standin {

namespace {

using voucher_prompt::normalise;

bool sentenceInGroup(const VoucherPromptLedger& l, std::initializer_list<const char*> groups) {
  // The ledger's group path, parent and root are searched as one text. The group names asked for
  // go through the same normalise, so both sides are spelt alike before they are compared.
  const QString path = normalise(l.groupPath + QLatin1Char(' ') + l.parent + QLatin1Char(' ') + l.rootGroup);
  for (const char* g : groups)
    if ((QLatin1Char(' ') + path + QLatin1Char(' ')).contains(QLatin1Char(' ') + normalise(QString::fromLatin1(g)) + QLatin1Char(' ')))
      return true;
  return false;
}
bool sentenceIsBank(const VoucherPromptLedger& l) { return sentenceInGroup(l, {"Bank Accounts", "Bank OD A/c", "Bank OCC A/c"}); }
bool sentenceIsCash(const VoucherPromptLedger& l) { return sentenceInGroup(l, {"Cash-in-Hand"}); }

// Whether the words (normalised, spaces round them) hold the phrase as whole words.
bool sentenceSays(const QString& padded, const QString& phrase) {
  // Without the empty test, an empty phrase would become two spaces, which is just what an empty
  // sentence looks like once padded, and so would match it.
  return !phrase.isEmpty() && padded.contains(QLatin1Char(' ') + phrase + QLatin1Char(' '));
}

// A ledger's name without its bracketed parts ("<Retail>", "(Pune)") and what follows a comma.
QString sentenceCoreName(QString name) {
  static const QRegularExpression brackets(QStringLiteral(R"(<[^>]*>|\([^)]*\)|\[[^\]]*\])"));
  name.remove(brackets);
  // Brackets are removed first, so a comma inside them cuts nothing. A name that starts with a
  // comma is kept whole, since cutting there would leave no name at all.
  if (const qsizetype comma = name.indexOf(QLatin1Char(',')); comma > 0) name.truncate(comma);
  return normalise(name);
}

// The words of a bank ledger's name that tell it from another bank's ("hdfc" of "HDFC Bank A/c 5010...").
QStringList sentenceBankWords(const VoucherPromptLedger& l) {
  // Words that many bank ledgers share. If one of them counted as telling, a sentence with
  // "current" or "savings" in it would name every bank ledger that has the word.
  static const QSet<QString> plain = {QStringLiteral("bank"), QStringLiteral("ac"), QStringLiteral("account"),
                                      QStringLiteral("acc"), QStringLiteral("ltd"), QStringLiteral("limited"),
                                      QStringLiteral("od"), QStringLiteral("occ"), QStringLiteral("cc"),
                                      QStringLiteral("the"), QStringLiteral("of"), QStringLiteral("and"),
                                      QStringLiteral("india"), QStringLiteral("current"), QStringLiteral("savings"),
                                      QStringLiteral("cash"), QStringLiteral("overdraft")};
  QStringList out;
  for (const QString& t : normalise(l.name).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    bool digits = false;
    t.toLongLong(&digits);
    // Two-letter scraps and account numbers are dropped: a figure in the sentence must not pick a
    // bank ledger because its name happens to hold the same digits.
    if (t.size() >= 3 && !digits && !plain.contains(t)) out << t;
  }
  return out;
}

const char* const kSentenceMonths[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

// Compares the first three letters, so "September" and "sep" both give 9. A word that is no month
// gives 0, which makes the date built from it invalid.
int sentenceMonthOf(const QString& word) {
  for (int i = 0; i < 12; ++i)
    if (word.left(3).toLower() == QLatin1String(kSentenceMonths[i])) return i + 1;
  return 0;
}

// A day said with a month name; the year, when not said, is the latest that does not pass today.
std::optional<QDate> sentenceDate(const QString& raw, const QDate& today, QString& rest) {
  // A leading "on" is part of the match, so it is cut from the text together with the day. Both
  // orders are read, "5th January, 2024" and "Jan 5 2024"; the second pattern is tried when the
  // first finds nothing.
  static const QRegularExpression dayFirst(
      QStringLiteral(R"(\b(?:on\s+)?(\d{1,2})(?:st|nd|rd|th)?\s+(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*\.?(?:,?\s+(\d{4}))?\b)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression monthFirst(
      QStringLiteral(R"(\b(?:on\s+)?(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*\.?\s+(\d{1,2})(?:st|nd|rd|th)?(?:,?\s+(\d{4}))?\b)"),
      QRegularExpression::CaseInsensitiveOption);
  QRegularExpressionMatch m = dayFirst.match(raw);
  int day = 0, month = 0, year = 0;
  if (m.hasMatch()) {
    day = m.captured(1).toInt();
    month = sentenceMonthOf(m.captured(2));
    // A year that was not said is an empty capture, which toInt turns into 0; below, 0 stands for
    // "choose the year".
    year = m.captured(3).toInt();
  } else if ((m = monthFirst.match(raw)).hasMatch()) {
    month = sentenceMonthOf(m.captured(1));
    day = m.captured(2).toInt();
    year = m.captured(3).toInt();
  } else {
    return std::nullopt;
  }
  QDate d(year ? year : today.year(), month, day);
  // With today 10 March 2025, "5 Jan" stays 5 January 2025, while "20 Dec" would lie ahead and
  // becomes 20 December 2024. A year that was said is kept, even when the day is in the future.
  if (!year && d.isValid() && d > today) d = QDate(today.year() - 1, month, day);
  if (!d.isValid()) return std::nullopt;
  // The day is cut out so that its figures are not read as the amount. The space keeps the words
  // on either side apart. When no day is found, rest is left as the caller set it.
  rest = raw.left(m.capturedStart()) + QLatin1Char(' ') + raw.mid(m.capturedEnd());
  return d;
}

// The first figure of the words that is no part of a name, a reference or a count of days.
std::optional<double> sentenceAmount(const QString& raw, const QStringList& namesSaid) {
  // The checks on both sides refuse a figure glued to letters, a slash or a hyphen, so neither
  // part of "12/2024" nor the number in "INV-204" is an amount. A currency mark before it and a
  // unit such as lakh or k after it are taken along.
  static const QRegularExpression figure(
      QStringLiteral(R"((?<![\w/.\-#])(?:rs\.?\s*|₹\s*|inr\s*|rupees\s*)?(\d[\d,]*(?:\.\d+)?)\s*(lakhs?|lacs?|crores?|cr|k|thousand)?(?![\w/\-])(?!\.\d))"),
      QRegularExpression::CaseInsensitiveOption);
  // Looks at the text just before a figure: in "cheque 4512" or "bill no: 88" the number is a
  // reference. The next pattern looks just after it, for "30 days" or "18%".
  static const QRegularExpression before(QStringLiteral(R"((?:\bno\.?|\bnumber|\bbill|\binvoice|\bref|\bcheque|\bchq|#)\s*[:\-]?\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression after(QStringLiteral(R"(^\s*(?:days?|pcs?|nos?|units?|kg|%))"), QRegularExpression::CaseInsensitiveOption);
  QString text = raw;
  // Names are blanked with as many spaces as they had letters, so a number inside a ledger's name
  // is not taken for the amount.
  for (const QString& name : namesSaid)
    if (!name.isEmpty()) text.replace(name, QString(name.size(), QLatin1Char(' ')), Qt::CaseInsensitive);
  for (auto it = figure.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (before.match(text.left(m.capturedStart())).hasMatch() || after.match(text.mid(m.capturedEnd())).hasMatch()) continue;
    QString digits = m.captured(1);
    digits.remove(QLatin1Char(','));
    bool ok = false;
    double n = digits.toDouble(&ok);
    if (!ok || n <= 0) continue;
    const QString unit = m.captured(2).toLower();
    // "2.5 lakh" is 2.5 times 100000, so 250000; a crore is 10000000 and "50k" is 50000.
    if (unit.startsWith(QLatin1String("lakh")) || unit.startsWith(QLatin1String("lac"))) n *= 100000;
    else if (unit.startsWith(QLatin1String("cr"))) n *= 10000000;
    else if (unit == QLatin1String("k") || unit == QLatin1String("thousand")) n *= 1000;
    // A figure too large to post is passed over, not cut down to the limit, and the search goes on
    // to the next figure.
    if (!std::isfinite(n) || n >= kVoucherAmountLimit) continue;
    return n;
  }
  return std::nullopt;
}

}  // namespace

VoucherSentenceReading readVoucherSentence(const QString& sentence, const std::vector<VoucherPromptLedger>& ledgers,
                                           const QDate& today, const std::optional<QString>& kind) {
  static const QStringList bills = {QStringLiteral("Sales"), QStringLiteral("Purchase"), QStringLiteral("Credit Note"),
                                    QStringLiteral("Debit Note")};
  // Without a kind this is false, and any ledger that is neither cash nor bank may be the party.
  const bool bill = kind && bills.contains(*kind);
  VoucherSentenceReading r;
  const QString padded = QLatin1Char(' ') + normalise(sentence) + QLatin1Char(' ');
  QStringList namesSaid;

  // The party: the longest name said; a full name before a shortened one; two ledgers alike, none.
  struct Best {
    qsizetype length = 0;
    int strength = 0;
    const VoucherPromptLedger* ledger = nullptr;
    bool alike = false;
  } best;
  for (const VoucherPromptLedger& l : ledgers) {
    if (sentenceIsBank(l) || sentenceIsCash(l)) continue;
    // A charge ledger named on a bill ("Freight @200") is a line of it, not its party.
    if (bill && !sentenceInGroup(l, {"Sundry Debtors", "Sundry Creditors", "Branch / Divisions"})) continue;
    const QString full = normalise(l.name), core = sentenceCoreName(l.name);
    // The full name is tried before the shortened one and the loop stops at the first hit, so a
    // ledger enters partiesSaid once. With "Star Traders" and "Star Traders Pune" both said, the
    // longer wins whatever the order of the ledgers.
    for (const auto& [form, strength] : {std::pair{full, 2}, std::pair{core, 1}}) {
      if (form.size() < 3 || !sentenceSays(padded, form)) continue;
      r.partiesSaid << l.guid;
      if (form.size() > best.length || (form.size() == best.length && strength > best.strength)) {
        best = {form.size(), strength, &l, false};
      } else if (form.size() == best.length && strength == best.strength && best.ledger != &l) {
        // "Star Traders (Pune)" and "Star Traders (Delhi)" both shorten to the same words, so a
        // bare "star traders" settles on neither. Both stay in partiesSaid, which lets
        // mendVoucherDraft keep the parser's choice between them. A longer match found later
        // clears the mark.
        best.alike = true;
      }
      break;
    }
  }
  if (best.ledger && !best.alike) {
    r.partyGuid = best.ledger->guid;
    namesSaid << best.ledger->name << sentenceCoreName(best.ledger->name);
  }

  // The cash or bank ledger: one named in the words, else the only one of the kind said.
  const bool saysCash = sentenceSays(padded, QStringLiteral("cash"));
  // Ways of paying through a bank count as saying "bank": "paid by upi" picks the bank ledger when
  // the company has just one and no cash or bank ledger is named.
  static const QStringList bankWords = {QStringLiteral("bank"), QStringLiteral("cheque"), QStringLiteral("chq"),
                                        QStringLiteral("neft"), QStringLiteral("rtgs"), QStringLiteral("imps"),
                                        QStringLiteral("upi")};
  bool saysBank = false;
  for (const QString& w : bankWords) saysBank = saysBank || sentenceSays(padded, w);
  std::vector<const VoucherPromptLedger*> named, banks, cash;
  for (const VoucherPromptLedger& l : ledgers) {
    const bool bank = sentenceIsBank(l), isCash = sentenceIsCash(l);
    if (!bank && !isCash) continue;
    (bank ? banks : cash).push_back(&l);
    bool said = sentenceSays(padded, normalise(l.name));
    if (bank)
      for (const QString& w : sentenceBankWords(l)) said = said || sentenceSays(padded, w);
    if (said) named.push_back(&l);
  }
  // Two or more named ledgers give no answer, and the fallback to a sole ledger is not tried then.
  if (named.size() == 1) r.cashBankGuid = named.front()->guid;
  else if (named.empty() && saysBank && !saysCash && banks.size() == 1) r.cashBankGuid = banks.front()->guid;
  else if (named.empty() && saysCash && !saysBank && cash.size() == 1) r.cashBankGuid = cash.front()->guid;
  if (named.size() == 1) namesSaid << named.front()->name;
  // Both flags are off when cash and bank are both said, as in "cash deposited in bank", because
  // the words then do not tell which kind is meant.
  r.saysBank = saysBank && !saysCash;
  r.saysCash = saysCash && !saysBank;

  QString rest = sentence;
  r.date = sentenceDate(sentence, today, rest);
  r.amount = sentenceAmount(rest, namesSaid);
  return r;
}

void mendVoucherDraft(VoucherPromptDraft& draft, const VoucherSentenceReading& reading,
                      const std::vector<VoucherPromptLedger>& ledgers) {
  // A parser's party that the words also name is kept, even if the reading found a longer name.
  if (reading.partyGuid && !(draft.partyLedgerGuid && reading.partiesSaid.contains(*draft.partyLedgerGuid)))
    draft.partyLedgerGuid = reading.partyGuid;
  if (reading.cashBankGuid) {
    draft.counterLedgerGuid = reading.cashBankGuid;
  } else if (reading.saysBank || reading.saysCash) {
    // The words say a bank (or cash) but not which: a guess of the other kind is no answer, and only that
    // kind is offered.
    const auto fits = [&](const VoucherPromptLedger& l) { return reading.saysBank ? sentenceIsBank(l) : sentenceIsCash(l); };
    const auto ledgerOf = [&](const QString& guid) -> const VoucherPromptLedger* {
      for (const VoucherPromptLedger& l : ledgers)
        if (l.guid == guid) return &l;
      return nullptr;
    };
    if (draft.counterLedgerGuid)
      if (const VoucherPromptLedger* guessed = ledgerOf(*draft.counterLedgerGuid); !guessed || !fits(*guessed))
        draft.counterLedgerGuid.reset();
    std::vector<VoucherPromptCandidate> kept;
    for (const VoucherPromptCandidate& c : draft.counterLedgerOptions)
      if (const VoucherPromptLedger* l = ledgerOf(c.guid); l && fits(*l)) kept.push_back(c);
    // If no offered ledger is of the kind said, the options are rebuilt from all the company's
    // ledgers of that kind, so the person still has something to pick.
    if (kept.empty())
      for (const VoucherPromptLedger& l : ledgers)
        if (fits(l)) kept.push_back({l.guid, l.name, l.parent, 0.35});
    draft.counterLedgerOptions = std::move(kept);
  }
  // Written as "not inside the range" so that a NaN, which fails both comparisons, is replaced
  // too. If the reading has no amount either, the unusable one is cleared.
  if (!draft.amount || !(*draft.amount > 0 && *draft.amount < kVoucherAmountLimit)) draft.amount = reading.amount;
  if (!draft.date) draft.date = reading.date;
}

namespace {
// The figure an answer reads as; "inf" and "nan", which the number reader takes, are no figures.
std::optional<double> voucherAnsweredFigure(const QString& answered) {
  bool ok = false;
  // The commas are removed from a copy, so "1,00,000" reads as 100000 and the caller's text stays
  // as typed.
  const double v = QString(answered).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}
}  // namespace

std::optional<double> voucherAnsweredAmount(const QString& answered) {
  const std::optional<double> v = voucherAnsweredFigure(answered);
  if (!v || *v <= 0 || *v >= kVoucherAmountLimit) return std::nullopt;
  return v;
}

// Meant for an answer voucherAnsweredAmount has turned down: whatever passes the earlier tests
// gets the "below 0" sentence, and a good figure would get it too.
QString voucherAmountRefusal(const QString& answered) {
  const std::optional<double> figure = voucherAnsweredFigure(answered);
  const double v = figure.value_or(0);
  if (!figure) return QStringLiteral("\u201C%1\u201D is not an amount. Type the amount in figures, such as 12000.").arg(answered.trimmed());
  if (v == 0) return QStringLiteral("An amount of 0 cannot be posted. Type an amount above 0.");
  // The limit in words: 10,00,000 crore is 1000000 times 10000000, which is 1e13.
  if (v >= kVoucherAmountLimit)
    return QStringLiteral("The amount is too large. Type an amount below 10,00,000 crore.");
  return QStringLiteral("The amount cannot be below 0. Type an amount above 0.");
}

QString voucherDateRefusal(const QDate& day, const std::optional<QDate>& booksBegin) {
  // The first day of the books is accepted: with books from 01-04-2024, 31-03-2024 is refused and
  // 01-04-2024 passes. Without a known start no day is refused.
  if (!booksBegin || day >= *booksBegin) return {};
  const QString pattern = QStringLiteral("dd-MM-yyyy");
  return day.toString(pattern) + QStringLiteral(" is before the books begin on ") + booksBegin->toString(pattern) +
         QStringLiteral(". Pick a day from then on.");
}

}  // namespace cloud_standin
