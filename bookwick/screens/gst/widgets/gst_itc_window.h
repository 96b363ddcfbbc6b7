#pragma once
// The ITC window: per financial year, the credit GSTR-2B offered against what GSTR-3B took up, the credit
// held up by suppliers who have not filed, credit lost to cancelled registrations and the days left before
// the year's window closes; years that cannot be compared and denied credit of years not shown are told in
// sentences. Which rows show, every text and every colour role are worked out here from the years and the
// present local time; the view only lays them out.
#include "services/gst_engine/gst_engine_stats.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

enum class GstRole;

struct GstItcFigure {
  QString value;
  QString caption;
  GstRole role;
};

struct GstItcRow {
  QString financialYear;
  QString yearLabel;  // "FY 2024-25"
  bool open = false;
  QList<GstItcFigure> figures;  // two, or three with the deregistered column
  bool closingSoon = false;     // the schedule icon in the warning colour
  QString days;                 // "<n> days left" or "window closed"
  GstRole daysRole;
  QString dateLine;             // "closes 30 Nov 2025" open, "30 Nov 2025" closed
  QString detail;               // the parts joined by "  ·  "
};

struct GstItcWindowView {
  enum class Show { Nothing, CannotCompareCard, Full };
  Show show = Show::Nothing;
  QList<GstItcRow> rows;
  bool deregisteredColumn = false;
  QString denied;         // deniedSentence of the denied years, empty when none
  QString cannotCompare;  // cannotCompareSentence of those years, empty when none
  bool reviewEnabled = false;
  // The row lays out on one line from this width.
  int wideFrom = 600;
};

// The window as a view draws it: show is "full", "cannotCompare" or "nothing"; rows are
// [{financialYear, yearLabel, open, figures: [{value, caption, color}], closingSoon, days, daysColor, dateLine, detail}].
struct GstItcWindowLook {
  Q_GADGET
  QML_VALUE_TYPE(gstItcWindowLook)
  Q_PROPERTY(QString show MEMBER show)
  Q_PROPERTY(QVariantList rows MEMBER rows)
  Q_PROPERTY(bool deregisteredColumn MEMBER deregisteredColumn)
  Q_PROPERTY(QString denied MEMBER denied)
  Q_PROPERTY(QString cannotCompare MEMBER cannotCompare)
  Q_PROPERTY(bool reviewEnabled MEMBER reviewEnabled)
  Q_PROPERTY(int wideFrom MEMBER wideFrom)
  Q_PROPERTY(QString footnote MEMBER footnote)

 public:
  QString show;
  QVariantList rows;
  bool deregisteredColumn = false;
  QString denied, cannotCompare;
  bool reviewEnabled = false;
  int wideFrom = 600;
  QString footnote;
  bool operator==(const GstItcWindowLook&) const = default;
};

class GstItcWindow {
 public:
  static QString cannotCompareSentence(const std::vector<gst_engine::GstItcYear>& years);
  static QString deniedSentence(const std::vector<gst_engine::GstItcYear>& years);
  // `canOpenYear`: the owner gave a review action (the desktop review gives none).
  static GstItcWindowView view(const std::vector<gst_engine::GstItcYear>& years, bool canOpenYear);
  // "30 Nov 2025".
  static QString date(const QDateTime& at);
  // The type list of credit claimed from outside 2B: "imported services, reverse charge".
  static QString outsideTypes(const gst_engine::GstItcYear& year);
  static QString detailLine(const gst_engine::GstItcYear& year);
  static GstItcWindowLook look(const GstItcWindowView& view, bool dark);

  static const QString kFootnote;
};
