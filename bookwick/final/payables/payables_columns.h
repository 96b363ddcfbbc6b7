#pragma once
// The creditors' ageing columns as plain records: which rows a build shows (search, paging, the lists the table
// leaves out), the words of its cells and closings, the table's geometry measured from its texts through a
// measuring interface, and how the band columns move (swipe, arrows, a change of unit, the single-band form of
// large text). The view draws what these give; nothing here knows of the screen.
#include "core/json.h"

#include <QHash>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace payables_columns {

// The side words of a closing balance: "Not available", "Nil balance", "We owe", "In our favour".
QString payablesClosingWords(const Json& amount);
// "We owe ₹1.2L"-like: the words and the compact amount without its sign ("Not available", "Nil balance" alone).
QString closingCompact(const Json& amount);
// The exact amount without its first "-": the words carry the side.
QString closingExact(const Json& amount);
// The company GUID, "/" and the ledger GUID: the identity element keys carry.
QString identity(const Json& row);
// The amount of a map in a band, null when absent; whether it has bills there.
const Json& bandValue(const Json& map, const QString& band);
bool bandBills(const Json& map, const QString& band);
// A band cell's text in lakh or full rupees.
QString cellText(const Json& map, const QString& band, bool fullRupees);
// 14 points at the text scale come out above 19.6.
bool largeText(double textScale);

struct Inputs {
  std::vector<Json> agedRows, otherRows;
  QStringList bandKeys;
  Json totals = Json::object();
  QHash<QString, QString> bandWords;
  int pageSize = 50;
};

struct State {
  QString search;
  bool fullRupees = false, othersOpen = false, nilOpen = false;
  int firstBand = 0, shown = 50, nilShown = 50;
  double columnWidth = 1, bandAreaWidth = 1, bandPosition = 0;
  bool singleBand = false, restorePending = false;
};

// What one build shows, top to bottom.
struct Shown {
  QString matchingLine;  // only while a query is typed
  QString emptyMessage;  // set: the body is this line instead of the table
  std::vector<const Json*> page;
  bool totalsRow = false;
  QString moreButton;  // "Show <k> more of <m>", empty when all are on the page
  int otherMatches = 0;
  QString otherToggle;
  bool othersListed = false;
  std::vector<const Json*> others;
  int nilMatches = 0;
  QString nilLine;
  bool nilTappable = false, nilOpen = false;
  std::vector<const Json*> nils;
  QString nilMore;
};
Shown build(const Inputs& in, const State& s);
// The taps that change what is shown.
void showMore(State& s);
void showMoreNil(State& s);
void toggleNil(State& s);
void toggleOthers(State& s);

// Text measured as the view draws it.
enum class Style { chart, name, figure, exact, section };
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // The laid-out width and height of one paragraph; no limit without a maximum width.
  virtual QSizeF measure(const QString& text, Style style, double lineHeight, std::optional<double> maxWidth) const = 0;
};

// A measure that asks the one it wraps once per text, style, line height and width: a rebuild (a keystroke, a
// band step, "Show 50 more") measures again only the texts it has not seen.
class CachedMeasure : public TextMeasure {
 public:
  explicit CachedMeasure(const TextMeasure& inner) : inner_(inner) {}
  QSizeF measure(const QString& text, Style style, double lineHeight, std::optional<double> maxWidth) const override;

 private:
  const TextMeasure& inner_;
  mutable QHash<QString, QSizeF> sizes_;
};

struct RowGeometry {
  double cellTop = 0, rowHeight = 0;
};
struct Geometry {
  double frozenWidth = 0, bandAreaWidth = 0, columnWidth = 1, widest = 0;
  int fit = 0;
  double headingHeight = 0, stripHeight = 0, totalsHeight = 0;
  std::vector<RowGeometry> rows;
};
// The matrix at width W: each cell text measured once for the widths and once for the heights.
Geometry layout(double width, const Inputs& in, const Shown& shown, bool fullRupees, const TextMeasure& measure);
// A break chance after each comma of an amount.
QString breakable(const QString& amount);

struct BandHeader {
  QString line;  // "Swipe bands · 1–3 of 5" or "Band 4 of 5"
  bool younger = false, older = false;
};
BandHeader matrixHeader(const State& s, int bands);
BandHeader singleHeader(const State& s, int bands);

// The sideways band row as the view holds it: attached when it has an offset, and its largest offset.
struct Scroll {
  std::optional<double> offset;
  double maxOffset = 0;
};
// A scroll notification: the band position and the leftmost band follow; true when `firstBand` changed.
bool scrolled(State& s, int bands, double pixels);
// One band back or on: the single-band form steps `firstBand`; the matrix gives the offset to animate to.
std::optional<double> shift(State& s, int bands, const Scroll& scroll, int step);
// Another money unit: the band to keep at the left (none when the unit is in force already).
std::optional<int> changeMoney(State& s, const Scroll& scroll, bool full);
// After the frame of a unit change: the offset that puts `keep` at the left under the new column width.
std::optional<double> keepBand(const State& s, const Scroll& scroll, int keep);
// The text size changed: large text shows one band at a time and the band in view survives both ways.
void textScaleChanged(State& s, const Scroll& scroll, double textScale);
// After a matrix layout: the offset to jump to when a restore is pending (cleared).
std::optional<double> afterLayout(State& s, const Scroll& scroll);

}  // namespace payables_columns
