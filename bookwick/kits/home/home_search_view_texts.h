#pragma once
// The home search view's texts and choices, made here so the view only lays them out: headings, totals with
// Indian grouping, how a hint folds, each category's footer, and a row's lines.
#include "final_records/final_home_search.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

class HomeSearchCategory;

namespace home_search {

// A key the reply checks would never let through.
class UnvalidatedCategory : public std::logic_error {
 public:
  UnvalidatedCategory() : std::logic_error("Unvalidated search category") {}
};

QString sectionName(const QString& key);
// 123456 as "1,23,456".
QString indianGrouping(qint64 n);
// "Search is too long. Please shorten it." for a trimmed text past 120 code points, else empty.
QString tooLongError(const QString& text);

// How the text hint shows: not at all, whole on one line, or folded behind "Search details".
struct InterpretationHint {
  bool shown = false;
  bool folded = false;
  QString line;         // the whole hint, or (folded) the words after the list of names; may be empty
  QString detailsLine;  // folded: the long list of names, shown while expanded
};
InterpretationHint interpretationHint(const QString& textHint);

// A category's footer: a reason with "Try again", "Couldn’t load more results." with "Try again", a
// "Load next N" button, or nothing.
struct CategoryFooter {
  enum class Kind { None, Unavailable, MoreFailed, LoadNext } kind = Kind::None;
  QString text;         // the reason, the failure or the button's label
  bool enabled = true;  // the button's
};
CategoryFooter categoryFooter(const HomeSearchCategory& c, bool loadingMore, bool moreFailed, bool refreshing, bool refreshFailed);

// A row's lines.
inline constexpr double kDateBesideTitleMinWidth = 280;
bool dateBesideTitle(double columnWidth, double textScale);
QString rowDate(const FinalHomeSearchRow& row);  // "dd-MMM-yyyy", or empty
bool showsSubtitle(const FinalHomeSearchRow& row);
// The matched masters shown as tappable lines: ledgers and groups with a class flag.
QList<FinalHomeSearchEntity> masterLines(const FinalHomeSearchRow& row);
QString participantLabels(const FinalHomeSearchRow& row);
// The row's key text: company, kind and GUID joined by "|".
QString rowKey(const FinalHomeSearchRow& row);

}  // namespace home_search
