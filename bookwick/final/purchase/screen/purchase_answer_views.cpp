/*
 * Turns a purchase answer and the screen's context into nested maps that describe blocks, without
 * creating a widget. The small builders each give one block; the larger functions choose wording
 * and figures for the current stage, gather blocks in a list, wrap them in cards and return the
 * cards in display order. A tap travels back as a row's action word and index, which point into an
 * array of the same answer, so the blocks and the answer they came from must be kept in step. No
 * state is held here: paging, drill and busy flags are read from the context on each call.
 */
#include "final/purchase/screen/purchase_answer_views.h"

#include "final/purchase/purchase_answer_texts.h"
#include "final/purchase/purchase_json.h"
#include "final/purchase/purchase_question_api.h"
#include "final/purchase/screen/purchase_views.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace purchase_answer_views {

using purchase_json::at;
using purchase_json::isText;
using purchase_json::plainText;
using purchase_json::str;
namespace texts = purchase_answer_texts;

namespace {

// Blocks. A leaf: text, figure, amount, split, bar, button, total, note, busy, divider. A row: lines and a
// tap (an action and an index). A card: lines (leaves and rows).
QVariantMap text(const QString& t, const QString& role = u"reportBody"_s, const QString& key = {}, const QString& tone = {}) {
  // Key and tone are put in even when empty, so a text block has the same fields whichever
  // arguments were given.
  return {{u"kind"_s, int(PurchaseBlocks::Text)}, {u"text"_s, t}, {u"role"_s, role}, {u"key"_s, key}, {u"tone"_s, tone}};
}
QVariantMap muted(const QString& t, const QString& key = {}) { return text(t, u"caption"_s, key, u"muted"_s); }
// `f` is the map made by purchase_views::figure; `hero` and `right` are only passed on for the
// block's display.
QVariantMap figure(const QVariantMap& f, const QString& key = {}, bool hero = false, bool right = false) {
  return {{u"kind"_s, int(PurchaseBlocks::Figure)}, {u"figure"_s, f}, {u"key"_s, key}, {u"hero"_s, hero}, {u"right"_s, right}};
}
// A label and an exact amount; the amount goes under the label past text scale 1.5 or below `minWidth`.
QVariantMap amount(const QString& label, const QString& value, const QString& key = {}, double minWidth = 0,
                   const QStringList& under = {}, const QString& amountRole = u"exact"_s) {
  // With the default `minWidth` of 0 the width alone never moves the amount under its label; only
  // the text scale can.
  return {{u"kind"_s, int(PurchaseBlocks::Amount)}, {u"label"_s, label}, {u"amount"_s, value}, {u"key"_s, key}, {u"minWidth"_s, minWidth},
          {u"under"_s, under}, {u"amountRole"_s, amountRole}};
}
// Two parts: captions at the left, the amount lines at the right (twice as wide).
QVariantMap split(const QStringList& left, const QVariantList& right, double minWidth = 0) {
  return {{u"kind"_s, int(PurchaseBlocks::Split)}, {u"left"_s, left}, {u"right"_s, right}, {u"minWidth"_s, minWidth}};
}
// This map has no kind because it is not a block of its own: it is one entry in the right part of
// a split.
QVariantMap rightLine(const QString& t, const QString& role, bool exact = false) {
  return {{u"text"_s, t}, {u"role"_s, role}, {u"exact"_s, exact}};
}
// The fraction is held between 0 and 1, so 1.2 fills the bar and -0.3 leaves it empty. A caller
// that wants the size of a negative share must take its absolute value first, as itemRow does.
QVariantMap bar(double fraction, const QString& key = {}) {
  return {{u"kind"_s, int(PurchaseBlocks::Bar)}, {u"fraction"_s, std::clamp(fraction, 0.0, 1.0)}, {u"key"_s, key}};
}
// `action` is the word a press reports, such as "more", "voucher" or "difference". Unlike a row, a
// button carries no index.
QVariantMap button(const QString& label, const QString& action, bool enabled, const QString& key, bool full = false) {
  return {{u"kind"_s, int(PurchaseBlocks::Button)}, {u"label"_s, label}, {u"action"_s, action}, {u"enabled"_s, enabled}, {u"key"_s, key},
          {u"full"_s, full}};
}
QVariantMap total(const QVariantMap& t, const QString& key) { return {{u"kind"_s, int(PurchaseBlocks::Total)}, {u"total"_s, t}, {u"key"_s, key}}; }
QVariantMap note(const QString& t, const QString& key = {}) { return {{u"kind"_s, int(PurchaseBlocks::Note)}, {u"text"_s, t}, {u"key"_s, key}}; }
QVariantMap busy() { return {{u"kind"_s, int(PurchaseBlocks::Busy)}}; }
QVariantMap divider() { return {{u"kind"_s, int(PurchaseBlocks::Divider)}}; }
// `index` is a position in the array that the action implies: "row" counts in the answer's rows
// and "noItem" in its no_item_ledgers. Changing the order of the blocks against that array would
// open the wrong entry.
QVariantMap row(const QString& key, const QVariantList& lines, const QString& action, int index, bool tappable) {
  return {{u"kind"_s, int(PurchaseBlocks::Row)}, {u"key"_s, key}, {u"lines"_s, lines}, {u"action"_s, action}, {u"index"_s, index},
          {u"tappable"_s, tappable}};
}
QVariantMap card(const QVariantList& lines, const QString& key = {}, bool shaded = false) {
  return {{u"kind"_s, int(PurchaseBlocks::Card)}, {u"lines"_s, lines}, {u"key"_s, key}, {u"shaded"_s, shaded}};
}

// Gives JSON null when the rows are not an array. Null has size 0 and counts as empty, so callers
// can loop and test without a check of their own. The result refers into `a`, which must outlive
// it.
const Json& rowsOf(const Json& a) {
  const Json& r = at(a, "rows");
  return r.is_array() ? r : purchase_json::nullJson();
}
QString name(const Json& v) { return OnbLedgerName::displayCase(plainText(v)); }
QString exact(const Json& v) { return QbMoney::exactText(v); }
QString count(const Json& v) { return plainText(v); }
// Keeps a missing date or month apart from an empty text: anything but a string becomes nullopt
// for the formatters.
std::optional<QString> opt(const Json& v) { return v.is_string() ? std::optional<QString>(str(v)) : std::nullopt; }
// The key comes from the row's own "key" and not from its position, so it does not depend on where
// the row stands in the list.
QString rowKey(const Json& r) { return u"purchase-row-"_s + plainText(at(r, "key")); }
bool hasDrill(const Json& r) { return at(r, "drill").is_object(); }
// The answer's own label wins, then the label remembered from the drill, then the fallback. An
// empty string in the answer still counts as a label.
QString labelOr(const Json& labels, const char* key, const std::optional<QString>& drillLabel, const QString& fallback) {
  if (at(labels, key).is_string()) return str(at(labels, key));
  return drillLabel ? *drillLabel : fallback;
}

// The "Load more" footer: a progress circle while a page reads, else the button when there is more.
void moreFooter(QVariantList& out, const Context& c, const QString& label = u"Load more"_s) {
  // The busy circle replaces the button, so the footer offers no second press while a page is
  // being read. `has_more` must be a true boolean; a missing value leaves the footer out.
  if (c.loadingMore) out << busy();
  else if (at(c.answer, "has_more") == true) out << button(label, u"more"_s, true, u"purchase-more"_s);
}

}  // namespace

// Concentration.

QVariantMap topControls(const Context& c) {
  // Builds the two choice lists together with the index of the current choice in each. An index
  // stays 0 when no entry matches, so the first entry is then the marked one.
  QVariantList basis, counts;
  int basisIndex = 0, countIndex = 0;
  for (const auto& [id, label] : texts::basisEntries()) {
    // The size is read before the entry is appended, which makes it the index that entry is about
    // to get.
    if (id == c.topQuestion) basisIndex = int(basis.size());
    basis << QVariantMap{{u"value"_s, id}, {u"text"_s, label}};
  }
  for (const auto& [n, label] : texts::countEntries(c.topN)) {
    if (n == c.topN) countIndex = int(counts.size());
    counts << QVariantMap{{u"value"_s, n}, {u"text"_s, label}};
  }
  // Two of the bases need a chosen item or ledger. For the others the selection is disabled, and
  // its kind and title are empty.
  const bool items = c.topQuestion == u"purchase.items.top_suppliers", ledger = c.topQuestion == u"purchase.ledger_top_suppliers";
  return {{u"basis"_s, basis},
          {u"basisIndex"_s, basisIndex},
          {u"counts"_s, counts},
          {u"countIndex"_s, countIndex},
          {u"selection"_s, texts::selectionText(c.topQuestion, c.itemLabel, c.ledgerLabel)},
          {u"selectionEnabled"_s, items || ledger},
          {u"selectionKind"_s, items ? u"item"_s : ledger ? u"ledger"_s : QString()},
          {u"selectionTitle"_s, items ? u"Choose item"_s : ledger ? u"Choose Purchase ledger"_s : QString()}};
}

// Inside a drill the supplier and basis stand above the card and the card holds just the figure.
// Outside one, the card also carries the label, the share line, the bar and the selected total.
QVariantList topHero(const Context& c) {
  QVariantList out, lines;
  const Json& labels = at(c.answer, "selected_labels");
  if (c.inDrill) {
    out << text(labelOr(labels, "supplier", c.drillLabel, u"Selected supplier"_s), u"reportName"_s, u"purchase-top-supplier"_s);
    // The item is named first, then the ledger; with neither chosen the line says that all
    // purchase ledgers are covered.
    out << text(at(labels, "item").is_string()     ? str(at(labels, "item"))
                : at(labels, "ledger").is_string() ? str(at(labels, "ledger"))
                                                   : u"All purchase ledgers"_s,
                u"reportBody"_s, u"purchase-top-basis-line"_s);
  }
  const Json& hero = at(c.answer, "hero");
  if (!c.inDrill) lines << text(plainText(at(hero, "label")));
  lines << figure(purchase_views::figure(hero, true), u"purchase-hero"_s, true);
  if (!c.inDrill) {
    const Json& k = at(c.answer, "concentration");
    lines << text(texts::shareLine(k), u"reportBody"_s, u"purchase-top-share"_s);
    // A fraction that is not a number gives no bar, since an empty bar would read as a share of
    // zero.
    if (at(k, "bar_fraction").is_number()) lines << bar(at(k, "bar_fraction").get<double>(), u"purchase-top-bar"_s);
    lines << amount(u"Selected total"_s, exact(at(k, "selected_total")), u"purchase-top-selected"_s);
    if (at(k, "share_note").is_string()) lines << text(str(at(k, "share_note")), u"caption"_s);
    if (!texts::hidesUnassigned(k))
      lines << amount(u"Supplier not identified"_s, exact(at(k, "unassigned_value")), u"purchase-top-unassigned"_s);
  }
  out << card(lines, u"purchase-top-hero"_s);
  out << text(plainText(at(c.answer, "basis")), u"caption"_s, u"purchase-basis"_s);
  return out;
}

// Returns a map with up to two entries, and a total that does not apply is left out rather than
// set empty. topRows tests for each key before drawing it, so a new total needs the same test.
QVariantMap topBillTotals(const Context& c) {
  const QString view = texts::topView(c.answer, c.inDrill);
  QVariantMap m;
  // With 20 displayed of 57 bills the caption reads "20 of 57 bills".
  if (at(c.answer, "shown_total").is_object())
    m[u"shownTotal"_s] = purchase_views::listTotal(
        u"Shown total"_s, count(at(c.answer, "displayed_count")) + u" of "_s + count(at(c.answer, "row_count")) + u" "_s + view,
        at(c.answer, "shown_total"), false);
  if (c.inDrill) {
    // The count of all bills is preferred; the row count serves when the answer has none.
    const Json& full = at(c.answer, "full_bill_count").is_null() ? at(c.answer, "row_count") : at(c.answer, "full_bill_count");
    m[u"fullTotal"_s] = purchase_views::listTotal(u"Full total"_s, u"All "_s + count(full) + u" "_s + view, at(c.answer, "hero"), true);
  }
  return m;
}

QVariantList topRows(const Context& c) {
  const QString view = texts::topView(c.answer, c.inDrill);
  QVariantList out;
  out << text(view == u"months"  ? u"Monthly purchases"_s
              : view == u"bills" ? c.drillLabel.value_or(u"Supporting purchases"_s)
                                 : u"Suppliers · share of selected total"_s,
              u"reportSection"_s, u"purchase-top-heading"_s);
  // The bills view gets the heading alone. No rows, totals or footer are added for it here.
  if (view == u"bills") return out;
  QVariantList lines;
  const Json& rows = rowsOf(c.answer);
  for (size_t i = 0; i < rows.size(); ++i) {
    // The loop position goes into the row block below as its index, so skipping or sorting rows
    // here would need the original position carried along.
    const Json& r = rows[i];
    QVariantList l;
    if (view == u"months") {
      l << amount(OnbFmt::month(opt(at(r, "month"))) + u"  ›"_s, exact(at(r, "value")));
    } else {
      // Supplier rows take two lines, rank and name above share and amount, where a month fits on
      // one.
      l << text(plainText(at(r, "rank")) + u". "_s + name(at(r, "label")) + u"  ›"_s, u"reportName"_s);
      l << amount(texts::rowShare(r), exact(at(r, "value")));
    }
    lines << row(rowKey(r), l, u"row"_s, int(i), true) << divider();
  }
  if (rows.empty()) lines << note(u"No matching suppliers in this selection."_s, u"purchase-top-empty"_s);
  const QVariantMap totals = topBillTotals(c);
  // The order matters to the reader: the total of the rows shown comes directly under them, then
  // the footer that adds more, then a paging error, and the full total below all of these.
  if (totals.contains(u"shownTotal"_s)) lines << total(totals[u"shownTotal"_s].toMap(), u"purchase-shown-total"_s);
  moreFooter(lines, c);
  if (!c.pagingError.isEmpty()) lines << note(c.pagingError, u"purchase-paging-error"_s);
  if (totals.contains(u"fullTotal"_s)) lines << total(totals[u"fullTotal"_s].toMap(), u"purchase-full-total"_s);
  // What lies outside the selected suppliers is given only at the top level; within one supplier's
  // drill it has no meaning.
  if (!c.inDrill)
    lines << amount(u"Remaining purchases"_s, exact(at(at(c.answer, "concentration"), "other_value")), u"purchase-top-remaining"_s);
  out << card(lines, u"purchase-top-rows"_s);
  return out;
}

// TDS.

QVariantList tdsHero(const Context& c) {
  const Json& tds = at(c.answer, "tds");
  QVariantList out, lines;
  // In a drill the title is the supplier's name, otherwise the wording of the question that was
  // asked.
  out << text(c.inDrill ? labelOr(at(c.answer, "selected_labels"), "supplier", c.drillLabel, u"Selected supplier"_s) : c.wording,
              u"reportTitle"_s, u"purchase-tds-title"_s);
  out << text(plainText(at(tds, "law_label")), u"reportBody"_s, u"purchase-tds-law"_s);
  const Json& hero = at(c.answer, "hero");
  lines << text(plainText(at(hero, "label")));
  // The figure is drawn as a hero at the top level only, and in its smaller form once a supplier
  // is opened.
  lines << figure(purchase_views::figure(hero, !c.inDrill, c.inDrill), u"purchase-hero"_s, !c.inDrill);
  // One line serves both levels under the same key: the supplier's status in a drill, the general
  // instruction outside it.
  lines << text(plainText(at(tds, c.inDrill ? "status_label" : "instruction")), u"reportBody"_s, u"purchase-tds-instruction"_s);
  // The crossing message appears only when it has text, so an empty one does not leave a blank red
  // line.
  if (const Json& m = at(tds, "crossing_message"); m.is_string() && !str(m).isEmpty())
    lines << text(str(m), u"reportBody"_s, u"purchase-tds-crossing"_s, u"danger"_s);
  out << card(lines, u"purchase-tds-hero"_s);
  out << text(plainText(at(c.answer, "basis")), u"reportBody"_s, u"purchase-basis"_s);
  return out;
}

QVariantList tdsRows(const Context& c) {
  const Json& tds = at(c.answer, "tds");
  const QString view = texts::tdsView(c.answer);
  // Despite its name this is true for the months view as well: it holds for each view other than
  // the supplier list, and turns on the TDS lines and the red name.
  const bool perBill = view != u"suppliers";
  QVariantList out, lines;
  out << text(view == u"months"  ? u"Monthly purchases"_s
              : view == u"bills" ? c.drillLabel.value_or(u"Purchase bills"_s)
                                 : texts::tdsSupplierHeading(tds),
              u"reportSection"_s, u"purchase-tds-heading"_s);
  const Json& rows = rowsOf(c.answer);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Json& r = rows[i];
    const QString key = plainText(at(r, "key"));
    const bool crossed = at(r, "threshold_crossed") == true;
    QVariantList l;
    const QString head = view == u"months" ? OnbFmt::month(opt(at(r, "month"))) : name(at(r, "label"));
    // The arrow follows the row's drill alone, so it stays in place while a voucher is opening
    // even though taps are off.
    l << text(head + (hasDrill(r) ? u"  ›"_s : QString()), u"reportName"_s, u"purchase-name-"_s + key,
              perBill && crossed ? u"danger"_s : QString());
    if (view == u"bills") l << muted(OnbFmt::date(opt(at(r, "booking_date"))));
    l << figure(purchase_views::figure(r, false, view == u"bills"));
    // The secondary text explains a missing value and is left out when the value is there.
    if (at(r, "value").is_null() && at(r, "secondary").is_string() && !str(at(r, "secondary")).isEmpty())
      l << muted(str(at(r, "secondary")));
    if (perBill) {
      // A label on the row itself overrides the one shared by the whole answer.
      const QString label = at(r, "tds_label").is_string() ? str(at(r, "tds_label")) : plainText(at(tds, "tds_label"));
      // A null amount still gets its line, with "Amount unavailable" beneath it, so it cannot be
      // taken for a tax of zero or for a line that does not apply.
      const Json& owed = at(r, "tds_amount");
      l << amount(label, OnbFmt::moneyText(owed, true), u"purchase-tds-"_s + key, 0,
                  owed.is_null() ? QStringList{u"Amount unavailable"_s} : QStringList{}, u"bold"_s);
      // The adjustment line is drawn only for an amount that is present and not zero.
      if (const Json& adj = at(r, "tds_adjustment"); !adj.is_null() && !texts::isZero(adj))
        l << amount(u"TDS adjustment"_s, OnbFmt::moneyText(adj, true), u"purchase-tds-adjustment-"_s + key);
      // The caption marks the row where the threshold was crossed and takes a flag saying whether
      // the order of the bills is still provisional.
      if (crossed)
        l << text(texts::tdsCrossingCaption(tds, at(r, "crossing_order_provisional") == true), u"caption"_s,
                  u"purchase-crossing-"_s + key, u"danger"_s);
    }
    // A row can be tapped only when it has a drill and no voucher is being opened, which keeps a
    // second opening from starting meanwhile.
    lines << row(u"purchase-row-"_s + key, l, u"row"_s, int(i), hasDrill(r) && !c.openingVoucher) << divider();
  }
  // The answer's own empty message is used when it has one; the fixed sentence covers the rest.
  if (rows.empty())
    lines << note(at(c.answer, "empty_message").is_string() ? str(at(c.answer, "empty_message"))
                                                              : u"No purchases above the threshold in this selection."_s,
                  u"purchase-tds-empty"_s);
  moreFooter(lines, c);
  if (!c.pagingError.isEmpty()) lines << note(c.pagingError, u"purchase-paging-error"_s);
  out << card(lines, u"purchase-tds-rows"_s);
  return out;
}

// Recent bills and returns.

namespace {
// A date or label with the row's exact amount; stacked under 280 wide.
QVariantMap dateAmount(const QString& left, const Json& r, const QString& key = {}) {
  return amount(left, exact(at(r, "value")), key, 280);
}
// Prefers the supplier's label, because a row's plain label may name something else; the plain one
// is the fallback.
QString supplierOf(const Json& r) { return name(at(r, "supplier_label").is_string() ? at(r, "supplier_label") : at(r, "label")); }
}  // namespace

// Lists the recent vouchers in the order the answer gives them. The heading says "Newest first"
// but nothing is sorted here, so that order has to come from the answer.
QVariantList recentList(const Context& c) {
  const Json& a = c.answer;
  QVariantList out, lines;
  if (at(a, "latest_purchase_date").is_string()) {
    out << text(OnbFmt::date(opt(at(a, "latest_purchase_date"))), u"reportHero"_s, u"purchase-latest-date"_s);
    out << text(u"Latest purchase date in this period"_s, u"reportBody"_s);
  }
  // The line with a text at each end is built in place, as no other block here uses it.
  out << QVariantMap{{u"kind"_s, int(PurchaseBlocks::Ends)}, {u"left"_s, u"Newest first"_s}, {u"right"_s, u"Before GST"_s}};
  const Json& rows = rowsOf(a);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Json& r = rows[i];
    QVariantList l;
    l << text(supplierOf(r) + u"  ›"_s, u"reportName"_s);
    if (at(r, "purchase_description").is_string()) l << muted(str(at(r, "purchase_description")));
    l << dateAmount(OnbFmt::date(opt(at(r, "booking_date"))), r);
    lines << row(rowKey(r), l, u"row"_s, int(i), true) << divider();
  }
  // Two names are read for the number of vouchers shown, with `displayed_count` taking precedence.
  const Json& shown = at(a, "displayed_count").is_null() ? at(a, "shown_count") : at(a, "displayed_count");
  if (at(a, "shown_total").is_object())
    lines << total(purchase_views::listTotal(u"Shown total"_s, count(shown) + u" vouchers"_s, at(a, "shown_total"), false),
                   u"purchase-shown-total"_s);
  moreFooter(lines, c);
  // The full total is drawn whatever the paging state, with the hero as its amount, while the
  // shown total above needs an object of its own.
  lines << total(purchase_views::listTotal(u"Total"_s, count(at(a, "full_bill_count")) + u" vouchers"_s, at(a, "hero"), true),
                 u"purchase-full-total"_s);
  out << card(lines, u"purchase-recent-list"_s);
  out << text(plainText(at(a, "recency_note")), u"caption"_s, u"purchase-recency-note"_s);
  return out;
}

// Describes one voucher in up to four cards: its head, the ledger breakup, the recorded items and
// the narration. The ledgers are read from the answer itself, the rest from its "voucher" object.
QVariantList recentDetail(const Context& c) {
  const Json& v = at(c.answer, "voucher");
  QVariantList out, head;
  head << text(supplierOf(v), u"reportName"_s, u"purchase-detail-supplier"_s);
  head << text(plainText(at(v, "voucher_type")) + u" · "_s + plainText(at(v, "voucher_number")));
  head << dateAmount(OnbFmt::date(opt(at(v, "booking_date"))), v, u"purchase-detail-amount"_s);
  head << text(u"Purchase amount before GST"_s, u"caption"_s);
  // The button is disabled while a voucher is already being opened.
  head << button(u"View recorded voucher"_s, u"voucher"_s, !c.openingVoucher, u"purchase-original-voucher"_s);
  out << card(head, u"purchase-detail"_s);
  QVariantList ledgers{text(u"Purchase ledger breakup"_s, u"reportSection"_s)};
  const Json& pl = at(c.answer, "purchase_ledgers");
  // Without a ledger array the card still appears, with its heading and nothing beneath.
  if (pl.is_array())
    for (const Json& l : pl)
      ledgers << text(name(at(l, "label")), u"reportName"_s) << figure(purchase_views::figure(l, false, true), {}, false, true);
  out << card(ledgers, u"purchase-detail-ledgers"_s);
  const Json& items = at(v, "recorded_items");
  if (items.is_array() && !items.empty()) {
    QVariantList l{text(u"Items recorded"_s, u"reportSection"_s)};
    for (size_t i = 0; i < items.size(); ++i) {
      l << text(name(at(items[i], "label")), u"reportName"_s);
      // The key uses the item's position, so the same item recorded twice on a voucher still gives
      // two different keys.
      l << muted(texts::recordedQuantity(items[i]), u"purchase-item-quantity-"_s + QString::number(i));
      l << figure(purchase_views::figure(items[i], false, true), {}, false, true);
    }
    out << card(l, u"purchase-detail-items"_s);
  } else {
    // A voucher without items gets a plain sentence in place of the card, so the reader can tell
    // that none were recorded.
    out << text(u"No stock items recorded on this voucher."_s, u"reportBody"_s, u"purchase-detail-no-items"_s);
  }
  // A narration of spaces alone is treated as none; otherwise it is shown as written, without
  // trimming.
  if (const Json& n = at(v, "narration"); n.is_string() && !str(n).trimmed().isEmpty())
    out << card({text(u"Narration"_s, u"reportSection"_s), text(str(n))}, u"purchase-detail-narration"_s);
  return out;
}

// Draws three levels with one function. The stage decides the form of the hero and of each row:
// suppliers, then months, with the last branch for single debit notes. The totals and the footer
// are shared by all of them.
QVariantList returnsBody(const Context& c) {
  const Json& a = c.answer;
  const QString stage = texts::returnsStage(a);
  QVariantList out, head, lines;
  if (stage == u"suppliers") out << text(u"How much did we return to suppliers?"_s, u"reportTitle"_s);
  head << text(c.drillLabel.value_or(u"Purchase debit notes"_s), u"reportSection"_s);
  const Json& hero = at(a, "hero");
  QVariantList heroLines{figure(stage == u"suppliers" ? purchase_views::figure(hero, true) : purchase_views::figure(hero, false, true),
                                {}, stage == u"suppliers")};
  heroLines << text(u"Purchase Accounts before GST"_s, u"caption"_s);
  // The hero is itself a row, so its figure can be tapped when it has a drill. Its index is always
  // 0 because the action "hero" alone says what was meant.
  head << row(u"purchase-returns-hero"_s, heroLines, u"hero"_s, 0, hasDrill(hero));
  if (stage == u"suppliers") {
    head << text(u"Returns and other debit-note adjustments"_s);
    head << text(count(at(a, "debit_note_count")) + u" debit notes · "_s + count(at(a, "supplier_count")) + u" suppliers"_s,
                 u"caption"_s);
  }
  out << card(head, u"purchase-returns-head"_s);
  out << text(plainText(at(a, "list_label")), u"reportSection"_s, u"purchase-returns-list-label"_s);
  const Json& rows = rowsOf(a);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Json& r = rows[i];
    QVariantList l;
    if (stage == u"months") {
      l << dateAmount(plainText(at(r, "label")) + u"  ›"_s, r);
      l << muted(count(at(r, "bill_count")) + u" debit notes"_s);
    } else if (stage == u"suppliers") {
      l << text(supplierOf(r) + u"  ›"_s, u"reportName"_s);
      // The number is used for the summary line only; the exact line below it is formatted from
      // the original value, so no digits are lost through a double.
      const std::optional<double> n = QbFields::number(at(r, "value"));
      l << split({count(at(r, "bill_count")) + u" debit notes"_s},
                 {rightLine(QbMoney::summary(n, std::nullopt), u"reportMetric"_s), rightLine(exact(at(r, "value")), u"exact"_s, true)},
                 280);
      if (at(r, "bar_height_fraction").is_number()) l << bar(at(r, "bar_height_fraction").get<double>(), u"purchase-bar-"_s + plainText(at(r, "key")));
    } else {
      l << text(supplierOf(r) + u"  ›"_s, u"reportName"_s);
      l << muted(plainText(at(r, "voucher_type")) + u" · "_s + plainText(at(r, "voucher_number")));
      l << dateAmount(OnbFmt::date(opt(at(r, "booking_date"))), r);
    }
    lines << row(rowKey(r), l, u"row"_s, int(i), true) << divider();
  }
  // The stage word is also printed as the noun, as in "All 12 months", so renaming a stage changes
  // what the user reads.
  const QString noun = stage;
  if (at(a, "shown_total").is_object())
    lines << total(purchase_views::listTotal(u"Shown total"_s, count(at(a, "displayed_count")) + u" "_s + noun, at(a, "shown_total"), false),
                   u"purchase-shown-total"_s);
  moreFooter(lines, c);
  // The number of rows at this level is preferred over the number of bills, which need not match
  // the noun of a grouped list.
  const Json& full = at(a, "full_row_count").is_null() ? at(a, "full_bill_count") : at(a, "full_row_count");
  lines << total(purchase_views::listTotal(u"Full total"_s, u"All "_s + count(full) + u" "_s + noun, hero, true), u"purchase-full-total"_s);
  out << card(lines, u"purchase-returns-rows"_s);
  return out;
}

// Suppliers and their items.

namespace {
// An answer without a stage is treated as the first level, the supplier list.
QString stageOf(const Json& a) {
  const Json& s = at(a, "purchase_stage");
  return s.is_string() ? str(s) : u"suppliers"_s;
}
QStringList quantityLines(const Json& list) {
  QStringList out;
  if (list.is_array())
    for (const Json& q : list) out << texts::quantityLine(q);
  return out;
}
// _Row: name, what was bought, quantities and bills at the left, the amounts at the right, a bar, the master check.
QVariantMap itemRow(const Json& r, const QString& action, int index, bool showBar) {
  // An unavailable row is still shown, but it loses its arrow and cannot be tapped; both follow
  // from this one flag.
  const bool inert = isText(at(r, "state"), "unavailable");
  QVariantList l{text(name(at(r, "label")), u"reportName"_s)};
  if (at(r, "what_bought").is_string()) l << text(name(at(r, "what_bought")), u"caption"_s);
  QStringList left = quantityLines(at(r, "quantities"));
  // The secondary text is compared with this exact sentence. Other secondary texts are not drawn
  // in this row.
  if (isText(at(r, "secondary"), "No item details recorded")) left << u"No item details recorded"_s;
  left << count(at(r, "bill_count")) + u" bills"_s;
  QVariantList right{rightLine(QbMoney::compact(QbFields::number(at(r, "value"))) + (inert ? QString() : u"  ›"_s), u"reportMetric"_s),
                     rightLine(exact(at(r, "value")), u"exact"_s, true)};
  // A missing value is said in words as well, under the two amount lines.
  if (at(r, "value").is_null()) right << rightLine(u"Complete figure unavailable"_s, u"caption"_s);
  l << split(left, right);
  // A bar has no direction, so a negative share is drawn by its size: -0.4 gives a bar of 0.4,
  // where the clamp in `bar` alone would have left it empty.
  if (showBar && at(r, "bar_fraction").is_number())
    l << bar(std::abs(at(r, "bar_fraction").get<double>()), u"purchase-bar-"_s + plainText(at(r, "key")));
  if (at(r, "master_check").is_string()) l << text(str(at(r, "master_check")), u"caption"_s);
  return row(rowKey(r), l, action, index, !inert);
}
// Puts the exact amount, the quantities and the bill count under the compact figure, so a month
// needs one amount block where itemRow uses a split. Unavailable months are inert in the same way.
QVariantMap monthRow(const Json& r, int index) {
  const bool inert = isText(at(r, "state"), "unavailable");
  QStringList under{exact(at(r, "value"))};
  under << quantityLines(at(r, "quantities"));
  under << count(at(r, "bill_count")) + u" bills"_s;
  if (at(r, "value").is_null()) under << u"Complete figure unavailable"_s;
  QVariantList l{amount(plainText(at(r, "label")) + (inert ? QString() : u"  ›"_s), QbMoney::compact(QbFields::number(at(r, "value"))),
                        {}, 0, under, u"metric"_s)};
  return row(rowKey(r), l, u"row"_s, index, !inert);
}
}  // namespace

// Builds the card above the list for each stage. The name, the size of the figure and the extra
// lines depend on the stage, while the basis and the quantities appear at all of them.
QVariantList supplierItemsHero(const Context& c) {
  const Json& a = c.answer;
  const QString stage = stageOf(a);
  const Json& hero = at(a, "hero");
  const Json& labels = at(a, "selected_labels");
  QVariantList out, l;
  if (stage == u"suppliers") out << text(u"From whom did we purchase, and what did we buy?"_s, u"reportTitle"_s);
  // Below the top level the name is the supplier's label in the answer, then the remembered drill
  // label, then the hero's own label.
  l << text(stage == u"suppliers"                 ? u"Net purchases"_s
            : at(labels, "supplier").is_string() ? name(at(labels, "supplier"))
            : c.drillLabel                        ? OnbLedgerName::displayCase(*c.drillLabel)
                                                  : name(at(hero, "label")),
            u"reportName"_s, u"purchase-items-name"_s);
  if (at(labels, "item").is_string()) l << text(name(at(labels, "item")));
  // In the bills stage the drill label is added as a further line, since the name above prefers
  // the supplier.
  if (stage == u"bills" && c.drillLabel) l << text(*c.drillLabel);
  const Json& period = at(at(a, "coverage"), "drill_period");
  // The period line needs a start date; a missing end is passed on as nullopt.
  if (at(period, "from_date").is_string())
    l << text(OnbFmt::window(opt(at(period, "from_date")), opt(at(period, "to_date"))), u"caption"_s, u"purchase-items-period"_s);
  l << figure(stage == u"bills" ? purchase_views::figure(hero, false, true) : purchase_views::figure(hero, true), u"purchase-hero"_s,
              stage != u"bills");
  l << text(plainText(at(a, "basis")), u"caption"_s, u"purchase-basis"_s);
  for (const QString& q : quantityLines(at(hero, "quantities"))) l << text(q, u"caption"_s);
  if (stage == u"suppliers") {
    // With 12 suppliers and 2 groups that have none, the line reads "12 suppliers · 2 unidentified
    // groups"; a zero second count drops that part.
    QString line = count(at(a, "supplier_count")) + u" suppliers"_s;
    if (!texts::isZero(at(a, "unassigned_group_count")))
      line += u" · "_s + count(at(a, "unassigned_group_count")) + u" unidentified groups"_s;
    l << text(line, u"caption"_s, u"purchase-items-count"_s);
  }
  // The button to all of the supplier's bills uses the hero's drill, so it appears only in the
  // items stage and when that drill exists.
  if (stage == u"items" && hasDrill(hero)) l << button(u"View all supplier bills ›"_s, u"heroBills"_s, true, u"purchase-items-all-bills"_s);
  if (const Json& w = at(a, "supplier_master_warnings"); w.is_array())
    for (const Json& e : w) l << note(plainText(at(e, "label")) + u" · "_s + plainText(at(e, "master_check")));
  if (at(a, "coverage_caveat").is_string()) l << note(str(at(a, "coverage_caveat")));
  out << card(l, u"purchase-items-hero"_s);
  return out;
}

// Gives up to three cards: the rows of the stage, the ledgers bought without item details, and the
// difference between ledger and item amounts. Each is decided separately, so a supplier with no
// items can still show the other two.
QVariantList supplierItemsList(const Context& c) {
  const Json& a = c.answer;
  const QString stage = stageOf(a);
  const QString noun = at(a, "list_label").is_string() ? str(at(a, "list_label")) : u"rows"_s;
  // The list's own total is used when the answer has one, because the hero may cover more than the
  // rows listed, such as purchases without items.
  const Json& totalFigure = at(a, "list_total").is_object() ? at(a, "list_total") : at(a, "hero");
  const Json& rows = rowsOf(a);
  QVariantList out;
  // The list is dropped only in the items stage and only when the count is a number equal to zero.
  // A missing count keeps it, so an unknown count is not taken for an empty list.
  const bool shown = !(stage == u"items" && at(a, "full_row_count").is_number() && texts::isZero(at(a, "full_row_count")));
  if (shown) {
    if (stage != u"suppliers")
      out << text(stage == u"months" ? u"Monthly purchases"_s : u"Items purchased"_s, u"reportName"_s, u"purchase-items-heading"_s);
    QVariantList lines;
    if (rows.empty()) lines << note(u"No matching entries."_s, u"purchase-items-empty"_s);
    // Bars are drawn for suppliers only; item rows use the same layout without them.
    for (size_t i = 0; i < rows.size(); ++i)
      lines << (stage == u"months" ? monthRow(rows[i], int(i)) : itemRow(rows[i], u"row"_s, int(i), stage == u"suppliers")) << divider();
    if (at(a, "shown_total").is_object())
      lines << total(purchase_views::listTotal(u"Shown total"_s, count(at(a, "shown_count")) + u" "_s + noun, at(a, "shown_total"), false),
                     u"purchase-shown-total"_s);
    // The noun comes from the answer's list label, giving "Load more items" for a label of
    // "items".
    moreFooter(lines, c, u"Load more "_s + noun);
    if (!c.pagingError.isEmpty()) lines << note(c.pagingError, u"purchase-paging-error"_s);
    const Json& full = at(a, "full_row_count").is_null() ? at(a, "row_count") : at(a, "full_row_count");
    lines << total(purchase_views::listTotal(stage == u"items" ? u"Full item total"_s : u"Full total"_s,
                                             u"All "_s + count(full) + u" "_s + noun, totalFigure, true),
                   u"purchase-full-total"_s);
    out << card(lines, u"purchase-items-list"_s);
  }
  const Json& bridge = at(a, "item_bridge");
  if (const Json& noItems = at(a, "no_item_ledgers"); noItems.is_array() && !noItems.empty()) {
    // With no item rows above, these ledgers are the whole list and get a plain heading; otherwise
    // they are set apart as the bills without item details.
    out << text(rows.empty() ? u"Purchase ledgers"_s : u"Bills without item details"_s, u"reportName"_s, u"purchase-no-items-heading"_s);
    QVariantList lines;
    // These indexes count in no_item_ledgers, so the rows use an action of their own; with "row" a
    // tap would be looked up in the wrong array.
    for (size_t i = 0; i < noItems.size(); ++i) lines << itemRow(noItems[i], u"noItem"_s, int(i), false) << divider();
    // The bridge gives a bare amount, so it is wrapped with a label and the kind "money" into the
    // shape the total builder reads.
    lines << total(purchase_views::listTotal(u"Ledger-only total"_s, u"Before GST"_s,
                                             Json{{"label", "Ledger-only total"}, {"value", at(bridge, "purchase_without_items")}, {"kind", "money"}},
                                             true),
                   u"purchase-ledger-only-total"_s);
    out << card(lines, u"purchase-no-items"_s);
  }
  // The difference card is left out only when a difference is present and zero. A missing one
  // still shows the card, so an unknown difference is not passed off as none.
  if (stage == u"items" && !(bridge.is_object() && bridge.contains("difference") && texts::isZero(bridge.at("difference")))) {
    const Json diff{{"label", "Difference from item amounts"}, {"value", at(bridge, "difference")}, {"kind", "money"}};
    out << card({text(u"Difference from item amounts"_s, u"reportName"_s), figure(purchase_views::figure(diff, false, true)),
                 note(u"Purchase Accounts less recorded item amounts on the same bills."_s),
                 button(u"See the bills behind this difference ›"_s, u"difference"_s, true, u"purchase-item-difference"_s)},
                u"purchase-item-difference-card"_s);
  }
  return out;
}

}  // namespace purchase_answer_views
