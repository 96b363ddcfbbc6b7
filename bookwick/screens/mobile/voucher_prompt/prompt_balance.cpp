/*
 * Words a party's balance for the entry prompt. block() is the main path: it shows the prepared
 * lines when there are some, otherwise a dispute notice, otherwise rows composed from the before
 * and after sides through balanceWords(), unsyncedLine() and balanceSource(). infoPairs() builds
 * the info sheet's texts separately from the same record. Nothing is kept between calls except
 * constant tables and compiled patterns, and the present time comes in as an argument. Plain and
 * no-break spaces are not interchangeable here, because several steps search for a plain one.
 */
#include "screens/mobile/voucher_prompt/prompt_balance.h"

#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "services/voucher_understanding/voucher_party_balance.h"
#include "services/voucher_understanding/voucher_understanding.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QChar kNb(0x00A0);
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Takes a copy, so the caller's text keeps its plain spaces.
QString nb(QString text) { return text.replace(QLatin1Char(' '), kNb); }

// The first pair with the key wins. An empty value is still returned; nullopt means the key is
// absent.
std::optional<QString> lookup(const std::vector<std::pair<QString, QString>>& pairs, const QString& key) {
  for (const auto& [k, v] : pairs)
    if (k == key) return v;
  return std::nullopt;
}

// The pointer points into b.lines, so it holds only while b lives and its lines stay unchanged.
const VoucherBalanceLine* firstLine(const VoucherPartyBalance& b, const QString& key) {
  for (const VoucherBalanceLine& l : b.lines)
    if (l.key == key) return &l;
  return nullptr;
}

QString gross(const VoucherUnderstanding& u) {
  return json::textOf(u.totals(), "gross");
}

}  // namespace

// simplified() also turns no-break spaces into plain ones, so this has to run before words are
// bound together, not after.
QString PromptBalance::tidy(QString text) { return text.simplified(); }

QString PromptBalance::possessive(const QString& name) {
  return name + (name.endsWith(QLatin1Char('s'), Qt::CaseInsensitive) ? QStringLiteral("'") : QStringLiteral("'s"));
}

// A given meaning wins over the direction. Without one, the direction is read by the party's
// group: "Cr" means "you owe" for a creditor but "credit balance" for others, and "Dr" means
// "advance paid" or "owes you".
QString PromptBalance::balanceWords(const VoucherPartyBalance& b, const VoucherBalanceSide& side) {
  const QString a = OnbFmt::moneyText(side.display);
  QString meaning;
  if (side.meaning) {
    meaning = *side.meaning;
  } else {
    // A missing direction becomes an empty string, which matches neither side and leaves the
    // meaning empty.
    const QString d = side.direction.value_or(QString());
    if (b.creditor())
      meaning = d == QLatin1String("Cr") ? QStringLiteral("you owe")
                : d == QLatin1String("Dr") ? QStringLiteral("advance paid")
                                           : QString();
    else
      meaning = d == QLatin1String("Dr") ? QStringLiteral("owes you")
                : d == QLatin1String("Cr") ? QStringLiteral("credit balance")
                                           : QString();
  }
  if (meaning == QLatin1String("owes you")) return nb(QStringLiteral("owes you ")) + a;
  if (meaning == QLatin1String("credit balance")) return nb(QStringLiteral("he has ")) + a + nb(QStringLiteral(" with you"));
  if (meaning == QLatin1String("you owe")) return nb(QStringLiteral("you owe ")) + a;
  if (meaning == QLatin1String("advance paid")) return nb(QStringLiteral("advance paid ")) + a;
  if (meaning == QLatin1String("own branch")) return nb(QStringLiteral("own branch ")) + a;
  // An empty or unlisted meaning ends here, and the figure is left out.
  return nb(QStringLiteral("nothing due"));
}

// The match is exact, including capitals, so "sales" would give "entry".
QString PromptBalance::entryNoun(const VoucherUnderstanding& u) {
  const QString k = u.kind().value_or(QString());
  if (k == QLatin1String("Sales")) return QStringLiteral("sale");
  if (k == QLatin1String("Purchase")) return QStringLiteral("purchase");
  if (k == QLatin1String("Payment")) return QStringLiteral("payment");
  if (k == QLatin1String("Receipt")) return QStringLiteral("receipt");
  if (k == QLatin1String("Credit Note")) return QStringLiteral("credit note");
  if (k == QLatin1String("Debit Note")) return QStringLiteral("debit note");
  return QStringLiteral("entry");
}

QString PromptBalance::balanceNoun(const VoucherUnderstanding& u) {
  return u.items().empty() ? entryNoun(u) : QStringLiteral("bill");
}

// block() compares its total with line figures as exact text, so the money format matters here as
// well as the value.
QString PromptBalance::entryTotal(const VoucherUnderstanding& u) {
  return OnbFmt::moneyText(u.items().empty() ? u.amount().value_or(QString()) : gross(u));
}

// A missing count, a zero count or a missing sum gives no line, and block() then adds no row.
std::optional<QString> PromptBalance::unsyncedLine(const VoucherPartyBalance& b) {
  if (!b.unsyncedCount || *b.unsyncedCount == 0 || !b.unsyncedEntries) return std::nullopt;
  return QString::number(*b.unsyncedCount) +
         (*b.unsyncedCount == 1 ? QStringLiteral(" entry") : QStringLiteral(" entries")) +
         QStringLiteral(" in Velmora, not in Tally yet: ") + OnbFmt::moneyText(b.unsyncedEntries->display);
}

// Needs a valid time, because the month is used as an index into kMonths. Example: 20:00 UTC on 31
// March becomes "1 Apr, 1:30 am".
QString PromptBalance::istClock(const QDateTime& t) {
  // 19800 seconds is the 5 h 30 min offset of Indian Standard Time. The shifted value still counts
  // as UTC, so only its date and time fields may be read from it.
  const QDateTime ist = t.toUTC().addSecs(19800);
  const QDate d = ist.date();
  const QTime c = ist.time();
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  const int h12 = c.hour() % 12 == 0 ? 12 : c.hour() % 12;
  // balanceSource() cuts this text at its first comma to get the day alone, so the comma must stay
  // right after the month.
  return QString::number(d.day()) + kNb + QLatin1String(kMonths[d.month() - 1]) + QLatin1Char(',') + kNb +
         QString::number(h12) + QLatin1Char(':') + QStringLiteral("%1").arg(c.minute(), 2, 10, QLatin1Char('0')) + kNb +
         (c.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

// Binds "9:05 am" and "2024, 9:05" so that a line cannot break inside them. The patterns look for
// a plain space, so text that is already bound passes through unchanged.
QString PromptBalance::keepClock(QString text) {
  static const QRegularExpression time(QStringLiteral("(\\d{1,2}:\\d{2}) (am|pm)"),
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression year(QStringLiteral("(\\d{4}), (\\d{1,2}:\\d{2})"));
  text.replace(time, QStringLiteral("\\1") + kNb + QStringLiteral("\\2"));
  text.replace(year, QStringLiteral("\\1,") + kNb + QStringLiteral("\\2"));
  return text;
}

// "20240331" gives "31 Mar", while month 13 or day 00 gives none.
std::optional<QString> PromptBalance::shortDay(const QString& s) {
  static const QRegularExpression eight(QStringLiteral("^\\d{8}$"));
  if (!eight.match(s).hasMatch()) return std::nullopt;
  const int month = s.mid(4, 2).toInt();
  const int day = s.mid(6, 2).toInt();
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  return QString::number(day) + kNb + QLatin1String(kMonths[month - 1]);
}

// Tries the supplied wording first, then a warning about old books, then wording chosen by the
// basis. No result means that the block gets no source row.
std::optional<QString> PromptBalance::balanceSource(const VoucherPartyBalance& b, const QDateTime& nowUtc) {
  // Presence alone decides between the two: syncedLine is used only when syncedShort is not set.
  const std::optional<QString> given = b.syncedShort ? b.syncedShort : b.syncedLine;
  if (given && !given->trimmed().isEmpty()) return keepClock(given->trimmed());
  // More than seven whole days: eight days or more.
  if (b.syncedAt && b.syncedAt->toUTC().secsTo(nowUtc.toUTC()) >= 8LL * 86400) {
    // A gap of 7 days 23 hours does not come here; one of exactly 8 days does. Only the day is
    // kept, so "5 Mar, 9:05 am" gives "Books last synced 5 Mar: this may be out of date".
    const QString c = istClock(*b.syncedAt);
    return QStringLiteral("Books last synced ") + c.left(c.indexOf(QLatin1Char(','))) +
           QStringLiteral(": this may be out of date");
  }
  const std::optional<QString> c = b.syncedAt ? std::optional<QString>(istClock(*b.syncedAt)) : std::nullopt;
  const std::optional<QString> d = b.checkedAgainstSavedAsOn ? shortDay(*b.checkedAgainstSavedAsOn) : std::nullopt;
  // Starts with a space because it follows a finished sentence, and is empty when there is no sync
  // time.
  const QString e = c ? QStringLiteral(" Last synced ") + *c + QLatin1Char('.') : QString();
  const QString basis = b.basis.value_or(QString());
  if (basis == QLatin1String("saved_tally_closing"))
    return c ? QStringLiteral("Tally's balance, as last synced ") + *c : QStringLiteral("Tally's balance");
  // With "20240331" and a sync time this reads "Your synced books, checked against Tally's balance
  // of 31 Mar. Last synced 2 Apr, 9:05 am."
  if (basis == QLatin1String("ledger_closing_as_on"))
    return d ? QStringLiteral("Your synced books, checked against Tally's balance of ") + *d + QLatin1Char('.') + e
             : QStringLiteral("From your synced entries.") + e;
  return std::nullopt;
}

// Adds the Dr or Cr side that the figure carries but the text may lack. With text "Balance ₹500
// today" and figure "₹500 Dr", the side goes in right after the amount: "Balance ₹500 Dr today".
// If the amount is not found in the text, a figure other than zero is added at the end.
QString PromptBalance::withSide(const VoucherBalanceLine& line) {
  if (!line.figure) return line.text;
  const QString f = line.figure->trimmed();
  static const QRegularExpression sided(QStringLiteral("^(.*?)\\s+(Dr|Cr)$"));
  // Matches an empty figure or one made only of zeros, such as "₹0.00 Dr". Such a figure adds
  // nothing to the text.
  static const QRegularExpression zero(QStringLiteral("^[₹\\s0.,]*(Dr|Cr)?$"));
  if (const auto m = sided.match(f); m.hasMatch() && line.text.contains(m.captured(1))) {
    QString out = line.text;
    const qsizetype at = out.indexOf(m.captured(1));
    out.insert(at + m.captured(1).size(), kNb + m.captured(2));
    return out;
  }
  if (!zero.match(f).hasMatch()) return line.text + QLatin1Char(' ') + QString(f).replace(QLatin1Char(' '), kNb);
  return line.text;
}

// Binding the last two words keeps a single word from wrapping onto its own line. It comes after
// withSide(), whose side is already joined by a no-break space: in "Balance ₹500 Dr" the last
// plain space is the one before the amount, so all three words hold together.
QString PromptBalance::displayForm(const VoucherBalanceLine& line) {
  QString out = keepClock(withSide(line));
  qsizetype end = out.size();
  while (end > 0 && out.at(end - 1).isSpace()) --end;
  const qsizetype last = out.lastIndexOf(QLatin1Char(' '), end - 1);
  if (last > 0) out[last] = kNb;
  return out;
}

// The side is dropped before comparing, so "₹1,200 Dr" repeats "₹1,200". The rest must match
// character for character: "₹1,200.00" would not.
bool PromptBalance::repeatsTotal(const VoucherBalanceLine& line, const QString& moneyText) {
  if (line.key != QLatin1String("entry") || !line.figure) return false;
  QString f = line.figure->trimmed();
  static const QRegularExpression sided(QStringLiteral("^(.*?)\\s+(Dr|Cr)$"));
  if (const auto m = sided.match(f); m.hasMatch()) f = m.captured(1);
  return f == moneyText;
}

// When the before and after figures agree, the "before" and "entry" lines are left out and the
// "after" line stays. The side is part of the comparison, so "₹500 Dr" and "₹500 Cr" count as a
// change.
bool PromptBalance::saysNoChange(const VoucherPartyBalance& b, const VoucherBalanceLine& line) {
  if (line.key != QLatin1String("before") && line.key != QLatin1String("entry")) return false;
  const VoucherBalanceLine* after = firstLine(b, QStringLiteral("after"));
  const VoucherBalanceLine* before = firstLine(b, QStringLiteral("before"));
  if (!after || !after->figure || after->figure->trimmed().isEmpty() || !before || !before->figure) return false;
  return after->figure->trimmed() == before->figure->trimmed();
}

bool PromptBalance::isCashAccount(const std::optional<QString>& name) {
  // The word must come first and stand alone: "Cash" and "cash-in-hand" match, "Cashew Traders"
  // and "Petty Cash" do not.
  static const QRegularExpression cash(QStringLiteral("^\\s*cash\\b"), QRegularExpression::CaseInsensitiveOption);
  return name && cash.match(*name).hasMatch();
}

// Prepared lines take priority and return early, so the sides, the unsynced count and the composed
// source are used only when b.lines is empty.
PromptBalanceBlock PromptBalance::block(const VoucherPartyBalance& b, const QString& name, const QString& noun,
                                        bool inPair, const QString& total, const QDateTime& nowUtc) {
  PromptBalanceBlock out;
  out.disputed = b.disputed;
  const bool info = !b.information.empty();
  if (!b.lines.empty()) {
    bool anyAfter = false;
    for (const VoucherBalanceLine& l : b.lines) anyAfter = anyAfter || l.key == QLatin1String("after");
    // The main line is never filtered out below: saysNoChange() can drop a "before" line only when
    // an "after" line exists, and then "after" is the main one.
    const QString mainKey = anyAfter ? QStringLiteral("after") : QStringLiteral("before");
    for (const VoucherBalanceLine& l : b.lines) {
      if (inPair && l.key == QLatin1String("noAfter")) continue;
      if (repeatsTotal(l, total) || saysNoChange(b, l)) continue;
      QString style = QStringLiteral("plain");
      if (l.key == mainKey) style = QStringLiteral("main");
      else if (l.key == QLatin1String("synced") || l.key == QLatin1String("noAfter") || l.key == QLatin1String("source"))
        style = QStringLiteral("muted");
      else if (l.key == QLatin1String("disputed")) style = QStringLiteral("semi");
      // Rows take their key from the line, so two lines with the same key give two rows with the
      // same key.
      out.rows.push_back({QStringLiteral("entry.balance.line.") + l.key, displayForm(l), style});
    }
    if (info || b.disputed)
      out.infoTip = b.disputed ? QStringLiteral("Why the balance is not shown") : QStringLiteral("What these figures mean");
    return out;
  }
  // A disputed balance shows no figures, only the notice and the supplied sync wording;
  // balanceSource() is not asked to compose any.
  if (b.disputed) {
    out.rows.push_back({QStringLiteral("entry.balance.disputed"),
                        possessive(name) + QStringLiteral(" balance is not shown: Tally's figure and the synced entries do not "
                                              "match. Check it in Tally before giving more credit."),
                        QStringLiteral("semi")});
    const std::optional<QString> synced = b.syncedShort ? b.syncedShort : b.syncedLine;
    if (synced) out.rows.push_back({QStringLiteral("entry.balance.source"), keepClock(*synced), QStringLiteral("muted")});
    out.infoTip = QStringLiteral("Why the balance is not shown");
    return out;
  }
  // Without a before side there is nothing to compare with, so the block stays empty even if an
  // after side is set.
  if (!b.before) return out;
  // A lone before side is the current balance and becomes the main row. With both sides, the
  // result comes first as main and the earlier balance follows as plain.
  if (!b.after) {
    out.rows.push_back({QStringLiteral("entry.balance.before"), QStringLiteral("Now: ") + balanceWords(b, *b.before),
                        QStringLiteral("main")});
  } else {
    out.rows.push_back({QStringLiteral("entry.balance.after"),
                        QStringLiteral("After this ") + noun + QStringLiteral(": ") + balanceWords(b, *b.after),
                        QStringLiteral("main")});
    out.rows.push_back({QStringLiteral("entry.balance.before"), QStringLiteral("Before it: ") + balanceWords(b, *b.before),
                        QStringLiteral("plain")});
  }
  if (const auto u = unsyncedLine(b)) out.rows.push_back({QStringLiteral("entry.balance.unsynced"), *u, QStringLiteral("plain")});
  if (!b.entryPosts)
    out.rows.push_back({QStringLiteral("entry.balance.noChange"),
                        QStringLiteral("This entry does not change ") + possessive(name) + QStringLiteral(" balance"),
                        QStringLiteral("plain")});
  if (const auto s = balanceSource(b, nowUtc)) out.rows.push_back({QStringLiteral("entry.balance.source"), *s, QStringLiteral("muted")});
  if (info) out.infoTip = QStringLiteral("What these figures mean");
  return out;
}

// Unlike shortDay(), this returns unusable text unchanged, and its plain spaces let the date wrap.
QString PromptBalance::sheetDay(const QString& text) {
  static const QRegularExpression eight(QStringLiteral("^\\d{8}$"));
  if (!eight.match(text).hasMatch()) return text;
  const int month = text.mid(4, 2).toInt();
  if (month < 1 || month > 12) return text;
  return QString::number(text.mid(6, 2).toInt()) + QLatin1Char(' ') + QLatin1String(kMonths[month - 1]) +
         QLatin1Char(' ') + text.left(4);
}

// The form depends on the reason and the disputed figures, not on b.disputed. The order of the
// pairs is fixed here, whatever the order in b.information.
std::vector<std::pair<QString, QString>> PromptBalance::infoPairs(const VoucherPartyBalance& b, const QString& noun) {
  std::vector<std::pair<QString, QString>> out;
  // A missing text drops its pair, so the sheet shows no label without an entry behind it.
  const auto add = [&](const QString& label, const std::optional<QString>& text) {
    if (text) out.emplace_back(label, *text);
  };
  const auto& info = b.information;
  if (b.disputedFigures.empty() && !b.reason) {
    add(QStringLiteral("Before this ") + noun, lookup(info, QStringLiteral("before")));
    add(QStringLiteral("Entries not in Tally yet"), lookup(info, QStringLiteral("unsynced")));
    add(QStringLiteral("After this ") + noun, lookup(info, QStringLiteral("after")));
    add(QStringLiteral("The words used"), lookup(info, QStringLiteral("meaning")));
    return out;
  }
  const auto& d = b.disputedFigures;
  add(QStringLiteral("Why it is not shown"), b.reason ? b.reason : lookup(info, QStringLiteral("disputed")));
  // An absent key compares unequal to "true", so it falls through to the saved figure. When the
  // flag is set, it wins over a saved figure.
  if (lookup(d, QStringLiteral("saved_missing")) == QStringLiteral("true")) {
    add(QStringLiteral("Tally's saved balance"), QStringLiteral("Not in Tally's list (nil)"));
  } else if (const auto saved = lookup(d, QStringLiteral("saved_tally"))) {
    const auto asOn = lookup(d, QStringLiteral("saved_as_on"));
    add(QStringLiteral("Tally's saved balance") + (asOn ? QStringLiteral(" of ") + sheetDay(*asOn) : QString()),
        OnbFmt::moneyText(*saved));
  }
  if (const auto e = lookup(d, QStringLiteral("entries"))) add(QStringLiteral("Your synced entries add up to"), OnbFmt::moneyText(*e));
  if (const auto diff = lookup(d, QStringLiteral("difference"))) add(QStringLiteral("The difference"), OnbFmt::moneyText(*diff));
  // The reason has already taken the first row, so the general dispute text gets its own row here;
  // without a reason it was used above.
  if (b.reason) add(QStringLiteral("About this"), lookup(info, QStringLiteral("disputed")));
  return out;
}
