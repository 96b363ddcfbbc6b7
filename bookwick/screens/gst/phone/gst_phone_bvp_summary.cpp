/*
 * Builds the phone summary of a books-against-portal GST comparison as seven ordered sections of
 * plain display items. gstPhoneBvpSummary is the entry: it checks that a view is present, then
 * calls one builder per section, and each builder reads the view or the rows, works out its
 * figures and writes a headline answer, a tone and a list of items. The builders share no mutable
 * state, so figures that appear in two sections agree because both apply the same row tests to the
 * same rows. The toMap methods at the end flatten the result into QVariant maps. Wording, amounts
 * and tones are all settled here, so whatever draws the items has nothing left to calculate.
 */
#include "screens/gst/phone/gst_phone_bvp_summary.h"

#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_explain.h"
#include "gst_recon/gst_money.h"
#include "screens/gst/phone/bvp_phone_kit.h"
#include "services/gst/gst_bvp_logic.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

using gst_recon::GstBucket;
using gst_recon::GstBvpRow;
using gst_recon::gstCompact;
namespace T = bvp_summary_tone;

namespace {

// Tone codes go into the same int fields as the T:: values (primary, secondary, purple), so
// renumbering them also affects whatever reads those fields from the maps.
constexpr int kInfo = 0, kWarning = 1, kDanger = 2, kSuccess = 3, kNeutral = 4;
// Rupee gap from which a month row is flagged. The same limit is written out as text in months(),
// and the month counts there come from gstMonthState instead, so a new limit has to reach all
// three.
constexpr double kMonthGap = 50000;

// Plural ending for a count. Only exactly 1 gives an empty string, so 0 reads "0 rows" and 2 reads
// "2 rows".
QString s(qint64 n) { return n == 1 ? QString() : QStringLiteral("s"); }
QString bvpSummaryRupees(double v) { return QString::fromUtf8("₹ ") + gstCompact(v); }
QString quoted(const char* words) { return QString::fromUtf8("“") + QString::fromUtf8(words) + QString::fromUtf8("”"); }

// Lenient number read: a value that is not an object, a missing key or a field of another type all
// give 0 instead of throwing. A caller therefore can't tell an absent figure from a real zero.
double num(const Json& o, const char* key) {
  if (!o.is_object()) return 0;
  const auto it = o.find(key);
  return it != o.end() && it->is_number() ? it->get<double>() : 0;
}
// Drops the fraction towards zero, so 2.9 becomes 2 and -2.9 becomes -2. Counts stored as JSON
// floats still print as whole numbers.
qint64 whole(const Json& o, const char* key) { return qint64(std::trunc(num(o, key))); }
// Same leniency as num(): anything that is not a string comes back as an empty QString, so
// comparisons against a fixed reading simply fail.
QString text(const Json& o, const char* key) {
  if (!o.is_object()) return {};
  const auto it = o.find(key);
  return it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

BvpSummaryItem item(BvpSummaryItemKind::Kind kind) {
  BvpSummaryItem i;
  i.kind = kind;
  return i;
}

BvpSummaryItem textItem(const QString& t, int tone = T::secondary, bool bold = false) {
  BvpSummaryItem i = item(BvpSummaryItemKind::Text);
  i.value = t;
  i.tone = tone;
  i.bold = bold;
  return i;
}

// Two sizes for one bucket: published is every row filed there, actionable leaves out the rows
// that already carry an explanation. With 10 rows of which 3 are explained, the pair is 10 and 7,
// and the difference of 3 feeds the "listed here with a reason" notes.
struct Counts {
  int published = 0, actionable = 0;
};
// Walks all rows once per bucket asked for. A row with no published bucket equals none of them and
// is counted nowhere.
Counts countsOf(const std::vector<GstBvpRow>& rows, GstBucket b) {
  Counts c;
  for (const auto& r : rows)
    if (r.published() == b) {
      ++c.published;
      if (!gstRowExplained(r)) ++c.actionable;
    }
  return c;
}

// Collects what has to be settled before the figures can be read: a gate for rows waiting on a
// Tally sync and a gate for open questions. The answer line is built separately from the same
// conditions, so it says "Nothing to settle first" exactly when no gate was added.
BvpSummarySection openFirst(const GstPhoneBvp& bvp, int q) {
  const auto& v = *bvp.view;
  // The section is filled by position: id, title, answer, sub, answerTone, items. Answer and sub
  // are both strings, so swapping them would still compile.
  BvpSummarySection sec{QStringLiteral("open-first"), QStringLiteral("What to open first"), {}, {}, kNeutral, {}};
  const qint64 n = v.staleNotInBooks;
  // Both halves matter. Without waiting rows there is nothing to block, and without a month the
  // first() and last() calls below would read from an empty list.
  const bool syncGate = n > 0 && !v.unsyncedMonths.isEmpty();
  if (syncGate) {
    BvpSummaryItem g = item(BvpSummaryItemKind::Gate);
    g.label = QStringLiteral("blocks %1 row%2").arg(n).arg(s(n));
    g.tone = kInfo;
    g.purple = true;
    g.detail = gst_recon::gstMonthLabel(v.unsyncedMonths.first());
    // Only the two ends of the list are named, so a single month stands alone and several become
    // "first – last".
    if (v.unsyncedMonths.size() > 1) g.detail += QString::fromUtf8(" – ") + gst_recon::gstMonthLabel(v.unsyncedMonths.last());
    g.headline = QStringLiteral("Sync Tally before you read ") + quoted("In 2A not in books");
    // Uses the published count, not the actionable one, because the sentence puts the waiting rows
    // against the whole bucket, explained rows included.
    const int p = countsOf(bvp.rows, GstBucket::missingInBooks).published;
    g.body = QStringLiteral("%1 of the %2 unmatched portal bill%3 fall in month%4 your books have not reached. They cannot "
                            "be judged until Tally syncs.")
                 .arg(n)
                 .arg(p)
                 .arg(s(p))
                 .arg(v.unsyncedMonths.size() > 1 ? QStringLiteral("s") : QString());
    g.button = QStringLiteral("Open the list");
    // Has the same form as the actions money() builds from wireName, so this button and the bucket
    // row there lead to the same list. The name here is a literal and has to follow any change to
    // the wire name.
    g.action = QStringLiteral("group:missingInBooks");
    sec.items.push_back(g);
  }
  if (q > 0) {
    BvpSummaryItem g = item(BvpSummaryItemKind::Gate);
    g.label = QStringLiteral("%1 question%2").arg(q).arg(s(q));
    g.tone = kWarning;
    QStringList ids;
    // Looks at the first four cases, not the first four ids. A case with an empty id still uses up
    // a place, so four cases with one blank id show three ids.
    for (size_t i = 0; i < bvp.decisionCases.size() && i < 4; ++i)
      if (!bvp.decisionCases[i].candidateId.isEmpty()) ids << bvp.decisionCases[i].candidateId;
    g.detail = ids.join(QStringLiteral(" · "));
    g.headline = q == 1 ? QStringLiteral("One case the engine refused to decide")
                        : QStringLiteral("%1 cases the engine refused to decide").arg(q);
    g.body = QString::fromUtf8(
        "Each one names the document, what the supplier did to it, and the voucher — or says plainly that there is "
        "not one. Answering changes no figure on this screen; the answer is recorded as yours.");
    g.button = QStringLiteral("Answer them");
    g.action = QStringLiteral("questions");
    sec.items.push_back(g);
  }
  QStringList parts;
  if (q > 0) parts << QStringLiteral("%1 question%2 to answer").arg(q).arg(s(q));
  // Repeats the test of the sync gate in another shape: a month must be unsynced and at least one
  // row must wait. With 2 questions and 5 waiting rows the answer reads "2 questions to answer · 5
  // rows wait for a Tally sync".
  if (!v.unsyncedMonths.isEmpty()) {
    if (n == 1) parts << QStringLiteral("1 row waits for a Tally sync");
    else if (n > 1) parts << QStringLiteral("%1 rows wait for a Tally sync").arg(n);
  }
  sec.answer = parts.isEmpty() ? QStringLiteral("Nothing to settle first") : parts.join(QStringLiteral(" · "));
  sec.answerTone = parts.isEmpty() ? kSuccess : kWarning;
  sec.sub = sec.items.empty()
                ? QStringLiteral("Nothing gates the figures above: no month is waiting on a sync, no question is "
                                 "unanswered, every GST ledger is settled.")
                : QStringLiteral("These gate the numbers above. Nothing below them is final until they are settled.");
  return sec;
}

// Makes two passes over the months: the first counts states for the answer line, the second finds
// the scale and emits one bar row per month. With no months, the section still carries its legend
// and keeps the neutral tone.
BvpSummarySection months(const GstPhoneBvp& bvp) {
  const auto& v = *bvp.view;
  const QString gap = QString::fromUtf8("₹ 50,000");
  BvpSummarySection sec{QStringLiteral("months"), QStringLiteral("Month by month"), {}, {}, kNeutral, {}};
  if (v.months.empty()) {
    sec.answer = QStringLiteral("No months to compare");
  } else {
    // Each month has one state, so it adds to at most one of these counters. Either one above zero
    // turns the answer into a warning.
    int g = 0, u = 0;
    for (const auto& m : v.months) {
      const auto st = gst_recon::gstMonthState(m);
      if (st == gst_recon::GstMonthState::gap) ++g;
      if (st == gst_recon::GstMonthState::unsynced) ++u;
    }
    QStringList parts;
    if (g > 0) parts << QStringLiteral("%1 month%2 off by %3 or more").arg(g).arg(s(g), gap);
    if (u > 0) parts << QStringLiteral("%1 month%2 not synced yet").arg(u).arg(s(u));
    sec.answer = parts.isEmpty() ? QStringLiteral("Every month agrees within ") + gap : parts.join(QStringLiteral(" · "));
    sec.answerTone = parts.isEmpty() ? kSuccess : kWarning;
  }
  sec.sub = QString::fromUtf8(
      "Bars are money — input tax in your books against tax the portal makes available. A month is flagged when the "
      "two differ by ₹ 50,000 or more.");
  sec.items.push_back(item(BvpSummaryItemKind::Legend));
  // One scale for both sides and all months, so bar lengths can be compared down the list. With
  // 80,000 against 20,000 in one month and 40,000 against 100,000 in another, top is 100,000 and
  // the bars are 0.8 and 0.2, then 0.4 and 1.0.
  double top = 0;
  for (const auto& m : v.months) top = std::max({top, m.booksTax, m.portalTax});
  for (const auto& m : v.months) {
    BvpSummaryItem r = item(BvpSummaryItemKind::Month);
    const double d = m.booksTax - m.portalTax;
    // The limit is inclusive: a difference of exactly 50,000 in either direction is flagged,
    // 49,999 is not.
    const bool flagged = std::abs(d) >= kMonthGap;
    r.purple = m.unsynced;
    // Unsynced is tested before flagged here and in the status text, because a gap in a month the
    // books have not reached says nothing about agreement yet.
    r.tone = m.unsynced ? T::purple : flagged ? kWarning : kSuccess;
    // The sign of d picks the side that is ahead, and the negative case is printed as -d so that
    // the words carry the direction and the amount stays positive.
    const QString status = m.unsynced ? QStringLiteral("books not synced")
                           : flagged  ? (d > 0 ? QString::fromUtf8("books ahead by ₹ ") + gstCompact(d)
                                               : QString::fromUtf8("portal ahead by ₹ ") + gstCompact(-d))
                                      : QStringLiteral("in agreement");
    r.label = m.label();
    r.right = QStringLiteral("%1 · %2 bills · ").arg(m.booksDocs).arg(m.portalDocs) + status;
    // Guards the division when no month has a positive tax figure. The clamp keeps a month with
    // negative net tax at an empty bar rather than a negative length.
    r.books = top > 0 ? std::clamp(m.booksTax / top, 0.0, 1.0) : 0;
    r.portal = top > 0 ? std::clamp(m.portalTax / top, 0.0, 1.0) : 0;
    sec.items.push_back(r);
  }
  return sec;
}

// Goes straight after an amount taken from st.worst(). When tax heads are stated, the text says
// that the figure belongs to the worst head; otherwise nothing is added.
QString headSuffix(const gst_recon::GstReconciliationStatement& st) {
  return st.headsStated ? QStringLiteral(" on the worst head") : QString();
}

// Sums tax per bucket in one pass over the rows, then writes the answer line, the four bucket rows
// and a closing sentence on whether those buckets explain the gap. The two missing buckets sum
// open rows only, while mismatched and matched rows count whether or not they are explained.
BvpSummarySection money(const GstPhoneBvp& bvp) {
  const auto& v = *bvp.view;
  const auto& rows = bvp.rows;
  double atRisk = 0, booksHigher = 0, portalHigher = 0, notInBooks = 0, matched = 0;
  int noTax = 0, onNumber = 0;
  for (const auto& r : rows) {
    if (!r.published()) continue;
    const GstBucket b = *r.published();
    const bool open = !gstRowExplained(r);
    // Tax is at risk only if the row is unexplained and its credit was claimed. A negative
    // booksGst marks a bill that states no tax: it is counted in noTax and kept out of the sum,
    // where it would otherwise lower the total. Claimed open rows of 18,000 and -1 give 18,000 at
    // risk and noTax 1.
    if (b == GstBucket::missingInPortal && open && r.gstClaimed) {
      if (r.booksGst >= 0) atRisk += r.booksGst;
      else ++noTax;
    } else if (b == GstBucket::amountDiffers && r.booksGst >= 0) {
      // Surpluses on the two sides are kept apart so they cannot cancel out. Books 12,000 against
      // portal 10,000 adds 2,000 to booksHigher, and 5,000 against 9,000 adds 4,000 to
      // portalHigher; a net figure would show only 2,000.
      const double d = r.booksGst - r.portalTax;
      if (d > 0) booksHigher += d;
      else portalHigher += -d;
    } else if (b == GstBucket::missingInBooks && open) {
      notInBooks += r.portalTax;
    } else if (b == GstBucket::matched) {
      matched += r.portalTax;
      if (bvpPhoneRestsOnDocNumber(r)) ++onNumber;
    }
  }
  BvpSummarySection sec{QStringLiteral("money"), QStringLiteral("Where the money sits"), {},
                        QStringLiteral("Input tax by bucket, named as the workbook names them. Every compared document lands in exactly one."),
                        kSuccess, {}};
  // The matched total plays no part in this test. Once any gap exists, "at risk" and "not in
  // books" are both printed, even at zero, while the two mismatch figures appear only when they
  // are above zero.
  if (atRisk > 0 || notInBooks > 0 || booksHigher > 0 || portalHigher > 0) {
    QStringList parts{bvpSummaryRupees(atRisk) + QStringLiteral(" at risk"), bvpSummaryRupees(notInBooks) + QStringLiteral(" not in books")};
    if (booksHigher > 0) parts << bvpSummaryRupees(booksHigher) + QStringLiteral(" books higher");
    if (portalHigher > 0) parts << bvpSummaryRupees(portalHigher) + QStringLiteral(" portal higher");
    sec.answer = parts.join(QStringLiteral(" · "));
    sec.answerTone = atRisk > 0 ? kDanger : kWarning;
  } else {
    sec.answer = QStringLiteral("No gap in any group");
  }
  // Adds one bucket row. Provisional turns the row purple, which is used when part of the bucket
  // lies in months that have not synced and the figure may still move.
  auto group = [&](GstBucket b, const QString& label, double value, bool red, const QString& explanation,
                   const QString& note, const QString& count, bool provisional) {
    BvpSummaryItem g = item(BvpSummaryItemKind::Group);
    g.label = label;
    g.value = bvpSummaryRupees(value);
    g.valueTone = red ? kDanger : T::primary;
    g.detail = explanation;
    g.note = note;
    g.right = count;
    g.purple = provisional;
    g.action = QStringLiteral("group:") + gst_recon::wireName(b);
    sec.items.push_back(g);
  };
  const Counts nip = countsOf(rows, GstBucket::missingInPortal), ad = countsOf(rows, GstBucket::amountDiffers),
               nib = countsOf(rows, GstBucket::missingInBooks), mt = countsOf(rows, GstBucket::matched);
  QStringList nipNote;
  // Tells the reader why the bill count and the amount don't cover the same bills: these rows are
  // among the bills counted but contribute nothing to the sum.
  if (noTax > 0) nipNote << QStringLiteral("%1 of them state no tax and are out of this figure").arg(noTax);
  if (nip.published != nip.actionable)
    nipNote << QStringLiteral("%1 more listed here with a reason, not counted").arg(nip.published - nip.actionable);
  group(GstBucket::missingInPortal, QStringLiteral("In books not in 2A"), atRisk, atRisk > 0,
        QStringLiteral("you claimed it, no supplier reported it"), nipNote.join(QStringLiteral(" · ")),
        QStringLiteral("%1 bill%2").arg(nip.actionable).arg(s(nip.actionable)), false);
  // The main value is the books-higher side alone, with both sides spelled out in the note. The
  // count is the published one because the two sums above also include explained rows.
  group(GstBucket::amountDiffers, QStringLiteral("Amount mismatch"), booksHigher, false,
        QStringLiteral("both sides hold the bill, the figures disagree"),
        QString::fromUtf8("books higher ₹ ") + gstCompact(booksHigher) + QString::fromUtf8(" · portal higher ₹ ") +
            gstCompact(portalHigher) + QStringLiteral(", shown apart"),
        QStringLiteral("%1 bill%2").arg(ad.published).arg(s(ad.published)), false);
  QStringList nibNote;
  if (v.staleNotInBooks > 0) nibNote << QStringLiteral("%1 fall in months Tally has not synced").arg(v.staleNotInBooks);
  if (nib.published != nib.actionable)
    nibNote << QStringLiteral("%1 more listed here with a reason, not counted").arg(nib.published - nib.actionable);
  group(GstBucket::missingInBooks, QStringLiteral("In 2A not in books"), notInBooks, false,
        QStringLiteral("a supplier reported it, you have no voucher"), nibNote.join(QStringLiteral(" · ")),
        QStringLiteral("%1 bill%2").arg(nib.actionable).arg(s(nib.actionable)), v.staleNotInBooks >= 1);
  // onNumber was counted over the same matched rows as mt.published, so the subtraction can't go
  // below zero. With 5 matched and 3 resting on the bill number, the note reads 3 and 2.
  group(GstBucket::matched, QStringLiteral("Matched"), matched, false, QStringLiteral("both sides agree"),
        QStringLiteral("on the supplier's bill number %1 · on money and date %2").arg(onNumber).arg(mt.published - onNumber),
        QStringLiteral("%1 bill%2").arg(mt.published).arg(s(mt.published)), false);
  const auto& st = v.statement;
  // Withheld has to be tested first: a statement that could not be computed must not be reported
  // as failing to close. After that, a closes() without a value counts as not closing.
  if (st.withheld()) {
    sec.items.push_back(textItem(QString::fromUtf8("The four buckets account for the whole gap between the two sides — the "
                                                   "statement below could not be computed, so this is not established.")));
  } else if (st.closes().value_or(false)) {
    sec.items.push_back(textItem(QString::fromUtf8("The four buckets account for the whole gap between the two sides — "
                                                   "unexplained ₹ ") +
                                     gstStatementMoney(st.worst().value_or(0)) + headSuffix(st) + QStringLiteral("."),
                                 kSuccess, true));
  } else {
    sec.items.push_back(textItem(QString::fromUtf8("The four buckets do NOT account for the whole gap — unexplained ₹ ") +
                                     gstStatementMoney(st.worst().value_or(0)) + headSuffix(st) + QStringLiteral("."),
                                 kDanger, true));
  }
  return sec;
}

// Takes no input and returns fixed text in the neutral tone, so the position is shown as unread
// and not as a zero.
BvpSummarySection itc() {
  BvpSummarySection sec{QStringLiteral("itc"), QString::fromUtf8("Your ITC position · GSTR-3B against 2B"),
                        QStringLiteral("Not available yet"),
                        QStringLiteral("Outside the four buckets: this compares your own returns, not bills."), kNeutral, {}};
  sec.items.push_back(textItem(QString::fromUtf8("Not read — the server does not send the GSTR-3B position yet.")));
  return sec;
}

// Lays out the reconciliation line by line. Caveats are collected first but appended last, after
// the reading. If the statement is withheld, it returns early with only the reading and the notes
// that still apply, with no pill and no figures.
BvpSummarySection statement(const GstPhoneBvp& bvp) {
  const auto& st = bvp.view->statement;
  BvpSummarySection sec{QStringLiteral("statement"), QStringLiteral("Reconciliation statement"), {},
                        QStringLiteral("Head by head, because a gap that nets to zero across heads is a place-of-supply "
                                       "error, not agreement."),
                        kNeutral, {}};
  std::vector<BvpSummaryItem> notes;
  const bool held = st.withheld();
  if (!held && !st.headsStated)
    notes.push_back(textItem(QString::fromUtf8("Books tax heads not stated — computed on total tax only; the IGST / CGST / "
                                               "SGST columns are withheld on every line derived from the books."),
                             kWarning));
  // The one caveat that does not depend on the statement being computed: refused vouchers are
  // reported even when it is withheld.
  if (bvp.booksTaxHeadsRefused > 0)
    notes.push_back(textItem(QString::fromUtf8("%1 voucher%2 stated tax heads that did not sum to the voucher's total — "
                                               "refused at the read, not carried.")
                                 .arg(bvp.booksTaxHeadsRefused)
                                 .arg(s(bvp.booksTaxHeadsRefused)),
                             kWarning));
  if (!held && st.importsNotRead)
    notes.push_back(textItem(QStringLiteral("The notes register was not read, so the bills-of-entry line is a zero this "
                                            "bridge has not earned."),
                             kWarning));
  // Reverse-charge rows are expected to be absent from the endpoint, so the note stays quiet only
  // if they account for all unnamed rows. 5 unnamed with 5 reverse charge is secondary; 5 with 3
  // leaves two unexplained and turns it to danger.
  if (!held && st.nibUnnamed > 0)
    notes.push_back(textItem(QStringLiteral("%1 ").arg(st.nibUnnamed) + quoted("in 2A not in books") +
                                 QString::fromUtf8(" row%1 not in the portal endpoint — %2 of them reverse charge, which "
                                                   "the endpoint excludes on purpose.")
                                     .arg(s(st.nibUnnamed))
                                     .arg(st.nibUnnamedReverseCharge),
                             st.nibUnnamed == st.nibUnnamedReverseCharge ? T::secondary : kDanger));
  if (!held && st.differsUnresolved > 0)
    notes.push_back(textItem(QStringLiteral("%1 amount-mismatch row%2 could not be resolved to both endpoints and sit on "
                                            "neither line.")
                                 .arg(st.differsUnresolved)
                                 .arg(s(st.differsUnresolved)),
                             kWarning));
  // Built before the branch because both paths show it. gstStatementMoney is handed over as the
  // formatter, so amounts inside the sentence look like those in the lines.
  const BvpSummaryItem reading = textItem(gst_recon::gstStatementReading(st, gstStatementMoney), held ? kDanger : T::primary);
  if (held) {
    // answerTone is left neutral here: a result that could not be worked out is neither a success
    // nor a failure to close.
    sec.answer = QStringLiteral("Could not be worked out this year");
    sec.items.push_back(reading);
    for (auto& n : notes) sec.items.push_back(n);
    return sec;
  }
  const bool closes = st.closes().value_or(false);
  sec.answer = closes ? QStringLiteral("Closes")
                      : QString::fromUtf8("Does not close — unexplained ₹ ") + gstStatementMoney(st.worst().value_or(0)) +
                            headSuffix(st);
  sec.answerTone = closes ? kSuccess : kDanger;
  BvpSummaryItem pill = item(BvpSummaryItemKind::Pill);
  pill.label = closes ? QStringLiteral("closes") : QStringLiteral("does not close");
  pill.tone = closes ? kSuccess : kDanger;
  sec.items.push_back(pill);
  // Adds one statement line. A null pointer means the figure was not read and prints dashes, which
  // keeps it distinct from a line that was read and came to zero.
  auto line = [&](const QString& label, const gst_recon::GstStmtLine* l, bool bold, const QString& note, int tone,
                  bool divider) {
    BvpSummaryItem i = item(BvpSummaryItemKind::Line);
    i.label = note.isEmpty() ? label : label + QStringLiteral(" · ") + note;
    i.bold = bold;
    i.tone = tone;
    i.divider = divider;
    const QString dash = QString::fromUtf8("—");
    if (!l) {
      i.value = dash;
      // QString::arg replaces every occurrence of the lowest marker, so a single dash fills all
      // three heads.
      i.detail = QStringLiteral("IGST %1 · CGST %1 · SGST %1").arg(dash);
    } else {
      // Style follows the displayed value, not the label: below zero it turns italic and takes the
      // danger tone, whatever tone the caller passed.
      const double shown = l->shown();
      i.value = gstStatementMoney(shown);
      i.italic = shown < 0;
      i.valueTone = shown < 0 ? kDanger : tone;
      i.detail = l->heads ? QStringLiteral("IGST %1 · CGST %2 · SGST %3")
                                .arg(gstStatementMoney(l->heads->igst), gstStatementMoney(l->heads->cgst),
                                     gstStatementMoney(l->heads->sgst))
                          : QStringLiteral("IGST %1 · CGST %1 · SGST %1").arg(dash);
    }
    sec.items.push_back(i);
  };
  const int P = T::primary;
  // The calls run in display order: books, its additions and deductions, the total, then the
  // portal side, and last the difference. Moving a call moves the line on screen.
  line(QStringLiteral("Credit as per your books"), &st.books, true, {}, P, false);
  line(QStringLiteral("Add: in 2A, not in your books"), &st.addNib, false, QStringLiteral("%1 bills").arg(st.nibHeadlineCount), P, false);
  line(QString::fromUtf8("Add: in 2A, not in your books — off the list (negligible, prior year)"), &st.addNibOffHeadline, false,
       QStringLiteral("%1 bills").arg(st.nibOffHeadlineCount), P, false);
  line(QString::fromUtf8("Add: amount mismatch — excess credit in 2A"), &st.addExcess, false, {}, P, false);
  line(QStringLiteral("Add: credit in 2A the books never claimed"), &st.addNotClaimed, false, {}, P, false);
  line(QStringLiteral("Less: in your books, not in 2A"), &st.lessNrg, false, {}, P, false);
  line(QString::fromUtf8("Less: amount mismatch — less credit in 2A"), &st.lessShort, false, {}, P, false);
  line(QStringLiteral("Total"), &st.total, true, {}, P, true);
  line(QString::fromUtf8("Credit as per the portal · 2A b2b invoices"), &st.portal, true, {}, P, false);
  // If the register was not read, the pointer is null so that the row shows dashes and "NOT READ";
  // passing addImports would print an amount as if it had been checked. The warning collected
  // above explains the same case.
  line(QStringLiteral("Add: bills of entry (IGST at customs)"), st.importsNotRead ? nullptr : &st.addImports, false,
       st.importsNotRead ? QStringLiteral("NOT READ") : QStringLiteral("%1 documents").arg(st.importCount), P, false);
  line(QStringLiteral("Credit as per the portal, all"), &st.portalAll, true, {}, P, false);
  line(QStringLiteral("Unexplained"), &st.difference, true, {}, closes ? kSuccess : kDanger, true);
  sec.items.push_back(reading);
  for (auto& n : notes) sec.items.push_back(n);
  return sec;
}

// States the scope of the comparison: how many documents stood on each side, what the pairs were
// joined on, and which fetched documents were left out and how they affect credit.
BvpSummarySection compared(const GstPhoneBvp& bvp, const QString& fy, const QString& taxBasisLabel) {
  const auto& v = *bvp.view;
  BvpSummarySection sec{QStringLiteral("compared"), QStringLiteral("What was compared"),
                        QStringLiteral("%1 voucher%2 · %3 portal invoice%4")
                            .arg(v.booksCount)
                            .arg(s(v.booksCount))
                            .arg(v.portalCount)
                            .arg(s(v.portalCount)),
                        {}, kNeutral, {}};
  // m counts matched rows and p those that rest on the document number, using the same test as the
  // Matched row in money(), so both sections give the same split.
  int m = 0, p = 0;
  for (const auto& r : bvp.rows)
    if (r.published() == GstBucket::matched) {
      ++m;
      if (bvpPhoneRestsOnDocNumber(r)) ++p;
    }
  auto fact = [&](const QString& label, const QString& value, int tone) {
    BvpSummaryItem f = item(BvpSummaryItemKind::Fact);
    f.label = label;
    f.value = value;
    f.tone = tone;
    sec.items.push_back(f);
  };
  QString books = QStringLiteral("%1 purchase-side voucher%2").arg(v.booksCount).arg(s(v.booksCount));
  if (v.skippedNoKey >= 1) books += QStringLiteral(" (%1 without a GSTIN could not be compared)").arg(v.skippedNoKey);
  fact(QStringLiteral("Books"), books, T::primary);
  fact(QStringLiteral("Portal"), QStringLiteral("%1 invoice%2 in GSTR-2A / 2B").arg(v.portalCount).arg(s(v.portalCount)), T::primary);
  // With 10 matches of which 7 rest on the bill number, this says 7 pairs on the number and 3 on
  // money and a date window alone, in the warning tone. With no matches it only describes the
  // rule, and since p and m are both 0 the tone stays primary.
  QString joined;
  if (m > 0) {
    joined = QStringLiteral("GSTIN + the supplier's own bill number on %1 pair%2").arg(p).arg(s(p));
    if (p < m) joined += QStringLiteral(" · money and a date window alone on %1").arg(m - p);
  } else {
    joined = QStringLiteral("GSTIN + the supplier's own bill number, where both sides state one");
  }
  fact(QStringLiteral("Joined on"), joined, p != m ? kWarning : T::primary);
  fact(QStringLiteral("Tax heads"), taxBasisLabel, T::primary);
  sec.items.push_back(textItem(QString::fromUtf8("Not compared — and which way each moves your credit"), T::primary, true));
  sec.items.push_back(textItem(QStringLiteral("The comparison is invoice to voucher. These documents have no counterpart "
                                              "in it, so they are stated rather than paired.")));
  const auto left = gst_recon::gstUncomparedRows(v.uncomparedByDocType);
  for (const auto& r : left) {
    BvpSummaryItem b = item(BvpSummaryItemKind::Block);
    b.label = r.label;
    b.detail = QStringLiteral("%1 document%2 · ").arg(r.count).arg(s(r.count)) + bvpSummaryRupees(r.tax) + QStringLiteral(" tax");
    b.body = r.effect;
    // The tone hangs on the exact, case-sensitive start of the effect text. Rewording that prefix
    // in gstUncomparedRows would turn credit-reducing rows to success. A document type that is not
    // known counts as danger whatever its effect says.
    b.tone = !r.known || r.effect.startsWith(QLatin1String("REDUCES")) ? kDanger : kSuccess;
    sec.items.push_back(b);
  }
  if (left.empty())
    sec.items.push_back(textItem(QStringLiteral("Every document fetched for FY ") + fy +
                                 QStringLiteral(" is an invoice, so nothing was left out of the comparison.")));
  return sec;
}

// Sort key for the supplier list; lower ranks come first. The match is on the exact reading
// string, and an empty or unfamiliar reading goes after "agreed".
int readingRank(const QString& r) {
  if (r == QLatin1String("portal only")) return 0;
  if (r == QLatin1String("amounts differ")) return 1;
  if (r == QLatin1String("books only")) return 2;
  if (r == QLatin1String("agreed")) return 3;
  return 4;
}

// Summarises credit and debit notes per supplier. The supplier, review and defect counts come from
// the totals objects, where a missing field reads as 0, while the "portal only" count is made here
// from the entries themselves. The headline, the tone and the closing sentence all branch on these
// four numbers.
BvpSummarySection notes(const GstPhoneBvp& bvp, const QString& fy) {
  const auto& v = *bvp.view;
  const qint64 S = whole(v.noteReconTotals, "suppliers"), R = whole(v.noteReconTotals, "toReview");
  const qint64 D = whole(v.identityTotals, "defects");
  qint64 PO = 0;
  for (const Json& e : v.noteRecon)
    if (text(e, "reading") == QLatin1String("portal only")) ++PO;
  BvpSummarySection sec{QStringLiteral("notes"), QStringLiteral("Notes by supplier"), {},
                        QString::fromUtf8("Credit and debit notes are never paired bill by bill — each side numbers its "
                                          "own series, so a pairing would be a guess. Per supplier, the two totals and a "
                                          "reading."),
                        kWarning, {}};
  // The plural follows S, the total, because each sentence that uses it ends on "of S suppliers".
  const QString sup = QStringLiteral(" supplier") + s(S);
  // The first match wins, from harmless to costly. With S 20, R 5 and PO 2 the answer names only
  // the 2 "portal only" suppliers; the other 3 are left to the closing sentence.
  if (S == 0) sec.answer = QStringLiteral("No credit or debit notes this year");
  else if (R == 0) sec.answer = QStringLiteral("All %1").arg(S) + sup + QStringLiteral(" agree");
  else if (PO == 0) sec.answer = QStringLiteral("%1 of %2").arg(R).arg(S) + sup + QStringLiteral(" do not agree");
  else sec.answer = QStringLiteral("%1 of %2").arg(PO).arg(S) + sup + QStringLiteral(" read ") + quoted("portal only");
  // Ledger defects are appended whatever the notes say, and they alone are enough to lift the tone
  // from success to warning.
  if (D > 0) sec.answer += QStringLiteral(" · %1 supplier ledger%2 wrong in Tally").arg(D).arg(s(D));
  sec.answerTone = R >= 1 && PO >= 1 ? kDanger : (R == 0 && D == 0 ? kSuccess : kWarning);
  if (S != 0) {
    std::vector<const Json*> entries;
    for (const Json& e : v.noteRecon) entries.push_back(&e);
    // Orders by reading first and by combined tax second, largest first, so a "portal only"
    // supplier with 1,000 stands above a "books only" one with 90,000. The sort is stable, so ties
    // keep their incoming order. Pointers are sorted so the JSON entries are neither copied nor
    // moved.
    std::stable_sort(entries.begin(), entries.end(), [](const Json* a, const Json* b) {
      const int ra = readingRank(text(*a, "reading")), rb = readingRank(text(*b, "reading"));
      if (ra != rb) return ra < rb;
      return num(*a, "portalTax") + num(*a, "booksTax") > num(*b, "portalTax") + num(*b, "booksTax");
    });
    // Shows at most 12 suppliers. The block after the loop repeats this number to count and
    // describe the rest, so the limit has to change in each of those places together.
    for (size_t i = 0; i < entries.size() && i < 12; ++i) {
      const Json& e = *entries[i];
      BvpSummaryItem b = item(BvpSummaryItemKind::Block);
      const QString name = text(e, "supplier");
      // A name that is empty or only spaces would leave the block without a heading, so the GSTIN
      // takes its place.
      b.label = name.trimmed().isEmpty() ? text(e, "gstin") : name;
      b.right = text(e, "reading");
      b.valueTone = b.right == QLatin1String("portal only")                                          ? kDanger
                    : b.right == QLatin1String("books only") || b.right == QLatin1String("amounts differ") ? kWarning
                                                                                                     : kSuccess;
      b.detail = QStringLiteral("In books %1 · ").arg(whole(e, "booksNotes")) + bvpSummaryRupees(num(e, "booksTax")) +
                 QStringLiteral("   ·   on portal %1 · ").arg(whole(e, "portalNotes")) + bvpSummaryRupees(num(e, "portalTax"));
      // The credit and debit split is added only when the portal holds both kinds; with just one
      // there is nothing to split.
      if (num(e, "portalCreditNotes") > 0 && num(e, "portalDebitNotes") > 0)
        b.note = QString::fromUtf8("CN ₹ ") + gstCompact(num(e, "portalCreditNoteTax")) + QString::fromUtf8(" · DN ₹ ") +
                 gstCompact(num(e, "portalDebitNoteTax"));
      b.body = text(e, "sentence");
      b.tone = T::secondary;
      sec.items.push_back(b);
    }
    if (entries.size() > 12) {
      // Describes the entries that were cut off. With 15 entries k is 3, and e counts those among
      // the three whose reading is not "agreed"; a single one turns the line into a warning.
      const qint64 k = qint64(entries.size()) - 12;
      qint64 e = 0;
      for (size_t i = 12; i < entries.size(); ++i)
        if (text(*entries[i], "reading") != QLatin1String("agreed")) ++e;
      sec.items.push_back(textItem(QStringLiteral("%1 more supplier%2 below this, smallest first").arg(k).arg(s(k)) +
                                       (e > 0 ? QStringLiteral(", %1 of them not agreeing").arg(e)
                                              : QStringLiteral(", all of them agreeing")) +
                                       QString::fromUtf8(" — not yet in the Excel this app exports; the reference "
                                                         "workbook lists them."),
                                   e > 0 ? kWarning : T::secondary));
    }
    // Same three cases as the answer line, with the remainder spelled out. With R 5 and PO 2 it
    // adds that 3 more do not agree for another reason; when PO equals R that clause is dropped.
    QString closing;
    if (R == 0) closing = QStringLiteral("Both sides agree for all %1").arg(S) + sup + QStringLiteral(".");
    else if (PO == 0)
      closing = QStringLiteral("%1 of %2").arg(R).arg(S) + sup + QStringLiteral(" do not agree. None reads ") +
                quoted("portal only") + QStringLiteral(", the one that costs money.");
    else
      closing = quoted("Portal only") +
                QString::fromUtf8(" is the reading that costs money — the supplier has reversed credit you may still be "
                                  "claiming. ") +
                QStringLiteral("%1 of %2").arg(PO).arg(S) + sup + QStringLiteral(" read that way") +
                (PO < R ? QStringLiteral(", and %1 more do not agree for another reason.").arg(R - PO) : QStringLiteral("."));
    sec.items.push_back(textItem(closing, R != 0 ? kDanger : T::secondary));
  } else {
    sec.items.push_back(textItem(QStringLiteral("Neither side holds a credit or debit note for FY ") + fy + QStringLiteral(".")));
  }
  // Stands outside the branch on S, so wrong ledger identities are reported even in a year without
  // any notes.
  if (D > 0)
    sec.items.push_back(textItem(QString::fromUtf8("%1 supplier ledger%2 in Tally state an identity the portal contradicts "
                                                   "— a mistyped GSTIN makes every bill from that supplier look unreported.")
                                     .arg(D)
                                     .arg(s(D)),
                                 kWarning));
  return sec;
}

}  // namespace

// Every item carries the full set of keys whatever its kind, with unused fields at their defaults.
// The kind travels as a plain int, so reordering the enum changes what a reader of the map sees,
// and the key strings have to match the names it looks up.
QVariantMap BvpSummaryItem::toMap() const {
  return {{QStringLiteral("kind"), int(kind)},         {QStringLiteral("label"), label},
          {QStringLiteral("value"), value},       {QStringLiteral("detail"), detail},
          {QStringLiteral("headline"), headline}, {QStringLiteral("body"), body},
          {QStringLiteral("button"), button},     {QStringLiteral("note"), note},
          {QStringLiteral("right"), right},       {QStringLiteral("tone"), tone},
          {QStringLiteral("valueTone"), valueTone}, {QStringLiteral("bold"), bold},
          {QStringLiteral("purple"), purple},     {QStringLiteral("divider"), divider},
          {QStringLiteral("italic"), italic},     {QStringLiteral("books"), books},
          {QStringLiteral("portal"), portal},     {QStringLiteral("action"), action}};
}

// Converts the items first and nests them as a list, so one call yields the whole section.
QVariantMap BvpSummarySection::toMap() const {
  QVariantList list;
  for (const auto& i : items) list.push_back(i.toMap());
  return {{QStringLiteral("id"), id},         {QStringLiteral("title"), title},
          {QStringLiteral("answer"), answer}, {QStringLiteral("answerTone"), answerTone},
          {QStringLiteral("sub"), sub},       {QStringLiteral("items"), list}};
}

// The null check here covers all the builders, which dereference bvp.view without testing it; a
// missing view gives an empty list instead of empty sections. The order in the braces is the order
// of the returned sections. The pending count is passed in separately and is not derived from
// bvp.decisionCases, which only supplies ids.
std::vector<BvpSummarySection> gstPhoneBvpSummary(const GstPhoneBvp& bvp, const QString& fy, int pendingDecisions,
                                                  const QString& taxBasisLabel) {
  if (!bvp.view) return {};
  return {openFirst(bvp, pendingDecisions), months(bvp),       money(bvp),       itc(),
          statement(bvp),                   compared(bvp, fy, taxBasisLabel), notes(bvp, fy)};
}
