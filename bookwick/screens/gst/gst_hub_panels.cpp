/*
 * Turns the hub's company facts into the status column in two steps. gstStatusColumn first works
 * out the texts, figures and colour roles without knowing the brightness; gstStatusColumnLook then
 * resolves the roles to colours and the enums to the words the view reads. With no portal files
 * held, the column stops at its empty state and neither panel is built. The functions keep no
 * state, so the same input gives the same column, and the credit panel sorts its own copy of the
 * months instead of relying on the caller's order.
 */
#include "gst_hub_panels.h"

#include "gst_recon/gst_money.h"
#include "kits/base/app_colors.h"

#include <QVariantList>
#include <algorithm>
#include <cmath>

namespace gst_screens {

using gst_engine::GstMonthStat;
using namespace Qt::StringLiterals;

namespace {

// The months in the order of their period texts, compared code unit by code unit.
std::vector<GstMonthStat> byPeriod(const std::vector<GstMonthStat>& stats) {
  // Sorting a copy leaves the caller's list as it was. The sort is stable, so two entries with the
  // same period text keep their given order and repeated calls agree on which one comes last.
  std::vector<GstMonthStat> sorted = stats;
  std::stable_sort(sorted.begin(), sorted.end(), [](const GstMonthStat& a, const GstMonthStat& b) {
    return QString::compare(a.period(), b.period(), Qt::CaseSensitive) < 0;
  });
  return sorted;
}

GstHubRiskBoxLook riskBoxLook(const GstRiskBox& box, bool dark) {
  return {box.count, box.caption, gstToneColor(box.fill, dark), gstToneColor(box.ink, dark)};
}

// The words are the ones listed above GstHubCreditLook. Renaming one here without changing the
// view would leave that state undrawn, since a text comparison fails silently.
QString creditShow(GstCreditPanel::Show s) {
  switch (s) {
    case GstCreditPanel::Show::Reading: return u"reading"_s;
    case GstCreditPanel::Show::Card: return u"card"_s;
    case GstCreditPanel::Show::Nothing: break;
  }
  return u"nothing"_s;
}

QString suppliersShow(GstSuppliersPanel::Show s) {
  switch (s) {
    case GstSuppliersPanel::Show::NoneAtRisk: return u"noneAtRisk"_s;
    case GstSuppliersPanel::Show::Card: return u"card"_s;
    case GstSuppliersPanel::Show::Nothing: break;
  }
  return u"nothing"_s;
}

}  // namespace

// Zero means either that the years reply has not come or that it lists no files. gstStatusColumn
// treats both alike and shows the empty card.
qint64 gstFilesHeld(const std::optional<gst_engine::GstYears>& years) {
  if (!years) return 0;
  qint64 sum = 0;
  for (qint64 n : years->downloaded) sum += n;
  return sum;
}

QString gstHubMoney(double amount) { return u"₹ "_s + gst_recon::gstCompact(amount); }

// The held month just before the latest, when it is the calendar month before it. Months not downloaded
// leave gaps, and a change against a month further back would be read as "vs the month before".
static const GstMonthStat* monthBefore(const std::vector<GstMonthStat>& sorted) {
  // The result points into `sorted`, so the caller must keep that vector alive and unchanged while
  // using it.
  if (sorted.size() < 2) return nullptr;
  const GstMonthStat& latest = sorted.back();
  const GstMonthStat& previous = sorted[sorted.size() - 2];
  // Counting months as year * 12 + month carries the step over a new year. For January 2025 the
  // wanted value is 2025 * 12 + 1 - 1 = 24300, and December 2024 gives 2024 * 12 + 12 = 24300, so
  // they are neighbours; November 2024 gives 24299 and is turned down.
  const qint64 wanted = latest.year() * 12 + latest.month() - 1;
  return previous.year() * 12 + previous.month() == wanted ? &previous : nullptr;
}

std::optional<double> gstCreditChange(const std::vector<GstMonthStat>& stats) {
  // This also guards back() below, which must not be called on an empty vector.
  if (stats.size() < 2) return std::nullopt;
  const std::vector<GstMonthStat> sorted = byPeriod(stats);
  const GstMonthStat& latest = sorted.back();
  const GstMonthStat* before = monthBefore(sorted);
  if (!before) return std::nullopt;
  const GstMonthStat& previous = *before;
  // A month still filling would show a fall that is only missing documents, and a previous tax of
  // 0 would divide by zero.
  if (latest.isProvisional() || previous.totalTax() == 0) return std::nullopt;
  // Dividing by the absolute value keeps the sign telling the direction even when the previous tax
  // is negative: from -100 to 50 is 150 / 100, so +150, where a plain division would give -150.
  return (latest.totalTax() - previous.totalTax()) / std::fabs(previous.totalTax()) * 100.0;
}

GstRiskBox gstRiskBox(qint64 count, const QString& caption, GstRole fill, GstRole ink) {
  if (count == 0) return {u"0"_s, caption, {GstRole::NeutralFill}, {GstRole::MutedText}};
  return {QString::number(count), caption, {fill}, {ink}};
}

GstCreditPanel gstCreditPanel(const std::vector<GstMonthStat>& stats, bool summaryRead) {
  GstCreditPanel p;
  if (stats.empty()) {
    // No months can mean two things: before the first register page has arrived the panel says it
    // is reading, afterwards it stays hidden.
    p.show = summaryRead ? GstCreditPanel::Show::Nothing : GstCreditPanel::Show::Reading;
    return p;
  }
  p.show = GstCreditPanel::Show::Card;
  const std::vector<GstMonthStat> sorted = byPeriod(stats);
  const GstMonthStat& latest = sorted.back();
  const bool provisional = latest.isProvisional();
  p.latestLabel = latest.label();
  p.tax = gstHubMoney(latest.totalTax());
  p.documents = u"input tax  ·  "_s + QString::number(latest.documents()) +
                (latest.documents() == 1 ? u" document"_s : u" documents"_s);
  // gstCreditChange gives nothing for a provisional month, so a percentage and the still-filling
  // mark never compete for the tail. A finished month without a usable neighbour gets neither.
  if (const auto change = gstCreditChange(stats)) {
    p.tail = GstCreditPanel::Tail::Change;
    p.rising = *change >= 0;
    // Only the plus is added here, as a negative figure brings its own minus. No change at all
    // counts as rising and reads "+0%".
    p.change = (p.rising ? u"+"_s : QString()) + gst_recon::gstFixed(*change, 0) + u"%"_s;
    // The pointer needs no null test: a change exists only when monthBefore found a month, and the
    // same stats sorted the same way find it again.
    p.versus = u"vs "_s + monthBefore(sorted)->monthName();
  } else if (provisional) {
    p.tail = GstCreditPanel::Tail::StillFilling;
  }
  p.blocked = gstRiskBox(latest.itcBlocked(), u"ITC not available"_s, GstRole::DangerFill, GstRole::Danger);
  p.notFiled = gstRiskBox(latest.gstr3bNotFiled(), u"Supplier 3B not filed"_s, GstRole::WarningFill, GstRole::Warning);
  // The unfiled count of a provisional month can still fall, so that explanation is tested first.
  // A finished month with something flagged gets no footer, and the two risk boxes speak for
  // themselves.
  if (provisional && latest.gstr3bNotFiled() > 0) {
    p.footer = GstCreditPanel::Footer::StillFilling;
    p.footerText = u"Suppliers can still file for this period — expect this to fall."_s;
  } else if (!latest.hasRisk()) {
    p.footer = GstCreditPanel::Footer::Clear;
    p.footerText = u"Nothing flagged in "_s + latest.label() + u"."_s;
  }
  return p;
}

GstSuppliersPanel gstSuppliersPanel(const std::optional<gst_engine::GstSupplierRanking>& ranking) {
  GstSuppliersPanel p;
  // No ranking yet leaves the default Nothing, whereas an empty ranking is an answer and says that
  // no supplier is at risk.
  if (!ranking) return p;
  if (ranking->suppliers.empty()) {
    p.show = GstSuppliersPanel::Show::NoneAtRisk;
    return p;
  }
  p.show = GstSuppliersPanel::Show::Card;
  // Starting at 1.0 keeps the division for the shares away from zero when no supplier has an
  // amount above 0. With 40000 and 10000 at risk the scale is 40000 and the shares are 1.0 and
  // 0.25.
  double scale = 1.0;
  for (const auto& s : ranking->suppliers) scale = std::max(scale, s.taxAtRisk());
  p.counts = QString::number(ranking->riskySuppliers) + u" of "_s + QString::number(ranking->totalSuppliers);
  p.atRisk = gstHubMoney(ranking->totalTaxAtRisk);
  if (ranking->totalTaxNotYetDue > 0) {
    const qint64 n = ranking->suppliersNotYetDue;
    p.notYetDue = u"A further "_s + gstHubMoney(ranking->totalTaxNotYetDue) + u" sits with "_s + QString::number(n) +
                  u" supplier"_s + (n == 1 ? QString() : u"s"_s) +
                  u" whose GSTR-3B is not due yet — not late, and not counted above."_s;
  }
  // One row is added for each supplier, in ranking order. GstHubParts::openRegisterForSupplier
  // uses the row's index to look up the ranking again, so skipping or sorting rows here would open
  // the wrong supplier.
  for (const auto& s : ranking->suppliers) {
    QStringList notes;
    if (s.gstr3bNotFiled() > 0) notes << QString::number(s.gstr3bNotFiled()) + u" without GSTR-3B"_s;
    if (s.itcBlocked() > 0) notes << QString::number(s.itcBlocked()) + u" ITC blocked"_s;
    p.rows << GstSupplierLine{s.label(), s.gstin(), gstHubMoney(s.taxAtRisk()), notes.join(u"  ·  "_s),
                              u"of "_s + gstHubMoney(s.totalTax()), std::clamp(s.taxAtRisk() / scale, 0.0, 1.0)};
  }
  return p;
}

GstStatusColumn gstStatusColumn(const std::optional<gst_engine::GstYears>& years, const std::vector<GstMonthStat>& stats,
                                bool summaryRead, const std::optional<gst_engine::GstSupplierRanking>& ranking) {
  GstStatusColumn c;
  // Returning early leaves both panels at their defaults, which show nothing, even if months or
  // suppliers are already known.
  c.empty = gstFilesHeld(years) == 0;
  if (c.empty) return c;
  c.credit = gstCreditPanel(stats, summaryRead);
  c.suppliers = gstSuppliersPanel(ranking);
  return c;
}

GstHubStatusColumnLook gstStatusColumnLook(const GstStatusColumn& c, bool dark) {
  const GstCreditPanel& cp = c.credit;
  const QString tail = cp.tail == GstCreditPanel::Tail::Change         ? u"change"_s
                       : cp.tail == GstCreditPanel::Tail::StillFilling ? u"stillFilling"_s
                                                                       : u"none"_s;
  const QString footer = cp.footer == GstCreditPanel::Footer::Clear          ? u"clear"_s
                         : cp.footer == GstCreditPanel::Footer::StillFilling ? u"stillFilling"_s
                                                                             : u"none"_s;
  // The values are matched to the fields by position. Many neighbours are QString, so a swapped
  // pair would still compile and put the text in the wrong place; keep this in step with
  // GstHubCreditLook.
  const GstHubCreditLook credit{creditShow(cp.show),
                                 cp.latestLabel,
                                 cp.tax,
                                 cp.documents,
                                 tail,
                                 cp.rising,
                                 cp.change,
                                 cp.versus,
                                 riskBoxLook(cp.blocked, dark),
                                 riskBoxLook(cp.notFiled, dark),
                                 footer,
                                 cp.footerText,
                                 cp.footer == GstCreditPanel::Footer::Clear ? u"check-circle"_s : u"info"_s,
                                 gstRoleColor(cp.footer == GstCreditPanel::Footer::Clear ? GstRole::Success
                                                                                        : GstRole::MutedText,
                                              dark)};
  const GstSuppliersPanel& sp = c.suppliers;
  QVariantList rows;
  for (const GstSupplierLine& r : sp.rows) {
    // The view gets each row as a map read by key, so the key names are part of the contract. The
    // share stays a number for the bar, while the amounts are finished texts.
    rows << QVariantMap{{u"label"_s, r.label}, {u"gstin"_s, r.gstin}, {u"atRisk"_s, r.atRisk},
                        {u"notes"_s, r.notes}, {u"total"_s, r.total}, {u"share"_s, r.share}};
  }
  const GstHubSuppliersLook suppliers{suppliersShow(sp.show), sp.counts, sp.atRisk, sp.notYetDue, rows,
                                      AppColors::faded(gstRoleColor(GstRole::Danger, dark), 0.32)};
  return {c.empty, credit, suppliers};
}

}  // namespace gst_screens
