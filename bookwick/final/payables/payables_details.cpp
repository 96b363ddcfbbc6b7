/*
 * Works out which creditors the row-wise ageing shows and what each block says, and gathers the
 * rows of the in-favour sheet, without drawing anything. The page keeps a State; the small
 * functions change it, and build must run again for the change to show. build filters by the
 * search, splits the creditors into main and nil groups, cuts each to its shown count and calls
 * block for every one left. Blocks point into the caller's rows, so those rows must outlive the
 * result, whereas the in-favour sheet holds copies.
 */
#include "final/payables/payables_details.h"

#include "final/payables/payables_bands.h"
#include "final/payables/payables_columns.h"
#include "final/payables/payables_view_rows.h"
#include "final/payables/payables_words.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <QSet>

namespace payables_details {

namespace pw = payables_words;
namespace pc = payables_columns;

namespace {

// Null becomes empty text, and values that are not strings get their JSON text, so a guid sent as
// a number can still be compared with one held as text.
QString textForm(const Json& v) { return v.is_string() ? json::text(v) : v.is_null() ? QString() : json::textForm(v); }

// The cap of 50 matches the step of showMore and showMoreNil: 120 left reads "Show 50 more of
// 120", 20 left "Show 20 more of 20".
QString more(int rest) { return QStringLiteral("Show %1 more of %2").arg(std::min(rest, 50)).arg(rest); }

}  // namespace

Block block(const Json& row, const QStringList& bandKeys, const QHash<QString, QString>& bandWords) {
  Block b;
  // A borrowed pointer: the row must stay in place for as long as the block is used.
  b.row = &row;
  b.identity = pc::identity(row);
  const Json& amount = pw::at(row, "amount");
  // Only a JSON true counts; a missing flag, the number 1 or the text "true" does not.
  if (pw::at(row, "settled") == true) {
    const std::optional<double> n = QbFields::number(amount);
    b.settledLine = QStringLiteral("Nothing to pay · ") +
                    (n && *n == 0 ? QStringLiteral("his account is settled") : QStringLiteral("his account is in our favour"));
  }
  // Lines follow the order of bandKeys, and a band without bills gets none. A band without words
  // shows its key.
  for (const QString& band : bandKeys)
    if (pc::bandBills(row, band))
      b.bands.push_back({QStringLiteral("payables-details-band-") + b.identity + u'-' + band, bandWords.value(band, band),
                         QbMoney::exactText(pc::bandValue(row, band)), band});
  b.noBills = b.bands.empty();
  const Json& gross = pw::at(row, "gross_open_bills");
  b.totalCompact = QbMoney::compact(QbFields::number(gross));
  b.totalExact = QbMoney::exactText(gross);
  const std::optional<double> unapplied = QbFields::number(pw::at(row, "unapplied_payments"));
  // The lines are left out only when unapplied payments are known to be 0 and the open bills and
  // balance read alike. Bills of 500, unapplied 200 and a balance of 300 bring both lines; 500, 0
  // and 500 bring neither. An unreadable unapplied amount counts as something to explain.
  if (!(unapplied && *unapplied == 0) || QbMoney::exactText(gross) != QbMoney::exactText(amount)) {
    b.reconciliation.push_back({QStringLiteral("payables-details-unapplied-") + b.identity, QStringLiteral("In our favour, not set against a bill"),
                                QbMoney::exactText(pw::at(row, "unapplied_payments")), {}});
    b.reconciliation.push_back({QStringLiteral("payables-details-closing-") + b.identity,
                                QStringLiteral("Closing balance · ") + pc::payablesClosingWords(amount).toLower(), pc::closingExact(amount), {}});
  }
  // A missing flag is not taken as a mismatch; only an explicit false adds the difference.
  if (pw::at(row, "ties") == false) {
    b.untied = true;
    b.reconciliation.push_back({QStringLiteral("payables-details-difference-") + b.identity, QStringLiteral("Difference"),
                                QbMoney::exactText(pw::at(row, "difference")), {}});
  }
  return b;
}

Shown build(const std::vector<Json>& rows, const QStringList& bandKeys, const QHash<QString, QString>& bandWords,
            const QStringList& nilLedgerGuids, const State& s) {
  Shown out;
  const QString query = s.search.trimmed().toLower();
  const bool searching = !query.isEmpty();
  const QSet<QString> nil(nilLedgerGuids.begin(), nilLedgerGuids.end());
  std::vector<const Json*> main, nils;
  for (const Json& r : rows) {
    if (searching && !textForm(pw::at(r, "supplier")).toLower().contains(query)) continue;
    (nil.contains(textForm(pw::at(r, "ledger_guid"))) ? nils : main).push_back(&r);
  }
  if (searching) out.matchingLine = QStringLiteral("Matching creditors · report totals unchanged");
  // A search shows every match and ignores the paging. The count is raised to 0 before the cast,
  // since a negative int would turn into a huge size_t.
  const size_t shown = searching ? main.size() : std::min(main.size(), size_t(std::max(0, s.agedShown)));
  for (size_t i = 0; i < shown; ++i) out.blocks.push_back(block(*main[i], bandKeys, bandWords));
  // Nil creditors alone are enough to keep the empty line away, even while their group is folded.
  if (out.blocks.empty() && nils.empty())
    out.emptyLine = searching ? QStringLiteral("No creditor matches this name.") : QStringLiteral("No creditor balances to show.");
  if (shown < main.size()) out.moreButton = more(int(main.size() - shown));
  out.nilCount = int(nils.size());
  // A search opens the nil group and takes its toggle away, so a match there cannot stay hidden
  // behind a fold. s.nilOpen itself is untouched and holds again once the search is cleared.
  out.nilOpen = s.nilOpen || searching;
  out.nilToggle = !searching;
  if (!nils.empty()) {
    const payables_view::Row line = payables_view::nilLine(out.nilCount, QStringLiteral("supplier"), QStringLiteral("suppliers"),
                                                           out.nilOpen, out.nilToggle);
    out.nilLine = line.text + line.caption;
    if (out.nilOpen) {
      const size_t n = searching ? nils.size() : std::min(nils.size(), size_t(std::max(0, s.nilShown)));
      for (size_t i = 0; i < n; ++i) out.nilBlocks.push_back(block(*nils[i], bandKeys, bandWords));
      if (n < nils.size()) out.nilMore = more(int(nils.size() - n));
    }
  }
  return out;
}

void showMore(State& s) { s.agedShown += 50; }
void showMoreNil(State& s) { s.nilShown += 50; }
void toggleNil(State& s) {
  s.nilOpen = !s.nilOpen;
  // Folding or unfolding drops the extra pages, so a reopened group starts again at 50.
  s.nilShown = 50;
}

FavourSheet inFavour(const Json& ageing, const QString& asOnYmd) {
  FavourSheet sheet;
  const Json section = pw::payablesMap(ageing);
  const Json totals = pw::payablesMap(pw::at(section, "totals"));
  sheet.amount = pw::at(totals, "unapplied_payments");
  sheet.methodKey = payables_bands::methodKey(pw::at(totals, "method"));
  sheet.clockKey = payables_bands::clockKey(pw::at(totals, "clock"));
  QHash<QString, Json> byGuid;
  // Inserting under a guid already present replaces the earlier row, so the last one wins.
  for (const Json& r : pw::payablesRows(pw::at(section, "export_rows"))) byGuid.insert(textForm(pw::at(r, "ledger_guid")), r);
  const Json& guids = pw::at(pw::at(totals, "column_view"), "in_favour_ledger_guids");
  if (guids.is_array())
    for (const Json& g : guids) {
      const auto it = byGuid.constFind(textForm(g));
      // The rows keep the order of the guid list. A guid without an export row is skipped, so the
      // count in the sheet's line can be lower than the number of guids.
      if (it == byGuid.constEnd()) continue;
      const Json& row = *it;
      const std::optional<double> owed = QbFields::number(pw::at(row, "amount"));
      sheet.rows.push_back({QStringLiteral("payables-in-favour-") + textForm(pw::at(row, "ledger_guid")), textForm(pw::at(row, "supplier")),
                            pw::at(row, "unapplied_payments"),
                            owed && *owed > 0 ? QStringLiteral("We still owe him ") + QbMoney::compact(*owed) : QString(), row});
    }
  sheet.line = QStringLiteral("Paid ahead or set off, not matched to any bill, as on ") +
               OnbFmt::date(asOnYmd) + QStringLiteral(" · ") +
               payables_bands::countWords(Json(std::int64_t(sheet.rows.size())), QStringLiteral("supplier"), QStringLiteral("suppliers")) +
               u'.';
  return sheet;
}

}  // namespace payables_details
