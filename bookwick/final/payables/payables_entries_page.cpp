// The payables entries page: the entries handed over or read, each with its title, under the selection's totals.
#include "final/payables/payables_ageing_pages.h"
#include "final/payables/payables_pages_parts.h"
#include "final/payables/payables_words.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include <nlohmann/json.hpp>
#include <cmath>
#include <functional>

namespace payables_pages {

namespace pb = payables_bands;

// Gives rows that the caller already holds the shape of a read reply, so entriesPage can draw both
// by one path. Both states are "available" because the page checks each of them. Missing rows
// become an empty array. No band_suppliers or totals are set, so the page takes no supplier note
// or open-bills line from them.
Json handedOver(const EntriesInputs& in) {
  return Json{{"state", "available"},
              {"entries", {{"state", "available"},
                           {"export_rows", in.givenRows.value_or(Json::array())},
                           {"selection_totals", {{"amount", in.givenAmount}, {"bill_count", in.givenBillCount}}}}}};
}

namespace {

// The credit source is tested before the invoice number, so money received that also carries a
// supplier invoice number is still titled as money received. The last resort is the kind as
// entered, then the voucher kind, then "Entry": with no source, invoice or entered kind, voucher
// kind Journal and number 12 give "Journal 12".
QString entryTitle(const Json& row) {
  const QString source = txt(row, "credit_source");
  if (source == u"received") return QStringLiteral("Money received · ") + txt(row, "voucher_number");
  if (source == u"transferred") return QStringLiteral("Brought over · ") + txt(row, "voucher_number");
  if (source == u"opening") return QStringLiteral("Opening reference ") + txt(row, "tally_reference");
  if (const QString inv = txt(row, "supplier_invoice_number"); !inv.isEmpty()) return QStringLiteral("Bill ") + inv;
  QString kind = txt(row, "entered_voucher_kind");
  if (kind.isEmpty()) kind = txt(row, "voucher_kind");
  if (kind.isEmpty()) kind = QStringLiteral("Entry");
  return kind + u' ' + txt(row, "voucher_number");
}

}  // namespace

// Goes from the answer's state to notes, headline, basis line and lastly the entries. The entries
// are first gathered in a separate list and put into the card at the end, since a journey link has
// to be slipped in between rows already made.
Built entriesPage(const EntriesInputs& in, Answer answer, const Json& reply, const pv::Layout& layout) {
  Rows r;
  r.b.title = in.supplier.value_or(in.words);
  r.text(QStringLiteral("payables-entries-company"), in.companyName);
  if (answer == Answer::Pending) {
    r.spinner(QStringLiteral("payables-entries-progress"));
    return r.b;
  }
  if (answer == Answer::Failed) {
    r.failure(QStringLiteral("payables-entries-failure"));
    return r.b;
  }
  const Json& entries = mapAt(reply, "entries");
  const std::vector<Json> rows = pw::payablesRows(at(entries, "export_rows"));
  const QString state = txt(reply, "state");
  // An unexpected state alone does not stop the page: if the reply still brings rows, they are
  // shown.
  if (!reply.is_object() || (state != u"available" && state != u"partial" && rows.empty())) {
    const QString reason = txt(reply, "reason");
    r.empty(QStringLiteral("payables-entries-empty-state"), reason.isEmpty() ? QStringLiteral("These entries could not be read.") : reason);
    return r.b;
  }
  // The entries carry a state of their own. When it is unavailable or error the page stops here,
  // even if rows came with it.
  if (const QString s = txt(entries, "state"); s == u"unavailable" || s == u"error") {
    const QString reason = txt(entries, "reason");
    r.empty(QStringLiteral("payables-entries-empty-state"), reason.isEmpty() ? QStringLiteral("These entries could not be read.") : reason);
    return r.b;
  }
  const bool noDate = in.band == u"Date not recorded";
  const Json& totals = mapAt(entries, "selection_totals");
  bool settled = in.settled;
  // Without the flag from the inputs, a single creditor counts as settled only if every row says
  // so with a JSON true. The test for rows matters: with none the loop would leave settled true
  // and the page would claim there is nothing to pay.
  if (!settled && in.ledger && !rows.empty()) {
    settled = true;
    for (const Json& row : rows) settled = settled && at(row, "supplier_settled") == true;
  }
  std::optional<Json> first;
  if (in.ledger)
    if (const std::vector<Json> suppliers = pw::payablesRows(at(entries, "band_suppliers")); !suppliers.empty()) first = suppliers.front();
  // The note handed in comes first; the first band supplier's note only fills in when that one is
  // missing or empty.
  QString note = in.note.value_or(QString());
  if (note.isEmpty() && first && at(*first, "note").is_string()) note = txt(*first, "note");
  // This looks at the note handed in, not at one borrowed from the supplier. A missing unapplied
  // amount counts as 0. It matters only when a supplier is set, as the heading otherwise speaks of
  // open bills anyway.
  const bool openBillsWording = !in.note.value_or(QString()).isEmpty() || (first && num(at(*first, "unapplied_payments")).value_or(0) != 0);
  // 6.-7. Notes.
  if (!note.isEmpty()) r.note(QStringLiteral("payables-entries-note"), note);
  else if (const QString reason = txt(reply, "reason"); !reason.isEmpty()) r.note(QStringLiteral("payables-entries-reason"), reason);
  if (in.ledger)
    if (const QString t = txt(pw::payablesMap(at(entries, "totals")), "tally_open_line"); !t.isEmpty())
      r.note(QStringLiteral("payables-entries-tally-open-line"), t);
  // 8. The headline.
  if (settled) {
    r.hero(QStringLiteral("payables-entries-nothing-to-pay"), QStringLiteral("Nothing to pay"), 28);
    // A settled creditor can still have bills marked open, so their total stays visible in a
    // smaller row instead of as the figure to pay.
    r.exactRow(QStringLiteral("payables-entries-still-open"), QStringLiteral("Bills still showing open:"), at(totals, "amount"), false, false, layout);
  } else {
    r.add(pv::headingRow(QStringLiteral("payables-entries-heading"),
                         in.supplier && !openBillsWording ? QStringLiteral("To pay") : QStringLiteral("Open bills in this band"), {}));
    r.figure(QStringLiteral("payables-entries-total"), at(totals, "amount"));
  }
  // 9. The count, basis and date line.
  QString line;
  // The test is for the key, not its value: without bill_count the line starts at the basis words,
  // with no stray separator in front.
  if (totals.contains("bill_count"))
    line = pb::countWords(at(totals, "bill_count"), noDate ? QStringLiteral("entry") : QStringLiteral("bill"),
                          noDate ? QStringLiteral("entries") : QStringLiteral("bills")) + QStringLiteral(" · ");
  line += pb::bandBasisWords(in.words, in.band, in.clock == u"due_date") + QStringLiteral(" · as on ") + OnbFmt::date(in.asOn);
  r.text(QStringLiteral("payables-entries-basis"), line);
  // 10. His whole ageing.
  if (in.showSupplierAgeing && in.ledger) {
    r.openCard();
    r.add(pv::linkRow(QStringLiteral("payables-entries-supplier-ageing"), QStringLiteral("All his unpaid bills"), QStringLiteral("Every age band"),
                      QStringLiteral("chevron")));
    r.tap(QStringLiteral("payables-entries-supplier-ageing"), action(QStringLiteral("supplierAgeing")));
    r.closeCard();
  }
  // 11.-13. The entries.
  r.add(pv::headingRow(QStringLiteral("payables-entries-section"), noDate ? QStringLiteral("Entries") : QStringLiteral("Bills"), {}));
  if (rows.empty()) {
    r.empty(QStringLiteral("payables-entries-none"), QStringLiteral("No remaining entries in this age band."));
    return r.b;
  }
  Built list;
  // Runs on across groups, so keys differ even when voucher guids repeat or are empty:
  // payables-entry-0- and payables-entry-1- for two entries without one.
  int n = 0;
  // groupSupplier is set for an entry inside a supplier's group and decides which fields are read.
  // Being set is what counts, so a group with an empty supplier name is still treated as a group.
  const auto entryRow = [&](const Json& row, const std::optional<QString>& groupSupplier) {
    const bool grouped = groupSupplier.has_value();
    const QString title = entryTitle(row);
    // Grouped entries keep their date under "date", single ones under "bill_date". An empty one
    // falls back to an entered date of exactly 8 characters, then to the words for no date.
    const QString dateSource = grouped ? txt(row, "date") : txt(row, "bill_date");
    QString dateText;
    if (!dateSource.isEmpty()) dateText = OnbFmt::date(dateSource);
    else if (const QString entered = txt(row, "entered_date"); entered.size() == 8) dateText = QStringLiteral("Entered ") + OnbFmt::date(entered);
    else dateText = QStringLiteral("No bill date");
    // Left unset when an entry has an entered line but no age in days, as that line is added below
    // and "Bill date not known" would only repeat the gap. Otherwise the reply's age words win;
    // without them 45 gives "45 days since the bill date".
    std::optional<QString> age;
    const Json& ageDays = at(row, "bill_age_days");
    if (grouped) {
      QString w = txt(row, "age_words");
      age = (w.isEmpty() ? QStringLiteral("Voucher date") : w) + QStringLiteral(" · oldest unpaid first");
    } else if (!(!txt(row, "entered_line").isEmpty() && ageDays.is_null())) {
      const QString w = txt(row, "age_words");
      age = !w.isEmpty() ? w : ageDays.is_null() ? QStringLiteral("Bill date not known") : textForm(ageDays) + QStringLiteral(" days since the bill date");
    }
    const QString supplier = grouped ? *groupSupplier : txt(row, "supplier");
    QStringList lines;
    // On a page for one ledger the supplier is the same throughout, so the name is shown only when
    // the page covers several.
    if (!in.ledger) lines << supplier;
    if (txt(row, "credit_source") == u"opening") lines << QStringLiteral("Opening reference");
    if (age) lines << *age;
    for (const char* k : {"entered_line", "raised_line"})
      if (const QString t = txt(row, k); !t.isEmpty()) lines << t;
    const QString guid = txt(row, "voucher_guid");
    const QString key = QStringLiteral("payables-entry-%1-").arg(n++) + guid;
    std::optional<Tap> tap;
    // Without a voucher guid there is nothing to open, so the row gets no tap.
    if (!guid.isEmpty()) {
      Tap t;
      t.what = Tap::What::Voucher;
      t.voucherGuid = guid;
      t.rowCompany = txt(row, "company_guid");
      tap = t;
    }
    pv::voucherRow(list, key, title, dateText, at(row, "amount"), lines.join(u'\n'), tap, layout);
    // The link needs both a journey and a real date; the fallback to an entered date is not
    // enough.
    if (at(row, "due_date_journey").is_object() && !dateSource.isEmpty()) {
      Tap t;
      t.what = Tap::What::Journey;
      t.pageId = pv::page_ids::journey;
      const Json& amount = at(row, "amount");
      // The inputs travel as Json, which holds std::string, so each QString is converted. A null
      // amount is sent as empty text so that the key is present either way.
      t.inputs = Json{{"journey", at(row, "due_date_journey")},
                      {"companyName", json::toStd(in.companyName)},
                      {"party", json::toStd(supplier)},
                      {"reference", json::toStd(title)},
                      {"asOn", json::toStd(in.asOn)},
                      {"amount", amount.is_null() ? std::string() : json::toStd(textForm(amount))}};
      if (!guid.isEmpty()) t.inputs["voucher"] = Json{{"voucher_guid", json::toStd(guid)}, {"company_guid", json::toStd(txt(row, "company_guid"))}};
      const QString jkey = key + QStringLiteral("-journey");
      // Beneath the row, before its rule.
      Row link = make(jkey, QStringLiteral("button"), QStringLiteral("See due-date journey"), QStringLiteral("reportAction"));
      link.tappable = true;
      // Relies on voucherRow having just added this entry's rows with the rule last: end() - 1 is
      // that rule, and the link lands in front of it. Adding anything to the list between the two
      // calls would misplace the link.
      list.rows.insert(list.rows.end() - 1, link);
      list.taps[jkey] = t;
    }
  };
  for (const Json& row : rows) {
    // A row with an "entries" array is a supplier's group: only its entries are drawn, under the
    // group's supplier name. A row without one is an entry itself.
    if (const Json& group = at(row, "entries"); group.is_array()) {
      for (const Json& e : pw::payablesRows(group)) entryRow(e, txt(row, "supplier"));
    } else {
      entryRow(row, std::nullopt);
    }
  }
  r.openCard();
  for (Row& row : list.rows) r.add(std::move(row));
  r.closeCard();
  // The taps follow their rows from the list to the page; the keys are unchanged, so each still
  // meets its row.
  for (auto& [k, t] : list.taps) r.b.taps[k] = t;
  return r.b;
}

}  // namespace payables_pages
