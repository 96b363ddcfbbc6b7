#pragma once
// The metric tile's fixed sizing: every tile is as high as heightOf gives whatever its texts, so tiles side
// by side line up and a tile's placeholder takes its place without a jump.
#include "models/metric_meta.h"
#include "kits/base/text_style.h"

#include <QColor>
#include <QList>

// A tile text style: the style at the text scale, plus the unscaled size and the line height factor the
// tile's areas are measured with.
struct MetricCardTextStyle {
  TextStyle style;
  double baseSize = 0;
  double lineHeight = 1;
};

// What a tile's figure line shows, first match wins: failed "—", not available "NA", else the value and
// its unit. No unit is shown with the first two.
struct MetricFigure {
  enum class Kind { failed, notAvailable, value };
  Kind kind = Kind::value;
  QString text;
  QString unit;
};

class MetricCard {
 public:
  MetricCard() = delete;

  static constexpr double kPadding = 14;
  static constexpr double kGap = 12;
  static constexpr double kIconSquare = 34;

  // The tile height at a text scale; the no-argument form reads the app's text scale.
  static double heightOf(double textScale);
  static double heightOf();
  static double linesHeight(double textScale, const MetricCardTextStyle& style, int lines);
  static double valueRowHeight(double textScale);

  // Built on the card label and value styles of the recorded brightness, sized for `textScale`.
  static MetricCardTextStyle labelStyle(double textScale);
  static MetricCardTextStyle valueStyle(double textScale);
  static MetricCardTextStyle basisStyle(double textScale);

  static MetricFigure figureOf(bool failed, bool notAvailable, const QString& value, const QString& unit);
  // "before GST", "incl. GST", or empty for a figure GST does not touch.
  static QString gstWording(GstBasis basis);
  // The line under the figure, first match wins: empty without a definition and without a basis text;
  // "could not be loaded" when failed; the basis text; else the period line and " · " with the GST wording.
  static QString basisLine(const MetricMeta* meta, const QString& start, const QString& end, bool failed,
                           const QString& basisText);
};

// The metric information sheet's texts, from a definition and the two dates.
struct MetricInfoList {
  enum class Mark { counted, notCounted, worthKnowing };
  Mark mark;
  QString title;  // upper case, as shown
  QStringList entries;
  QColor colour;
};

struct MetricInfoBody {
  QString label;
  QString info;
  bool gstIncluded = false;  // the receipt icon in amber, else the percent icon in blue
  QColor gstColour;
  QString gstFact;  // the basis text
  bool asOn = false;  // the calendar with a tick, else the date range
  QString timeFact;   // period line, ". ", the time sentence
  QList<MetricInfoList> lists;  // only the non-empty ones, in the order counted, not counted, worth knowing
  QString closing;  // "Where it comes from", a line break, the basis text
};

MetricInfoBody metricInfoBody(const MetricMeta& meta, const QString& start, const QString& end);
QString metricInfoTimeSentence(TimeBasis basis);
