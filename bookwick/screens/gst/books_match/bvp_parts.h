#pragma once
// The books-vs-portal row files' small texts: a text of a literal, a bucket's index, the rows word, money.
#include "gst_recon/gst_money.h"
#include "screens/gst/gst_books_match_screen.h"
#include "gst_recon/gst_books_match_view.h"
#include <QString>

namespace bvp_parts {

using namespace gst_recon;

inline QString s(const char* t) { return QString::fromUtf8(t); }

inline int bucketIndex(GstBucket b) { return int(b); }

inline QString rowsWord(qint64 n) { return n == 1 ? QStringLiteral("row") : QStringLiteral("rows"); }

inline QString money(double v) { return QStringLiteral("₹ ") + gstIndianMoney(v); }

}  // namespace bvp_parts

// Only the row files include this, and they read the reconciliation's names unqualified.
using namespace gst_recon;

// A tab's rows in list order fall in stretches of one run each; a stretch of a folded run shows only its divider.
struct RunStretch {
  int run = 0;
  int count = 0;  // the stretch's rows
};

// Worked out once per run (the rows) and once per loaded snapshot (the statuses, lazily), so that a tab's first
// frame builds only what it draws.
struct GstBooksMatchScreenState::Derived {
  // From the rows alone: a new snapshot of decisions leaves these be.
  struct Rows {
    const GstBvpRow* data = nullptr;
    size_t size = 0;
    std::array<std::vector<int>, 4> sorted;
    std::array<std::vector<RunStretch>, 4> stretches;  // of each tab's sorted rows
    std::array<std::array<int, 3>, 4> perRun{};        // each tab's rows in each run
    std::array<std::vector<int>, 4> published;
    std::array<int, 4> actionable{};
    std::vector<int> runOf;                // by row
    std::vector<std::int8_t> listedIn;     // by row, the tab it is listed in
    std::vector<QString> searched;         // by row, the fields a search looks in, case-folded, one string
    QStringList months;
    // Each tab's header sentence, for the year it was worded for; it reads the rows alone, so it outlives a
    // snapshot, a filter or a fold, and the view asks for it on every update.
    mutable std::array<std::optional<QString>, 4> header;
    mutable QString headerFy;
  };
  std::shared_ptr<const Rows> rows;
  const GstReviewRecord* reviewData = nullptr;
  size_t reviewSize = 0;
  std::vector<std::int8_t> statusOf;  // by row, -1 until first asked
  QString query, foldedQuery;         // the last query searched for, and it case-folded

  // The tab's rows that pass the filters, for the filters they were worked out for: one pass over the tab serves
  // the list, its filter bar and its dividers. Without filters they are the tab's sorted rows, not copied.
  struct Shown {
    GstBucket bucket;
    QString query, month;
    std::optional<GstReviewStatus> view;
    std::vector<int> rows;
    std::vector<RunStretch> stretches;
    std::array<int, 3> perRun{};
  };
  std::optional<Shown> shown;
  struct Visible {
    QSet<int> closed;
    std::vector<int> rows;
  };
  std::optional<Visible> visible;
};
