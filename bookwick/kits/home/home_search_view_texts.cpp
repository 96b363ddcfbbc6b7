/*
 * Turns search rows, categories and hints into the strings and yes-or-no choices the view shows,
 * working from the arguments alone. A row's matched masters are split by their class flags:
 * masterLines takes flagged ledgers and groups, participantLabels takes the unflagged ones, and
 * showsSubtitle drops a subtitle that repeats a flagged label.
 */
#include "kits/home/home_search_view_texts.h"

#include "kits/home/home_search_text.h"
#include "kits/home/new_home_search_state.h"

#include <QLocale>

namespace home_search {

namespace {
const QString kMatchingNames = QStringLiteral("Matching names: ");
// Both the separator looked for in an incoming hint and the one that joins participant labels, so
// a change here affects parsing as well as display.
const QString kDot = QStringLiteral(" · ");
// In code points; a list of exactly 160 still shows unfolded.
constexpr int kFoldPast = 160;
}  // namespace

QString sectionName(const QString& key) {
  if (key == u"ledger") return QStringLiteral("Ledgers");
  if (key == u"item") return QStringLiteral("Items");
  if (key == u"group") return QStringLiteral("Ledger groups");
  if (key == u"stock_group") return QStringLiteral("Stock groups");
  if (key == u"godown") return QStringLiteral("Godowns");
  if (key == u"voucher") return QStringLiteral("Vouchers");
  if (key == u"narration") return QStringLiteral("Narration");
  throw UnvalidatedCategory();
}

QString indianGrouping(qint64 n) {
  const bool negative = n < 0;
  // The lowest qint64 has no positive counterpart, so one is added before negating and again
  // afterwards: -5 gives 4, then 5.
  const quint64 magnitude = negative ? quint64(-(n + 1)) + 1 : quint64(n);
  const QString digits = QString::number(magnitude);
  // The last three digits, then pairs.
  QString out;
  // 1234567 is taken from the right as 567, 34 and 12, giving "12,34,567"; the comma is added only
  // while digits remain to the left.
  qsizetype end = digits.size();
  qsizetype group = 3;
  while (end > 0) {
    const qsizetype start = std::max<qsizetype>(0, end - group);
    out.prepend(digits.mid(start, end - start));
    if (start > 0) out.prepend(u',');
    end = start;
    group = 2;
  }
  return negative ? u'-' + out : out;
}

QString tooLongError(const QString& text) {
  return codePoints(text.trimmed()) > kMaxQueryCodePoints ? QStringLiteral("Search is too long. Please shorten it.") : QString();
}

InterpretationHint interpretationHint(const QString& text) {
  InterpretationHint h;
  const qsizetype cut = text.indexOf(kDot);
  const QString first = cut < 0 ? text : text.left(cut);
  // A bare list of names says nothing the rows do not.
  if (text.startsWith(kMatchingNames) && cut < 0) return h;
  h.shown = !text.isEmpty();
  if (first.startsWith(kMatchingNames) && codePoints(first) > kFoldPast) {
    h.folded = true;
    // A list without a separator has already returned, so cut is not negative here.
    h.line = text.mid(cut + kDot.size());
    h.detailsLine = first;
  } else {
    h.line = text;
  }
  return h;
}

CategoryFooter categoryFooter(const HomeSearchCategory& c, bool loadingMore, bool moreFailed, bool refreshing, bool refreshFailed) {
  using K = CategoryFooter::Kind;
  // The order sets the priority: an unavailable category shows its reason even if a further page
  // also failed, and a failed page hides the load button.
  if (c.unavailableReason()) return {K::Unavailable, *c.unavailableReason(), !refreshing};
  if (moreFailed) return {K::MoreFailed, QStringLiteral("Couldn’t load more results."), !refreshing};
  if (c.hasMore())
    return {K::LoadNext, loadingMore ? QStringLiteral("Loading more…") : QStringLiteral("Load next %1").arg(c.nextCount()),
            !refreshing && !refreshFailed && !loadingMore};
  return {};
}

bool dateBesideTitle(double columnWidth, double textScale) {
  // At 280 wide, a text scale of 1.3 gives 20.8 and keeps the date beside the title; 1.35 gives
  // 21.6 and does not.
  return columnWidth >= kDateBesideTitleMinWidth && 16.0 * textScale <= 21.0;
}

QString rowDate(const FinalHomeSearchRow& row) {
  return row.date ? QLocale(QLocale::English).toString(*row.date, QStringLiteral("dd-MMM-yyyy")) : QString();
}

bool showsSubtitle(const FinalHomeSearchRow& row) {
  if (row.subtitle.isEmpty()) return false;
  if (row.kind == u"narration" && row.subtitle == u"Mentioned in narration") return false;
  for (const FinalHomeSearchEntity& e : row.matchedEntities)
    if (anyFlag(e) && e.label == row.subtitle) return false;
  return true;
}

QList<FinalHomeSearchEntity> masterLines(const FinalHomeSearchRow& row) {
  QList<FinalHomeSearchEntity> out;
  for (const FinalHomeSearchEntity& e : row.matchedEntities)
    if ((e.kind == u"ledger" || e.kind == u"group") && anyFlag(e)) out << e;
  return out;
}

QString participantLabels(const FinalHomeSearchRow& row) {
  QStringList labels;
  for (const FinalHomeSearchEntity& e : row.matchedEntities) {
    if (anyFlag(e)) continue;
    // The subtitle already names the voucher's party.
    if (row.kind == u"voucher" && e.kind == u"ledger" && e.label == row.subtitle) continue;
    labels << e.label;
  }
  if (row.matchedItem) {
    bool listed = false;
    for (const FinalHomeSearchEntity& e : row.matchedEntities)
      listed = listed || (e.kind == u"item" && e.entityGuid == row.matchedItem->stockItemGuid);
    // The matched item is added only when no matched entity carries its GUID, so it is not named
    // twice.
    if (!listed) labels << row.matchedItem->label;
  }
  return labels.join(kDot);
}

QString rowKey(const FinalHomeSearchRow& row) { return row.companyGuid + u'|' + row.kind + u'|' + row.entityGuid; }

}  // namespace home_search
