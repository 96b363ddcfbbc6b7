/*
 * Puts the ageing reply into words: short labels for bands, bills and ages, and the lines of two
 * sheets, the Tally difference and the On Account entries. Texts and flags are read leniently, so
 * a missing one gives a blank or a fallback phrase, while the sheets' money goes through
 * ageing_reply::amount and throws when unreadable; a row should therefore have passed
 * validateReply first. The smaller phrase functions feed the sheet builders: pairHeading,
 * pairStory and owesWords for the difference, entryKind, keptApartKind and entryTile for the
 * entries. No state is kept, so each result rests on the arguments alone.
 */
#include "final/receivables/ageing_texts.h"

#include "final/receivables/ageing_reply.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace ageing_texts {

namespace {
// Missing, null and non-text values all come back empty, so callers need only one test before
// choosing their fallback.
QString text(const Json& row, const char* key) {
  const Json& v = ageing_reply::at(row, key);
  return v.is_string() ? json::toQString(v.get<std::string>()) : QString();
}
}  // namespace

// An empty date gets words of its own, so the labels built on this never end in a blank.
QString date(const QString& ymd) {
  if (ymd.isEmpty()) return QStringLiteral("Not recorded");
  return OnbFmt::date(ymd).replace(u'-', u' ');
}

// On Account holds amounts not linked to a bill, so there the count is of customers. Only 1 takes
// the singular: 0 gives "0 bills".
QString countLabel(const QString& band, qint64 count) {
  const bool customers = band == ageing_reply::kOnAccount;
  const QString one = customers ? QStringLiteral(" customer") : QStringLiteral(" bill");
  const QString many = customers ? QStringLiteral(" customers") : QStringLiteral(" bills");
  return QString::number(count) + (count == 1 ? one : many);
}

QString scopeLine(const QString& toYmd) { return QStringLiteral("As on ") + date(toYmd) + QStringLiteral(" · including GST"); }

// Any method other than "fifo_adjusted" reads as Tally's references, the same two-way choice
// validateAnswer makes.
QString matching(const QString& method) {
  return method == u"fifo_adjusted" ? QStringLiteral("Oldest bills first") : QStringLiteral("Tally bill references");
}

QString basisName(const QString& clock) {
  return clock == u"due_date" ? QStringLiteral("Payment due date") : QStringLiteral("Bill date");
}

// For "bill_date" with "fifo_adjusted" this gives "From bill date · Oldest bills first".
QString basisLine(const QString& clock, const QString& method) {
  return (clock == u"due_date" ? QStringLiteral("From payment due date") : QStringLiteral("From bill date")) +
         QStringLiteral(" · ") + matching(method);
}

// A reference starting "ENTRY:" is not shown as a bill name: with voucher number 12 the label
// becomes "Voucher 12", and without one it says the reference is not recorded.
QString billLabel(const Json& row) {
  const QString ref = text(row, "reference");
  if (!ref.isEmpty() && !ref.startsWith(u"ENTRY:")) return ref;
  const QString number = text(row, "voucher_number");
  if (!number.isEmpty()) return QStringLiteral("Voucher ") + number;
  return QStringLiteral("Bill reference not recorded");
}

// `due_basis` tells where the due date came from, and only the bill and customer bases show a
// date. If that date is empty, the label still names the basis and ends in "Not recorded".
QString dueLabel(const Json& row) {
  const QString basis = text(row, "due_basis");
  if (basis == u"onBillDate") return QStringLiteral("No credit terms · counted from bill date");
  if (basis == u"billTerms" || basis == u"billDate") return QStringLiteral("Bill due date: ") + date(text(row, "due_date"));
  if (basis == u"customerTerms" || basis == u"customerDate")
    return QStringLiteral("Customer terms · due ") + date(text(row, "due_date"));
  return QStringLiteral("Due date not available");
}

QString billAgeLabel(const Json& row, const QString& clock) {
  const QString basis = text(row, "due_basis");
  const Json& known = ageing_reply::at(row, "age_known");
  // Only a real true counts; a missing flag means the age is unknown.
  const bool ageKnown = known.is_boolean() && known.get<bool>();
  const Json& billAge = ageing_reply::at(row, "bill_age_days");
  const Json& overdue = ageing_reply::at(row, "overdue_days");
  // Handled before the clock is looked at: without credit terms the days run from the bill date
  // under either clock.
  if (basis == u"onBillDate")
    return ageKnown && billAge.is_number()
               ? QStringLiteral("No credit terms · ") + json::textForm(billAge) + QStringLiteral(" days from bill date")
               : dueLabel(row);
  const QString base = basis == u"customerTerms" || basis == u"customerDate"
                           ? dueLabel(row)
                           : QStringLiteral("Due: ") + date(text(row, "due_date"));
  // Comes before the clock branches, so day counts sent along with an unknown age are not shown.
  if (!ageKnown) return QStringLiteral("Age not recorded");
  if (clock == u"bill_date")
    return billAge.is_number() ? base + QStringLiteral(" · ") + json::textForm(billAge) + QStringLiteral(" days old")
                               : QStringLiteral("Age not recorded");
  if (!overdue.is_number()) return dueLabel(row);
  // 12 reads "12 days past due", 0 reads "Due today", and -5 reads "Not yet due" without its
  // number.
  const double d = overdue.get<double>();
  return base + QStringLiteral(" · ") +
         (d > 0 ? json::textForm(overdue) + QStringLiteral(" days past due")
                : d == 0 ? QStringLiteral("Due today") : QStringLiteral("Not yet due"));
}

// The words carry the direction, so the minus is dropped: -250 is shown as 250 "in his favour".
// Anything within 0.004 of zero is "nil", which keeps a tiny floating-point remainder from reading
// as a debt.
QString owesWords(double amount) {
  if (amount > 0.004) return QbMoney::exact(amount) + QStringLiteral(" he owes");
  if (amount < -0.004) return QbMoney::exact(-amount) + QStringLiteral(" in his favour");
  return QStringLiteral("nil");
}

// Gives up to two notes, money paid out first. Pass `paidOutShown` as true where that amount is
// already on view, so that it is not told twice.
QStringList ageingRowNotes(const Json& row, bool paidOutShown) {
  QStringList out;
  if (!paidOutShown) {
    const Json& amounts = ageing_reply::at(row, "band_amounts");
    if (amounts.is_object()) {
      // The temporary string behind c_str() lives until the end of this statement, and `at` uses
      // the key only during the call; the reference kept points into `amounts`.
      const Json& paid = ageing_reply::at(amounts, ageing_reply::kMoneyYouPaid.toStdString().c_str());
      if (const auto v = QbFields::number(paid); v && *v > 0)
        out << QStringLiteral("Also ") + QbMoney::exactText(paid) + QStringLiteral(" money you paid him · not from sales");
    }
  }
  const Json& unapplied = ageing_reply::at(row, "unapplied_credits");
  // Comparing with Json(true) makes an absent flag or a text "true" count as no. Even when the
  // flag is set, the note needs an unapplied credit above zero.
  if (ageing_reply::at(row, "nothing_to_collect") == Json(true))
    if (const auto v = QbFields::number(unapplied); v && *v > 0)
      out << QStringLiteral("Nothing to collect · ") + QbMoney::exactText(unapplied) +
                 (text(row, "unapplied_source") == u"money" ? QStringLiteral(" paid") : QStringLiteral(" in his favour")) +
                 QStringLiteral(", not yet matched to these bills in Tally");
  return out;
}

// Anything but a whole JSON number counts as 0, which makes paidByLine leave that source out.
qint64 count(const Json& v) { return v.is_number_integer() ? v.get<qint64>() : 0; }

// The same four kinds are worded here, in keptApartHeading and in keptApartKind. A new kind needs
// its words in all three, or it falls back to the general phrase wherever it was left out.
QString keptApartNoun(const QString& kind, qint64 n) {
  const bool one = n == 1;
  if (kind == u"money") return one ? QStringLiteral("receipt") : QStringLiteral("receipts");
  if (kind == u"purchase") return one ? QStringLiteral("purchase bill from him") : QStringLiteral("purchase bills from him");
  if (kind == u"credit_note") return one ? QStringLiteral("credit note") : QStringLiteral("credit notes");
  if (kind == u"transferred")
    return one ? QStringLiteral("journal moving his dues to another customer")
               : QStringLiteral("journals moving his dues to another customer");
  return one ? QStringLiteral("entry not linked to a bill") : QStringLiteral("entries not linked to a bill");
}

// Heads the whole group of kept-apart entries, while keptApartKind names a single tile within it.
QString keptApartHeading(const QString& kind) {
  if (kind == u"money") return QStringLiteral("Receipts not set against a sale in Tally");
  if (kind == u"purchase") return QStringLiteral("His purchase bills");
  if (kind == u"credit_note") return QStringLiteral("Credit notes not set against a bill in Tally");
  if (kind == u"transferred") return QStringLiteral("His dues moved to another customer by journal");
  return QStringLiteral("Not set against any bill in Tally");
}

QString keptApartKind(const QString& kind) {
  if (kind == u"money") return QStringLiteral("Receipt");
  if (kind == u"purchase") return QStringLiteral("Purchase bill");
  if (kind == u"credit_note") return QStringLiteral("Credit note");
  if (kind == u"transferred") return QStringLiteral("Journal moving his dues");
  return QStringLiteral("Entry");
}

QString entryKind(const Json& e) {
  const QString root = text(e, "voucher_root");
  // "Payment" is named only on the side that owes. A payment on the other side matches none of the
  // roots below and is shown by its own voucher type, or as "Entry" when it has none.
  if (text(e, "side") == u"owes" && root == u"Payment") return QStringLiteral("Payment");
  if (root == u"Sales") return QStringLiteral("Sale");
  if (root == u"Receipt") return QStringLiteral("Receipt");
  if (root == u"Journal") return QStringLiteral("Journal");
  if (root == u"Debit Note") return QStringLiteral("Debit note");
  if (root == u"Credit Note") return QStringLiteral("Credit note");
  const QString type = text(e, "voucher_type");
  return type.isEmpty() ? QStringLiteral("Entry") : type;
}

QString oldestLine(const Json& row) {
  const auto days = QbFields::number(ageing_reply::at(row, "on_account_since_days"));
  const QString dayText = days ? QString::number(qint64(*days)) : QString();
  // Tested first because an opening balance is named without voucher or date; its days are a lower
  // bound, hence "at least".
  if (ageing_reply::at(row, "on_account_since_opening") == Json(true))
    return days ? QStringLiteral("Oldest unpaid: the opening balance · at least ") + dayText + QStringLiteral(" days")
                : QStringLiteral("Oldest unpaid: the opening balance");
  const QString since = text(row, "on_account_since");
  // Both the date and the day count are needed; without either the line is left empty instead of
  // half told.
  if (since.isEmpty() || !days) return {};
  const QString voucher = text(row, "on_account_since_voucher");
  // With voucher "Sale 41" and 12 days this reads "Oldest unpaid: Sale 41 of", the date, then "12
  // days since the entry". Without a voucher the date follows the colon directly.
  return QStringLiteral("Oldest unpaid: ") + (voucher.isEmpty() ? QString() : voucher + QStringLiteral(" of ")) + date(since) +
         QStringLiteral(" · ") + (*days == 0 ? QStringLiteral("today") : dayText + QStringLiteral(" days since the entry"));
}

QString paidByLine(const Json& row) {
  QStringList phrases;
  const Json& list = ageing_reply::at(row, "on_account_since_paid_by");
  if (list.is_array())
    for (const Json& item : list) {
      const qint64 n = count(ageing_reply::at(item, "count"));
      // Sources with a count of zero or less are dropped, so the line does not speak of "0
      // receipts".
      if (n > 0) phrases << QString::number(n) + u' ' + keptApartNoun(text(item, "source"), n);
    }
  // Must return before last() below, which may not be called on an empty list.
  if (phrases.isEmpty()) return {};
  QString joined = phrases.last();
  // The last phrase is joined by "and", the others by commas: 2 receipts, 1 credit note and 3
  // purchase bills from him. A single phrase stays as it is.
  if (phrases.size() > 1) joined = phrases.mid(0, phrases.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + joined;
  return QStringLiteral("Older entries counted as paid by ") + joined;
}

QString pencilBandColour(const QString& band, const QStringList& ordinary) {
  if (band == u"Date not recorded" || band == ageing_reply::kOnAccount) return QStringLiteral("muted");
  // The two bands without an age are taken out before counting places, otherwise one standing
  // early in the list would shift the colours of those after it.
  QStringList aged = ordinary;
  aged.removeAll(QStringLiteral("Date not recorded"));
  aged.removeAll(ageing_reply::kOnAccount);
  static const char* const colours[] = {"#22c55e", "#eab308", "#f97316", "#ea580c", "#dc2626"};
  // The colour follows the place, not the name: of "Not due", "0-30", "31-60", "61-90", "91+", the
  // third takes index 2, "#f97316". A band not in the list, or past the fifth place, takes the
  // last colour.
  const qsizetype at = aged.indexOf(band);
  return QString::fromLatin1(colours[at < 0 || at > 4 ? 4 : at]);
}

// The minus is written here and the formatter gets the absolute value, so the sign stands in front
// of whatever the formatter writes.
QString signedMoney(double amount) {
  return (amount < 0 ? QStringLiteral("-") : QString()) + OnbFmt::money(std::abs(amount));
}

QString pairHeading(const Json& pair) {
  const QString kind = text(pair, "kind");
  const Json& n = ageing_reply::at(pair, "receipt_number");
  const QString number = n.is_null() ? QString() : json::textForm(n);
  // Read before the kind is looked at, so an unreadable amount throws for any pair; validateReply
  // has tested it for rows that passed.
  const QString money = QbMoney::exact(ageing_reply::amount(ageing_reply::at(pair, "amount")));
  // A probable bounce is worded as a certain one, here and in pairStory.
  if (kind == u"cheque_return" || kind == u"probable_bounce")
    return QStringLiteral("Cheque on receipt ") + number + QStringLiteral(" bounced · ") + money;
  if (kind == u"reversal") return QStringLiteral("Receipt ") + number + QStringLiteral(" reversed · ") + money;
  if (kind == u"refund") return QStringLiteral("Receipt ") + number + QStringLiteral(" refunded to him · ") + money;
  if (kind == u"paid_for") return QStringLiteral("Receipt ") + number + QStringLiteral(" paid on for him · ") + money;
  return QStringLiteral("Receipt ") + number + QStringLiteral(" went back out · ") + money;
}

// Refunds, money paid on for him and unknown kinds share the last sentence; only bounces and
// reversals have their own.
QString pairStory(const QString& kind) {
  if (kind == u"cheque_return" || kind == u"probable_bounce")
    return QStringLiteral("The cheque bounced, so no money came in. Tally still shows both entries; Velmora leaves both out.");
  if (kind == u"reversal") return QStringLiteral("The receipt was reversed. Tally still shows both entries; Velmora leaves both out.");
  return QStringLiteral("The money went back to him. Tally still shows both entries; Velmora leaves both out.");
}

namespace {
// Works like ageing_reply::maps: members that are not maps become empty ones. The result is a
// copy, which a range-for keeps alive for the whole loop.
std::vector<Json> list(const Json& v) {
  std::vector<Json> out;
  if (v.is_array())
    for (const Json& e : v) out.push_back(e.is_object() ? e : Json::object());
  return out;
}
double figure(const Json& v) { return ageing_reply::amount(v); }
}  // namespace

// Meant for a row that has a `tally_difference`. Without one the pairs are simply empty, but the
// three closing figures would throw. With no pairs the sheet is the heading and those closing
// lines.
std::vector<SheetLine> tallyDifferenceLines(const Json& row) {
  const Json& d = ageing_reply::at(row, "tally_difference");
  std::vector<SheetLine> out;
  out.push_back({QStringLiteral("ageing-tally-heading"), SheetLine::Heading, QStringLiteral("Why Tally may read differently"),
                 text(row, "customer")});
  int p = 0;
  for (const Json& pair : list(ageing_reply::at(d, "pairs"))) {
    // The running number goes into the keys of the pair, its story and its divider, so two pairs
    // of the same kind keep separate keys.
    const QString n = QString::number(p++);
    out.push_back({QStringLiteral("ageing-tally-pair-") + n, SheetLine::Pair, pairHeading(pair)});
    out.push_back({QStringLiteral("ageing-tally-story-") + n, SheetLine::Story, pairStory(text(pair, "kind"))});
    for (const Json& e : list(ageing_reply::at(pair, "entries"))) {
      const QString type = text(e, "voucher_type");
      const Json& number = ageing_reply::at(e, "voucher_number");
      // The voucher type comes first; the receipt flag only chooses the word when no type was
      // given.
      QString title = !type.isEmpty() ? type : ageing_reply::at(e, "is_receipt") == Json(true) ? QStringLiteral("Receipt") : QStringLiteral("Entry");
      title += u' ' + (number.is_null() ? QString() : json::textForm(number));
      if (const QString day = text(e, "date"); !day.isEmpty()) title += QStringLiteral(" · ") + date(day);
      const QString entered = text(e, "entered"), name = text(e, "name");
      const QString how = entered == u"own_number"     ? QStringLiteral("Under its own number ") + name
                          : entered == u"against_bill" ? QStringLiteral("Against bill ") + name
                                                       : QStringLiteral("On Account");
      const QString voucher = text(e, "voucher_guid");
      // The key joins voucher, way of entry and name, because the voucher alone would repeat if it
      // supplied two entries, such as one part against a bill and the rest on account.
      out.push_back({QStringLiteral("ageing-tally-entry-") + voucher + u'-' + entered + u'-' + name, SheetLine::Entry, title, how,
                     signedMoney(figure(ageing_reply::at(e, "amount"))), voucher});
    }
    out.push_back({QStringLiteral("ageing-tally-divider-") + n, SheetLine::Divider});
  }
  out.push_back({QStringLiteral("ageing-tally-in-tally"), SheetLine::Line,
                 QStringLiteral("On Account in Tally: ") + owesWords(figure(ageing_reply::at(d, "tally_on_account")))});
  out.push_back({QStringLiteral("ageing-tally-in-velmora"), SheetLine::Line,
                 QStringLiteral("On Account in Velmora: ") + owesWords(figure(ageing_reply::at(d, "our_on_account")))});
  out.push_back({QStringLiteral("ageing-tally-balance"), SheetLine::Line,
                 QStringLiteral("His balance is the same either way: ") + owesWords(figure(ageing_reply::at(d, "balance"))) +
                     u'.'});
  return out;
}

namespace {
// Shared by both halves of the On Account sheet; the caller supplies the kind and the status. An
// opening balance ignores the kind, number and date.
SheetLine entryTile(const Json& e, const QString& kind, const QString& status) {
  const Json& number = ageing_reply::at(e, "voucher_number");
  const QString num = number.is_null() ? QString() : json::textForm(number);
  const QString day = text(e, "date");
  // A sale numbered 41 without a date reads "Sale 41 · no date"; the empty day is caught here
  // because `date` would write "Not recorded" instead.
  const QString title = ageing_reply::at(e, "opening") == Json(true)
                            ? QStringLiteral("Opening balance")
                            : kind + (num.isEmpty() ? QString() : u' ' + num) + QStringLiteral(" · ") +
                                  (day.isEmpty() ? QStringLiteral("no date") : date(day));
  const QString voucher = text(e, "voucher_guid");
  // The key uses the voucher's guid and falls back to its number when there is no guid.
  return {QStringLiteral("ageing-on-account-entry-") + (voucher.isEmpty() ? num : voucher), SheetLine::Entry, title, status,
          QbMoney::exact(figure(ageing_reply::at(e, "amount"))), voucher};
}
}  // namespace

std::vector<SheetLine> onAccountEntryLines(const Json& row) {
  std::vector<SheetLine> out;
  out.push_back({QStringLiteral("ageing-on-account-entries-heading"), SheetLine::Heading, QStringLiteral("What makes up On Account"),
                 text(row, "customer")});
  for (const Json& e : list(ageing_reply::at(row, "on_account_entries"))) {
    QString status;
    if (text(e, "side") == u"owes") {
      // With an amount of 1000, `left` 0 reads as covered, 1000 as "Unpaid", and 400 as that sum
      // "of it unpaid". The 0.004 margin at both ends keeps rounding from turning a settled or
      // untouched entry into a partly paid one.
      const double left = figure(ageing_reply::at(e, "left")), amount = figure(ageing_reply::at(e, "amount"));
      if (left <= 0.004)
        status = text(e, "voucher_root") == u"Payment" ? QStringLiteral("You paid him · covered by his bills")
                                                       : QStringLiteral("Covered by his receipts, oldest first");
      else if (left + 0.004 >= amount)
        status = QStringLiteral("Unpaid");
      else
        status = signedMoney(left) + QStringLiteral(" of it unpaid");
    } else {
      // An entry on the other side reduces what is owed, so its status tells how much of it was
      // used, taken from `covered` instead of `left`.
      status = signedMoney(figure(ageing_reply::at(e, "covered"))) + QStringLiteral(" used against these entries");
    }
    out.push_back(entryTile(e, entryKind(e), status));
  }
  const Json& against = ageing_reply::at(row, "on_account_against");
  const std::vector<Json> kept = list(ageing_reply::at(against, "entries"));
  // The heading appears only when there are entries to put under it; a missing
  // `on_account_against` reads as null and gives none.
  if (!kept.empty()) {
    // The group's own `source` picks the heading, while each entry's `source` picks the name on
    // its tile.
    out.push_back({QStringLiteral("ageing-on-account-kept-heading"), SheetLine::Pair, keptApartHeading(text(against, "source"))});
    for (const Json& e : kept)
      out.push_back(entryTile(e, keptApartKind(text(e, "source")), QStringLiteral("Not set against any bill in Tally")));
  }
  return out;
}

}  // namespace ageing_texts
