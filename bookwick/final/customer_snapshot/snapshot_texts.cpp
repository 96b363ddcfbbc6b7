/*
 * Turns sections of a customer snapshot reply into display text, small tile and habit records, and
 * contact links. The functions keep no state between calls: each reads its fields by key, picks a
 * wording by what is present, and leaves number and date formatting to QbMoney and OnbFmt. A
 * missing figure travels as an empty Num, distinct from zero, and several branches depend on that
 * difference. The smaller helpers feed the larger ones, as the dated "As on" phrase does for both
 * the overdue tile and the share text.
 */
#include "final/customer_snapshot/snapshot_texts.h"

#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "utils/app_config.h"

#include <QRegularExpression>
#include <cmath>

namespace snapshot_texts {

namespace {

// Decodes as UTF-8 because some literals hold "·", which a Latin-1 reading would garble.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

QString wholeCount(Num n) { return QString::number(qint64(std::trunc(n.value_or(0)))); }

// Drops the fraction towards zero and takes a missing number as 0: 2.9 gives 2 and 0.6 gives 0, so
// a part count never passes a "> 0" test.
qint64 cut(Num n) { return n ? qint64(std::trunc(*n)) : 0; }

}  // namespace

QString tileMoney(Num value) {
  if (!value) return OnbFmt::kMissing;
  // The size is judged without its sign, so -0.40 is written exactly like 0.40, while 0 and 1 go
  // to the compact form.
  const double a = std::abs(*value);
  return a > 0 && a < 1 ? QbMoney::exact(value) : QbMoney::compact(value);
}

QString asOn(const QString& toYmd) { return s("As on ") + OnbFmt::fullDate(std::optional<QString>(toYmd)); }

// An amount of 5000 with 200 unassessed gives the label "Known overdue" and a caption opening with
// the 200. With nothing unassessed the label is "Overdue" and the caption is only the date.
OverdueTile overdueTile(const CustomerSnapshotSection& overdue, const QString& toYmd) {
  OverdueTile t;
  const bool available = overdue.available();
  const Num unassessed = overdue.number(QStringLiteral("unassessed_amount"));
  // An unavailable section yields no value even if it carries an amount, which also keeps
  // attention off and the label at plain "Overdue".
  t.value = available ? overdue.number(QStringLiteral("amount")) : std::nullopt;
  const bool someUnassessed = unassessed && *unassessed > 0;
  t.label = someUnassessed && t.value ? s("Known overdue") : s("Overdue");
  // The unassessed amount is tested before availability, so it is still told when the section
  // itself is unavailable.
  if (someUnassessed)
    t.caption = (*unassessed < 1 ? QbMoney::exact(unassessed) : QbMoney::compact(unassessed)) +
                s(" timing unavailable · ") + asOn(toYmd);
  else
    t.caption = available ? asOn(toYmd) : s("Overdue not available");
  t.attention = t.value && *t.value > 0;
  t.opens = available;
  return t;
}

// The period is filled in before the availability test, so an unavailable comparison still names
// its period but has no lines. Both dates are needed for the written-out range; with one missing,
// the reply's own label is used.
Comparison comparison(const CustomerSnapshotSection& c) {
  Comparison out;
  const QString from = c.text(QStringLiteral("selections.compare_from_date"));
  const QString to = c.text(QStringLiteral("selections.compare_to_date"));
  out.period = !from.isEmpty() && !to.isEmpty()
                   ? OnbFmt::fullDate(std::optional<QString>(from)) + s(" to ") + OnbFmt::fullDate(std::optional<QString>(to))
                   : c.text(QStringLiteral("comparison_period_label"));
  out.available = c.available();
  if (!out.available) return out;
  out.lines << c.text(QStringLiteral("headline"));
  const std::vector<CustomerSnapshotSection> metrics = c.rows(QStringLiteral("metrics"));
  // Three passes over the metrics fix the order of the lines as change, percentage, earlier sales,
  // whatever order the reply lists them in. The percentage line is left out when it has no value;
  // the other two are written whenever their key is present.
  for (const CustomerSnapshotSection& m : metrics)
    if (m.text(QStringLiteral("key")) == QLatin1String("change"))
      out.lines << s("Change ") + QbMoney::compact(m.number(QStringLiteral("value")));
  for (const CustomerSnapshotSection& m : metrics)
    if (m.text(QStringLiteral("key")) == QLatin1String("change_pct"))
      if (const Num v = m.number(QStringLiteral("value"))) out.lines << OnbFmt::pctSigned(v) + s(" against the earlier period");
  for (const CustomerSnapshotSection& m : metrics)
    if (m.text(QStringLiteral("key")) == QLatin1String("prior_sales"))
      out.lines << QbMoney::compact(m.number(QStringLiteral("value"))) + s(" in the earlier period");
  return out;
}

std::optional<QString> notCountedCaption(const CustomerSnapshotSection& n) {
  const Num amount = n.number(QStringLiteral("amount"));
  const qint64 count = cut(n.number(QStringLiteral("count")));
  // A caption needs both a positive amount and a count of at least one after cutting.
  if (!amount || *amount <= 0 || count <= 0) return std::nullopt;
  const CustomerSnapshotSection by = n.section(QStringLiteral("by_kind"));
  struct Kind {
    const char* key;
    const char* one;
    const char* many;
  };
  // The order of this table is the order of the phrases. With cheque_return 1 and refund 2 the
  // caption ends "1 cheque bounced, 2 refunded".
  static const Kind kinds[] = {{"cheque_return", " cheque bounced", " cheques bounced"},
                               {"probable_bounce", " probable cheque bounce", " probable cheque bounces"},
                               {"reversal", " reversed", " reversed"},
                               {"refund", " refunded", " refunded"},
                               {"paid_for", " paid on for him", " paid on for him"},
                               {"matched", " paid back", " paid back"}};
  QStringList phrases;
  for (const Kind& k : kinds) {
    const qint64 c = cut(by.number(QString::fromLatin1(k.key)));
    if (c > 0) phrases << QString::number(c) + s(c == 1 ? k.one : k.many);
  }
  // When no kind has a count of its own, the total count is worded by the section's overall kind,
  // so a caption never ends after "not counted · ". An unlisted kind reads as paid back.
  if (phrases.isEmpty()) {
    const QString kind = n.text(QStringLiteral("kind"));
    if (kind == QLatin1String("cheques_bounced"))
      phrases << QString::number(count) + s(count == 1 ? " cheque bounced" : " cheques bounced");
    else if (kind == QLatin1String("returned_or_reversed"))
      phrases << QString::number(count) + s(" returned or reversed");
    else
      phrases << QString::number(count) + s(" paid back");
  }
  return QbMoney::compact(amount) + s(" not counted · ") + phrases.join(s(", "));
}

QString matchedKindWords(const QString& kind) {
  if (kind == QLatin1String("cheque_return")) return s("Cheque came back");
  if (kind == QLatin1String("reversal")) return s("Reversed");
  if (kind == QLatin1String("probable_bounce")) return s("Probable cheque bounce, no reason written");
  if (kind == QLatin1String("refund")) return s("Refunded");
  if (kind == QLatin1String("paid_for")) return s("Paid on for him");
  // "matched" and any kind not listed above end here.
  return s("Paid back");
}

QString receivedBasis(const QString& base, const CustomerSnapshotSection& receipts) {
  const std::optional<QString> caption = notCountedCaption(receipts.section(QStringLiteral("not_counted")));
  return caption ? base + s(" · ") + *caption : base;
}

// One side is shown alone only when the other is present and exactly zero: debit 0 with credit 500
// gives just the Cr part. If a side is missing, both are written, so the gap is not passed off as
// a zero. When both are zero the first test wins and the debit is shown.
QString activityAmount(const CustomerSnapshotSection& row) {
  const Num debit = row.number(QStringLiteral("debit"));
  const Num credit = row.number(QStringLiteral("credit"));
  if (credit && *credit == 0 && debit) return QbMoney::compact(debit) + s(" Dr");
  if (debit && *debit == 0 && credit) return QbMoney::compact(credit) + s(" Cr");
  return QbMoney::compact(debit) + s(" Dr · ") + QbMoney::compact(credit) + s(" Cr");
}

Habit paymentHabit(const CustomerSnapshotSection& h) {
  Habit out;
  const bool available = h.available();
  const CustomerSnapshotSection own = h.section(QStringLiteral("totals.selected_customer_habit"));
  const bool known = available && own.flag(QStringLiteral("habit_known"));
  const bool median = own.text(QStringLiteral("habit_source")) == QLatin1String("bookMedian");
  // The source matters only once the habit is known: a bookMedian source without habit_known still
  // gives NotEstablished. Any other source of a known habit counts as the customer's own.
  out.kind = !known ? HabitCase::NotEstablished : median ? HabitCase::CompanyReference : HabitCase::Own;
  switch (out.kind) {
    case HabitCase::Own: {
      out.headline = s("Usually pays in ") + OnbFmt::count(own.number(QStringLiteral("habit_days"))) + s(" days");
      if (const Num n = own.number(QStringLiteral("habit_sample_count")))
        out.captions << s("Based on ") + OnbFmt::count(n) + s(" settled bills");
      break;
    }
    case HabitCase::CompanyReference:
      out.captions << s("Not enough settled bills")
                   << s("Company reference: ") + OnbFmt::count(own.number(QStringLiteral("habit_days"))) + s(" days");
      break;
    case HabitCase::NotEstablished:
      out.captions << (available ? s("Not enough settled bills") : s("Payment habit is unavailable"));
      break;
  }
  return out;
}

// Tries the three keys in order and skips values that are not strings. An empty reason passes the
// turn to the next key, but an empty empty_message or summary is returned as it is, so the result
// can be blank. The fixed sentences serve only when no key answered.
QString unavailableCaption(const CustomerSnapshotSection& section) {
  for (const char* key : {"reason", "empty_message", "summary"})
    if (const Json* v = section.at(QString::fromLatin1(key)); v && v->is_string()) {
      const QString t = section.text(QString::fromLatin1(key));
      // The string_view makes this compare characters; comparing the bare pointers would compare
      // addresses.
      if (!t.isEmpty() || std::string_view(key) != "reason") return t;
    }
  if (section.text(QStringLiteral("state")) == QLatin1String("no_sale_in_available_history"))
    return s("No sale is recorded in the available history.");
  return s("No information is available for this selection.");
}

QString shareText(const CustomerSnapshotData& data, const QString& companyName, const QString& customerName) {
  const CustomerSnapshotScope& scope = data.scope;
  // Hands on no figure when the section is unavailable, so an amount left in such a section is not
  // shared.
  const auto exactOf = [&](const char* section, const char* key) {
    const CustomerSnapshotSection sec = data.section(QString::fromLatin1(section));
    return QbMoney::exact(sec.available() ? sec.number(QString::fromLatin1(key)) : std::nullopt);
  };
  const QString on = asOn(scope.toDate);
  const CustomerSnapshotSection closing = data.section(QStringLiteral("closing"));
  const CustomerSnapshotSection overdue = data.section(QStringLiteral("receivables")).section(QStringLiteral("overdue"));
  QString overduePart;
  if (!overdue.available()) {
    overduePart = overdue.reason().isEmpty() ? s("Overdue not available") : overdue.reason();
  } else {
    overduePart = QbMoney::exact(overdue.number(QStringLiteral("amount"))) + s("; ") +
                  overdue.text(QStringLiteral("basis_label")) + s("; timing unavailable: ") +
                  QbMoney::exact(overdue.number(QStringLiteral("unassessed_amount")));
  }
  // The reply's customer name comes first; the caller's name is the fallback.
  const QString name = data.section(QStringLiteral("identity")).text(QStringLiteral("customer"), customerName);
  const QStringList lines{companyName,
                          name,
                          OnbFmt::window(scope.fromDate, scope.toDate),
                          s("Net sales excluding GST: ") + exactOf("net_sales", "amount"),
                          s("Cash and bank received: ") + exactOf("receipts", "amount"),
                          s("Closing balance ") + on + s(": ") + exactOf("closing", "display_amount") + s(" ") +
                              closing.text(QStringLiteral("direction")),
                          s("Overdue ") + on + s(": ") + overduePart,
                          s("Customer snapshot summary")};
  return lines.join(QLatin1Char('\n'));
}

// A stored WhatsApp number "555 0100" with the code "+44" gives the path "/445550100"; for a call
// the same number gives "5550100" and the code is not added.
ContactLink contactLink(const CustomerSnapshotSection& identity, const QString& kind,
                        const std::optional<QString>& typed) {
  const QString base = QStringLiteral("actions.") + kind + QLatin1Char('.');
  const QString isd = identity.text(base + QStringLiteral("isd_code")).trimmed();
  QString number = typed ? *typed : identity.text(base + QStringLiteral("number"));
  const bool whatsapp = kind == QLatin1String("whatsapp");
  static const QRegularExpression usable(QStringLiteral("^\\+?[0-9 ]+$"));
  // The books' code counts only as a "+" and one to four digits: nothing else may reach the link.
  static const QRegularExpression code(QStringLiteral("^\\+?[0-9]{1,4}$"));
  if (!typed) {
    // A missing country code stops only a chat, since a call can go out without one.
    const bool noCode = !number.startsWith(QLatin1Char('+')) && !code.match(isd).hasMatch();
    // A typed number skips this branch: the user has already chosen, so requires_contact_selection
    // must not ask again.
    if (identity.flag(base + QStringLiteral("requires_contact_selection")) || !usable.match(number).hasMatch() ||
        (whatsapp && noCode))
      return {true, {}};
  } else if (!usable.match(number).hasMatch()) {
    return {true, {}};
  }
  // Spaces go only after the pattern test, which allows them.
  number.remove(QLatin1Char(' '));
  QUrl link;
  if (!whatsapp) {
    link.setScheme(QStringLiteral("tel"));
    link.setPath(number);
  } else {
    // A number with its own "+" keeps its code and loses the sign; otherwise the books' code is
    // put in front.
    QString chat = number.startsWith(QLatin1Char('+')) ? number.mid(1) : QString(isd).remove(QLatin1Char('+')) + number;
    link.setScheme(QStringLiteral("https"));
    link.setHost(AppConfig::whatsAppChatHost());
    link.setPath(QLatin1Char('/') + chat);
  }
  return {false, link};
}

// Spaces count towards the length. "555 0100" passes for a call but not for a chat, which needs a
// "+" and a first digit from 1 to 9; "+44 555 0100" passes for both.
bool dialogAccepts(const QString& kind, const QString& entry) {
  static const QRegularExpression call(QStringLiteral("^\\+?[0-9 ]{7,18}$"));
  static const QRegularExpression chat(QStringLiteral("^\\+[1-9][0-9 ]{6,17}$"));
  return (kind == QLatin1String("whatsapp") ? chat : call).match(entry.trimmed()).hasMatch();
}

}  // namespace snapshot_texts
