#include "gst_itc_window.h"

#include "gst_recon/gst_money.h"
#include "gst_roles.h"

#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <set>

using gst_engine::GstItcYear;
using namespace Qt::StringLiterals;

const QString GstItcWindow::kFootnote =
    u"A gap between 2B and 3B is not automatically unclaimed credit — it can be timing, or credit that never came "
    u"through 2B (reverse charge, ISD). The outer date is 30 November following the year, or the day you file "
    u"GSTR-9, whichever is earlier. Different rules apply to debit notes, re-availed credit and imports. Not tax "
    u"advice."_s;

namespace {

QString itcWindowMoney(double amount) { return u"₹ "_s + gst_recon::gstCompact(amount); }

// Newest year first, the texts compared code unit by code unit.
std::vector<GstItcYear> descending(std::vector<GstItcYear> years) {
  std::stable_sort(years.begin(), years.end(), [](const GstItcYear& a, const GstItcYear& b) {
    return QString::compare(a.financialYear(), b.financialYear(), Qt::CaseSensitive) > 0;
  });
  return years;
}

// The group's years, oldest first; one alone, several joined by ", ".
QString yearsText(const std::vector<GstItcYear>& group) {
  QStringList names;
  for (const GstItcYear& y : group) names << y.financialYear();
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
  });
  return names.join(u", "_s);
}

bool cannotCompare(const GstItcYear& y) {
  const QString reason = y.notComparableReason();
  return reason == u"no3b"_s || reason == u"partial3b"_s || reason == u"partial2b"_s;
}

QString bills(qint64 n) { return n == 1 ? u"1 bill"_s : QString::number(n) + u" bills"_s; }

GstItcRow row(const GstItcYear& y, bool deregistered) {
  GstItcRow r;
  r.financialYear = y.financialYear();
  r.yearLabel = u"FY "_s + y.financialYear();
  r.open = y.isOpen();
  const std::optional<double> gap = y.differenceOrNull();
  const bool hasGap = gap && *gap > 0;
  r.figures << GstItcFigure{hasGap ? itcWindowMoney(*gap) : u"—"_s, u"not yet in GSTR-3B"_s,
                            hasGap && r.open ? GstRole::StrongText : GstRole::MutedText};
  r.figures << GstItcFigure{y.atRisk() > 0 ? itcWindowMoney(y.atRisk()) : u"—"_s, u"supplier 3B not filed"_s,
                            y.atRisk() > 0 && r.open ? GstRole::Warning : GstRole::MutedText};
  if (deregistered) {
    r.figures << GstItcFigure{y.cancelledTax() > 0 ? itcWindowMoney(y.cancelledTax()) : u"—"_s,
                              u"supplier deregistered · "_s + bills(y.cancelledDocs()),
                              y.cancelledTax() > 0 ? GstRole::Danger : GstRole::MutedText};
  }
  r.closingSoon = y.closingSoon();
  r.days = r.open ? QString::number(y.daysLeft()) + u" days left"_s : u"window closed"_s;
  r.daysRole = !r.open ? GstRole::MutedText : r.closingSoon ? GstRole::Warning : GstRole::StrongText;
  const QString outer = GstItcWindow::date(y.outerDate());
  r.dateLine = r.open ? u"closes "_s + outer : outer;
  r.detail = GstItcWindow::detailLine(y);
  return r;
}

}  // namespace

QString GstItcWindow::date(const QDateTime& at) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDate d = at.date();
  return QString::number(d.day()) + u' ' + QLatin1String(kMonths[d.month() - 1]) + u' ' + QString::number(d.year());
}

QString GstItcWindow::outsideTypes(const GstItcYear& year) {
  QStringList names;
  const QMap<QString, double> byType = year.claimedOutside2BByType();
  for (auto it = byType.cbegin(); it != byType.cend(); ++it) {
    if (it.value() == 0) continue;
    const QString& key = it.key();
    names << (key == u"ISRC"_s ? u"reverse charge"_s : key == u"IMPS"_s ? u"imported services"_s : key);
  }
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
  });
  return names.join(u", "_s);
}

QString GstItcWindow::detailLine(const GstItcYear& y) {
  QStringList parts;
  parts << u"GSTR-2B offered "_s + itcWindowMoney(y.available());
  if (const auto claimed = y.claimedOrNull()) parts << u"GSTR-3B took up "_s + itcWindowMoney(*claimed);
  if (const auto reversed = y.reversedOrNull(); reversed && *reversed != 0) {
    parts << u"₹ "_s + gst_recon::gstIndianMoney(*reversed) + u" reversed in 3B table 4(B)"_s;
  }
  if (y.claimedOutside2B() != 0) {
    const QString types = outsideTypes(y);
    parts << u"₹ "_s + gst_recon::gstCompact(y.claimedOutside2B()) + u" more claimed in 3B from outside 2B"_s +
                 (types.isEmpty() ? QString() : u" ("_s + types + u")"_s);
  }
  if (y.atRiskNotYetDue() != 0) {
    parts << u"₹ "_s + gst_recon::gstCompact(y.atRiskNotYetDue()) + u" on returns not due yet"_s;
  }
  return parts.join(u"  ·  "_s);
}

QString GstItcWindow::deniedSentence(const std::vector<GstItcYear>& years) {
  QStringList items;
  for (const GstItcYear& y : years) {
    items << u"FY "_s + y.financialYear() + u" ₹ "_s + gst_recon::gstCompact(y.cancelledTax()) + u" on "_s +
                 bills(y.cancelledDocs());
  }
  return u"Credit denied outright — the supplier's registration was already cancelled when the bill was issued: "_s +
         items.join(u"  ·  "_s) + u"."_s;
}

QString GstItcWindow::cannotCompareSentence(const std::vector<GstItcYear>& years) {
  auto group = [&](const QString& reason) {
    std::vector<GstItcYear> g;
    for (const GstItcYear& y : years)
      if (y.notComparableReason() == reason) g.push_back(y);
    return g;
  };
  QStringList sentences;
  if (const auto g = group(u"partial2b"_s); !g.empty()) {
    sentences << u"GSTR-2B covers only "_s + QString::number(g.front().availableMonths()) + u" of the "_s +
                     QString::number(g.front().claimedMonths()) + u" months GSTR-3B was filed for in "_s + yearsText(g) +
                     u", so credit available cannot be set against credit claimed and no gap is shown. GSTR-2B did "
                     u"not exist before August 2020; for later years, download the missing months."_s;
  }
  if (const auto g = group(u"partial3b"_s); !g.empty()) {
    sentences << u"GSTR-3B is incomplete for "_s + yearsText(g) + u" — "_s + QString::number(g.front().claimedMonths()) +
                     u" of "_s + QString::number(g.front().availableMonths()) +
                     u" months were downloaded. Credit claimed cannot be set against credit available until the rest "
                     u"arrive, so no gap is shown."_s;
  }
  if (const auto g = group(u"no3b"_s); !g.empty()) {
    sentences << u"GSTR-3B is not available over this connection, so credit claimed cannot be set against credit "
                 u"available for "_s +
                     yearsText(g) + u". The 2A/2B reconciliation below is unaffected."_s;
  }
  if (sentences.isEmpty() && !years.empty()) {
    sentences << u"Credit claimed cannot be set against credit available for "_s + yearsText(years) +
                     u", so no gap is shown."_s;
  }
  return sentences.join(u' ');
}

GstItcWindowView GstItcWindow::view(const std::vector<GstItcYear>& years, bool canOpenYear) {
  std::vector<GstItcYear> comparable;
  for (const GstItcYear& y : years)
    if (y.comparable()) comparable.push_back(y);
  comparable = descending(std::move(comparable));

  std::vector<GstItcYear> open, recentClosed, olderClosed;
  for (const GstItcYear& y : comparable) {
    if (y.daysLeft() > 0) {
      open.push_back(y);
    } else if (recentClosed.size() < 2) {
      recentClosed.push_back(y);
    } else if (olderClosed.size() < 2 && y.cancelledTax() > 0) {
      olderClosed.push_back(y);
    }
  }
  std::vector<GstItcYear> shown = open;
  shown.insert(shown.end(), recentClosed.begin(), recentClosed.end());
  shown.insert(shown.end(), olderClosed.begin(), olderClosed.end());
  std::set<QString> shownYears;
  for (const GstItcYear& y : shown) shownYears.insert(y.financialYear());

  std::vector<GstItcYear> denied, notComparable;
  for (const GstItcYear& y : years) {
    if (y.cancelledTax() > 0 && !shownYears.count(y.financialYear())) denied.push_back(y);
    if (cannotCompare(y)) notComparable.push_back(y);
  }
  denied = descending(std::move(denied));
  notComparable = descending(std::move(notComparable));

  GstItcWindowView v;
  v.reviewEnabled = canOpenYear;
  if (!denied.empty()) v.denied = deniedSentence(denied);
  if (!notComparable.empty()) v.cannotCompare = cannotCompareSentence(notComparable);
  if (shown.empty()) {
    v.show = denied.empty() && notComparable.empty() ? GstItcWindowView::Show::Nothing
                                                     : GstItcWindowView::Show::CannotCompareCard;
    return v;
  }
  v.show = GstItcWindowView::Show::Full;
  v.deregisteredColumn = std::any_of(shown.begin(), shown.end(), [](const GstItcYear& y) { return y.cancelledTax() > 0; });
  v.wideFrom = v.deregisteredColumn ? 770 : 600;
  for (const GstItcYear& y : shown) v.rows << row(y, v.deregisteredColumn);
  return v;
}

GstItcWindowLook GstItcWindow::look(const GstItcWindowView& v, bool dark) {
  QVariantList rows;
  for (const GstItcRow& r : v.rows) {
    QVariantList figures;
    for (const GstItcFigure& f : r.figures) {
      figures << QVariantMap{{u"value"_s, f.value}, {u"caption"_s, f.caption}, {u"color"_s, gstRoleColor(f.role, dark)}};
    }
    rows << QVariantMap{{u"financialYear"_s, r.financialYear},
                        {u"yearLabel"_s, r.yearLabel},
                        {u"open"_s, r.open},
                        {u"figures"_s, figures},
                        {u"closingSoon"_s, r.closingSoon},
                        {u"days"_s, r.days},
                        {u"daysColor"_s, gstRoleColor(r.daysRole, dark)},
                        {u"dateLine"_s, r.dateLine},
                        {u"detail"_s, r.detail}};
  }
  const QString show = v.show == GstItcWindowView::Show::Full                ? u"full"_s
                       : v.show == GstItcWindowView::Show::CannotCompareCard ? u"cannotCompare"_s
                                                                             : u"nothing"_s;
  return {show, rows, v.deregisteredColumn, v.denied, v.cannotCompare, v.reviewEnabled, v.wideFrom, kFootnote};
}
