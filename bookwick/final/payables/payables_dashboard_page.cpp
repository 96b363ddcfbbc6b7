/*
 * Turns a payables reply into rows and taps for the dashboard, the full list of one balance tab
 * and the home card. The dashboard and home builds pass the same gates in the same order: answer
 * pending, answer failed or reply not an object, state with nothing to show, then the content. The
 * list build reads no reply: partiesOf first takes one tab's rows, total and count out of it, and
 * partiesPage draws them through the search text. Taps are filed under row keys, so a key must not
 * repeat within a page. Nothing is kept between builds.
 */
#include "final/payables/payables_dashboard_page.h"

#include "core/reply_check.h"
#include "final/payables/payables_words.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

namespace payables_dashboard {

namespace pv = payables_view;
namespace pw = payables_words;
using payables_pages::Answer;
using pv::Built;
using pv::Row;
using pv::Tap;
using pw::at;

namespace {

QString txt(const Json& map, const char* key) { return json::valueText(at(map, key)); }


// Rows in order; a card is a run of rows on the card colour.
using pv::action;
using pv::make;
struct Rows : pv::RowList {
  // The summary figure: compact, the exact amount under it.
  void figure(const QString& key, const Json& amount) {
    // The number may be absent. The optional goes on to both formatters as it is, so the row is
    // added with or without an amount.
    const std::optional<double> n = QbFields::number(amount);
    Row r = make(key, QStringLiteral("figure"), QbMoney::compact(n));
    r.amount = QbMoney::exact(n);
    add(r);
  }
};

// Any other state, a missing one included, sends the caller to its empty row instead of the
// figures.
bool shows(const QString& state) { return state == u"available" || state == u"partial"; }

}  // namespace

QString dueNowKey(const QString& date) { return QStringLiteral("creditors-due-now-") + date; }

// A guid of blanks counts as no company. The ledger is tested for being set, not for its text, so
// even an empty ledger string hides the button.
bool showsAssistant(const DashboardInputs& in) { return !in.companyGuid.trimmed().isEmpty() && !in.ledger; }

// Only the exact word "tallyReferences" picks the first sentence; another method, or none, reads
// as oldest first.
QString methodSentence(const Json& totals) {
  return txt(totals, "method_used") == u"tallyReferences"
             ? QStringLiteral("Using Tally bill references. Payments on account remain separate.")
             : QStringLiteral("Recorded bill matches are retained. Unmatched payments are applied oldest first.");
}

// The company, supplier and date card is built before the answer is looked at, so the date can
// still be changed while the answer is pending, failed or empty.
Built dashboardPage(const DashboardInputs& in, Answer answer, const Json& reply, bool inFavour, const pv::Layout& layout) {
  Rows r;
  r.b.title = QStringLiteral("Payables");
  r.openCard();
  r.text(QStringLiteral("payables-dashboard-company"), in.companyName, QStringLiteral("reportName"));
  // The supplier can be set and still be empty, so both are tested; otherwise a blank line would
  // stand under the company.
  if (in.supplier && !in.supplier->isEmpty())
    r.text(QStringLiteral("payables-dashboard-supplier"), OnbLedgerName::displayCase(*in.supplier), QStringLiteral("reportBody"));
  r.divider(QStringLiteral("payables-dashboard-rule"));
  r.add(pv::dateRow(QStringLiteral("payables-dashboard-date"), QStringLiteral("As on ") + OnbFmt::date(in.date), QStringLiteral("Change")));
  r.tap(QStringLiteral("payables-dashboard-date"), action(QStringLiteral("date")));
  r.closeCard();
  r.gap(QStringLiteral("payables-dashboard-gap"));
  if (answer == Answer::Pending) {
    r.add(make(QStringLiteral("payables-dashboard-progress"), QStringLiteral("progress")));
    // A member of a local is not moved on return by itself; std::move spares a copy of all the
    // rows and taps. Nothing may use r.b after it.
    return std::move(r.b);
  }
  if (answer == Answer::Failed || !reply.is_object()) {
    r.failure(QStringLiteral("payables-dashboard-failure"));
    return std::move(r.b);
  }
  // The reply's own reason wins over the fixed sentence, so an unavailable balance can say why.
  if (const QString state = txt(reply, "state"); !shows(state)) {
    const QString reason = txt(reply, "reason");
    r.add(pv::emptyRow(QStringLiteral("payables-dashboard-empty"), reason.isEmpty() ? QStringLiteral("Nothing is owed on this date.") : reason));
    return std::move(r.b);
  }
  r.take(pv::balancePanel(reply, inFavour, layout));
  // Due dates, the due-now card and the age chart concern money we owe, so the tab of balances in
  // our favour goes straight from the balance panel to supplier billing.
  if (!inFavour) {
    r.gap(QStringLiteral("payables-due-gap"));
    r.openCard();
    r.add(pv::linkRow(QStringLiteral("payables-payments-due"), QStringLiteral("Payments due and overdue"),
                      QStringLiteral("Choose any period · recorded and estimated dates"), QStringLiteral("chevron")));
    r.tap(QStringLiteral("payables-payments-due"), action(QStringLiteral("paymentsDue")));
    r.closeCard();
    r.gap(QStringLiteral("payables-due-now-gap"));
    // The priority card in compact form, drawn by the page; its key names the date it reads for.
    r.add(make(dueNowKey(in.date), QStringLiteral("dueNow"), in.date));
    r.gap(QStringLiteral("payables-age-gap"));
    r.take(pv::ageChart(reply, layout));
  }
  r.gap(QStringLiteral("payables-billing-gap"));
  r.openCard();
  r.add(pv::linkRow(QStringLiteral("payables-supplier-billing"), QStringLiteral("Supplier billing"),
                    QStringLiteral("Purchases, expenses and assets"), QStringLiteral("chevron")));
  r.tap(QStringLiteral("payables-supplier-billing"), action(QStringLiteral("billing")));
  r.closeCard();
  r.gap(QStringLiteral("payables-explained-gap"));
  // totals is a Json of its own, so the inner map needs to live only until the end of this
  // statement.
  const Json totals = pw::payablesMap(&at(pw::payablesMap(&at(reply, "ageing")), "totals"));
  // The method sentence goes in first, so the foldout has at least one line even when both
  // optional notes are missing or blank.
  QVariantList lines{methodSentence(totals)};
  for (const char* key : {"method_note", "set_aside_line"})
    if (const QString t = txt(totals, key); !t.trimmed().isEmpty()) lines << t;
  Row explained = make(QStringLiteral("payables-explained"), QStringLiteral("foldout"), QStringLiteral("How these balances are explained"));
  explained.items = {QVariantMap{{QStringLiteral("title"), QString()}, {QStringLiteral("lines"), lines}}};
  r.openCard();
  r.add(explained);
  r.closeCard();
  return std::move(r.b);
}

// Picks the rows, total and count by the same flag and carries the flag along, so the page's title
// and amount field agree with the rows it was given. With inFavour set it reads debit_rows,
// supplier_overpaid_total and suppliers_overpaid; without it owed_rows, total_owed and
// suppliers_owed.
PartiesInputs partiesOf(const Json& reply, bool inFavour, const QString& companyName, const QString& date) {
  PartiesInputs p;
  p.companyName = companyName;
  p.date = date;
  p.inFavour = inFavour;
  p.rows = pw::payablesRows(&at(reply, inFavour ? "debit_rows" : "owed_rows"));
  const Json totals = pw::payablesMap(&at(pw::payablesMap(&at(reply, "position")), "totals"));
  p.total = at(totals, inFavour ? "supplier_overpaid_total" : "total_owed");
  p.count = at(totals, inFavour ? "suppliers_overpaid" : "suppliers_owed");
  return p;
}

// partiesPage lowers only the supplier's name before comparing, so a search that skipped this step
// would miss on any capital letter.
QString searchKey(const QString& typed) { return typed.trimmed().toLower(); }

Built partiesPage(const PartiesInputs& in, const QString& search, const pv::Layout& layout) {
  Rows r;
  r.b.title = in.inFavour ? QStringLiteral("Balances in our favour") : QStringLiteral("Whom we owe");
  r.text(QStringLiteral("payables-parties-company"), in.companyName, QStringLiteral("reportTitle"));
  // The count and the total below come from the inputs, not from the rows drawn, so a search
  // leaves both unchanged.
  r.note(QStringLiteral("payables-parties-as-on"), QStringLiteral("As on ") + OnbFmt::date(in.date) + QStringLiteral(" · ") +
                                                       json::valueText(in.count) + QStringLiteral(" creditors"));
  r.openCard();
  r.figure(QStringLiteral("payables-parties-total"), in.total);
  r.closeCard();
  if (in.inFavour)
    r.note(QStringLiteral("payables-parties-favour-note"),
           QStringLiteral("A debit balance can arise from advances, returns, our sales or adjustments. It does not by itself mean money is refundable."));
  Row field = make(QStringLiteral("payables-parties-search"), QStringLiteral("search"), QStringLiteral("Find a creditor"));
  field.caption = search;
  field.note = QStringLiteral("Clear search");
  r.add(field);
  // This tests the unfiltered rows. A search that matches nobody does not leave here; it runs
  // through the loop without adding a row and reaches closeCard with the "none" key.
  if (in.rows.empty()) {
    r.add(pv::emptyRow(QStringLiteral("payables-parties-empty"), QStringLiteral("No creditors in this balance group.")));
    return std::move(r.b);
  }
  r.openCard();
  QSet<QString> keys;
  for (size_t i = 0; i < in.rows.size(); ++i) {
    const Json& row = in.rows[i];
    const QString supplier = txt(row, "supplier");
    if (!search.isEmpty() && !supplier.toLower().contains(search)) continue;
    QString k = QStringLiteral("payables-party-") + txt(row, "ledger_guid");
    // Rows can share a ledger guid or lack one. The index keeps their keys apart: guid G at
    // indexes 0 and 3 gives payables-party-G and payables-party-G-3. With equal keys the later tap
    // would take the place of the earlier.
    if (keys.contains(k)) k += QStringLiteral("-%1").arg(i);
    keys.insert(k);
    const Json& refusal = at(row, "refusal_line");
    r.add(pv::moneyRow(k, OnbLedgerName::displayCase(supplier), at(row, in.inFavour ? "overpaid_amount" : "amount"),
                       refusal.is_string() ? json::valueText(refusal) : QString(), true, layout));
    // The index counts in the full in.rows, not among the rows drawn. If the search hides rows 0
    // and 1, the first visible row passes "2", and the receiver must look it up in the unfiltered
    // list.
    r.tap(k, action(QStringLiteral("open"), QString::number(i)));
  }
  r.closeCard(QStringLiteral("payables-parties-none"));
  return std::move(r.b);
}

QString supplierCountLine(const Json& count) {
  if (count.is_null()) return QStringLiteral("Supplier count unavailable");
  // is_number comes first because get<double> throws on text. The numbers 1 and 1.0 give
  // "supplier"; 0, 2 and a count sent as the text "1" give "suppliers".
  const bool one = count.is_number() && count.get<double>() == 1.0;
  return json::valueText(count) + (one ? QStringLiteral(" supplier") : QStringLiteral(" suppliers")) + QStringLiteral(" with amounts owed");
}

Built homeSummary(const HomeInputs& in, Answer answer, const Json& reply, const pv::Layout& layout) {
  Rows r;
  r.b.title = QStringLiteral("Payables");
  r.openCard();
  Row head = make(QStringLiteral("home-payables-heading"), QStringLiteral("iconTitle"), QStringLiteral("Payables"), QStringLiteral("reportTitle"));
  head.figure = QStringLiteral("handshake");
  r.add(head);
  r.text(QStringLiteral("home-payables-as-on"), QStringLiteral("As on ") + OnbFmt::date(in.date));
  // Every exit from here on goes through done, so the card opened above is closed whatever the
  // answer. It moves r.b out, so it has to be the last use of r.
  const auto done = [&] {
    r.closeCard();
    return std::move(r.b);
  };
  if (answer == Answer::Pending) {
    r.add(make(QStringLiteral("home-payables-progress"), QStringLiteral("progress")));
    return done();
  }
  if (answer == Answer::Failed || !reply.is_object()) {
    Row f = pv::failureRow(QStringLiteral("home-payables-failure"));
    r.add(f);
    // The retry tap is filed under the failure row's own key, which ties the two together.
    r.b.taps[f.key] = action(QStringLiteral("retry"));
    return done();
  }
  const QString state = txt(reply, "state"), reason = txt(reply, "reason");
  if (!shows(state)) {
    r.note(QStringLiteral("home-payables-empty"), reason.isEmpty() ? QStringLiteral("No payable balance is available for this date.") : reason);
    return done();
  }
  // The home card reads the totals under "position", while the dashboard's explanation reads those
  // under "ageing".
  const Json totals = pw::payablesMap(&at(pw::payablesMap(&at(reply, "position")), "totals"));
  Row owed = make(QStringLiteral("home-payables-owed"), QStringLiteral("titleInfo"), QStringLiteral("Owed to suppliers"), QStringLiteral("reportSection"));
  owed.caption = QStringLiteral("About payables");
  r.add(owed);
  r.tap(owed.key, action(QStringLiteral("info")));
  r.figure(QStringLiteral("home-payables-total"), at(totals, "total_owed"));
  r.text(QStringLiteral("home-payables-count"), supplierCountLine(at(totals, "suppliers_owed")));
  const std::vector<Json> rows = pw::payablesRows(&at(reply, "owed_rows"));
  if (!rows.empty()) {
    r.add(pv::headingRow(QStringLiteral("home-payables-most"), QStringLiteral("Who do we owe the most?"), {}));
    r.text(QStringLiteral("home-payables-most-line"), QStringLiteral("Supplier closing balances · largest first"), QStringLiteral("reportChart"));
    // The ranking comes back as a Built of its own. Its rows and its taps are both carried over
    // below; with the rows alone, the suppliers would show but do nothing when tapped.
    Built ranked = pv::rankedBalances(rows, false, 3, true, layout);
    for (Row& x : ranked.rows) r.add(std::move(x));
    for (auto& [k, t] : ranked.taps) r.b.taps[k] = std::move(t);
  } else {
    // Without rows, only a total that is present and exactly 0 proves that nothing is owed. A
    // missing total, or one of 250, says that the details are unavailable.
    const std::optional<double> total = QbFields::number(at(totals, "total_owed"));
    r.text(QStringLiteral("home-payables-no-rows"), total && *total == 0 ? QStringLiteral("No amounts owed to suppliers on this date.")
                                                                          : QStringLiteral("Supplier details are unavailable."));
  }
  // A reason that is not blank is shown even for an available state. A partial state without one
  // gets the fixed sentence, and an available state without one gets no note.
  if (!reason.trimmed().isEmpty() || state == u"partial")
    r.note(QStringLiteral("home-payables-note"), !reason.trimmed().isEmpty() ? reason : QStringLiteral("Some supporting payable details are unavailable."));
  Row explore = make(QStringLiteral("home-payables-explore"), QStringLiteral("button"), QStringLiteral("Explore Payables →"), QStringLiteral("reportAction"));
  r.add(explore);
  r.tap(explore.key, action(QStringLiteral("explore")));
  return done();
}

}  // namespace payables_dashboard
