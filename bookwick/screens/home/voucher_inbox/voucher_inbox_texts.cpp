/*
 * Turns voucher states, counts, dates and Tally's refusals into the sentences, labels and hue
 * names of the inbox page. The functions keep no state between calls and take what they need as
 * arguments, today's date included, so they can be called in any order. Status is the common
 * thread: it decides a voucher's rank, filter, label, hue and callout, and a new status therefore
 * has to be added to each of those switches and to the table in `fetchedSentence`. Hues leave here
 * as names, not as colours.
 */
#include "screens/home/voucher_inbox/voucher_inbox_texts.h"

#include "services/voucher_queue/queued_voucher_failure.h"
#include "utils/amount_formatter.h"
#include "utils/period_label.h"

#include <cmath>

namespace voucher_inbox_page {

using voucher_inbox::InboxState;
using voucher_inbox::WriteResult;

namespace {

// Despite its name this gives the text itself, trimmed, and nothing when it is absent or only
// spaces: "  Acme " gives "Acme", "   " gives nothing. Callers can then drop the part or put a
// default in its place.
std::optional<QString> blank(const std::optional<QString>& t) {
  if (!t) return std::nullopt;
  const QString s = t->trimmed();
  if (s.isEmpty()) return std::nullopt;
  return s;
}

// `one` is the whole text for a count of 1, `many` only what follows the number, with its leading
// space: "1 voucher" and " vouchers" give "1 voucher" for 1 and "3 vouchers" for 3.
QString plural(int n, const char* one, const char* many) {
  return n == 1 ? QString::fromUtf8(one) : QString::number(n) + QString::fromUtf8(many);
}

QString eventTimeText(const InboxState& st) { return PeriodLabel::formatDisplayDateTime(st.eventTime); }

}  // namespace

StatusTally tallyOf(const std::vector<InboxVoucherView>& views) {
  StatusTally t;
  // `add` hands back the new tally, so its result has to be assigned or the count is lost.
  for (const auto& v : views) t = t.add(v.state.status);
  return t;
}

// A lower rank is meant to stand higher in the list: failed vouchers come first, then those still
// to be written, and the settled ones last. The return after the switch serves a value outside the
// enum, which is ranked with the last.
int statusRank(InboxStatus s) {
  switch (s) {
    case InboxStatus::failed: return 0;
    case InboxStatus::waiting: return 1;
    case InboxStatus::elsewhere: return 2;
    case InboxStatus::posted: return 3;
    case InboxStatus::cancelled: return 4;
    case InboxStatus::gone: return 5;
  }
  return 5;
}

bool passes(Filter f, InboxStatus s) {
  switch (f) {
    case Filter::all: return true;
    case Filter::failed: return s == InboxStatus::failed;
    // A voucher held by another PC is still unwritten, so it counts as waiting. Cancelled and gone
    // ones pass no filter but `all`: with one failed, one waiting and one cancelled voucher, `all`
    // passes three and the other filters one, one and none.
    case Filter::waiting: return s == InboxStatus::waiting || s == InboxStatus::elsewhere;
    case Filter::posted: return s == InboxStatus::posted;
  }
  return true;
}

QString statusLabel(InboxStatus s) {
  switch (s) {
    case InboxStatus::waiting: return QStringLiteral("Waiting");
    case InboxStatus::elsewhere: return QStringLiteral("On another PC");
    case InboxStatus::failed: return QStringLiteral("Failed");
    case InboxStatus::posted: return QStringLiteral("In Tally");
    case InboxStatus::cancelled: return QStringLiteral("Cancelled");
    case InboxStatus::gone: return QStringLiteral("Not in the cloud");
  }
  return {};
}

QString statusHue(InboxStatus s) {
  switch (s) {
    case InboxStatus::waiting:
    case InboxStatus::elsewhere: return QStringLiteral("amber");
    case InboxStatus::failed: return QStringLiteral("red");
    case InboxStatus::posted: return QStringLiteral("green");
    // Cancelled and gone share grey, as would a status added later without a case of its own.
    default: return QStringLiteral("grey");
  }
}

QString fetchedSentence(const std::vector<InboxVoucherView>& views) {
  if (views.empty()) return QStringLiteral("No vouchers from the phone for this company.");
  const StatusTally t = tallyOf(views);
  // This order is that of the sentence, not of `statusRank`. Every status needs an entry: one left
  // out would still count in the total but appear in no part. Two waiting and one posted give "3
  // vouchers from the phone: 2 waiting, 1 in Tally."
  const std::pair<InboxStatus, const char*> order[] = {
      {InboxStatus::waiting, " waiting"},  {InboxStatus::elsewhere, " on another PC"},
      {InboxStatus::failed, " failed"},    {InboxStatus::posted, " in Tally"},
      {InboxStatus::cancelled, " cancelled"}, {InboxStatus::gone, " no longer in the cloud"}};
  QStringList parts;
  for (const auto& [status, word] : order)
    if (t.of(status) > 0) parts << QString::number(t.of(status)) + QLatin1String(word);
  const int n = int(views.size());
  return plural(n, "1 voucher", " vouchers") + QStringLiteral(" from the phone: ") + parts.join(QStringLiteral(", ")) +
         QLatin1Char('.');
}

// The posted and failed counts are told even when both are 0; each further sentence is added only
// when its own count is above 0.
QString writeSentence(const WriteResult& r) {
  QStringList parts;
  parts << QStringLiteral("Posted %1, failed %2.").arg(r.posted).arg(r.failed);
  // `notWritten` covers three causes, and two of them have sentences of their own below, so only
  // the rest is put down to Tally: 5 not written, 2 of them for the cloud and 1 for the queue,
  // leaves "Tally unreachable on 2".
  const int unreachable = r.notWritten - r.cloudUnreachable - r.queueUnavailable;
  if (unreachable >= 1) parts << QStringLiteral("Tally unreachable on %1 (will retry).").arg(unreachable);
  if (r.heldElsewhere > 0)
    parts << (r.heldElsewhere == 1
                  ? QStringLiteral("1 was taken by another PC or cancelled on the phone meanwhile, so it was left alone.")
                  : QStringLiteral("%1 were taken by another PC or cancelled on the phone meanwhile, so they were left "
                                   "alone.")
                        .arg(r.heldElsewhere));
  if (r.cloudUnreachable > 0)
    parts << QStringLiteral("Couldn’t reach the cloud for %1, so %2 not written. Try again.")
                 .arg(r.cloudUnreachable)
                 .arg(r.cloudUnreachable == 1 ? QStringLiteral("it was") : QStringLiteral("they were"));
  if (r.queueUnavailable > 0)
    parts << QStringLiteral("Writing needs an Velmora update on our side. Nothing else was written; try again later.");
  return parts.join(QLatin1Char(' '));
}

QString subtitle(bool haveCompany, const std::optional<QString>& companyName, const std::optional<QDateTime>& lastChecked,
                 QDate today) {
  if (!haveCompany) return QStringLiteral("No company selected");
  QString tail;
  if (!lastChecked) {
    tail = QStringLiteral("vouchers entered on the Velmora phone app");
  } else {
    // The date is compared as `lastChecked` carries it, without a change of time zone, so it
    // should be in the same zone as `today`. A check made today shows only its time, as in "today,
    // 14:05".
    const QString at = lastChecked->date() == today
                           ? QStringLiteral("today, ") + lastChecked->time().toString(QStringLiteral("HH:mm"))
                           : PeriodLabel::formatDisplayDateTime(*lastChecked);
    tail = QStringLiteral("from the Velmora phone app · last checked ") + at;
  }
  if (const auto name = blank(companyName)) return *name + QStringLiteral(" · ") + tail;
  // Without a company name the tail opens the line, so its first letter is raised: "Vouchers
  // entered on the Velmora phone app".
  return tail.left(1).toUpper() + tail.mid(1);
}

// The checks run from the widest cause to the narrowest. The filter's own text is reached only
// when a company is selected and has vouchers, so it never suggests changing the filter to someone
// who has nothing to filter.
QString listEmptyTitle(bool haveCompany, bool anyRows, Filter f) {
  if (!haveCompany) return QStringLiteral("No company selected");
  if (!anyRows) return QStringLiteral("No vouchers from the phone yet");
  switch (f) {
    case Filter::all: return QStringLiteral("No vouchers.");
    case Filter::failed: return QStringLiteral("No failed vouchers.");
    case Filter::waiting: return QStringLiteral("Nothing waiting to be written.");
    case Filter::posted: return QStringLiteral("Nothing written into Tally yet.");
  }
  return {};
}

QString listEmptyText(bool haveCompany, bool anyRows) {
  if (!haveCompany)
    return QStringLiteral("Select a company first. This page shows, fetches and writes the phone vouchers of the "
                          "selected company only.");
  if (!anyRows)
    return QStringLiteral("Vouchers saved in the Velmora phone app for this company show here on every PC — waiting, "
                          "failed or already in Tally. Press Fetch new to check again.");
  // With a company and vouchers present the filter alone empties the list, and the title already
  // says so.
  return {};
}

QString namesMissingNote(int companies) {
  if (companies <= 0) return {};
  if (companies == 1)
    return QStringLiteral("Names for one company could not be loaded. Dates, amounts and status are shown; reload to "
                          "try again.");
  return QStringLiteral("Names for %1 companies could not be loaded. Dates, amounts and status are shown; reload to "
                        "try again.")
      .arg(companies);
}

QString when(const std::optional<QString>& stored) {
  if (!stored || stored->trimmed().isEmpty()) return QStringLiteral("—");
  // Both ISO forms are tried, with and without milliseconds; what neither reads becomes a dash,
  // not an error. A time ending in Z is moved to this PC's zone: 10:15 UTC shows as 15:45 in
  // India. Text without a zone is taken by Qt as local and stays as it is.
  QDateTime t = QDateTime::fromString(stored->trimmed(), Qt::ISODateWithMs);
  if (!t.isValid()) t = QDateTime::fromString(stored->trimmed(), Qt::ISODate);
  if (!t.isValid()) return QStringLiteral("—");
  return PeriodLabel::formatDisplayDateTime(t.toLocalTime());
}

QString formatVoucherDate(const std::optional<QString>& ymd) {
  if (!ymd || ymd->isEmpty()) return QStringLiteral("—");
  return PeriodLabel::formatPeriodLabel(*ymd);
}

QString shortNumber(double v) {
  // The bound keeps the cast within what `qint64` holds; infinity fails it and NaN fails the
  // equality, so neither is cast. 18.0 gives "18".
  if (v == std::floor(v) && std::abs(v) < 1e15) return QString::number(qint64(v));
  // Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 reads "0.3", not
  // "0.30000000000000004".
  return QString::number(v, 'g', 15);
}

// Fields a case does not set keep their defaults: `tallyLine` is filled only for a failed voucher,
// and `offersTakeOver` is set only for a stale claim. The hue comes from `statusHue`, so the
// callout agrees with whatever else is coloured by status.
Callout calloutFor(const InboxVoucherView& v) {
  const InboxState& st = v.state;
  Callout c;
  c.hue = statusHue(st.status);
  switch (st.status) {
    case InboxStatus::waiting:
      c.icon = QStringLiteral("clock");
      c.title = QStringLiteral("Waiting to be written into Tally");
      c.text = blank(v.companyName).value_or(QStringLiteral("Its company")) +
               QStringLiteral(" must be open in Tally when you press Write to Tally.");
      break;
    case InboxStatus::elsewhere: {
      c.icon = QStringLiteral("groups");
      // Two facts make four texts: whether the other PC had begun writing, and whether its claim
      // has gone stale. Only a stale claim offers the takeover; while it is fresh the other PC may
      // still write the voucher, and a second writer could enter it twice.
      const bool posting = st.claimStatus == QStringLiteral("posting");
      const QString at = eventTimeText(st);
      if (!st.staleClaim && !posting) {
        c.title = QStringLiteral("Taken by another PC");
        c.text = QStringLiteral("Another PC fetched it at %1 to write it into Tally. This PC leaves it to that PC.").arg(at);
      } else if (!st.staleClaim) {
        c.title = QStringLiteral("Being written into Tally on another PC");
        c.text = QStringLiteral("Another PC started writing it at %1. It shows as written here once that PC finishes.").arg(at);
      } else if (!posting) {
        c.title = QStringLiteral("Taken by another PC and not written");
        c.text = QStringLiteral("Another PC fetched it on %1 and has not written it into Tally since. If that PC will "
                                "not write it, you can write it from here.")
                     .arg(at);
        c.offersTakeOver = true;
      } else {
        c.title = QStringLiteral("Another PC started writing it and has not finished");
        c.text = QStringLiteral("Another PC started writing it at %1 and has not finished. If that PC will not finish "
                                "it, you can write it from here.")
                     .arg(at);
        c.offersTakeOver = true;
      }
      break;
    }
    case InboxStatus::failed: {
      c.icon = QStringLiteral("error");
      c.title = QStringLiteral("Tally did not take this voucher");
      QStringList parts;
      // The state can be failed while this PC's own row is not, which means the failure was met
      // elsewhere; the user is told, since nothing went wrong here.
      if (v.row.localStatus != QLatin1String("failed")) parts << QStringLiteral("It failed on another PC.");
      parts << voucher_queue::queuedVoucherFailureText(st.error.value_or(QString()));
      parts << QStringLiteral("Write to Tally tries it again, from this PC or any other.");
      c.text = parts.join(QLatin1Char(' '));
      c.tallyLine = voucher_queue::queuedVoucherTallyLine(st.error.value_or(QString()));
      break;
    }
    case InboxStatus::posted: {
      c.icon = QStringLiteral("check");
      c.title = QStringLiteral("Written into Tally");
      QStringList parts;
      // A voucher posted here is described from this PC's own columns, one posted elsewhere from
      // the event time and the cloud's Tally ID. Each part is left out when its value is absent,
      // so the text may be short or empty.
      if (st.postedHere) {
        if (v.row.writtenAt) parts << QStringLiteral("On ") + when(v.row.writtenAt) + QLatin1Char('.');
        if (const auto id = blank(v.row.tallyVoucherId)) parts << QStringLiteral("Tally ID ") + *id + QLatin1Char('.');
      } else {
        parts << (st.eventTime ? QStringLiteral("From another PC, on ") + eventTimeText(st) + QLatin1Char('.')
                               : QStringLiteral("From another PC."));
        if (const auto id = blank(v.row.cloudTallyVoucherId)) parts << QStringLiteral("Tally ID ") + *id + QLatin1Char('.');
      }
      c.text = parts.join(QLatin1Char(' '));
      break;
    }
    case InboxStatus::cancelled:
      c.icon = QStringLiteral("block");
      c.title = QStringLiteral("Cancelled on the phone");
      c.text = QStringLiteral("It will not be written into Tally.");
      break;
    case InboxStatus::gone:
      c.icon = QStringLiteral("cloud");
      c.title = QStringLiteral("No longer in the cloud");
      c.text = QStringLiteral("The cloud no longer has this voucher, so this PC does not write it: another PC may hold "
                              "the only copy that can. If it is still needed and not in Tally, enter it again on the "
                              "phone.");
      break;
  }
  return c;
}

std::optional<QString> imbalanceLine(const InboxVoucherView& v) {
  // `balanced()` alone decides whether there is a line; the amounts below only word it. `abs`
  // makes the text the same whichever side is larger, and the rounding drops binary noise: 0.3
  // less 0.1 is 0.19999999999999998 and is shown as 0.20.
  if (v.balanced()) return std::nullopt;
  return QStringLiteral("Debit and credit differ by ") +
         AmountFormatter::currencyIndian(voucher_inbox::roundTo2(std::abs(v.debitTotal - v.creditTotal))) +
         QStringLiteral(". Tally refuses a voucher that does not balance.");
}

// Finds the advice by words in the reason. The first match wins, so the order counts: a reason
// naming both a unit and a group gets the unit's advice. The reason is lowered first, so the words
// sought must be written in lower case. A reason with none of them, or an empty one, gets the
// general sentence at the end.
QString newMasterRefusalText(const QString& reason) {
  const QString r = reason.toLower();
  if (r.contains(QLatin1String("company")))
    return QStringLiteral("This company isn’t open in Tally. Open it in Tally, then press Create now again.");
  if (r.contains(QLatin1String("unit")))
    return QStringLiteral("Its unit isn’t in Tally. Add the unit in Tally, or change the unit on the phone, then try again.");
  if (r.contains(QLatin1String("group")) || r.contains(QLatin1String("parent")))
    return QStringLiteral("The group it goes under isn’t in Tally. Add the group in Tally, then try again.");
  if (r.contains(QLatin1String("cannot be found by its name")))
    return QStringLiteral("Tally said it was made, but it can’t be found under its name. Check it in Tally, then try again.");
  return QStringLiteral("Tally didn’t accept it. Check its details, then try again.");
}

// Turns eight digits, year first, into a readable date: "20240305" gives "05-Mar-2024". Text of
// another shape is given back unchanged, so the user still sees what was stored.
QString masterVoucherDate(const QString& text) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (text.size() != 8) return text;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return text;
  const int month = text.mid(4, 2).toInt();
  // `month - 1` indexes the table below, so a month outside 1 to 12 must leave here: "20241305"
  // comes back as it is.
  if (month < 1 || month > 12) return text;
  return text.mid(6, 2) + QLatin1Char('-') + QLatin1String(kMonths[month - 1]) + QLatin1Char('-') + text.left(4);
}

QString masterFacts(const voucher_queue::QueueNewMaster& m) {
  QStringList facts;
  if (m.isLedger()) {
    // A ledger shows only the facts it has, and may end with an empty text. The PAN stands in only
    // where there is no GSTIN, since a GSTIN already contains the PAN.
    if (const auto p = blank(m.parent)) facts << QStringLiteral("Under ") + *p;
    if (const auto g = blank(m.gstin))
      facts << QStringLiteral("GSTIN ") + *g;
    else if (const auto pan = blank(m.pan))
      facts << QStringLiteral("PAN ") + *pan;
    if (const auto s = blank(m.state)) facts << *s;
  } else {
    if (const auto u = blank(m.unit)) facts << QStringLiteral("Unit ") + *u;
    if (const auto h = blank(m.hsn)) facts << (m.isService ? QStringLiteral("SAC ") : QStringLiteral("HSN ")) + *h;
    // This tests that a rate is present, not its size, so a stored rate of 0 still shows as "GST
    // 0%".
    if (m.gstRate) facts << QStringLiteral("GST ") + shortNumber(*m.gstRate) + QLatin1Char('%');
    // An item always names its group, Primary when none is stored, so its text is never empty:
    // "Unit Nos · GST 18% · Under Primary".
    facts << QStringLiteral("Under ") + blank(m.parent).value_or(QStringLiteral("Primary"));
  }
  return facts.join(QStringLiteral(" · "));
}

QString masterChipText(const std::optional<voucher_inbox::NewMasterState>& s) {
  // No state means there is no outcome to tell yet. Any status other than the two named below
  // reads as a refusal, so a new kind of success needs its own line here.
  if (!s) return QStringLiteral("Waiting for its bill");
  if (s->status == QLatin1String("created")) return QStringLiteral("Made in Tally");
  if (s->status == QLatin1String("alreadyInTally")) return QStringLiteral("Already in Tally — that one is used");
  return QStringLiteral("Tally refused it");
}

QString masterChipHue(const std::optional<voucher_inbox::NewMasterState>& s) {
  if (!s) return QStringLiteral("grey");
  // The hue goes by `ready()`, the text above by the status word; the two must be kept in step, or
  // a chip could report success in red.
  return s->ready() ? QStringLiteral("green") : QStringLiteral("red");
}

}  // namespace voucher_inbox_page
