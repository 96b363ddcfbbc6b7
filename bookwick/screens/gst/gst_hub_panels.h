#pragma once
// The GST hub's status column: the credit panel of the latest month, the suppliers to chase, and the card
// shown while nothing has been downloaded. Every text, figure and colour role is worked out here from the
// hub's facts; the views only lay them out.
#include "gst_register_card.h"
#include "services/gst_engine/gst_engine_stats.h"
#include "services/gst_engine/gst_scraper_records.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace gst_screens {

// The portal files held for the company over all years; 0 while the years reply has not arrived.
qint64 gstFilesHeld(const std::optional<gst_engine::GstYears>& years);
// "₹ " and the compact form of the amount.
QString gstHubMoney(double amount);
// The latest month's tax against the month before, in per cent; none when the latest month is still
// filling, when there is no month before it, or when that month's tax is 0. Months go by their period text.
std::optional<double> gstCreditChange(const std::vector<gst_engine::GstMonthStat>& stats);

struct GstRiskBox {
  QString count;
  QString caption;
  GstTone fill;
  GstTone ink;
  bool operator==(const GstRiskBox&) const = default;
};
// A count of 0 is drawn quietly (neutral fill, muted texts) whatever its roles.
GstRiskBox gstRiskBox(qint64 count, const QString& caption, GstRole fill, GstRole ink);

struct GstCreditPanel {
  enum class Show { Nothing, Reading, Card };
  enum class Tail { None, StillFilling, Change };
  enum class Footer { None, StillFilling, Clear };
  Show show = Show::Nothing;
  QString latestLabel;  // "Mar 2025"
  QString tax;          // "₹ 1.23 L"
  QString documents;    // "input tax  ·  12 documents"
  Tail tail = Tail::None;
  bool rising = false;
  QString change;   // "+0%", "-5%"
  QString versus;   // "vs Feb"
  GstRiskBox blocked, notFiled;
  Footer footer = Footer::None;
  QString footerText;
};
// `summaryRead`: the first register page has arrived (then no card shows until the month statistics do).
GstCreditPanel gstCreditPanel(const std::vector<gst_engine::GstMonthStat>& stats, bool summaryRead);

struct GstSupplierLine {
  QString label;
  QString gstin;
  QString atRisk;  // "₹ 40.0 K"
  QString notes;   // "2 without GSTR-3B  ·  1 ITC blocked", or empty
  QString total;   // "of ₹ 1.20 L"
  double share = 0;  // of the largest amount at risk, 0 to 1
  bool operator==(const GstSupplierLine&) const = default;
};

struct GstSuppliersPanel {
  enum class Show { Nothing, NoneAtRisk, Card };
  Show show = Show::Nothing;
  QString counts;     // "<risky> of <total>"
  QString atRisk;     // "₹ 1.23 L"
  QString notYetDue;  // the sentence about returns not due yet, or empty
  QList<GstSupplierLine> rows;
};
GstSuppliersPanel gstSuppliersPanel(const std::optional<gst_engine::GstSupplierRanking>& ranking);

struct GstStatusColumn {
  bool empty = true;  // the "No data yet" card in place of both panels
  GstCreditPanel credit;
  GstSuppliersPanel suppliers;
};
GstStatusColumn gstStatusColumn(const std::optional<gst_engine::GstYears>& years,
                                const std::vector<gst_engine::GstMonthStat>& stats, bool summaryRead,
                                const std::optional<gst_engine::GstSupplierRanking>& ranking);

// For the view, colours resolved for the brightness.
QVariantMap gstStatusColumnVariant(const GstStatusColumn& column, bool dark);

}  // namespace gst_screens
