/*
 * Turns payables ageing replies into rows and taps for two pages: the ageing of creditors, and the
 * suppliers that have bills in one age band. Both pages first add what holds for any answer,
 * return early when the reply is pending, failed or has nothing to show, and only then read
 * figures. The ageing page has three bodies, namely the band card, the column-wise table and the
 * row-wise details; the last two draw on rows taken from the reply by prepare, which a caller can
 * keep between redraws. Taps are stored by row key, so keys have to differ within a page. Drawing
 * the matrix also writes to the caller's side: its geometry, its column widths and the cache of
 * cells.
 */
#include "final/payables/payables_ageing_pages.h"
#include "final/payables/payables_pages_parts.h"

#include "final/payables/payables_words.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>

namespace payables_pages {

namespace pv = payables_view;
namespace pw = payables_words;
namespace pb = payables_bands;
namespace pc = payables_columns;
namespace pd = payables_details;
using pv::Built;
using pv::Row;
using pv::Tap;
using pw::at;

namespace {

// Goes by the counts, not the amounts, so a band whose bills cancel out still counts as having
// bills. ageingPage uses it to tell a supplier with nothing open at all from one whose bills are
// open though the balance is zero.
bool someBandHasBills(const Json& totals) {
  const Json& counts = mapAt(totals, "band_counts");
  for (const auto& [k, v] : counts.items())
    if (v.is_number() && v.get<double>() > 0) return true;
  return false;
}

// The reply's order is kept, and it becomes the order of the columns. A reply without a bands list
// gives an empty result, which ageingPage treats as ageing not being available.
QStringList bandKeysOf(const Json& totals) {
  QStringList out;
  const Json& bands = at(totals, "bands");
  if (bands.is_array())
    for (const Json& b : bands) out << textForm(b);
  return out;
}

QStringList guidTexts(const Json& list) {
  QStringList out;
  if (list.is_array())
    for (const Json& g : list) out << textForm(g);
  return out;
}

// Picks rows in the order of guids, not in the order of exportRows. When two rows share a guid the
// first one wins, and a guid with no row is passed over: rows A, B and a second A asked for as B,
// X, A give B and the first A. The rows returned are copies, so they do not depend on exportRows
// staying alive.
std::vector<Json> rowsOfGuids(const std::vector<Json>& exportRows, const Json& guids) {
  QHash<QString, size_t> byGuid;
  for (size_t i = 0; i < exportRows.size(); ++i) {
    const QString g = txt(exportRows[i], "ledger_guid");
    if (!byGuid.contains(g)) byGuid.insert(g, i);
  }
  std::vector<Json> out;
  for (const QString& g : guidTexts(guids))
    if (const auto it = byGuid.constFind(g); it != byGuid.constEnd()) out.push_back(exportRows[*it]);
  return out;
}

// A tap carries a single text argument, so the supplier and the band travel together: guid first,
// then a line break, then the band key. The table and both other creditor views use this one form,
// so whatever reads the tap can split it the same way.
QString supplierBandArg(const Json& row, const QString& band) { return txt(row, "ledger_guid") + u'\n' + band; }

// The row-wise view of every creditor.
void detailsView(Rows& r, const std::vector<Json>& rows, const QStringList& bandKeys, const QHash<QString, QString>& words,
                 const QStringList& nil, const pd::State& s, const pv::Layout& layout) {
  // What to show is settled here in one go: the matching blocks, the paging buttons and the nil
  // suppliers. The rest of the function only lays that result out.
  const pd::Shown shown = pd::build(rows, bandKeys, words, nil, s);
  r.search(QStringLiteral("payables-details-search"), QStringLiteral("Find creditor"), s.search, QStringLiteral("Clear creditor search"));
  if (!shown.matchingLine.isEmpty()) r.text(QStringLiteral("payables-details-matching"), shown.matchingLine, QStringLiteral("reportChart"));
  r.gap(QStringLiteral("payables-details-gap"));
  if (!shown.emptyLine.isEmpty()) r.text(QStringLiteral("payables-details-empty"), shown.emptyLine);
  // Draws one card of supplier blocks, and is used for the open suppliers and again for the nil
  // ones. It returns on an empty list before opening a card, so no empty card is left on the page.
  const auto blocks = [&](const std::vector<pd::Block>& list) {
    if (list.empty()) return;
    r.openCard();
    for (size_t i = 0; i < list.size(); ++i) {
      const pd::Block& b = list[i];
      const Json& row = *b.row;
      if (i > 0) r.divider(QStringLiteral("payables-details-rule-") + b.identity);
      const QString nameKey = QStringLiteral("payables-details-supplier-") + b.identity;
      r.add(pv::linkRow(nameKey, txt(row, "supplier"), {}, QStringLiteral("chevron")));
      r.tap(nameKey, action(QStringLiteral("openSupplier"), txt(row, "ledger_guid")));
      if (!b.settledLine.isEmpty()) r.text(QStringLiteral("payables-details-settled-") + b.identity, b.settledLine);
      // What follows the name stands 12 in: it belongs to that supplier.
      const size_t underName = r.b.rows.size();
      for (const pd::Line& l : b.bands) {
        // add hands back the stored row, and the fields are filled in through that reference at
        // once. It must not be kept past the next add, which may move the rows.
        Row& line = r.add(make(l.key, QStringLiteral("detail"), l.label));
        line.amount = l.amount;
        line.tone = QStringLiteral("accent");
        line.stacked = large(layout.textScale);
        r.tap(l.key, action(QStringLiteral("supplierBand"), supplierBandArg(row, l.band)));
      }
      if (b.noBills) r.text(QStringLiteral("payables-details-no-bills-") + b.identity, QStringLiteral("No open bills to age."));
      r.divider(QStringLiteral("payables-details-total-rule-") + b.identity);
      const QString totalKey = QStringLiteral("payables-details-total-") + b.identity;
      Row total = pv::ageingAmountRow(totalKey, QStringLiteral("Total open bills"), {}, at(row, "gross_open_bills"), std::nullopt,
                                      true, {}, false, layout);
      r.add(total);
      r.tap(totalKey, action(QStringLiteral("openSupplier"), txt(row, "ledger_guid")));
      for (const pd::Line& l : b.reconciliation) {
        // The warning goes just above the difference it explains. It is found by the label's text,
        // so if the builder words that line another way the note disappears without any error.
        if (b.untied && l.label == u"Difference")
          r.text(QStringLiteral("payables-details-untied-") + b.identity, QStringLiteral("Bill amounts do not fully match the ledger."));
        Row& line = r.add(make(l.key, QStringLiteral("detail"), l.label));
        line.amount = l.amount;
        line.stacked = large(layout.textScale);
      }
      // The indent is set in one pass at the end, so every row added since the name gets it, the
      // rules and notes included. underName is an index because the list grows in between and a
      // pointer into it could go stale.
      for (size_t k = underName; k < r.b.rows.size(); ++k) r.b.rows[k].indent = 12;
    }
    r.closeCard();
  };
  blocks(shown.blocks);
  if (!shown.moreButton.isEmpty()) r.button(QStringLiteral("payables-details-more"), shown.moreButton, action(QStringLiteral("detailsMore")));
  if (shown.nilCount > 0) {
    Row line = pv::nilLine(shown.nilCount, QStringLiteral("supplier"), QStringLiteral("suppliers"), shown.nilOpen, shown.nilToggle);
    // The shared nil line gets this view's own key before it is added, since the tap below is
    // filed under the same key.
    line.key = QStringLiteral("payables-details-nil-toggle");
    r.add(line);
    if (shown.nilToggle) r.tap(line.key, action(QStringLiteral("detailsNil")));
    blocks(shown.nilBlocks);
    if (!shown.nilMore.isEmpty()) r.button(QStringLiteral("payables-details-nil-more"), shown.nilMore, action(QStringLiteral("detailsNilMore")));
  }
}

// One amount in the matrix, for a supplier or for the totals, depending on the map passed in. The
// tip holds the exact amount in either unit, so the lakh view does not lose the rupees. exactView
// is set only in full rupees and only for a real number: a "—" or a value that cannot be read
// stays plain text.
QVariantMap cell(const QString& key, const Json& map, const QString& band, const QString& words, bool fullRupees) {
  const QString t = pc::cellText(map, band, fullRupees);
  const Json& value = pc::bandValue(map, band);
  return {{"key", key}, {"text", t}, {"band", band}, {"bills", pc::bandBills(map, band)},
          {"tip", words + QStringLiteral(" · ") + QbMoney::exactText(value)},
          {"exactView", fullRupees && num(value).has_value() && t != u"—"}};
}

// A creditor's matrix cells and closing texts in a unit.
AgeingPrepared::MatrixCells matrixCells(const Json& row, const pc::Inputs& in, bool fullRupees) {
  // The unit changes only the band cells; the closing balance is given both ways in either unit.
  // Cells are added in the order of in.bandKeys, which the heads and the totals follow too, and
  // that shared order is what keeps the columns in line.
  AgeingPrepared::MatrixCells c;
  const QString id = pc::identity(row);
  c.compact = pc::closingCompact(at(row, "amount"));
  c.exact = pc::breakable(pc::closingExact(at(row, "amount")));
  for (const QString& band : in.bandKeys)
    c.cells.push_back(cell(QStringLiteral("payables-column-cell-") + id + u'-' + band, row, band, in.bandWords.value(band, band), fullRupees));
  return c;
}

// A supplier's row opens the supplier.
void openSupplierTap(Rows& r, const QString& key, const Json& row) {
  r.tap(key, action(QStringLiteral("openSupplier"), txt(row, "ledger_guid")));
}

// The column view one band at a time: the band's navigation, then each creditor's amount in it.
void singleBandRows(Rows& r, const pc::Inputs& in, pc::State& s, const pc::Shown& shown, int n, const QString& unit) {
  // The first band may lie beyond the end when a new reply has fewer bands, so it is pulled into
  // range: 6 with four bands gives index 3. There must be at least one band, as at() on an empty
  // list is not allowed; ageingPage returns early when the reply has none.
  const int i = std::clamp(s.firstBand, 0, std::max(0, n - 1));
  const QString band = in.bandKeys.at(i);
  QString words = in.bandWords.value(band, band);
  // The words may hold a line break to suit the narrow matrix heads; here they stand on one line,
  // so it becomes a space.
  words.replace(u'\n', u' ');
  const pc::BandHeader h = pc::singleHeader(s, n);
  Row nav = make(QStringLiteral("payables-columns-single-band"), QStringLiteral("matrixNav"), h.line, QStringLiteral("reportChart"));
  nav.items = {QVariantMap{{"key", QStringLiteral("payables-columns-younger")}, {"text", QStringLiteral("Younger bands")}, {"enabled", h.younger}},
               QVariantMap{{"key", QStringLiteral("payables-columns-older")}, {"text", QStringLiteral("Older bands")}, {"enabled", h.older}}};
  r.add(nav);
  // A button gets a tap only when it is enabled, so at either end there is no shift to act on. The
  // argument is the step in bands: -1 towards the younger, 1 towards the older.
  if (h.younger) r.b.taps[QStringLiteral("payables-columns-younger")] = action(QStringLiteral("shift"), QStringLiteral("-1"));
  if (h.older) r.b.taps[QStringLiteral("payables-columns-older")] = action(QStringLiteral("shift"), QStringLiteral("1"));
  const QString headKey = QStringLiteral("payables-column-band-") + band;
  Row head = make(headKey, QStringLiteral("heading"), words, QStringLiteral("reportSection"));
  r.add(head);
  r.text(headKey + QStringLiteral("-unit"), QStringLiteral("Open bills · ") + unit, QStringLiteral("reportChart"));
  if (pc::bandBills(in.totals, band)) r.tap(headKey, action(QStringLiteral("band"), band));
  r.divider(headKey + QStringLiteral("-rule"));
  // A band amount block: its caption over the amount; in lakh the lakh text over the exact rupees, in full
  // rupees the exact rupees alone, and "—" or an unreadable value as it stands.
  const auto block = [&](const QString& key, const Json& map, const QString& caption) {
    Row b = make(key, QStringLiteral("bandBlock"), caption, QStringLiteral("reportChart"));
    const QString t = pc::cellText(map, band, s.fullRupees);
    const Json& value = pc::bandValue(map, band);
    const bool plain = !num(value) || t == u"—";
    b.figure = plain || !s.fullRupees ? t : QString();
    b.amount = plain ? QString() : QbMoney::exactText(value);
    // The accent tone marks an amount that opens its bills. It hangs on the same bandBills test
    // that the callers use before adding the tap, so the two have to change together or a figure
    // will look tappable and do nothing.
    b.tone = pc::bandBills(map, band) ? QStringLiteral("accent") : QStringLiteral("support");
    r.add(b);
  };
  for (const Json* row : shown.page) {
    const QString id = pc::identity(*row);
    const QString key = QStringLiteral("payables-column-supplier-") + id;
    // The name, then "Closing balance" over its compact and exact amounts.
    Row who = make(key, QStringLiteral("closing"), txt(*row, "supplier"));
    who.caption = QStringLiteral("Closing balance");
    who.figure = pc::closingCompact(at(*row, "amount"));
    who.amount = pc::closingExact(at(*row, "amount"));
    who.detail = QStringLiteral("payables-column-closing-") + id;
    r.add(who);
    openSupplierTap(r, key, *row);
    const QString cellKey = QStringLiteral("payables-column-cell-") + id + u'-' + band;
    block(cellKey, *row, words);
    if (pc::bandBills(*row, band)) r.tap(cellKey, action(QStringLiteral("supplierBand"), supplierBandArg(*row, band)));
    r.divider(key + QStringLiteral("-rule"));
  }
  // Whether the totals are due is decided in the built result, as it is for the matrix. The
  // figures come from in.totals, so they cover every creditor and not just the ones on this page
  // or matching the search.
  if (shown.totalsRow) {
    const QString key = QStringLiteral("payables-column-total-") + band;
    block(key, in.totals, words + QStringLiteral(" total"));
    if (pc::bandBills(in.totals, band)) r.tap(key, action(QStringLiteral("band"), band));
  }
  r.text(QStringLiteral("payables-columns-foot"),
         QStringLiteral("Money in our favour that no bill takes up can make a closing balance differ from the open bills."),
         QStringLiteral("reportChart"));
}

// The column view as a matrix: the band heads, each creditor's cells, the totals.
void matrixRows(Rows& r, const pc::Inputs& in, MatrixView& m, pc::State& s, const pc::Shown& shown, const AgeingPrepared* prepared,
                int n, const QString& unit) {
  // Every creditor's cells in this unit are made with the table's first frame: a search then only picks them.
  if (prepared && prepared->cellCache[s.fullRupees ? 1 : 0].empty())
    for (const Json& row : in.agedRows) prepared->cellCache[s.fullRupees ? 1 : 0].emplace(&row, matrixCells(row, in, s.fullRupees));
  // The geometry is worked out anew on each draw from the width, the rows shown and the unit, with
  // the caller's text measurer, which must be set because it is dereferenced here. The widths go
  // into the state before matrixHeader is given it, so the header line and the table go by the
  // same frame.
  m.geometry = pc::layout(m.width, in, shown, s.fullRupees, *m.measure);
  s.columnWidth = m.geometry.columnWidth;
  s.bandAreaWidth = m.geometry.bandAreaWidth;
  const pc::Geometry& g = m.geometry;
  const pc::BandHeader h = pc::matrixHeader(s, n);
  Row nav = make(QStringLiteral("payables-columns-nav"), QStringLiteral("matrixNav"), QStringLiteral("Open bills · ") + unit,
                 QStringLiteral("reportChart"));
  nav.caption = h.line;
  nav.items = {QVariantMap{{"key", QStringLiteral("payables-columns-younger")}, {"text", QStringLiteral("Younger bands")}, {"enabled", h.younger}},
               QVariantMap{{"key", QStringLiteral("payables-columns-older")}, {"text", QStringLiteral("Older bands")}, {"enabled", h.older}}};
  r.add(nav);
  if (h.younger) r.b.taps[QStringLiteral("payables-columns-younger")] = action(QStringLiteral("shift"), QStringLiteral("-1"));
  if (h.older) r.b.taps[QStringLiteral("payables-columns-older")] = action(QStringLiteral("shift"), QStringLiteral("1"));
  Row head = make(QStringLiteral("payables-columns-head"), QStringLiteral("matrixHead"), QStringLiteral("Creditor &\nclosing balance"));
  // space is the height of the whole head and share is the strip's part of it. With a heading of
  // 40 and a strip of 20 the head is 82 high, of which 26 belong to the strip.
  head.space = g.headingHeight + 16 + g.stripHeight + 6;
  head.share = g.stripHeight + 6;
  for (const QString& band : in.bandKeys) {
    const QString key = QStringLiteral("payables-column-band-") + band;
    // Only a band with bills in the totals gets a tap. The item carries the same flag, so the head
    // can be drawn to match.
    const bool bills = pc::bandBills(in.totals, band);
    head.items.push_back(QVariantMap{{"key", key}, {"text", in.bandWords.value(band, band)}, {"band", band}, {"bills", bills}});
    if (bills) r.b.taps[key] = action(QStringLiteral("band"), band);
  }
  r.add(head);
  for (size_t i = 0; i < shown.page.size(); ++i) {
    const Json& row = *shown.page[i];
    const QString id = pc::identity(row);
    Row line = make(QStringLiteral("payables-column-supplier-") + id, QStringLiteral("matrixRow"), txt(row, "supplier"));
    const AgeingPrepared::MatrixCells* cells = nullptr;
    AgeingPrepared::MatrixCells own;
    // The cache is keyed by the address of the row, and it works because the rows shown live in
    // the same prepared object as the cache. Copying that object, or changing its agedRows, would
    // leave keys that point to the wrong place.
    if (prepared) {
      auto& cache = prepared->cellCache[s.fullRupees ? 1 : 0];
      auto it = cache.find(&row);
      // The fill above is skipped as soon as this unit's cache holds anything, so a row it lacks
      // is made here and kept.
      if (it == cache.end()) it = cache.emplace(&row, matrixCells(row, in, s.fullRupees)).first;
      cells = &it->second;
    } else {
      own = matrixCells(row, in, s.fullRupees);
      cells = &own;
    }
    line.figure = cells->compact;
    line.amount = cells->exact;
    line.detail = QStringLiteral("payables-column-closing-") + id;
    // g.rows runs in step with shown.page, because the geometry was made from this same shown.
    // Skipping or reordering a row in this loop would give suppliers each other's heights.
    line.space = g.rows[i].rowHeight;
    line.share = g.rows[i].cellTop;
    line.items = cells->cells;
    // The key is spelt exactly as in matrixCells, since the cell and its tap meet only through
    // that text. The cells may come from the cache, but the taps belong to this page's result and
    // have to be added on every draw.
    for (const QString& band : in.bandKeys)
      if (pc::bandBills(row, band))
        r.b.taps[QStringLiteral("payables-column-cell-") + id + u'-' + band] = action(QStringLiteral("supplierBand"), supplierBandArg(row, band));
    r.add(line);
    openSupplierTap(r, line.key, row);
  }
  if (shown.totalsRow) {
    Row totals = make(QStringLiteral("payables-columns-totals"), QStringLiteral("matrixTotals"), QStringLiteral("Age-band totals"));
    totals.space = g.totalsHeight + 25;
    totals.share = 12;
    // The totals are made afresh rather than cached. They pass through the same cell function as
    // the suppliers' amounts, so both round and show nil alike.
    for (const QString& band : in.bandKeys) {
      const QString key = QStringLiteral("payables-column-total-") + band;
      totals.items.push_back(cell(key, in.totals, band, in.bandWords.value(band, band), s.fullRupees));
      if (pc::bandBills(in.totals, band)) r.b.taps[key] = action(QStringLiteral("band"), band);
    }
    r.add(totals);
  }
  r.text(QStringLiteral("payables-columns-legend"), QStringLiteral("— nil · Tap an amount for its bills"), QStringLiteral("reportChart"));
  r.text(QStringLiteral("payables-columns-foot"),
         QStringLiteral("Money in our favour that no bill takes up can make a closing balance differ from the open bills."),
         QStringLiteral("reportChart"));
}

// The column-wise view: the controls, the table (matrix or single band), the lists it leaves out.
void columnsView(Rows& r, const pc::Inputs& in, MatrixView& m, const pv::Layout& layout, const AgeingPrepared* prepared) {
  // The state is the caller's own, held by reference: the search text, unit and first band are
  // read from it, and matrixRows writes the column widths back.
  pc::State& s = *m.state;
  const pc::Shown shown = pc::build(in, s);
  const bool bigText = large(layout.textScale);
  Row search = make(QStringLiteral("payables-columns-search"), QStringLiteral("search"), QStringLiteral("Find creditor"));
  search.caption = s.search;
  search.stacked = bigText;
  search.items = {QVariantMap{{"key", QStringLiteral("payables-columns-lakh")}, {"text", QStringLiteral("₹ lakh")}, {"selected", !s.fullRupees}},
                  QVariantMap{{"key", QStringLiteral("payables-columns-full")}, {"text", QStringLiteral("Full ₹")}, {"selected", s.fullRupees}}};
  r.add(search);
  r.b.taps[QStringLiteral("payables-columns-lakh")] = action(QStringLiteral("money"), QStringLiteral("lakh"));
  r.b.taps[QStringLiteral("payables-columns-full")] = action(QStringLiteral("money"), QStringLiteral("full"));
  if (!shown.matchingLine.isEmpty()) r.text(QStringLiteral("payables-columns-matching"), shown.matchingLine, QStringLiteral("reportChart"));
  const int n = int(in.bandKeys.size());
  const QString unit = s.fullRupees ? QStringLiteral("Full ₹") : QStringLiteral("₹ lakh");
  // An empty message takes the place of the table in both layouts. The lists further down are
  // still added, so a search that hits only suppliers without aged bills can still show them.
  if (!shown.emptyMessage.isEmpty()) {
    r.text(QStringLiteral("payables-columns-empty"), shown.emptyMessage);
  } else if (s.singleBand) {
    singleBandRows(r, in, s, shown, n, unit);
  } else {
    matrixRows(r, in, m, s, shown, prepared, n, unit);
  }
  if (!shown.moreButton.isEmpty()) r.button(QStringLiteral("payables-columns-more"), shown.moreButton, action(QStringLiteral("columnsMore")));
  // These are suppliers matching the search who have no bills to age but are not nil either. They
  // appear with their closing balance, so the table's silence about them is not taken for a zero.
  if (shown.otherMatches > 0) {
    r.button(QStringLiteral("payables-columns-other-toggle"), shown.otherToggle + (shown.othersListed ? QStringLiteral("  ⌃") : QStringLiteral("  ⌄")),
             action(QStringLiteral("columnsOthers")));
    if (shown.othersListed) {
      r.text(QStringLiteral("payables-columns-other-caption"), QStringLiteral("No open bills to age."), QStringLiteral("caption"));
      r.openCard();
      for (const Json* row : shown.others) {
        const QString key = QStringLiteral("payables-column-other-") + pc::identity(*row);
        Row o = make(key, QStringLiteral("ageing"), txt(*row, "supplier"));
        o.figure = pc::closingCompact(at(*row, "amount"));
        o.amount = pc::closingExact(at(*row, "amount"));
        o.stacked = true;
        r.add(o);
        openSupplierTap(r, key, *row);
      }
      r.closeCard();
    }
  }
  // Nil suppliers come last. The line can be there without a tap, as when the builder says it
  // cannot be toggled, and the card is opened only if there are names to put in it.
  if (shown.nilMatches > 0) {
    r.gap(QStringLiteral("payables-columns-nil-gap"));
    Row line = pv::nilLine(shown.nilMatches, QStringLiteral("supplier"), QStringLiteral("suppliers"), shown.nilOpen, shown.nilTappable);
    line.key = QStringLiteral("payables-columns-nil-toggle");
    r.add(line);
    if (shown.nilTappable) r.tap(line.key, action(QStringLiteral("columnsNil")));
    if (!shown.nils.empty()) {
      r.openCard();
      for (const Json* row : shown.nils) {
        const QString key = QStringLiteral("payables-column-nil-") + pc::identity(*row);
        r.add(pv::linkRow(key, txt(*row, "supplier"), QStringLiteral("Nothing open · nil balance"), QStringLiteral("chevron")));
        openSupplierTap(r, key, *row);
      }
      r.closeCard();
    }
    if (!shown.nilMore.isEmpty()) r.button(QStringLiteral("payables-columns-nil-more"), shown.nilMore, action(QStringLiteral("columnsNilMore")));
  }
}

}  // namespace

QString ageingTitle(const AgeingInputs& in) { return in.name ? *in.name : QStringLiteral("Ageing of creditors"); }

QString replyMethodKey(const Json& reply) {
  return pb::methodKey(at(mapAt(mapAt(reply, "ageing"), "totals"), "method"));
}
QString replyClockKey(const Json& reply) {
  return pb::clockKey(at(mapAt(mapAt(reply, "ageing"), "totals"), "clock"));
}
// Names one view of the figures by date, method and clock, for example the date followed by
// -fifo_adjusted-due_date. Method and clock are taken from the reply and not from what was asked,
// so the key follows the basis the figures were really worked out on.
QString viewKey(const AgeingInputs& in, const Json& reply) {
  return in.date + u'-' + replyMethodKey(reply) + u'-' + replyClockKey(reply);
}

// Every band in the reply's list gets words, and they depend on the clock, so the map has to be
// made again when the clock changes. Readers still look a band up with its own key as the
// fallback.
QHash<QString, QString> bandWordsOf(const Json& totals, bool dueDate) {
  QHash<QString, QString> out;
  const Json& labels = mapAt(totals, "band_labels");
  for (const QString& band : bandKeysOf(totals)) out.insert(band, pb::bandWords(band, labels, dueDate));
  return out;
}

// Does the copying out of the reply once, so that a keystroke or an unfolding can redraw without
// repeating it. The result belongs to this one reply: ageingPage does not compare the two, so a
// new reply needs a new prepare, or old suppliers would stand under new totals.
AgeingPrepared prepare(const Json& reply) {
  AgeingPrepared p;
  p.exportRows = pw::payablesRows(at(mapAt(reply, "ageing"), "export_rows"));
  p.columns = columnInputs(reply);
  return p;
}

pc::Inputs columnInputs(const Json& reply) {
  const Json& ageing = mapAt(reply, "ageing");
  const Json& totals = mapAt(ageing, "totals");
  const std::vector<Json> rows = pw::payablesRows(at(ageing, "export_rows"));
  const Json& view = at(totals, "column_view");
  pc::Inputs in;
  // The reply decides which creditors are aged and which are the others, and in what order;
  // export_rows only supplies their content. A creditor in neither list is left out of both.
  in.agedRows = rowsOfGuids(rows, at(view, "aged_ledger_guids"));
  in.otherRows = rowsOfGuids(rows, at(view, "other_ledger_guids"));
  in.bandKeys = bandKeysOf(totals);
  in.totals = totals;
  in.bandWords = bandWordsOf(totals, pb::clockKey(at(totals, "clock")) == u"due_date");
  in.pageSize = 50;
  return in;
}

namespace {

// 15. The ageing bands' card: each band's amount and bills, the bands with none, the net after what is in our
// favour.
void bandsCard(Rows& r, const Json& totals, const std::vector<pb::BandChoice>& choices, const QStringList& bandKeys,
               const QHash<QString, QString>& words, bool one, bool dueDate, double unapplied, const pv::Layout& layout) {
  r.add(pv::headingRow(QStringLiteral("payables-ageing-bands-heading"), dueDate ? QStringLiteral("Days past due") : QStringLiteral("Days since bill date"), {}));
  if (dueDate)
    if (const QString t = txt(totals, "credit_days_line"); !t.isEmpty()) r.note(QStringLiteral("payables-ageing-credit-days"), t);
  const Json &amounts = mapAt(totals, "band_amounts"), &counts = mapAt(totals, "band_counts");
  const Json &creditLines = mapAt(totals, "band_credit_days_lines"), &creditCounts = mapAt(totals, "band_credit_days_counts");
  const Json& settledLines = mapAt(totals, "band_settled_lines");
  std::vector<std::optional<double>> all;
  // Every band's amount is gathered before any row is drawn, because each bar is a share measured
  // against all of them. all[i] goes with choices[i], so the two must keep the same length and
  // order.
  for (const pb::BandChoice& c : choices) all.push_back(num(at(amounts, json::toStd(c.band).c_str())));
  r.openCard();
  for (size_t i = 0; i < choices.size(); ++i) {
    const pb::BandChoice& c = choices[i];
    const std::string k = json::toStd(c.band);
    QStringList notes;
    if (dueDate && !at(creditLines, k.c_str()).is_null()) notes << textForm(at(creditLines, k.c_str()));
    // The settled note is for the page of all creditors; with one supplier chosen, that is said by
    // the headline instead.
    if (!one && at(settledLines, k.c_str()).is_string()) notes << textForm(at(settledLines, k.c_str()));
    const Json& creditCount = at(creditCounts, k.c_str());
    // A band draws attention when some of its bills are counted under band_credit_days_counts and
    // the clock is the due date. Bills not yet due and entries without a date are left out, as
    // neither can be late. The row takes the opposite, a neutral flag, hence the !alert below.
    const bool alert = dueDate && c.band != u"Date not recorded" && c.band != u"Not due" && creditCount.is_number() &&
                       creditCount.get<double>() != 0;
    const bool noDate = c.band == u"Date not recorded";
    const QString key = QStringLiteral("payables-ageing-band-") + c.band;
    if (i > 0) r.divider(key + QStringLiteral("-rule"));
    r.add(pv::ageingAmountRow(key, c.words,
                              pb::countWords(at(counts, k.c_str()), noDate ? QStringLiteral("entry") : QStringLiteral("bill"),
                                             noDate ? QStringLiteral("entries") : QStringLiteral("bills")),
                              at(amounts, k.c_str()), QbRankedRow::fraction(all[i], all), !alert, notes.join(u'\n'), false, layout));
    r.tap(key, action(QStringLiteral("band"), c.band));
  }
  // This goes through all the band keys, not the choices drawn above, so a band that got no row is
  // still named. With bills only in the first of three bands, the line lists the other two.
  QStringList empty;
  for (const QString& band : bandKeys)
    if (pb::countOf(at(counts, json::toStd(band).c_str())) <= 0) empty << words.value(band, band);
  if (!empty.isEmpty()) r.text(QStringLiteral("payables-ageing-empty-bands"), QStringLiteral("No bills: ") + empty.join(QStringLiteral(", ")), QStringLiteral("reportChart"));
  // With nothing unapplied the open bills are already the net, and these two rows would only
  // repeat them.
  if (unapplied != 0) {
    r.divider(QStringLiteral("payables-ageing-net-rule"));
    r.exactRow(QStringLiteral("payables-ageing-less-unapplied"), QStringLiteral("Less: in our favour, not set against a bill"),
               at(totals, "unapplied_payments"), false, false, layout);
    // The sign picks the words: a net of -5,000 reads as in our favour, while zero and a figure
    // that cannot be read both fall under "Net we owe".
    const std::optional<double> net = num(at(totals, "amount"));
    r.exactRow(QStringLiteral("payables-ageing-net"), net && *net < 0 ? QStringLiteral("Net: in our favour") : QStringLiteral("Net we owe"),
               at(totals, "amount"), true, true, layout);
  }
  r.closeCard();
}

// 17. The reconcile fold: how the page's net ties to the Payables page's.
void reconcileFold(Rows& r, const Json& reply, const Json& totals, const AgeingFlags& flags, const pv::Layout& layout) {
  r.button(QStringLiteral("payables-ageing-reconcile"),
           (flags.reconcileOpen ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + QStringLiteral("How this ties to the Payables page"),
           action(QStringLiteral("reconcile")));
  // None of this is added up here: each figure is the reply's own. If 5,00,000 is owed and 80,000
  // is in our favour, the net row shows 4,20,000 only because the reply says so, and the last two
  // rows let a reader see whether the pages agree.
  if (flags.reconcileOpen) {
    const Json& position = mapAt(mapAt(reply, "position"), "totals");
    r.openCard();
    r.exactRow(QStringLiteral("payables-reconcile-owed"), QStringLiteral("We owe (suppliers in credit)"), at(position, "total_owed"), false, false, layout);
    r.exactRow(QStringLiteral("payables-reconcile-overpaid"), QStringLiteral("Less: suppliers in debit (in our favour)"),
               at(position, "supplier_overpaid_total"), false, false, layout);
    r.divider(QStringLiteral("payables-reconcile-rule"));
    r.exactRow(QStringLiteral("payables-reconcile-net-payables"), QStringLiteral("Net on the Payables page"), at(position, "net_payable"), true, false, layout);
    r.exactRow(QStringLiteral("payables-reconcile-net-here"), QStringLiteral("Net on this page"), at(totals, "amount"), true, false, layout);
    r.closeCard();
  }
}

}  // namespace

// Builds the ageing page for one supplier or for all creditors, top to bottom in the order of the
// numbered steps. The reply is only read; flags and details choose what is open, and matrix is the
// one argument written to, when the column view is drawn. Supplier and date can be changed in
// every state, because their rows are added before the answer is looked at.
Built ageingPage(const AgeingInputs& in, Answer answer, const Json& reply, const AgeingFlags& flags, const pd::State& details,
                 MatrixView& matrix, const pv::Layout& layout) {
  Rows r;
  r.b.title = ageingTitle(in);
  r.text(QStringLiteral("payables-ageing-company"), in.companyName);
  r.openCard();
  r.add(pv::linkRow(QStringLiteral("payables-ageing-supplier"), in.name.value_or(QStringLiteral("All creditors")),
                    in.name ? QStringLiteral("Change supplier") : QString(), QStringLiteral("expand")));
  r.tap(QStringLiteral("payables-ageing-supplier"), action(QStringLiteral("supplier")));
  r.divider(QStringLiteral("payables-ageing-links-rule"));
  r.add(pv::linkRow(QStringLiteral("payables-ageing-date"), QStringLiteral("As on ") + OnbFmt::date(in.date), {}, QStringLiteral("calendar")));
  r.tap(QStringLiteral("payables-ageing-date"), action(QStringLiteral("date")));
  r.closeCard();
  if (in.ledger) r.button(QStringLiteral("payables-ageing-all"), QStringLiteral("Show all creditors"), action(QStringLiteral("all")));
  r.gap(QStringLiteral("payables-ageing-gap"));
  if (answer == Answer::Pending) {
    r.spinner(QStringLiteral("payables-ageing-progress"));
    return r.b;
  }
  if (answer == Answer::Failed || !reply.is_object()) {
    r.failure(QStringLiteral("payables-ageing-failure"));
    return r.b;
  }

  const QString state = txt(reply, "state"), reason = txt(reply, "reason");
  const Json& ageing = mapAt(reply, "ageing");
  const Json& totals = mapAt(ageing, "totals");
  const bool one = in.ledger.has_value();
  const bool bills = someBandHasBills(totals);
  // Zero normally ends the page with a message. The exception is a single supplier whose balance
  // is zero while bills still show open: those go on to the full page, so that the open bills can
  // be seen and tapped.
  if (state != u"available" && state != u"partial" && !(state == u"zero" && one && bills)) {
    r.add(pv::emptyRow(QStringLiteral("payables-ageing-empty"), reason.isEmpty() ? QStringLiteral("Nothing is owed on this date.") : reason));
    return r.b;
  }
  const QStringList bandKeys = bandKeysOf(totals);
  // Ageing can be missing although the reply as a whole is available. The words come from the
  // ageing's own reason first, then the reply's, then a fixed sentence, so the row is not left
  // blank.
  if (txt(ageing, "state") == u"unavailable" || bandKeys.isEmpty()) {
    QString t = txt(ageing, "reason");
    if (t.isEmpty()) t = reason;
    if (t.isEmpty()) t = QStringLiteral("Ageing is not available for these books.");
    r.add(pv::emptyRow(QStringLiteral("payables-ageing-empty"), t));
    return r.b;
  }

  const QString clockKey = pb::clockKey(at(totals, "clock")), methodKey = pb::methodKey(at(totals, "method"));
  const bool dueDate = clockKey == u"due_date";
  // A missing or unreadable figure counts as 0, which hides the unapplied line and the net rows.
  const double unapplied = num(at(totals, "unapplied_payments")).value_or(0);
  const Json& gross = at(totals, "gross_open_bills");
  const QString tallyOpenLine = txt(totals, "tally_open_line");
  const std::optional<double> grossNumber = num(gross);
  // Marks a supplier whose open bills come to exactly 0 while Tally still lists some as open. Then
  // the Tally note and its items tell the whole story, and the unapplied line and the band card
  // are left out. A gross that cannot be read does not count as 0.
  const bool tallyOnly = one && !tallyOpenLine.isEmpty() && grossNumber && *grossNumber == 0;
  const QString setAsideLine = txt(totals, "set_aside_line");
  // Only an explicit false in the reply counts: a missing or null value compares unequal to false,
  // and then the line is treated as a mere footnote. setAside decides whether the line stands at
  // the head of the page or at its foot.
  const bool setAside = !setAsideLine.isEmpty() && at(totals, "set_aside_balances_nil") == false;
  std::optional<AgeingPrepared> own;
  // The caller's prepared rows are used when there are some. Otherwise they are made here, and own
  // is declared at this level because prepared and exportRows are references that must hold until
  // the page is done.
  if (!matrix.prepared) own = prepare(reply);
  const AgeingPrepared& prepared = matrix.prepared ? *matrix.prepared : *own;
  const std::vector<Json>& exportRows = prepared.exportRows;
  const Json& columnView = at(totals, "column_view");
  // The creditor views need all creditors, a column view in the reply and rows to fill it. Without
  // them the chips are left out and the band card is shown, whatever the flags say.
  const bool views = !one && columnView.is_object() && !columnView.empty() && !exportRows.empty();
  // flags.columns opens the creditor views and flags.rows picks the row-wise one among them, so
  // rows on its own leaves the band card in place.
  const bool columnsShowing = views && flags.columns && !flags.rows, rowsShowing = views && flags.columns && flags.rows;
  const QHash<QString, QString> words = bandWordsOf(totals, dueDate);
  const std::vector<pb::BandChoice> choices = pb::bandChoices(totals, dueDate);

  // 1. Notes at the head.
  if (one && !reason.isEmpty()) r.note(QStringLiteral("payables-ageing-reason"), reason);
  // For all creditors the reason moves up here only when balances were set aside; otherwise step
  // 16 puts it at the foot. The two conditions are opposites, so it appears once. The line after
  // it is dropped when it would only repeat the reason.
  if (!one && setAside && !reason.isEmpty()) r.note(QStringLiteral("payables-ageing-reason"), reason);
  if (setAside && setAsideLine != reason) r.note(QStringLiteral("payables-ageing-set-aside"), setAsideLine);
  // 2. The view chips.
  if (views) {
    Row chips = make(QStringLiteral("payables-ageing-views"), QStringLiteral("chips"));
    const auto chip = [&](const char* key, const char* label, const char* arg, bool selected) {
      chips.items.push_back(QVariantMap{{"key", QString::fromLatin1(key)}, {"text", QString::fromUtf8(label)}, {"selected", selected}});
      r.b.taps[QString::fromLatin1(key)] = action(QStringLiteral("view"), QString::fromLatin1(arg));
    };
    chip("payables-ageing-view-bands", "Ageing bands", "bands", !flags.columns && !flags.rows);
    chip("payables-ageing-view-columns", "Column-wise", "columns", flags.columns && !flags.rows);
    chip("payables-ageing-view-rows", "Row-wise", "rows", flags.columns && flags.rows);
    r.add(chips);
    r.gap(QStringLiteral("payables-ageing-views-gap"));
  }
  // 3. The headline.
  bool settledRow = false;
  if (const Json& rows = at(ageing, "rows"); rows.is_array())
    for (const Json& row : rows) settledRow = settledRow || (row.is_object() && at(row, "settled") == true);
  // Any one of three signs gives a single supplier the "Nothing to pay" headline: a zero state,
  // open bills of exactly 0, or a row marked settled. So a settled supplier with 12,000 still open
  // gets the headline, and the line below it then shows the 12,000. The page of all creditors does
  // not take this branch.
  if (one && (state == u"zero" || (grossNumber && *grossNumber == 0) || settledRow)) {
    r.hero(QStringLiteral("payables-ageing-nothing-to-pay"), QStringLiteral("Nothing to pay"), 28);
    // When there is a Tally line, step 4 explains the open bills, so the amount is not given here
    // as well.
    if (bills && tallyOpenLine.isEmpty())
      r.exactRow(QStringLiteral("payables-ageing-still-open"), QStringLiteral("Bills still showing open:"), gross, false, false, layout);
  } else {
    r.add(pv::headingRow(QStringLiteral("payables-ageing-open-heading"), QStringLiteral("Open bills"), {}));
    r.figure(QStringLiteral("payables-ageing-open-bills"), gross);
  }
  // 4. Open only in Tally.
  if (one && !tallyOpenLine.isEmpty()) {
    r.gap(QStringLiteral("payables-tally-open-gap"));
    if (const QString t = txt(totals, "tally_open_check"); !t.isEmpty())
      r.text(QStringLiteral("payables-tally-open-check"), t).tone = QStringLiteral("danger");
    if (const QString t = txt(totals, "tally_open_match"); !t.isEmpty()) r.text(QStringLiteral("payables-tally-open-match"), t);
    r.note(QStringLiteral("payables-tally-open-line"), tallyOpenLine);
    if (std::optional<Row> items = pv::tallyItems(pw::payablesRows(at(totals, "tally_open_items")))) r.add(*items);
  }
  // 5.-8. The date, the books' end, the unlinked line, the untied note.
  r.text(QStringLiteral("payables-ageing-as-on"), QStringLiteral("As on ") + OnbFmt::date(in.date) +
                                                        (dueDate ? QStringLiteral(" · days past the due date") : QStringLiteral(" · days since the bill date")));
  if (const QString t = txt(reply, "books_end_line"); !t.isEmpty()) r.text(QStringLiteral("payables-ageing-books-end"), t);
  // The net is worded to suit one supplier or all. Only the page of all creditors has a list of
  // balances in our favour to open, so the arrow and the tap are added there together.
  if (unapplied != 0 && !tallyOnly) {
    const QString key = QStringLiteral("payables-ageing-unlinked-line");
    r.text(key, QStringLiteral("Less ") + QbMoney::compact(unapplied) + QStringLiteral(" in our favour, not set against a bill. ") +
                    pb::netWords(at(totals, "amount"), one) + u'.' + (one ? QString() : QStringLiteral("  ›")));
    if (!one) r.tap(key, action(QStringLiteral("inFavour")));
  }
  if (const std::optional<double> n = num(at(totals, "parties_that_do_not_tie")); at(totals, "parties_that_do_not_tie").is_number() && n && *n > 0)
    r.note(QStringLiteral("payables-ageing-untied"),
           QStringLiteral("Some supplier bills do not add up to the ledger. The amounts are shown as they stand; check the supplier's bills."));
  // 9.-12. The clock choice and the method.
  r.gap(QStringLiteral("payables-ageing-clock-gap"));
  r.add(pv::clockChoice(dueDate, methodKey == u"tally_references"));
  // These two keys must match the ones inside the clock choice row, which carries both buttons.
  // Each tap names the clock it asks for, and the page itself changes only when a reply on that
  // clock arrives.
  r.b.taps[QStringLiteral("payables-ageing-clock-bill")] = action(QStringLiteral("clock"), QStringLiteral("bill_date"));
  r.b.taps[QStringLiteral("payables-ageing-clock-due")] = action(QStringLiteral("clock"), QStringLiteral("due_date"));
  if (const QString t = txt(totals, "method_note"); !t.isEmpty()) r.note(QStringLiteral("payables-ageing-method-note"), t);
  if (methodKey == u"fifo_adjusted")
    r.text(QStringLiteral("payables-ageing-basis"), QStringLiteral("Payments are matched to bills oldest first; Tally's own bill-wise may differ."),
           QStringLiteral("reportChart"));
  r.gap(QStringLiteral("payables-ageing-view-gap"));
  // 13.-14. The view.
  if ((columnsShowing || rowsShowing) && dueDate)
    if (const QString t = txt(totals, "credit_days_line"); !t.isEmpty()) r.note(QStringLiteral("payables-ageing-views-credit-days"), t);
  if (rowsShowing) {
    detailsView(r, exportRows, bandKeys, words, guidTexts(at(columnView, "nil_ledger_guids")), details, layout);
  } else if (columnsShowing) {
    // matrix.prepared is passed on, not the address of prepared. When the rows were made just for
    // this call it is null, and the matrix then builds its cells directly, as a cache would be
    // lost at the return anyway.
    columnsView(r, prepared.columns, matrix, layout, matrix.prepared);
  } else if (!tallyOnly) {
    bandsCard(r, totals, choices, bandKeys, words, one, dueDate, unapplied, layout);
  }
  r.gap(QStringLiteral("payables-ageing-foot-gap"));
  // 16. Notes at the foot.
  if (!one && !setAside && !reason.isEmpty()) r.note(QStringLiteral("payables-ageing-foot-reason"), reason);
  // The counterpart of the note at the head: a set-aside line that the reply does not flag as
  // leaving balances is shown here, again unless the reason already says the same.
  if (!setAside && !setAsideLine.isEmpty() && setAsideLine != reason) r.note(QStringLiteral("payables-ageing-foot-set-aside"), setAsideLine);
  reconcileFold(r, reply, totals, flags, layout);
  // 18. About these figures.
  r.button(QStringLiteral("payables-ageing-about"), QStringLiteral("ⓘ  About these figures"), action(QStringLiteral("info")));
  return r.b;
}

// Gives the band's suppliers as copies that can outlive the reply. bandSuppliersPage does not use
// it, but reads the same list in place.
std::vector<Json> bandRows(const Json& reply) {
  return pw::payablesRows(at(pw::payablesMap(at(reply, "entries")), "band_suppliers"));
}

Built bandSuppliersPage(const BandInputs& in, Answer answer, const Json& reply, const BandView& view, const pv::Layout& layout) {
  Rows r;
  r.b.title = in.words;
  r.text(QStringLiteral("payables-band-company"), in.companyName);
  // One band alone leaves nothing to switch to, so no chips are shown. They are added before the
  // answer is looked at, so another band can be chosen while this one loads or after it has
  // failed.
  if (in.bands.size() >= 2) {
    Row chips = make(QStringLiteral("payables-band-chips"), QStringLiteral("chips"));
    chips.open = true;  // one row that scrolls sideways
    for (const pb::BandChoice& c : in.bands) {
      const QString key = QStringLiteral("payables-band-chip-") + c.band;
      chips.items.push_back(QVariantMap{{"key", key}, {"text", c.words}, {"selected", c.band == in.band}});
      r.b.taps[key] = action(QStringLiteral("chip"), c.band);
    }
    r.add(chips);
  }
  if (answer == Answer::Pending) {
    r.spinner(QStringLiteral("payables-band-progress"));
    return r.b;
  }
  if (answer == Answer::Failed || !reply.is_object()) {
    r.failure(QStringLiteral("payables-band-failure"));
    return r.b;
  }
  const QString state = txt(reply, "state");
  if (state != u"available" && state != u"partial") {
    const QString reason = txt(reply, "reason");
    r.empty(QStringLiteral("payables-band-empty-state"), reason.isEmpty() ? QStringLiteral("Nothing is owed on this date.") : reason);
    return r.b;
  }
  const Json& entries = mapAt(reply, "entries");
  // The reply can be fine while its entries could not be read, so their own state is checked as
  // well. Otherwise a failed reading would show as a band without suppliers.
  if (const QString s = txt(entries, "state"); s == u"unavailable" || s == u"error") {
    const QString reason = txt(entries, "reason");
    r.empty(QStringLiteral("payables-band-empty-state"), reason.isEmpty() ? QStringLiteral("These bills could not be read.") : reason);
    return r.b;
  }
  // The rows as they stand in the reply: a keystroke reads them again without copying them.
  std::vector<std::reference_wrapper<const Json>> rows;
  if (const Json& list = at(entries, "band_suppliers"); list.is_array())
    for (const Json& row : list)
      if (row.is_object()) rows.push_back(std::cref(row));
  const Json& totals = mapAt(entries, "selection_totals");
  const bool noDate = in.band == u"Date not recorded";
  const bool dueDate = in.clock == u"due_date";
  const QString one = noDate ? QStringLiteral("entry") : QStringLiteral("bill"), several = noDate ? QStringLiteral("entries") : QStringLiteral("bills");
  r.add(pv::headingRow(QStringLiteral("payables-band-heading"),
                       noDate ? QStringLiteral("Entries with no bill date") : QStringLiteral("Bills ") + pb::bandBasisWords(in.words, in.band, dueDate), {}));
  r.figure(QStringLiteral("payables-band-total"), at(totals, "amount"));
  const Json& supplierCount = at(totals, "supplier_count");
  // If the reply gives no supplier count, the number of rows stands in for it. The search does not
  // affect this line, which describes the whole band.
  r.text(QStringLiteral("payables-band-counts"),
         pb::countWords(supplierCount.is_null() ? Json(std::int64_t(rows.size())) : supplierCount, QStringLiteral("supplier"), QStringLiteral("suppliers")) +
             QStringLiteral(" · ") + pb::countWords(at(totals, "bill_count"), one, several) + QStringLiteral(" · as on ") + OnbFmt::date(in.asOn));
  if (dueDate) {
    QString line = txt(totals, "credit_days_line");
    // The reply's own line comes first; when it is empty, the one that came along with this band's
    // chip is used. If neither has words, no note is added.
    if (line.isEmpty())
      for (const pb::BandChoice& c : in.bands)
        if (c.band == in.band) {
          line = c.creditDaysLine.value_or(QString());
          break;
        }
    if (!line.isEmpty()) r.note(QStringLiteral("payables-band-credit-days"), line);
  }
  if (const QString t = txt(totals, "staff_line"); !t.isEmpty()) r.note(QStringLiteral("payables-band-staff-line"), t);
  if (const QString t = txt(totals, "settled_line"); !t.isEmpty()) r.note(QStringLiteral("payables-band-settled-line"), t);
  if (in.method != u"tally_references")
    r.text(QStringLiteral("payables-band-basis"), QStringLiteral("Payments are matched to bills oldest first; Tally's own bill-wise may differ."),
           QStringLiteral("reportChart"));
  if (noDate)
    r.note(QStringLiteral("payables-band-no-date"),
           QStringLiteral("These are not aged: money received from him, amounts brought over from another ledger, or another supplier's bill "
                          "kept for information. Each one says where it came from."));
  // Eight suppliers or fewer can be read at a glance, so the field appears from the ninth. It is
  // judged on the whole band, so it does not vanish while a search narrows the list.
  if (rows.size() > 8) r.search(QStringLiteral("payables-band-search"), QStringLiteral("Find a supplier"), view.search, QStringLiteral("Clear supplier search"));
  // Holds positions in rows, not the rows, so the original index stays known for the bars and the
  // taps. Only the supplier's name is put in lower case, so view.search has to arrive in lower
  // case already: "Sharma" would match nothing.
  std::vector<size_t> filtered;
  for (size_t i = 0; i < rows.size(); ++i)
    if (view.search.isEmpty() || txt(rows[i].get(), "supplier").toLower().contains(view.search)) filtered.push_back(i);
  // The band being empty is tested before the search result. The other way round, an empty band
  // would be reported as a name that did not match.
  if (rows.empty()) {
    r.empty(QStringLiteral("payables-band-empty"), QStringLiteral("No supplier has a bill in this band."));
    return r.b;
  }
  if (filtered.empty()) {
    r.empty(QStringLiteral("payables-band-empty"), QStringLiteral("No supplier in this band matches that name."));
    return r.b;
  }
  // The bars are measured against every supplier in the band, also those hidden by the search or
  // not yet shown, so a bar keeps its length as the user types or asks for more.
  std::vector<std::optional<double>> all;
  for (const Json& row : rows) all.push_back(num(at(row, "amount")));
  const Json& creditDaysCount = at(totals, "credit_days_count");
  // On the bill date clock no row draws attention. On the due date clock they all do, unless the
  // reply gives a credit days count of exactly 0; a missing count does not calm them.
  const bool neutral = !dueDate || (creditDaysCount.is_number() && creditDaysCount.get<double>() == 0);
  // The negative case is cut to 0 before the cast, because -1 as a size_t would be a huge number
  // and show every row.
  const size_t shown = std::min(filtered.size(), size_t(std::max(0, view.shown)));
  r.openCard();
  for (size_t n = 0; n < shown; ++n) {
    const Json& row = rows[filtered[n]];
    const bool staff = at(row, "staff") == true;
    if (n > 0) r.divider(QStringLiteral("payables-band-rule-%1").arg(n));
    // The heading goes in where the shown rows pass from others to staff, or at the top if the
    // first one is staff. Its key is fixed, so this counts on the reply keeping staff together:
    // two separate runs would produce the key twice.
    if (staff && (n == 0 || at(rows[filtered[n - 1]].get(), "staff") != true))
      r.text(QStringLiteral("payables-band-staff-heading"), QStringLiteral("Staff and directors"), QStringLiteral("reportSection"));
    const bool settled = at(row, "settled") == true;
    QString key = QStringLiteral("payables-band-supplier-") + txt(row, "ledger_guid");
    const QString note = at(row, "note").is_string() ? txt(row, "note") : QString();
    // A settled supplier gets no bar at all, as nullopt differs from a bar of length 0. The bar is
    // looked up by filtered[n], the position in the whole band, because all is not filtered.
    r.add(pv::ageingAmountRow(key, txt(row, "supplier"), pb::countWords(at(row, "bill_count"), one, several), at(row, "amount"),
                              settled ? std::nullopt : std::optional<double>(QbRankedRow::fraction(all[filtered[n]], all)), neutral, note,
                              settled, layout));
    // The position in the whole list is passed, not the one on screen. If a search leaves rows 2
    // and 5, a tap on the second one sends "5", which still finds the right supplier.
    r.tap(key, action(QStringLiteral("openRow"), QString::number(filtered[n])));
  }
  r.closeCard();
  // Both numbers count matches, so with 73 suppliers of whom 60 match and 50 are shown it reads
  // "Showing 50 of 60 suppliers". Once all matches are shown, the line and the button go together.
  if (shown < filtered.size()) {
    r.text(QStringLiteral("payables-band-showing"), QStringLiteral("Showing %1 of %2 suppliers").arg(shown).arg(filtered.size()), QStringLiteral("reportChart"));
    r.button(QStringLiteral("payables-band-more"), QStringLiteral("Show more suppliers"), action(QStringLiteral("more")));
  }
  return r.b;
}

}  // namespace payables_pages
