/*
 * Turns a row's bucket, review status and decision history into the words, colours and table lines
 * that the phone shows. Nothing is kept between calls except the ready-made remark lists, which
 * are built once and handed out by reference. A remark's kind becomes the review status of a
 * decision, and decisions arrive as JSON history, which the timeline sorts, words and dates. The
 * bucket and kind switches let one case or more fall out to the last return, so a value outside
 * the enumeration gets that answer too.
 */
#include "screens/gst/phone/bvp_phone_review.h"

#include "core/reply_check.h"
#include "gst_recon/gst_bvp_row.h"
#include "gst_recon/gst_money.h"
#include "kits/base/app_brightness.h"
#include "screens/gst/phone/bvp_phone_kit.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/gst/gst_review_repository.h"
#include "services/gst/gst_row_decision.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <numeric>

using gst_recon::GstBucket;
using gst_recon::GstBvpRow;
using gst_recon::gstIndianMoney;

// The matched case and a value outside the enumeration share the last return. The screen uses
// these words as a list's title and compares them, ignoring case, with the tile's label to avoid
// showing the same words twice, so a change here can bring that label into view.
QString bvpPhoneGroupName(GstBucket bucket) {
  switch (bucket) {
    case GstBucket::missingInPortal:
      return QStringLiteral("In books not in 2A");
    case GstBucket::amountDiffers:
      return QStringLiteral("Amount mismatch");
    case GstBucket::missingInBooks:
      return QStringLiteral("In 2A not in books");
    case GstBucket::matched:
      break;
  }
  return QStringLiteral("Matched");
}

QString bvpPhoneGroupExplanation(GstBucket bucket) {
  switch (bucket) {
    case GstBucket::missingInPortal:
      return QStringLiteral("Supplier didn't file");
    case GstBucket::amountDiffers:
      return QStringLiteral("Bill amounts differ");
    case GstBucket::missingInBooks:
      return QStringLiteral("Supplier filed, not in your books");
    case GstBucket::matched:
      break;
  }
  return QStringLiteral("Books and portal agree");
}

QColor bvpPhoneGroupColor(GstBucket bucket, bool dark) {
  switch (bucket) {
    case GstBucket::missingInPortal:
      return QColor(dark ? 0xFFFCA5A5 : 0xFF991B1B);
    case GstBucket::amountDiffers:
      return QColor(0xFFF59E0B);
    case GstBucket::missingInBooks:
      return QColor(0xFF2D8BE0);
    case GstBucket::matched:
      break;
  }
  return QColor(dark ? 0xFF86EFAC : 0xFF166534);
}

// Reads the brightness at the moment of the call, so a colour already handed out does not follow a
// later switch between light and dark.
QColor bvpPhoneGroupColor(GstBucket bucket) { return bvpPhoneGroupColor(bucket, AppBrightness::instance().dark()); }

QString bvpPhoneBucketKey(GstBucket bucket) { return gst_recon::wireName(bucket); }

std::optional<GstBucket> bvpPhoneBucketFromKey(const QString& key) { return gst_recon::gstBucketFromWire(key); }

// A published bucket wins even when the engine's own bucket says otherwise. bvpPhoneSideLines
// below goes by row.bucket() instead, so a row published on another list keeps the table of its
// engine bucket.
GstBucket bvpPhoneRowList(const GstBvpRow& row) { return row.published().value_or(row.bucket()); }

// Pending never comes out of this, so picking a remark always amounts to a decision. Each kind has
// its own status, which lets bvpPhoneKindOfStatus turn it back into the same kind.
GstReviewStatus bvpPhoneStatusOfKind(GstRemarkKind kind) {
  switch (kind) {
    case GstRemarkKind::explained:
      return GstReviewStatus::accepted;
    case GstRemarkKind::toFix:
      return GstReviewStatus::rejected;
    case GstRemarkKind::withSupplier:
      break;
  }
  return GstReviewStatus::chasing;
}

// Accepted and pending both give explained, so the way back is not exact for pending: it would
// return as accepted. Test for pending first where the difference matters.
GstRemarkKind bvpPhoneKindOfStatus(GstReviewStatus status) {
  switch (status) {
    case GstReviewStatus::rejected:
      return GstRemarkKind::toFix;
    case GstReviewStatus::chasing:
      return GstRemarkKind::withSupplier;
    case GstReviewStatus::accepted:
    case GstReviewStatus::pending:
      break;
  }
  return GstRemarkKind::explained;
}

QString bvpPhoneWhoActs(GstRemarkKind kind) {
  switch (kind) {
    case GstRemarkKind::explained:
      return QStringLiteral("Nothing to do");
    case GstRemarkKind::toFix:
      return QStringLiteral("Fix in Tally");
    case GstRemarkKind::withSupplier:
      break;
  }
  return QStringLiteral("The supplier");
}

// The first call builds the lists for all buckets, whichever one it asks for, and later calls
// return the same objects. The reference stays valid until the program ends, so callers need no
// copy.
const BvpPhoneRemarkList& bvpPhoneRemarks(GstBucket bucket) {
  using K = GstRemarkKind;
  auto r = [](const char* title, K kind) { return GstRemark{QString::fromUtf8(title), kind, {}}; };
  static const BvpPhoneRemarkList notIn2A{
      QStringLiteral("Why is this not in 2A?"),
      {r("Supplier has not filed it yet", K::withSupplier), r("Reverse charge or import, not in 2A", K::explained),
       r("Bill of another month or year", K::explained),
       r("Supplier filed it under another GSTIN or number", K::withSupplier), r("Credit to be reversed", K::toFix)}};
  static const BvpPhoneRemarkList differs{
      QStringLiteral("Why do the amounts differ?"),
      {r("Small difference, rounding", K::explained), r("A credit or debit note explains it", K::explained),
       r("Our entry is wrong, correct in Tally", K::toFix),
       r("Supplier's figure is wrong, ask to amend", K::withSupplier)}};
  static const BvpPhoneRemarkList notInBooks{
      QStringLiteral("Why is this not in the books?"),
      {r("Ineligible ITC, not taken", K::explained), r("Bill of another month or year", K::explained),
       r("Booked another way (JV or payment)", K::explained),
       r("Not our bill, supplier filed it wrongly", K::withSupplier), r("Missed in Tally, to be booked", K::toFix)}};
  static const BvpPhoneRemarkList matched{QStringLiteral("Anything wrong with this pair?"),
                                          {r("Wrong pair, these are different bills", K::toFix)}};
  switch (bucket) {
    case GstBucket::missingInPortal:
      return notIn2A;
    case GstBucket::amountDiffers:
      return differs;
    case GstBucket::missingInBooks:
      return notInBooks;
    case GstBucket::matched:
      break;
  }
  return matched;
}

QString bvpRemarkText(GstReviewStatus status, const QString& reason) {
  const QString t = reason.trimmed();
  // The bare word "undone" as a reason says nothing to a reader, so the state's words stand in for
  // it. The match is exact after trimming: "Undone" would be shown as written.
  if (t.isEmpty() || t == QLatin1String("undone")) return bvpPhoneStateWords(status);
  return t;
}

QString bvpPhoneWho(const QString& text) {
  const QString t = text.trimmed();
  const qsizetype at = t.indexOf(QLatin1Char('@'));
  // An "@" at position 0 leaves nothing before it, and a text without "@" gives -1, so both keep
  // the whole text. "abc@x" becomes "abc" and "@abc" stays "@abc".
  return at >= 1 ? t.left(at) : t;
}

QString bvpPhoneWhen(const QString& timestamp, const QDateTime& now) {
  const auto ist = gstReviewIst(timestamp);
  if (!ist) return {};
  // 19800 seconds are 5 hours 30 minutes. Adding them to the UTC clock makes date() give the
  // Indian day whatever the phone's zone: 20:00 UTC on 31 March becomes 01:30 on 1 April. Without
  // this, a decision made just after midnight in India could be taken for another day's.
  const QDateTime nowIst = now.toUTC().addSecs(19800);
  const QDate d = ist->date(), today = nowIst.date();
  const QString hm = ist->time().toString(QStringLiteral("HH:mm"));
  // The C locale keeps the month names in English whatever language the device is set to.
  const QString mon = QLocale::c().monthName(d.month(), QLocale::ShortFormat);
  if (d == today) return hm;
  if (d.year() == today.year()) return QStringLiteral("%1 %2, %3").arg(d.day()).arg(mon, hm);
  return QStringLiteral("%1 %2 %3, %4").arg(d.day()).arg(mon).arg(d.year()).arg(hm);
}

// Sorts positions instead of the JSON entries, so the history stays untouched and nothing large is
// moved. The author line and the button are judged from the whole history, while lines holds just
// the entries shown.
BvpPhoneTimeline bvpPhoneTimeline(const std::vector<Json>& history, bool expanded, const QDateTime& now) {
  BvpPhoneTimeline out;
  std::vector<size_t> order(history.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::vector<QString> at(history.size());
  // Read once here so that the sort does not look into the JSON at each comparison. The times are
  // compared as text, so the order relies on the entries sharing one format.
  for (size_t i = 0; i < history.size(); ++i) at[i] = json::valueText(json::member(history[i], "decided_at"));
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (at[a] != at[b]) return at[a] > at[b];
    // Of entries with equal times the one later in the history comes first. This also gives
    // std::sort, which is not stable, one fixed answer.
    return a > b;
  });
  QSet<QString> authors;
  for (const Json& e : history) authors.insert(json::valueText(json::member(e, "decided_by")).trimmed());
  // An author that is blank after trimming counts as one of its own, so a blank beside a named
  // author makes two and the short form is off. An empty history has no author and is not single
  // either.
  const bool single = authors.size() == 1 && !authors.begin()->isEmpty();
  const size_t shown = expanded ? order.size() : std::min<size_t>(3, order.size());
  for (size_t k = 0; k < shown; ++k) {
    const Json& e = history[order[k]];
    const QString to = json::valueText(json::member(e, "to_status"));
    const QString reason = json::valueText(json::member(e, "reason")).trimmed();
    const auto status = gstReviewStatusFromText(to);
    BvpPhoneTimelineLine line;
    line.tone = int(status ? bvpPhoneStatusTone(*status) : BvpTone::neutral);
    QStringList sub;
    if (!status) {
      // A status word the parser does not know is shown as it came, with a neutral dot, so the
      // entry is not dropped from the history.
      line.main = to + QStringLiteral(" (not understood)");
    } else if (!reason.isEmpty() && reason != QLatin1String("undone")) {
      line.main = reason;
      sub << bvpPhoneStateWords(*status);
    } else {
      line.main = bvpPhoneStateWords(*status) + (reason == QLatin1String("undone") ? QStringLiteral(" · undone") : QString());
    }
    if (!single) sub << bvpPhoneWho(json::valueText(json::member(e, "decided_by")));
    // Blank parts go first, since join would otherwise leave a separator with nothing beside it.
    sub.removeAll(QString());
    line.sub = sub.join(QStringLiteral(" · "));
    line.when = bvpPhoneWhen(json::valueText(json::member(e, "decided_at")), now);
    out.lines.push_back(std::move(line));
  }
  // Three entries fit without folding, so the button appears from the fourth on. Its number is
  // that of the whole history: seven entries give "Show all 7 changes".
  if (history.size() > 3)
    out.button = expanded ? QStringLiteral("Show fewer") : QStringLiteral("Show all %1 changes").arg(history.size());
  if (single) out.allBy = QStringLiteral("All by ") + *authors.begin();
  return out;
}

// The engine's bucket decides which sides exist. A dash marks a side that is absent or has no
// text, while an empty text, as for the portal on Voucher and the books on Taxable, marks a line
// that has no such side by its nature.
std::vector<BvpPhoneSideLine> bvpPhoneSideLines(const GstBvpRow& row) {
  const bool books = row.bucket() != GstBucket::missingInBooks;
  const bool portal = row.bucket() != GstBucket::missingInPortal;
  const QString dash = QString::fromUtf8("—");
  auto cell = [&](bool side, const QString& text) {
    const QString t = text.trimmed();
    return !side || t.isEmpty() ? dash : t;
  };
  auto money = [](double v) { return QString::fromUtf8("₹ ") + gstIndianMoney(v); };
  std::vector<BvpPhoneSideLine> out;
  // The general rule: both sides there, both texts given, and they differ.
  auto general = [&](const QString& label, const QString& b, const QString& p) {
    BvpPhoneSideLine l{label, cell(books, b), cell(portal, p), false};
    l.differs = books && portal && !b.trimmed().isEmpty() && !p.trimmed().isEmpty() && b.trimmed() != p.trimmed();
    out.push_back(std::move(l));
  };
  const QString bs = row.supplier.trimmed(), ps = row.portalSupplier.trimmed();
  // The names get a line just when they differ beyond upper and lower case, since equal names
  // would add nothing. The exact comparison in general then marks the line, as names that differ
  // ignoring case also differ exactly.
  if (books && portal && !bs.isEmpty() && !ps.isEmpty() && bs.compare(ps, Qt::CaseInsensitive) != 0)
    general(QStringLiteral("Supplier"), bs, ps);
  if (books && portal && !row.gstin.trimmed().isEmpty() && !row.portalGstin.trimmed().isEmpty() &&
      row.gstin.trimmed() != row.portalGstin.trimmed())
    general(QStringLiteral("GSTIN"), row.gstin, row.portalGstin);
  general(QStringLiteral("Bill number"), row.invoiceNo, row.portalInvoiceNo);
  general(QStringLiteral("Date"), gstPrettyDate(row.date), gstPrettyDate(row.portalDate));
  out.push_back(BvpPhoneSideLine{QStringLiteral("Voucher"), cell(books, row.voucherType + QStringLiteral(" ") + row.voucherNumber), QString(), false});
  out.push_back({QStringLiteral("Taxable"), {}, cell(portal, money(row.portalTaxable)), false});
  {
    BvpPhoneSideLine l{QStringLiteral("Tax"),
                       cell(books, row.booksGst < 0 ? QStringLiteral("not stated") : money(row.booksGst)),
                       cell(portal, money(row.portalTax)), false};
    // A negative booksGst means the tax is not stated, so it is not compared. One paisa is
    // allowed, and 1e-9 absorbs binary rounding: 100.01 - 100.00 comes out slightly above 0.01 and
    // would otherwise count as different.
    l.differs = books && portal && row.booksGst >= 0 && std::abs(row.booksGst - row.portalTax) > 0.01 + 1e-9;
    out.push_back(std::move(l));
  }
  {
    BvpPhoneSideLine l{QStringLiteral("Value"), cell(books, money(row.booksValue)), cell(portal, money(row.portalValue)),
                       false};
    l.differs = books && portal && std::abs(row.booksValue - row.portalValue) > 0.01 + 1e-9;
    out.push_back(std::move(l));
  }
  if (portal && !row.itcAvailable.isEmpty())
    out.push_back({QStringLiteral("ITC available"), {}, row.itcAvailable, false});
  if (portal && !row.supplierFiled3B.isEmpty())
    out.push_back({QStringLiteral("Supplier filed 3B"), {}, row.supplierFiled3B, false});
  if (portal && !row.supplierCancelledOn().isEmpty())
    out.push_back({QStringLiteral("Registration cancelled"), {}, row.supplierCancelledOn(), false});
  return out;
}

// The rank picks the sentence, and several ranks take or complete it from the row's own fields. An
// unknown rank gives an empty text. The numbers must stay in step with the ranks of gstRowChips,
// for a shifted rank would explain the wrong chip.
QString bvpChipMeaning(int rank, const GstBvpRow& row) {
  switch (rank) {
    case 0: {
      const auto w = row.portalWarning();
      return w ? w->sentence : QString();
    }
    case 1:
      return QStringLiteral("The portal states that this supplier has not filed GSTR-3B for the return period.");
    case 2:
      return QString::fromUtf8(
          "The supplier AMENDED this invoice after filing it — the portal value shown is the amended figure, which is "
          "what stands in 2A/2B now. If it dropped to near zero, the supplier has effectively walked the invoice back "
          "and the ITC on it is at risk.");
    case 3:
      return QString::fromUtf8(
          "The same invoice number, amount and date stand on the portal under a DIFFERENT GSTIN — the GSTIN on this "
          "Tally ledger is wrong. Fix the ledger; until then every bill from this supplier will mismatch.");
    case 4:
      return QString::fromUtf8(
          "This supplier + invoice number appears more than once in your books. The same invoice entered twice claims "
          "its credit twice — check the vouchers.");
    case 5:
      return QStringLiteral(
          "The supplier filed this bill and the tax is sitting in 2A, but the voucher claimed none of it. Confirm "
          "whether the credit was blocked (hotel, motor vehicle, personal use) or simply missed.");
    case 6:
      return row.noteEvidence ? row.noteEvidence->sentence : QString();
    case 7:
      return QString::fromUtf8(
          "Same supplier and amount as a document already matched within a week — most likely the supplier's own "
          "duplicate filing, not a missing entry.");
    case 8: {
      QString s = QStringLiteral("The supplier later amended this document. The amended copy ") + row.supersededBy() +
                  QStringLiteral(" is already matched");
      if (!row.supersededByVoucher().isEmpty()) s += QStringLiteral(" to voucher ") + row.supersededByVoucher();
      return s + QString::fromUtf8(", so this original is a portal correction — not a second purchase you failed to record.");
    }
    case 9:
      return QString::fromUtf8(
          "This supplier has exactly one unmatched bill on this date on each side and the amounts are within 2% — "
          "almost certainly the same invoice with a value discrepancy. Review which side is right.");
    case 10:
      return QString::fromUtf8(
          "Matched through the supplier's PAN: the GSTIN in your Tally ledger differs from the one that filed — another "
          "state's registration or a typo. Correct the ledger GSTIN in Tally.");
    case 11:
      // Other vouchers of this supplier make a missed entry plausible, while none at all points
      // the other way, so the two cases give opposite advice. With 3 vouchers the text begins
      // "Your books hold 3 other voucher(s)".
      if (row.supplierVouchersInBooks != 0)
        return QStringLiteral(
                   "Your books hold %1 other voucher(s) for this supplier this year, so you do business with them and "
                   "this one bill did not land. This is where a genuinely missed entry lives — look here first.")
            .arg(row.supplierVouchersInBooks);
      return QString::fromUtf8(
          "Your books do not mention this supplier at all this year — not a purchase, not even a payment. A bill from a "
          "supplier you never book is usually deliberate: credit blocked under s.17(5), a personal expense, or a "
          "supplier who billed the wrong GSTIN. Worth confirming, rarely a missed entry.");
    case 12:
      return QString::fromUtf8(
          "Reverse charge: YOU pay the GST on this bill, not the supplier. Tally therefore records it WITHOUT any GST "
          "and often as several journals against one monthly bill, so no automatic check can match it. This is NOT a "
          "finding — it needs a person to confirm it by hand.");
    case 13:
      return QString::fromUtf8(
          "The same bill is on the other list too — same supplier, same amount. It could not be paired automatically "
          "because the Tally reference carries an extra number the portal does not show. Nothing to do.");
    case 14:
      return QString::fromUtf8("This bill IS in the books — ") + row.foundInBooks +
             QStringLiteral(
                 ". It was entered as a payment to an expense ledger, so the supplier's name and GSTIN are not on the "
                 "voucher and no name search could find it. Matched here on invoice value AND tax.");
    case 15:
      return QString::fromUtf8(
          "A payment or journal carrying no input GST — the settlement of a bill already recorded, not a purchase the "
          "supplier failed to report.");
    case 16:
      return QString::fromUtf8(
          "This voucher posted no GST in the books — reverse charge, composition or unregistered supplier. No credit "
          "rides on it; informational only.");
    case 17:
      return QStringLiteral("Recorded in Tally as a journal or payment voucher, not a purchase voucher.");
    case 18:
      return QString::fromUtf8(
          "Dated in the previous financial year — the supplier merely reported it late. Review it under that year.");
    case 19:
      return QString::fromUtf8("The difference is rounding, or the document is already cancelled — not worth chasing.");
    case 20:
      return QStringLiteral(
          "Your invoice number pointed at a copy the supplier has amended or cancelled; the same-value document "
          "standing on the portal was used instead. Usually a supplier double-filing, cleaned up by amendment.");
    case 21:
      return QStringLiteral(
          "The invoice numbers differ in prefix but share the same serial and the same date, unique on both sides for "
          "this supplier.");
    case 22:
      if (row.noGstinInBooks)
        return QString::fromUtf8(
            "The Tally ledger for this party has no GSTIN, so the pair was made by amount and date — the only "
            "candidate on both sides. Add the GSTIN in Tally to make this a firm match.");
      return QString::fromUtf8(
          "The invoice numbers differ, but this supplier has exactly one unmatched document of this amount around this "
          "date on both sides — the same way an accountant pairs them by hand.");
    default:
      return {};
  }
}
