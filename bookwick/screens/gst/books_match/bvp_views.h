#pragma once
// What the books-vs-portal row views draw, worked out in C++: plain records of texts, tones and enabled
// states that the QML only lays out.
#include "services/gst/gst_review_repository.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <optional>
#include <vector>

namespace gst_recon {
enum class GstBucket;
}

// "In books not in 2A", "Amount mismatch", "In 2A not in books", "Matched".
QString gstBvpBucketLabel(gst_recon::GstBucket bucket);

// The tones that mark states on this screen; each has a light and a dark colour (GstBvpTheme).
enum class GstBvpTone { none, normal, muted, faint, danger, warning, success, accent, unsynced };

struct GstBvpTabView {
  QString objectName;  // "bvp-tab-summary", "bvp-tab-missingInPortal", ...
  QString label;
  bool selected = false;
  bool enabled = true;
  GstBvpTone labelTone = GstBvpTone::normal;
  bool bold = false;
  GstBvpTone dot = GstBvpTone::none;  // none: no dot
  QString count;                      // empty on the summary tab
  GstBvpTone countTone = GstBvpTone::muted;
  QString plus;  // "+3", or empty
  bool underlined = false;
};

struct GstBvpMatchedEvidence {
  int all = 0;
  int byDocNumber = 0;
  int byMoneyAndDate = 0;
};

// One entry of the list: a row (its index in the rows) or a run's divider.
struct GstBvpListEntry {
  int row = -1;  // -1: a divider
  int run = 0;
  int n = 0;  // a divider's count of shown rows of its run
  bool folded = false;
  QString text;  // a divider's line
};

struct GstBvpChipView {
  QString label;
  GstBvpTone tone = GstBvpTone::muted;
  QString tooltip;
};

struct GstBvpAmountView {
  QString label;  // "BOOKS"
  QString value;  // "₹ 1,000.00", "~ ₹ 1,000.00" or "—"
  GstBvpTone tone = GstBvpTone::normal;
  QString tooltip;
  int width = 118;
};

struct GstBvpMenuButtonView {
  bool keyless = false;  // a faint no-entry mark that does nothing
  QString tooltip;
};

struct GstBvpCardView {
  int row = -1;
  bool selected = false;
  bool expanded = false;
  QString title;
  QString gstin;
  QString identityLine;  // "  ·  INV-1  ·  5 Mar 2025" after the GSTIN
  std::optional<GstBvpChipView> provisional;
  std::optional<GstBvpChipView> topChip;
  std::optional<GstBvpChipView> plusChip;
  QString settledLine;
  QString narration;
  std::vector<GstBvpAmountView> amounts;
  std::optional<GstBvpChipView> badge;
  GstBvpMenuButtonView menu;
};

struct GstBvpMoneyPair {
  QString label;
  QString value;
};

struct GstBvpPanelView {
  QString why;
  QStringList flagged;  // "·  " and each chip's label; empty: no section
  std::vector<GstBvpMoneyPair> money;
  QString inTally;  // empty: no section
  bool openEvidence = false;
};

struct GstBvpMenuEntry {
  QString label;
  GstReviewStatus status = GstReviewStatus::pending;
  QString icon;  // "check-circle", "cancel", "forward-to-inbox", "undo"
  bool enabled = true;
  bool dividerBefore = false;
};

struct GstBvpButtonView {
  QString objectName;
  QString label;
  QString icon;
  GstBvpTone tone = GstBvpTone::normal;
  bool enabled = true;
};

struct GstBvpBulkBarView {
  QString count;  // "1 row selected"
  bool busy = false;
  std::vector<GstBvpButtonView> buttons;
};

// The bulk bar as the grid draws it; buttons are [{objectName, label, icon, tone, enabled}].
struct GstBvpBulkBarLook {
  Q_GADGET
  QML_VALUE_TYPE(gstBvpBulkBar)
  Q_PROPERTY(QString count MEMBER count)
  Q_PROPERTY(bool busy MEMBER busy)
  Q_PROPERTY(QVariantList buttons MEMBER buttons)

 public:
  QString count;
  bool busy = false;
  QVariantList buttons;
  bool operator==(const GstBvpBulkBarLook&) const = default;
};

struct GstBvpMenuChoice {
  QString label;
  QString value;
};

struct GstBvpFilterBarView {
  bool allSelected = false;
  bool selectAllEnabled = false;
  QString selectAllTooltip;
  QString reviewViewLabel;  // "All", "Accepted", ...
  bool reviewViewSet = false;
  std::vector<GstBvpMenuChoice> reviewViewMenu;
  bool showClearSearch = false;
  bool showMonths = false;
  QString monthLabel;  // "All months" or "Apr 2024"
  std::vector<GstBvpMenuChoice> monthMenu;
  QString showing;  // "Showing 3 of 10 · the export still carries all 10"; empty without a filter
};

// What fills the rest of the tab body.
enum class GstBvpBody { empty, noMatch, list };

struct GstBvpEmptyView {
  Q_GADGET
  QML_VALUE_TYPE(gstBvpEmptyView)
  Q_PROPERTY(bool alarming MEMBER alarming)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString body MEMBER body)

 public:
  bool alarming = false;
  QString title;
  QString body;
  bool operator==(const GstBvpEmptyView&) const = default;
};

struct GstBvpHistoryLine {
  QString head;  // "not decided → accepted  ·  by a@b.in  ·  6 Mar 2024 00:15 IST"
  QString reason;
  QString moved;  // the amber line, or empty
};

struct GstBvpDrawerView {
  QString headLine;  // "Matched  ·  row 2 of 7"
  bool previousEnabled = false;
  bool nextEnabled = false;
  QString supplier;
  QStringList identity;  // GSTIN, number, date
  GstBvpPanelView panel;
  QString narration;
  bool narrationMissing = false;
  QString anchorLine;
  QString historyError;
  QString historyState;  // "Reading the log…", "Nothing has been decided about this row yet.", or empty
  std::vector<GstBvpHistoryLine> history;
  QString refusal;  // the footer's line for a row without key
  bool canDecide = false;
};

struct GstBvpCaseControls {
  QString yesLabel;
  QString noLabel;
  bool yesSelected = false;
  bool noSelected = false;
  bool showClear = false;
  QString answeredBy;  // "answered by ..." or empty
  QString staleNote;
};

struct GstBvpCaseView {
  QString title;
  QString candidateId;
  QString portalLine;
  QString restated;  // "Filed at ..., later restated to ...", or empty
  QString evidence;
  QStringList vouchers;
  QString refusal;
  GstBvpCaseControls controls;
};
