#pragma once
// The GST hub's status column: the credit panel of the latest month, the suppliers to chase, and the card
// shown while nothing has been downloaded. Every text, figure and colour role is worked out here from the
// hub's facts; the views only lay them out.
#include "gst_register_card.h"
#include "services/gst_engine/gst_engine_stats.h"
#include "services/gst_engine/gst_scraper_records.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// The status column as its view draws it, colours resolved for one brightness.
struct GstHubRiskBoxLook {
  Q_GADGET
  QML_VALUE_TYPE(gstHubRiskBoxLook)
  Q_PROPERTY(QString count MEMBER count)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QColor fill MEMBER fill)
  Q_PROPERTY(QColor ink MEMBER ink)

 public:
  QString count, caption;
  QColor fill, ink;
  bool operator==(const GstHubRiskBoxLook&) const = default;
};

// show: "nothing", "reading" or "card"; tail: "none", "stillFilling" or "change"; footer: "none",
// "stillFilling" or "clear".
struct GstHubCreditLook {
  Q_GADGET
  QML_VALUE_TYPE(gstHubCreditLook)
  Q_PROPERTY(QString show MEMBER show)
  Q_PROPERTY(QString latestLabel MEMBER latestLabel)
  Q_PROPERTY(QString tax MEMBER tax)
  Q_PROPERTY(QString documents MEMBER documents)
  Q_PROPERTY(QString tail MEMBER tail)
  Q_PROPERTY(bool rising MEMBER rising)
  Q_PROPERTY(QString change MEMBER change)
  Q_PROPERTY(QString versus MEMBER versus)
  Q_PROPERTY(GstHubRiskBoxLook blocked MEMBER blocked)
  Q_PROPERTY(GstHubRiskBoxLook notFiled MEMBER notFiled)
  Q_PROPERTY(QString footer MEMBER footer)
  Q_PROPERTY(QString footerText MEMBER footerText)
  Q_PROPERTY(QString footerIcon MEMBER footerIcon)
  Q_PROPERTY(QColor footerIconColor MEMBER footerIconColor)

 public:
  QString show, latestLabel, tax, documents, tail;
  bool rising = false;
  QString change, versus;
  GstHubRiskBoxLook blocked, notFiled;
  QString footer, footerText, footerIcon;
  QColor footerIconColor;
  bool operator==(const GstHubCreditLook&) const = default;
};

// show: "nothing", "noneAtRisk" or "card"; rows: [{label, gstin, atRisk, notes, total, share}].
struct GstHubSuppliersLook {
  Q_GADGET
  QML_VALUE_TYPE(gstHubSuppliersLook)
  Q_PROPERTY(QString show MEMBER show)
  Q_PROPERTY(QString counts MEMBER counts)
  Q_PROPERTY(QString atRisk MEMBER atRisk)
  Q_PROPERTY(QString notYetDue MEMBER notYetDue)
  Q_PROPERTY(QVariantList rows MEMBER rows)
  Q_PROPERTY(QColor barColor MEMBER barColor)

 public:
  QString show, counts, atRisk, notYetDue;
  QVariantList rows;
  QColor barColor;
  bool operator==(const GstHubSuppliersLook&) const = default;
};

struct GstHubStatusColumnLook {
  Q_GADGET
  QML_VALUE_TYPE(gstHubStatusColumnLook)
  Q_PROPERTY(bool empty MEMBER empty)
  Q_PROPERTY(GstHubCreditLook credit MEMBER credit)
  Q_PROPERTY(GstHubSuppliersLook suppliers MEMBER suppliers)

 public:
  bool empty = true;
  GstHubCreditLook credit;
  GstHubSuppliersLook suppliers;
  bool operator==(const GstHubStatusColumnLook&) const = default;
};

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
GstHubStatusColumnLook gstStatusColumnLook(const GstStatusColumn& column, bool dark);

}  // namespace gst_screens
