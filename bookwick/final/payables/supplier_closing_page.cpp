/*
 * Lays out one supplier's closing balance as rows: the balance, the open entries by section, the
 * adjustments, and the balance again. A pending, failed or unavailable answer ends the page early,
 * before those parts are read. An entry's taps carry its place as "section/entry", and entryAt
 * turns such a place back into the entry. The place is only a position, so it has to be looked up
 * in the same reply the page was built from.
 */
#include "final/payables/supplier_closing_page.h"

#include "final/payables/payables_words.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

namespace supplier_closing {

namespace pv = payables_view;
namespace pw = payables_words;
using pv::Row;

namespace {

using pv::action;
using pv::make;
using Rows = pv::RowList;

}  // namespace

// Reads a place as page writes it, both numbers from zero: "1/0" is the first entry of the second
// section. Anything else, such as "1", "a/0", "-1/0" or a number past the end, gives nullptr. The
// pointer leads into reply, so it holds just as long as reply lives unchanged.
const Json* entryAt(const Json& reply, const QString& place) {
  const QStringList parts = place.split(u'/');
  if (parts.size() != 2) return nullptr;
  bool ok1 = false, ok2 = false;
  const int s = parts[0].toInt(&ok1), e = parts[1].toInt(&ok2);
  const Json& sections = pw::at(reply, "sections");
  if (!ok1 || !ok2 || !sections.is_array() || s < 0 || size_t(s) >= sections.size()) return nullptr;
  const Json& entries = pw::at(sections[size_t(s)], "entries");
  if (!entries.is_array() || e < 0 || size_t(e) >= entries.size()) return nullptr;
  return &entries[size_t(e)];
}

pv::Built page(const PageInputs& in, payables_pages::Answer answer, const Json& reply, const pv::Layout& layout) {
  Rows r;
  r.b.title = QStringLiteral("Closing balance");
  r.add(make(QStringLiteral("supplier-closing-question"), QStringLiteral("text"), QStringLiteral("What makes up this supplier’s closing balance?"),
             QStringLiteral("pageHeading")));
  const bool ready = answer == payables_pages::Answer::Ready && reply.is_object();
  // Until a ready reply names the supplier, the name from the inputs is shown.
  const QString named = ready ? pw::valueAt(reply, "supplier") : QString();
  r.add(make(QStringLiteral("supplier-closing-supplier"), QStringLiteral("text"), OnbLedgerName::displayCase(named.isEmpty() ? in.supplier : named),
             QStringLiteral("reportTitle")));
  r.add(pv::linkRow(QStringLiteral("supplier-closing-date"), in.companyName + QStringLiteral(" · As on ") + OnbFmt::date(in.date), {},
                    QStringLiteral("calendar")));
  r.tap(QStringLiteral("supplier-closing-date"), action(QStringLiteral("date")));
  if (answer == payables_pages::Answer::Pending) {
    r.add(make(QStringLiteral("supplier-closing-progress"), QStringLiteral("spinner")));
    return std::move(r.b);
  }
  if (!ready) {
    // The shared failure row keeps its look; just its text is replaced with one about this
    // balance.
    Row f = pv::failureRow(QStringLiteral("supplier-closing-failed"));
    f.text = QStringLiteral("The supplier balance could not be read.");
    r.add(f);
    r.tap(f.key, action(QStringLiteral("retry")));
    return std::move(r.b);
  }
  // check lets a reply in another state through on its reason alone, so the page ends here, before
  // the closing amount, entries and bridge are read.
  if (!json::textIs(reply, "state", QStringLiteral("available"))) {
    r.note(QStringLiteral("supplier-closing-reason"), pw::valueAt(reply, "reason"));
    return std::move(r.b);
  }
  const Json& closing = pw::at(reply, "closing_amount");
  const QString balanceLabel = pw::valueAt(reply, "balance_label");
  r.openCard();
  Row label = make(QStringLiteral("supplier-closing-label"), QStringLiteral("titleInfo"), balanceLabel, QStringLiteral("reportName"));
  label.caption = QStringLiteral("About this balance");
  r.add(label);
  r.tap(label.key, action(QStringLiteral("info")));
  Row hero = make(QStringLiteral("supplier-closing-figure"), QStringLiteral("figure"), QbMoney::compact(QbFields::number(closing)));
  hero.amount = QbMoney::exactText(closing);
  r.add(hero);
  r.closeCard(QStringLiteral("supplier-closing-label-card"));
  for (const char* key : {"composition_note", "empty_reason"})
    if (const QString t = pw::valueAt(reply, key); !t.isEmpty())
      r.note(QStringLiteral("supplier-closing-") + QLatin1String(key), t);
  // One caption for the whole reply, repeated under each section's heading.
  const QString caption = pw::valueAt(reply, "matching_caption");
  const Json& sections = pw::at(reply, "sections");
  for (size_t s = 0; s < sections.size(); ++s) {
    const Json& section = sections[s];
    const QString sk = QStringLiteral("supplier-closing-section-%1").arg(s);
    r.add(make(sk, QStringLiteral("text"),
               pw::valueAt(section, "title") + QStringLiteral(" · ") + pw::valueAt(section, "count"),
               QStringLiteral("pageHeading")));
    if (!caption.isEmpty()) r.note(sk + QStringLiteral("-caption"), caption);
    r.openCard();
    const Json& entries = pw::at(section, "entries");
    for (size_t e = 0; e < entries.size(); ++e) {
      const Json& entry = entries[e];
      const QString place = QStringLiteral("%1/%2").arg(s).arg(e);
      // check refuses an invoice_key that appears twice, even in different sections, so entries do
      // not share a row key. The title, receipt and divider rows add their own endings to it.
      const QString ek = QStringLiteral("supplier-closing-entry-") + pw::valueAt(entry, "invoice_key");
      // Matched on the reply's exact wording; with any other noun the entry is labelled by its
      // bill date and gets no receipt note.
      const bool received = pw::valueAt(entry, "source_noun") == u"Money received from him";
      const QString date = pw::valueAt(entry, "invoice_date_ymd");
      r.add(make(ek + QStringLiteral("-title"), QStringLiteral("text"), pw::entryTitle(entry), QStringLiteral("reportName")));
      // The title and the amount row carry the same place, so a tap on either leads to the same
      // entry.
      r.tap(ek + QStringLiteral("-title"), action(QStringLiteral("entry"), place));
      // Received money is tested before the date: such an entry reads "Balance remaining" even
      // when it has a date.
      const QString rowLabel = received ? QStringLiteral("Balance remaining")
                               : date.isEmpty() ? QStringLiteral("No bill date recorded")
                                                : OnbFmt::date(date);
      r.add(pv::moneyRow(ek, rowLabel, pw::at(entry, "remaining_principal"), {}, true, layout));
      r.tap(ek, action(QStringLiteral("entry"), place));
      if (received) r.note(ek + QStringLiteral("-receipt"), QStringLiteral("Check the receipt to understand why this money came in."));
      r.add(make(ek + QStringLiteral("-rule"), QStringLiteral("divider")));
    }
    r.closeCard(sk + QStringLiteral("-empty"));
  }
  const Json& bridge = pw::at(reply, "bridge");
  if (!bridge.empty()) {
    r.add(make(QStringLiteral("supplier-closing-bridge"), QStringLiteral("text"), QStringLiteral("Other balance adjustments"),
               QStringLiteral("pageHeading")));
    r.openCard();
    // A missing total shows "—"; a bridge item that is no map is left out.
    const Json& totals = pw::at(reply, "totals");
    r.add(pv::moneyRow(QStringLiteral("supplier-closing-bridge-total"), QStringLiteral("Total remaining entries"),
                       totals.is_object() ? pw::at(totals, "gross_remaining_principal") : Json(), {}, false, layout));
    // Counts the items shown, not their places in bridge: with a text between two maps, the two
    // rows get the keys ending in 0 and 1.
    int i = 0;
    for (const Json& item : bridge) {
      if (!item.is_object()) continue;
      r.add(pv::moneyRow(QStringLiteral("supplier-closing-bridge-%1").arg(i++), pw::valueAt(item, "label"),
                         pw::at(item, "amount"), {}, false, layout));
    }
    r.closeCard(QStringLiteral("supplier-closing-bridge-empty"));
  }
  // The same label and amount as in the top card, repeated where the entries and adjustments end.
  // It is the replied closing; nothing here adds the rows up to it.
  r.openCard();
  r.add(pv::moneyRow(QStringLiteral("supplier-closing-total"), balanceLabel, closing, {}, false, layout));
  r.closeCard(QStringLiteral("supplier-closing-total-empty"));
  return std::move(r.b);
}

}  // namespace supplier_closing
