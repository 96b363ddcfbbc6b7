// The payables view's panels and pages: the ranked balances and their panel, the age chart, and the pages of a
// closing entry, the due evidence, a supplier's dues, input tax bills, old bills, entry lists and habits.
#include "final/payables/payables_view_rows.h"
#include "final/payables/payables_view_parts.h"
#include "final/payables/payables_words.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_outstanding.h"
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include <utility>


namespace payables_view {

// Works on indexes: `all` runs parallel to `rows`, and rankedOrder gives the positions to draw, so
// `rows[i]` and `all[i]` must stay the same supplier. Dropping or sorting entries in only one of
// them would put one supplier's bar beside another's name. balancePanel takes these rows and taps
// into its own card.
Built rankedBalances(const std::vector<Json>& rows, bool debitSide, int limit, bool compact, const Layout& layout) {
  // The same member feeds both the ranking and the amount shown, so the order and the figures
  // cannot disagree.
  const char* key = debitSide ? "overpaid_amount" : "amount";
  const std::vector<std::optional<double>> all = amountsOf(rows, key);
  Built b;
  // The fraction is worked out against `all`, not just the rows drawn. With 8 suppliers and a
  // limit of 5, the three left out are still passed in.
  for (size_t i : rankedOrder(all, limit)) {
    const Json& r = rows[i];
    const QString k = QStringLiteral("payables-ranked-") + text(r, "ledger_guid");
    // A refusal counts only when it is a JSON string; null, a number or a map gives an empty line
    // instead of a failed `get`.
    const Json& refusal = at(r, "refusal_line");
    b.rows.push_back(graphRow(k, name(r, "supplier"), at(r, key), QbRankedRow::fraction(all[i], all), debitSide, true,
                              refusal.is_string() ? QString::fromStdString(refusal.get<std::string>()) : QString(),
                              compact ? std::optional<double>(12) : std::nullopt, layout));
    // The tap is stored under the row's own key, which is how a touched row finds its action. The
    // ledger guid makes the key distinct, so two rows with one guid would share a single tap, the
    // later one.
    b.taps[k] = action(QStringLiteral("open"), text(r, "ledger_guid"));
    b.rows.push_back(make(k + QStringLiteral("-rule"), QStringLiteral("divider")));
  }
  return b;
}

// One flag picks the side of the whole panel: the total, the supplier count, the row list and the
// wording. The figure and the count come from the reply's `position` totals while the rows come
// from `debit_rows` or `owed_rows`, so the headline is not a sum of the rows shown below it.
Built balancePanel(const Json& reply, bool debitSide, const Layout& layout) {
  // The inner map is a temporary that lives until the end of this statement, long enough for the
  // outer call to copy `totals` out. Keeping a reference to a member of that inner map would leave
  // it dangling.
  const Json totals = pw::payablesMap(&at(pw::payablesMap(&at(reply, "position")), "totals"));
  Rows r;
  r.openCard();
  Row tabs = make(QStringLiteral("payables-tabs"), QStringLiteral("tabs"));
  // Each item's `key` must match a tap registered near the end of this function, and its `value`
  // must agree with that tap's argument: false is the payables side, true the debit side. Exactly
  // one item is selected, since both read the same flag.
  tabs.items = {QVariantMap{{"key", QStringLiteral("payables-tab-credit")}, {"text", QStringLiteral("Payables")}, {"selected", !debitSide}, {"value", false}},
                QVariantMap{{"key", QStringLiteral("payables-tab-debit")}, {"text", QStringLiteral("Advances &\nreceivables")}, {"selected", debitSide}, {"value", true}}};
  tabs.stacked = tabsStacked(layout.textScale);
  r.add(tabs);
  Row title = make(QStringLiteral("payables-panel-title"), QStringLiteral("titleInfo"),
                   debitSide ? QStringLiteral("Balances in our favour") : QStringLiteral("We owe suppliers"), QStringLiteral("reportTitle"));
  title.caption = QStringLiteral("About these figures");
  r.add(title);
  const std::optional<double> figure = num(at(totals, debitSide ? "supplier_overpaid_total" : "total_owed"));
  Row hero = make(QStringLiteral("payables-panel-figure"), QStringLiteral("figure"), QbMoney::compact(figure), QStringLiteral("reportHero"));
  hero.amount = QbMoney::exact(figure);
  hero.prominent = true;
  r.add(hero);
  // Kept as the JSON value because it is printed twice, in the count line and in the "View all"
  // link. When it is null both print no number.
  const Json& count = at(totals, debitSide ? "suppliers_overpaid" : "suppliers_owed");
  r.line(QStringLiteral("payables-panel-count"), (count.is_null() ? QString() : json::textForm(count)) + QStringLiteral(" creditors · all subgroups"),
         QStringLiteral("reportBody"));
  if (debitSide)
    r.line(QStringLiteral("payables-panel-advances"), QStringLiteral("Includes advances, returns and other debit balances."), QStringLiteral("reportBody"));
  r.divider(QStringLiteral("payables-panel-rule"));
  Row largest = make(QStringLiteral("payables-panel-largest"), QStringLiteral("titleSearch"), QStringLiteral("Largest balances"),
                     QStringLiteral("reportSection"));
  largest.caption = QStringLiteral("Search creditors");
  r.add(largest);
  // The list is copied out of the reply, so a missing list simply gives the empty note. The panel,
  // its tabs and the "View all" link are still drawn in that case.
  const std::vector<Json> rows = pw::payablesRows(&at(reply, debitSide ? "debit_rows" : "owed_rows"));
  if (rows.empty()) r.note(QStringLiteral("payables-panel-empty"), QStringLiteral("No creditors in this balance group."));
  // At most the five largest are asked for here; the rest are reached through "View all".
  Built ranked = rankedBalances(rows, debitSide, 5, false, layout);
  // The ranked rows go through `add` so that they join the card opened above. Their taps are
  // carried over separately under unchanged keys; without the second loop the rows would show but
  // not open.
  for (Row& x : ranked.rows) r.add(std::move(x));
  for (auto& [k, t] : ranked.taps) r.b.taps[k] = t;
  r.add(make(QStringLiteral("payables-view-all"), QStringLiteral("action"),
             QStringLiteral("View all ") + (count.is_null() ? QString() : json::textForm(count)) + QStringLiteral(" ›"), QStringLiteral("reportAction")));
  r.closeCard();
  // The two tab taps are keyed by the items inside the "payables-tabs" row, not by the row itself.
  // The argument is text, "false" or "true", naming the side to switch to.
  r.tap(QStringLiteral("payables-tab-credit"), action(QStringLiteral("tab"), QStringLiteral("false")));
  r.tap(QStringLiteral("payables-tab-debit"), action(QStringLiteral("tab"), QStringLiteral("true")));
  r.tap(QStringLiteral("payables-panel-title"), action(QStringLiteral("info")));
  r.tap(QStringLiteral("payables-panel-largest"), action(QStringLiteral("viewAll")));
  r.tap(QStringLiteral("payables-view-all"), action(QStringLiteral("viewAll")));
  // `r.b` is a member, so a plain return would copy it; the explicit move hands over the rows and
  // taps instead.
  return std::move(r.b);
}

// Draws one bar for each band listed in the ageing totals. `bands` gives the order, `band_amounts`
// the figures and `band_labels` the words, all joined by the band's text. The heading is drawn
// before the data is checked, so it remains a way into the ageing page even when there is no
// chart.
Built ageChart(const Json& reply, const Layout& layout) {
  const Json ageing = pw::payablesMap(&at(reply, "ageing"));
  const Json totals = pw::payablesMap(&at(ageing, "totals"));
  const Json amounts = pw::payablesMap(&at(totals, "band_amounts"));
  Rows r;
  r.openCard();
  Row head = make(QStringLiteral("payables-age-heading"), QStringLiteral("titleChevron"), QStringLiteral("How old is the payable balance?"),
                  QStringLiteral("reportSection"));
  head.caption = QStringLiteral("Explore creditor ageing");
  r.add(head);
  r.line(QStringLiteral("payables-age-subtitle"), QStringLiteral("Days since the bill date · tap a band for its suppliers"), QStringLiteral("reportChart"));
  // Either sign is enough to stop: a stated "unavailable", or no band amounts at all. The reply's
  // own reason is preferred over the general sentence. The card must be closed and the heading's
  // tap set here, because this path returns before the code below that does both.
  if (text(ageing, "state") == u"unavailable" || amounts.empty()) {
    const QString reason = text(ageing, "reason");
    r.note(QStringLiteral("payables-age-empty"), reason.isEmpty() ? QStringLiteral("Ageing is not available for these books.") : reason);
    r.closeCard();
    r.tap(QStringLiteral("payables-age-heading"), action(QStringLiteral("explore")));
    return r.b;
  }
  // Labels go into a hash for payablesBandWords to look up by band. A null label is stored as an
  // empty text rather than left out.
  QHash<QString, QString> labels;
  const Json labelMap = pw::payablesMap(&at(totals, "band_labels"));
  for (const auto& [k, v] : labelMap.items()) labels.insert(QString::fromStdString(k), v.is_null() ? QString() : json::textForm(v));
  const bool dueDate = text(totals, "clock") == u"dueDate";
  // The scale for the bars takes in every band amount, including the undated one and any band that
  // `bands` does not list.
  std::vector<std::optional<double>> all;
  for (const auto& [k, v] : amounts.items()) all.push_back(num(v));
  // The chart follows the `bands` array instead of the order of the amounts map. If it is not an
  // array no bars are drawn, but the closing note and the explore link still are.
  const Json& bands = at(totals, "bands");
  if (bands.is_array())
    for (const Json& bandValue : bands) {
      const QString band = bandValue.is_null() ? QString() : json::textForm(bandValue);
      // This text must match the reply's band name exactly. It sets that band apart with a rule
      // above it, a caption of its own and a different flag to graphRow.
      const bool undated = band == u"Date not recorded";
      const QString k = QStringLiteral("payables-band-") + band;
      if (undated) r.divider(k + QStringLiteral("-rule"));
      // The temporary string behind `c_str()` lasts until the end of this statement, which covers
      // the lookup. The reference that comes back points into `amounts`, which outlives the loop.
      const Json& amount = at(amounts, json::toStd(band).c_str());
      Row row = graphRow(k, payablesBandWords(band, labels, dueDate), amount, QbRankedRow::fraction(num(amount), all), undated, false,
                         undated ? QStringLiteral("No bill date recorded") : QString(), std::nullopt, layout);
      r.add(row);
      // The tap carries the raw band name, not the worded label on the row, so a change of wording
      // does not alter which band is asked for.
      r.b.taps[k] = action(QStringLiteral("band"), band);
    }
  r.divider(QStringLiteral("payables-age-rule"));
  r.line(QStringLiteral("payables-age-note"), QStringLiteral("Age does not mean overdue. Money received without a bill date stays under Not aged."),
         QStringLiteral("reportChart"));
  r.add(make(QStringLiteral("payables-age-explore"), QStringLiteral("action"), QStringLiteral("Explore ageing ›"), QStringLiteral("reportAction")));
  r.closeCard();
  r.tap(QStringLiteral("payables-age-heading"), action(QStringLiteral("explore")));
  r.tap(QStringLiteral("payables-age-explore"), action(QStringLiteral("explore")));
  return std::move(r.b);
}

// Shows one entry from the original amount, through additions and matched payments, to what
// remains. The figures are printed as the reply gives them; nothing is added up here, so a
// mismatch between them would show as it is. The lists of later additions and of payments follow
// in cards of their own.
Built closingEntryPage(const PageInputs& in, const Layout& layout) {
  const Json entry = pw::payablesMap(&at(in.map, "entry"));
  Rows r;
  r.b.title = QStringLiteral("Balance entry");
  r.line(QStringLiteral("entry-supplier"), name(entry, "supplier_name"), QStringLiteral("reportTitle"));
  r.note(QStringLiteral("entry-company"), in.companyName + QStringLiteral(" · As on ") + OnbFmt::date(in.asOn));
  const QString title = pw::entryTitle(entry);
  r.line(QStringLiteral("entry-title"), title, QStringLiteral("reportSection"));
  if (const QString d = text(entry, "invoice_date_ymd"); !d.isEmpty()) r.note(QStringLiteral("entry-date"), OnbFmt::date(d));
  r.note(QStringLiteral("entry-voucher-number"), QStringLiteral("Tally voucher ") + text(entry, "voucher_number"));
  // Only the first amount's label depends on this. The comparison is with the full phrase, so any
  // other wording of the noun falls back to "Original amount".
  const bool received = text(entry, "source_noun") == u"Money received from him";
  r.openCard();
  r.add(moneyRow(QStringLiteral("entry-original"), received ? QStringLiteral("Money received") : QStringLiteral("Original amount"),
                 at(entry, "original_principal"), {}, false, layout));
  const Json& later = at(entry, "later_debit_additions");
  // Only a readable zero hides this row. An empty optional is not equal to 0.0, so an amount that
  // cannot be read as a number still gets its row.
  if (num(later) != 0.0)
    r.add(moneyRow(QStringLiteral("entry-later"), QStringLiteral("Later additions"), later, {}, false, layout));
  r.add(moneyRow(QStringLiteral("entry-matched"), QStringLiteral("Payments / adjustments matched"), at(entry, "settled_or_adjusted_total"), {}, false, layout));
  r.add(moneyRow(QStringLiteral("entry-remaining"), QStringLiteral("Balance remaining"), at(entry, "remaining_principal"), {}, false, layout));
  r.closeCard();
  r.note(QStringLiteral("entry-note"), text(in.map, "note"));
  // The journey link appears only when the entry carries a map for it; a missing or null member
  // leaves neither a link nor a tap.
  if (at(entry, "due_date_journey").is_object()) {
    r.add(journeyLink(QStringLiteral("entry-journey")));
    r.tap(QStringLiteral("entry-journey"), journey(at(entry, "due_date_journey"), in, text(entry, "supplier_name"), title,
                                                   at(entry, "remaining_principal"), entry));
  }
  // A voucher guid decides between a button and a sentence. An entry without one is described as
  // an opening balance, and no voucher tap is made for it.
  if (!text(entry, "voucher_guid").isEmpty()) {
    r.add(make(QStringLiteral("supplier-original-voucher"), QStringLiteral("outlined"), QStringLiteral("Open Tally voucher")));
    r.tap(QStringLiteral("supplier-original-voucher"), voucher(entry));
  } else {
    r.note(QStringLiteral("entry-no-voucher"), QStringLiteral("This opening balance has no original voucher."));
  }
  // Adds a heading and a card for one list of the entry, or nothing at all when the list is
  // missing, not an array or empty, so no heading stands over an empty card. The member name is
  // part of each row key, which keeps "entry-additions-0" apart from "entry-reductions-0".
  const auto section = [&](const char* key, const QString& heading) {
    const Json& list = at(entry, key);
    if (!list.is_array() || list.empty()) return;
    r.add(make(QStringLiteral("entry-%1").arg(QLatin1String(key)), QStringLiteral("text"), heading, QStringLiteral("pageHeading")));
    r.openCard();
    int i = 0;
    for (const Json& m : pw::payablesRows(&list)) {
      const QString k = QStringLiteral("entry-%1-%2").arg(QLatin1String(key)).arg(i++);
      const Json& d = at(m, "date_ymd");
      // The same test drives the row's look and its tap, so a row that appears to open something
      // has a tap behind it.
      const bool opens = !text(m, "voucher_guid").isEmpty();
      r.add(moneyRow(k, text(m, "source_noun") + QStringLiteral(" · ") + text(m, "voucher_number"), at(m, "amount"),
                     OnbFmt::date(d.is_null() ? QString() : json::textForm(d)), opens, layout));
      if (opens) {
        Tap t = voucher(m);
        t.rowCompany = text(entry, "company_guid");
        r.b.taps[k] = t;
      }
    }
    r.closeCard();
  };
  section("additions", QStringLiteral("Later additions"));
  section("reductions", QStringLiteral("Payments and adjustments"));
  // Every voucher of the page is the entry's company's.
  for (auto& [k, t] : r.b.taps)
    if (t.what == Tap::What::Voucher) t.rowCompany = text(entry, "company_guid");
  return std::move(r.b);
}

// Serves two levels with one function. The first lists the suppliers of a section; a tap opens
// this page again with `supplierLevel` true and that supplier's map as `data`, and it then lists
// his entries. Section, period and company carry over, so the heading, amount and period lines are
// built by the same code at both levels.
Built dueEvidencePage(const PageInputs& in, const Layout& layout) {
  const Json data = pw::payablesMap(&at(in.map, "data"));
  const QString section = text(in.map, "section");
  // Only the JSON value true selects the supplier level. A missing member, the number 1 or the
  // text "true" leaves the page at section level.
  const bool supplierLevel = at(in.map, "supplierLevel") == Json(true);
  const bool unknown = section == u"unknown";
  Rows r;
  r.b.title = text(in.map, "title");
  r.line(QStringLiteral("due-company"), in.companyName, QStringLiteral("reportName"));
  r.openCard();
  r.line(QStringLiteral("due-heading"), supplierLevel ? text(data, "supplier") : r.b.title, QStringLiteral("reportSection"));
  Row exactRow = make(QStringLiteral("due-amount"), QStringLiteral("exact"), QbMoney::exact(pw::amount(at(data, "amount"))));
  exactRow.prominent = true;
  r.add(exactRow);
  r.line(QStringLiteral("due-count"), pw::count(at(data, "count"), unknown), QStringLiteral("reportBody"));
  // Entries of unknown timing have no period to state. The "selected" section prints its own from
  // and to dates; every other known section reads "Before" the as-on date.
  if (!unknown)
    r.line(QStringLiteral("due-period"),
           section == u"selected" ? pw::date(at(in.map, "from")) + QStringLiteral(" – ") + pw::date(at(in.map, "to"))
                                  : QStringLiteral("Before ") + pw::date(str(in.asOn)),
           QStringLiteral("reportBody"));
  r.line(QStringLiteral("due-unpaid"), QStringLiteral("Unpaid as on ") + pw::date(str(in.asOn)), QStringLiteral("reportBody"));
  r.closeCard();
  // The reason belongs to the section as a whole, so it is shown only at the first level.
  if (!supplierLevel && !text(data, "reason").isEmpty()) r.line(QStringLiteral("due-reason"), text(data, "reason"), QStringLiteral("reportBody"));
  if (section == u"past_estimated")
    r.note(QStringLiteral("due-past-estimated"), QStringLiteral("Estimated payment dates have passed. These are not contractual overdue dates."));
  r.openCard();
  if (!supplierLevel) {
    const std::vector<Json> parties = pw::payablesRows(&at(data, "parties"));
    if (parties.empty()) r.note(QStringLiteral("due-no-entries"), QStringLiteral("No entries in this section."));
    int i = 0;
    for (const Json& p : parties) {
      const QString k = QStringLiteral("due-party-%1").arg(i++);
      r.add(moneyRow(k, text(p, "supplier"), at(p, "amount"), pw::count(at(p, "count"), unknown), true, layout));
      // Starts from a copy of this page's inputs so that `section`, `from` and `to` reach the next
      // level, then replaces the three members that differ. Building a new map with only those
      // three would lose the period line and the "unknown" wording.
      Json inputs = in.map;
      inputs["title"] = unknown ? "Supplier entries" : "Supplier bills";
      inputs["data"] = p;
      inputs["supplierLevel"] = true;
      r.b.taps[k] = page(page_ids::dueEvidence, std::move(inputs));
    }
  } else {
    int i = 0;
    for (const Json& e : pw::payablesRows(&at(data, "entries"))) {
      const QString k = QStringLiteral("due-entry-%1").arg(i++);
      const QString pay = text(e, "payment_date");
      // Three cases: no payment date gives "Cannot estimate"; a date with `estimated` true gives
      // "Est. " and the date; any other date gives "Due " and the date. An estimate must not read
      // as a contractual due date.
      const QString label = pay.isEmpty() ? QStringLiteral("Cannot estimate")
                                          : (at(e, "estimated") == Json(true) ? QStringLiteral("Est. ") : QStringLiteral("Due ")) +
                                                pw::date(at(e, "payment_date"));
      // This fallback title is only for the journey page. The row itself is given the plain
      // `label`, even when that is empty.
      QString billTitle = text(e, "label");
      if (billTitle.isEmpty()) billTitle = text(e, "reference");
      if (billTitle.isEmpty()) billTitle = QStringLiteral("Bill");
      voucherRow(r.b, k, text(e, "label"), label, at(e, "amount"), text(e, "basis"),
                 journey(dueBillJourney(e), in, text(e, "supplier"), billTitle, at(e, "amount"), e), layout);
      // voucherRow writes straight into `r.b` instead of going through `add`, so the card flag is
      // set by hand on the last three rows. This relies on it appending three rows for each entry;
      // if that number changes, this line has to change with it.
      r.b.rows[r.b.rows.size() - 3].inCard = r.b.rows[r.b.rows.size() - 2].inCard = r.b.rows.back().inCard = true;
    }
  }
  r.closeCard(QStringLiteral("due-empty-card"));
  return std::move(r.b);
}

// Splits a supplier's balance by timing, then gives each supporting bill a card with its timing, a
// journey link and its voucher. The four timing amounts are separate members of the row and are
// not checked against the total. The page ends with a link that explains the closing balance.
Built supplierDueDetailPage(const PageInputs& in, const Layout& layout) {
  const Json s = pw::map(&at(in.map, "row"));
  Rows r;
  r.b.title = QStringLiteral("Payment timing");
  r.line(QStringLiteral("detail-supplier"), name(s, "supplier"), QStringLiteral("reportTitle"));
  r.note(QStringLiteral("detail-company"), in.companyName + QStringLiteral(" · As on ") + OnbFmt::date(in.asOn));
  r.openCard();
  r.line(QStringLiteral("detail-total-label"), QStringLiteral("Total ledger balance we owe"), QStringLiteral("reportBody"));
  const std::optional<double> total = num(at(s, "amount"));
  Row hero = make(QStringLiteral("detail-total"), QStringLiteral("figure"), QbMoney::compact(total), QStringLiteral("reportHero"));
  hero.amount = QbMoney::exact(total);
  hero.prominent = true;
  r.add(hero);
  r.add(timingAmount(QStringLiteral("detail-overdue"), QStringLiteral("Overdue / past usual time"), at(s, "pending_overdue_amount"), {}, layout));
  r.add(timingAmount(QStringLiteral("detail-due"), QStringLiteral("Due now"), at(s, "due_now_amount"), {}, layout));
  r.add(timingAmount(QStringLiteral("detail-not-due"), QStringLiteral("Not due"), at(s, "not_due_amount"), {}, layout));
  r.add(timingAmount(QStringLiteral("detail-unknown"), QStringLiteral("Timing unknown"), at(s, "unassessed_amount"), {}, layout));
  r.closeCard();
  if (!at(s, "reason").is_null()) r.note(QStringLiteral("detail-reason"), text(s, "reason"));
  // An empty status means the page was not narrowed to one timing, so the heading is general. With
  // a status, the heading names it and a total for just those bills is added from `timing_amount`.
  const QString status = text(s, "timing_status");
  if (status.isEmpty()) {
    r.line(QStringLiteral("detail-bills-heading"), QStringLiteral("Supporting bills and entries"), QStringLiteral("reportSection"));
  } else {
    r.line(QStringLiteral("detail-bills-heading"), timingWords(status) + QStringLiteral(" bills"), QStringLiteral("reportSection"));
    r.add(timingAmount(QStringLiteral("detail-bills-total"), QStringLiteral("Total of these bills"), at(s, "timing_amount"), {}, layout));
  }
  // Presence decides, not content: an empty `visible_bills` shows no bills and does not fall back
  // to `supporting_bills`. That keeps a narrowed list with no matches from showing everything.
  const std::vector<Json> bills = pw::rows(s.contains("visible_bills") ? &at(s, "visible_bills") : &at(s, "supporting_bills"));
  int i = 0;
  for (const Json& bill : bills) {
    const QString k = QStringLiteral("due-bill-%1").arg(i++);
    // The title is tried in order: entry label, then reference, then "Opening balance". It is used
    // again as the journey's title, so both pages name the bill alike.
    QString title = text(bill, "entry_label");
    if (title.isEmpty()) title = text(bill, "reference");
    if (title.isEmpty()) title = QStringLiteral("Opening balance");
    r.openCard();
    r.line(k + QStringLiteral("-title"), title, QStringLiteral("rowName"));
    if (const QString inv = text(bill, "supplier_invoice_number"); !inv.isEmpty())
      r.note(k + QStringLiteral("-invoice"), QStringLiteral("Supplier invoice ") + inv);
    QString d = text(bill, "display_date");
    if (d.isEmpty()) d = text(bill, "bill_date");
    const QString label = d.isEmpty() ? QStringLiteral("No bill date")
                          : text(bill, "display_date_basis") == u"Entry date" ? QStringLiteral("Entry date · ") + OnbFmt::date(d)
                                                                             : OnbFmt::date(d);
    r.add(timingAmount(k + QStringLiteral("-amount"), label, at(bill, "remaining_amount"), {}, layout));
    r.note(k + QStringLiteral("-timing"), billTiming(bill));
    const QString guid = text(bill, "voucher_guid");
    const QString journeyKey = QStringLiteral("due-journey-") + guid + u'-' + text(bill, "reference");
    // Two bills can share a voucher and reference, and one key cannot serve both rows. `i` has
    // already been raised, so it counts from 1: if the second bill repeats guid G and reference R,
    // its key becomes "due-journey-G-R-2". The check must come before the row is added, or each
    // key would find itself.
    const QString linkKey = r.has(journeyKey) ? journeyKey + QStringLiteral("-%1").arg(i) : journeyKey;
    r.add(journeyLink(linkKey));
    // The bill is copied so that the supplier's company guid can be put on it before it goes to
    // both the journey and the voucher tap. The name hides the voucherRow function within this
    // loop.
    Json voucherRow = bill;
    voucherRow["company_guid"] = at(s, "company_guid");
    r.tap(linkKey, journey(priorityBillJourney(bill), in, text(s, "supplier"), title, at(bill, "remaining_amount"), voucherRow));
    if (!guid.isEmpty()) {
      // The voucher key leaves out the reference, so two bills of one voucher clash here even when
      // their journey keys do not. It therefore needs its own check.
      const QString vk = r.has(QStringLiteral("due-voucher-") + guid) ? QStringLiteral("due-voucher-%1-%2").arg(guid).arg(i)
                                                                         : QStringLiteral("due-voucher-") + guid;
      r.add(make(vk, QStringLiteral("action"), QStringLiteral("Open Tally voucher"), QStringLiteral("reportAction")));
      r.tap(vk, voucher(voucherRow));
    } else {
      r.note(k + QStringLiteral("-no-voucher"), QStringLiteral("Opening balance · no original voucher"));
    }
    r.closeCard();
  }
  r.add(make(QStringLiteral("detail-explain"), QStringLiteral("action"), QStringLiteral("Explain closing balance"), QStringLiteral("reportAction")));
  // The closing page gets only identifiers, names and the date, none of the amounts shown here.
  r.tap(QStringLiteral("detail-explain"),
        page(page_ids::supplierClosing, Json{{"companyGuid", text(s, "company_guid").toStdString()},
                                             {"companyName", json::toStd(in.companyName)},
                                             {"ledgerGuid", json::toStd(text(s, "ledger_guid"))},
                                             {"supplier", json::toStd(text(s, "supplier"))},
                                             {"asOn", json::toStd(in.asOn)}}));
  return std::move(r.b);
}

// Lays out what the books say about one unpaid bill beside what they cannot say. The dates and
// amounts come from the bill, while the GST and ITC lines are fixed texts that stay the same for
// every bill.
Built itcBillPage(const PageInputs& in, const Layout& layout) {
  (void)layout;
  const Json bill = pw::payablesMap(&at(in.map, "bill"));
  Rows r;
  r.b.title = QStringLiteral("Bill review");
  r.line(QStringLiteral("itc-company"), in.companyName, QStringLiteral("reportBody"));
  r.note(QStringLiteral("itc-as-on"), QStringLiteral("As on ") + OnbFmt::date(in.asOn));
  r.openCard();
  r.line(QStringLiteral("itc-supplier"), name(bill, "supplier"), QStringLiteral("reportName"));
  const QString reference = pw::reference(bill);
  r.line(QStringLiteral("itc-reference"), reference, QStringLiteral("reportBody"));
  if (const QString inv = text(bill, "supplier_invoice_number"); !inv.isEmpty())
    r.note(QStringLiteral("itc-invoice"), QStringLiteral("Supplier invoice ") + inv);
  r.add(detailValue(QStringLiteral("itc-book-date"), QStringLiteral("Book date"), OnbFmt::date(text(bill, "book_date")), {}));
  r.add(detailValue(QStringLiteral("itc-age"), QStringLiteral("Age from book date"), text(bill, "age_days") + QStringLiteral(" days"), {}));
  r.add(detailValue(QStringLiteral("itc-unpaid"), QStringLiteral("Unpaid amount"), {}, at(bill, "unpaid_amount")));
  // Null hides this line; a zero is not null and is still shown.
  if (!at(bill, "unapplied_amount").is_null())
    r.add(detailValue(QStringLiteral("itc-unapplied"), QStringLiteral("Supplier payments / adjustments not matched to bills"), {},
                      at(bill, "unapplied_amount")));
  // These four values are constants and read nothing from the reply. They must not be taken as the
  // result of a check on this bill.
  r.add(detailValue(QStringLiteral("itc-gst-booked"), QStringLiteral("GST booked"), QStringLiteral("Check original voucher"), {}));
  r.add(detailValue(QStringLiteral("itc-claimed"), QStringLiteral("ITC claimed"), QStringLiteral("Not verified"), {}));
  r.add(detailValue(QStringLiteral("itc-reversed"), QStringLiteral("ITC already reversed"), QStringLiteral("Not verified"), {}));
  r.add(detailValue(QStringLiteral("itc-reversal"), QStringLiteral("ITC reversal required"), QStringLiteral("Not verified"), {}));
  int i = 0;
  // `i` rises only for a reason that is shown, so null and empty ones leave no gap in the keys:
  // with reasons "A", null, "B" the rows are "itc-reason-0" and "itc-reason-1".
  if (const Json& reasons = at(bill, "review_reasons"); reasons.is_array())
    for (const Json& reason : reasons)
      if (const QString t = reason.is_null() ? QString() : json::textForm(reason); !t.isEmpty()) r.note(QStringLiteral("itc-reason-%1").arg(i++), t);
  r.closeCard();
  r.note(QStringLiteral("itc-source"), QStringLiteral("The unpaid balance comes from Tally’s bill references. Supplier invoice date and GST "
                                                      "treatment must be checked before treating this as a reversal."));
  if (at(bill, "due_date_journey").is_object()) {
    r.add(journeyLink(QStringLiteral("itc-journey")));
    r.tap(QStringLiteral("itc-journey"), journey(at(bill, "due_date_journey"), in, text(bill, "supplier"), reference, at(bill, "unpaid_amount"), bill));
  }
  if (!text(bill, "voucher_guid").isEmpty()) {
    r.add(make(QStringLiteral("itc-original-voucher"), QStringLiteral("action"), QStringLiteral("Open original Tally voucher"), QStringLiteral("reportAction")));
    r.tap(QStringLiteral("itc-original-voucher"), voucher(bill));
  } else {
    r.note(QStringLiteral("itc-no-voucher"), QStringLiteral("No original voucher is available for this entry."));
  }
  return std::move(r.b);
}

// Gives each bill of a supplier a card of its own. The age limit in the title and the total are
// taken from the inputs; the bills are neither filtered by age nor summed here, so the caller must
// pass a list that fits both.
Built oldBillsPage(const PageInputs& in, const Layout& layout) {
  const Json supplier = pw::payablesMap(&at(in.map, "supplier"));
  Rows r;
  r.b.title = QStringLiteral("Bills older than ") + text(in.map, "days") + QStringLiteral(" days");
  r.line(QStringLiteral("old-supplier"), name(supplier, "supplier"), QStringLiteral("reportName"));
  r.note(QStringLiteral("old-as-on"), QStringLiteral("As on ") + OnbFmt::date(in.asOn));
  r.add(laneLine(QStringLiteral("old-total"), QStringLiteral("Total of these bills"), {}, at(supplier, "amount")));
  int i = 0;
  for (const Json& bill : pw::payablesRows(&at(in.map, "bills"))) {
    QString k = QStringLiteral("older-bill-") + text(bill, "voucher_guid") + u'-' + text(bill, "reference_occurrence");
    // Opening balances have no guid, so their keys can easily coincide. The position is added only
    // on a clash, and `i` is raised afterwards: a repeat at the second bill ends in "-1". The
    // derived "-line", "-journey" and "-open" keys all build on the result.
    if (r.has(k)) k += QStringLiteral("-%1").arg(i);
    ++i;
    QString reference = text(bill, "tally_reference");
    if (reference.isEmpty()) reference = text(bill, "reference");
    const bool opens = !text(bill, "voucher_guid").isEmpty();
    r.openCard();
    Row caption = make(k, QStringLiteral("text"), QStringLiteral("Bill ") + reference, QStringLiteral("reportName"));
    r.add(caption);
    r.add(laneLine(k + QStringLiteral("-line"), QStringLiteral("Bill date ") + OnbFmt::date(text(bill, "bill_date")) + QStringLiteral(" · ") +
                                                    text(bill, "bill_age_days") + QStringLiteral(" days"),
                   {}, at(bill, "amount")));
    if (at(bill, "due_date_journey").is_object()) {
      r.add(journeyLink(k + QStringLiteral("-journey")));
      r.tap(k + QStringLiteral("-journey"),
            journey(at(bill, "due_date_journey"), in, text(supplier, "supplier"), QStringLiteral("Bill ") + reference, at(bill, "amount"), bill));
    }
    if (opens) r.add(make(k + QStringLiteral("-open"), QStringLiteral("linkLine"), QStringLiteral("Open original Tally voucher ›")));
    else r.note(k + QStringLiteral("-note"), QStringLiteral("Opening balance: no original voucher."));
    r.closeCard();
    // The caption, amount line and link all open the same voucher, so most of the card responds.
    // The journey link is left out of the list because it has its own tap, which would otherwise
    // be replaced.
    if (opens)
      for (const QString& key : {k, k + QStringLiteral("-line"), k + QStringLiteral("-open")}) r.tap(key, voucher(bill));
  }
  (void)layout;
  return std::move(r.b);
}

// Builds the list up to `upTo` entries, counted across all sections. The result is marked partial
// only when a further entry is actually met: with a limit of 2, two entries give a full page,
// while a third stops the build and sets the mark.
Built entryListPage(const PageInputs& in, const Layout& layout, size_t upTo) {
  (void)layout;
  Rows r;
  size_t made = 0;
  r.b.title = text(in.map, "title");
  int s = 0;
  // The map's own sections and entries, read in place: a list of thousands is not copied on the way.
  static const Json kNone = Json::array();
  const Json& listed = at(in.map, "sections");
  const Json& sections = listed.is_array() ? listed : kNone;
  for (const Json& section : sections) {
    if (!section.is_object()) continue;
    const Json& entries = at(section, "entries");
    // Counted before the check for usable entries, so a skipped section still takes a number. With
    // an empty first section, the next heading's key is "entry-section-2".
    ++s;
    // A section needs at least one map among its entries; otherwise its heading would stand over
    // nothing.
    if (!entries.is_array() || std::none_of(entries.begin(), entries.end(), [](const Json& e) { return e.is_object(); })) continue;
    r.add(make(QStringLiteral("entry-section-%1").arg(s), QStringLiteral("text"), text(section, "heading"), QStringLiteral("pageHeading")));
    r.reserve(entries.size());
    int i = 0;
    for (const Json& e : entries) {
      if (!e.is_object()) continue;
      // The limit is tested only after non-map entries are passed over, so they neither use it up
      // nor cause a partial mark.
      if (made++ == upTo) {
        r.b.partial = true;
        return std::move(r.b);
      }
      QString k = QStringLiteral("entry-") + text(e, "voucher_guid");
      // A voucher may appear in several sections, so a repeated key takes the section and the
      // position within it. If guid G returns as the second entry of section 1, its key is
      // "entry-G-1-1".
      if (r.has(k)) k += QStringLiteral("-%1-%2").arg(s).arg(i);
      ++i;
      // One row per card: a list of thousands of entries holds one model row for each.
      r.openCard();
      Row card = make(k, QStringLiteral("entry"), text(e, "voucher_type") + u' ' + text(e, "voucher_number"), QStringLiteral("reportName"));
      card.caption = OnbFmt::date(text(e, "voucher_date"));
      card.amount = exact(at(e, "amount"));
      card.prominent = true;
      r.add(std::move(card));
      r.closeCard();
      // Entries are opened under the page's company; the guid from the inputs replaces whatever
      // company the tap held. The tap is moved in last because it is not used again.
      Tap t = voucher(e);
      t.rowCompany = in.companyGuid;
      r.tap(k, std::move(t));
    }
  }
  return std::move(r.b);
}

// Shows the bills from which a supplier's payment time was drawn: terms and habit on top, then a
// card for each bill with its date, days to pay and amount. An empty list gives a sentence saying
// that the time is not judged, and the page stops there.
Built habitBillsPage(const PageInputs& in, const Layout& layout) {
  (void)layout;
  const Json s = pw::payablesMap(&at(in.map, "row"));
  Rows r;
  r.b.title = QStringLiteral("Bills behind his payment time");
  r.line(QStringLiteral("habit-supplier"), name(s, "supplier"), QStringLiteral("reportName"));
  r.note(QStringLiteral("habit-terms"), QStringLiteral("Credit terms ") + pw::days(at(s, "credit_days")) + QStringLiteral(" · we pay in ") +
                                            pw::days(at(s, "habit_days")) + QStringLiteral(" · as on ") + OnbFmt::date(in.asOn));
  const std::vector<Json> bills = pw::payablesRows(&at(s, "habit_invoices"));
  if (bills.empty()) r.note(QStringLiteral("habit-none"), QStringLiteral("None of his own bills: this time is not his, so it is not judged."));
  int i = 0;
  for (const Json& bill : bills) {
    QString k = QStringLiteral("terms-payment-bill-") + text(bill, "voucher_guid") + u'-' + text(bill, "reference");
    // The same voucher and reference can occur twice, so a repeat gets its position added. Every
    // other key in the card extends `k`, so settling it here keeps them all distinct.
    if (r.has(k)) k += QStringLiteral("-%1").arg(i);
    ++i;
    const Json& invoice = at(bill, "supplier_invoice_number");
    // The supplier's invoice number is used only when it is a non-empty string; after that come
    // the voucher number and the reference. The journey title further down skips the invoice
    // number, so the two may differ.
    QString number = invoice.is_string() ? QString::fromStdString(invoice.get<std::string>()) : QString();
    if (number.isEmpty()) number = text(bill, "voucher_number");
    if (number.isEmpty()) number = text(bill, "reference");
    const bool opens = !text(bill, "voucher_guid").isEmpty();
    r.openCard();
    r.add(make(k, QStringLiteral("text"), QStringLiteral("Bill ") + number, QStringLiteral("reportName")));
    // `weighted_days` stands in only when `counted_days` is null. A bill paid the same day has a
    // count of 0, which is kept.
    const Json& counted = at(bill, "counted_days");
    Row paid = laneLine(k + QStringLiteral("-paid"), QStringLiteral("Bill date ") + OnbFmt::date(text(bill, "bill_date")),
                        QStringLiteral("Paid in ") + pw::days(counted.is_null() ? at(bill, "weighted_days") : counted), {});
    paid.prominent = true;  // the value in the figure style
    r.add(paid);
    Row amount = laneLine(k + QStringLiteral("-amount"), QStringLiteral("Bill amount"), OnbFmt::moneyText(at(bill, "original_amount"), true), {});
    // Changes the kind laneLine gave the row, so this must come before the row is added.
    amount.kind = QStringLiteral("line");
    r.add(amount);
    if (at(bill, "due_date_journey").is_object()) {
      QString jt = text(bill, "voucher_number");
      if (jt.isEmpty()) jt = text(bill, "reference");
      r.add(journeyLink(k + QStringLiteral("-journey")));
      // An empty JSON value is passed where the other pages give the bill's amount, so the journey
      // gets none from here.
      r.tap(k + QStringLiteral("-journey"), journey(at(bill, "due_date_journey"), in, text(s, "supplier"), QStringLiteral("Bill ") + jt, Json(), bill));
    }
    if (opens) r.add(make(k + QStringLiteral("-open"), QStringLiteral("linkLine"), QStringLiteral("Open original Tally voucher ›")));
    r.closeCard();
    // The four keys share one voucher action. The journey key is not among them and keeps its own
    // tap. A bill without a guid gets none of these taps, nor the link row above.
    if (opens)
      for (const QString& key : {k, k + QStringLiteral("-paid"), k + QStringLiteral("-amount"), k + QStringLiteral("-open")}) r.tap(key, voucher(bill));
  }
  return std::move(r.b);
}

}  // namespace payables_view
