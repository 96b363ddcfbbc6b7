#pragma once
// What the books-vs-portal frame draws, worked out in C++: the app bar, the body's choice, the blocking
// cards, the status bar, the header with its key-figure tiles, the summary's sections and the data-quality
// dialog, as plain records of texts and tones that the QML only lays out.
#include "screens/gst/books_match/bvp_views.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// What fills the body, in the order the view looks: the first that applies wins.
enum class GstBvpScreenBody { loading, error, wrongCompany, noBooks, engineRefused, summary, list };

// What a control of the frame opens or starts.
enum class GstBvpAction {
  none,
  boot,
  match,
  switchYear,  // to the card's suggested year
  backToGst,
  missingInPortal,
  amountDiffers,
  missingInBooks,
  matched,
  decisions,
  ledgers,
  dataQuality,
};

struct GstBvpFact {
  QString label;
  QString value;
  GstBvpTone tone = GstBvpTone::none;  // none: the normal text colour
  bool operator==(const GstBvpFact&) const = default;
};

// One short line with its tone; `bold` asks for a heavier weight.
struct GstBvpLine {
  QString text;
  GstBvpTone tone = GstBvpTone::normal;
  QString tip;
  bool bold = false;
  bool operator==(const GstBvpLine&) const = default;
};

struct GstBvpCardAction {
  QString objectName;
  QString label;
  bool filled = true;
  GstBvpAction action = GstBvpAction::none;
};

struct GstBvpBlockingView {
  QString objectName;  // "bvp-error", "bvp-engine-refused", "bvp-no-books", "bvp-wrong-company"
  GstBvpTone tone = GstBvpTone::danger;
  QString icon;
  QString chip;
  QString headline;
  QString headlineTip;
  QString body;
  std::vector<GstBvpFact> facts;
  std::vector<GstBvpCardAction> actions;
  QString footnote;
  QString suggestedYear;  // what "Show FY" switches to
};

struct GstBvpAppBarView {
  QString dataIssues;  // empty: hidden
  QString ledgerLabel;  // empty: hidden
  QString ledgerIcon;
  bool ledgerWarns = false;
  GstBvpAction ledgerAction = GstBvpAction::none;
  QString ledgerMessage;  // empty: hidden
  QString decisions;      // empty: hidden
  bool yearsShown = false;
  bool yearsEnabled = false;
  bool exportEnabled = false;
  bool exporting = false;
  bool recheckEnabled = false;
};

struct GstBvpStatusBarView {
  Q_GADGET
  QML_VALUE_TYPE(gstBvpStatusBar)
  Q_PROPERTY(QString left MEMBER left)
  Q_PROPERTY(QString right MEMBER right)

 public:
  QString left;
  QString right;
  bool operator==(const GstBvpStatusBarView&) const = default;
};

struct GstBvpSourceGroup {
  QString label;
  QString value;
  QString extra;
  QString pan;  // "same PAN", "different PAN" or empty
  GstBvpTone panTone = GstBvpTone::none;
};

struct GstBvpTile {
  QString objectName;
  QString label;
  std::optional<QString> value;  // none: "—"
  QString unit;
  QString foot;
  QString tip;
  std::optional<GstBvpChipView> chip;
  GstBvpTone tone = GstBvpTone::none;
  GstBvpAction tap = GstBvpAction::none;
  bool tappable() const { return tap != GstBvpAction::none && value.has_value(); }
};

struct GstBvpDirectionSums {
  double booksHigher = 0;
  double portalHigher = 0;
  int noTax = 0;  // rows whose books state no tax: counted only
};

// The band lays its tiles out from its own width.
struct GstBvpKpiGeometry {
  int columns = 3;
  double tileWidth = 0;
  double height = 0;  // of the whole band
};
GstBvpKpiGeometry gstBvpKpiGeometry(double width, int tiles = 6);
// A bar's width as a part of the available width: value over scale, clamped to 0..1; nothing at scale 0.
double gstBvpBarFraction(double value, double scale);

// ---- the summary ----

struct GstBvpCellView {
  QString text;  // "—" for an absent amount
  GstBvpTone tone = GstBvpTone::normal;
  bool italic = false;
  bool bold = false;
};

struct GstBvpStatementRowView {
  QString label;  // with " · " and the note when there is one
  bool bold = false;
  bool dividerBefore = false;
  std::array<GstBvpCellView, 4> cells;  // total, IGST, CGST, SGST
};

struct GstBvpStatementView {
  std::optional<GstBvpChipView> chip;
  std::vector<GstBvpStatementRowView> rows;
  QString reading;
  std::vector<GstBvpLine> notices;
};

struct GstBvpGateCard {
  QString objectName;
  GstBvpChipView chip;
  QString detail;
  QString title;
  QString body;
  QString button;
  GstBvpAction action = GstBvpAction::none;
};

struct GstBvpOpenFirstView {
  QString subtitle;
  std::vector<GstBvpGateCard> cards;
};

struct GstBvpMonthRowView {
  QString label;
  double booksFraction = 0;
  double portalFraction = 0;
  GstBvpTone tone = GstBvpTone::success;
  QString tip;
  QString right;
  GstBvpTone rightTone = GstBvpTone::muted;
};

struct GstBvpMonthSectionView {
  QString subtitle;
  bool legend = false;
  std::vector<GstBvpMonthRowView> rows;
};

struct GstBvpMoneyLineView {
  QString label;
  QString gloss;
  QString subline;
  std::optional<GstBvpChipView> chip;
  QString amount;
  QString count;
};

struct GstBvpMoneySectionView {
  std::vector<GstBvpMoneyLineView> lines;
  QString closingLead;
  QString closingBold;
  GstBvpTone closingTone = GstBvpTone::danger;
};

struct GstBvpItcSectionView {
  std::optional<GstBvpFact> fact;  // none: the ITC window of the year
  std::vector<int> years;          // indexes into the ITC years, in order, when the window shows
};

struct GstBvpKindRowView {
  QString label;
  QString counts;
  QString direction;
  GstBvpTone directionTone = GstBvpTone::danger;
};

struct GstBvpComparedView {
  std::vector<GstBvpFact> facts;
  std::vector<GstBvpKindRowView> kinds;
  QString allInvoices;  // shown when there is no kind row
};

struct GstBvpNoteRowView {
  QString supplier;
  QString books;
  QString portal;
  QString portalSplit;  // "CN ₹ … · DN ₹ …" or empty
  QString reading;
  GstBvpTone readingTone = GstBvpTone::success;
  QString tip;
};

struct GstBvpNotesView {
  QString none;  // "Neither side holds …"; empty when there are note rows
  std::vector<GstBvpNoteRowView> rows;
  std::optional<GstBvpLine> more;
  std::optional<GstBvpLine> verdict;
  std::optional<GstBvpLine> identity;
};

struct GstBvpFindingView {
  GstBvpChipView chip;
  QString headline;
  QString explanation;
  QStringList affected;  // "·  " and the row's text
};
