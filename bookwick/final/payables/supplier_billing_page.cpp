/*
 * Turns a billing reply and the inputs it was asked with into rows and taps, keeping no state and
 * doing no sums of its own. page appends from top to bottom and returns early for a pending,
 * failed or unavailable answer, so the later parts can count on a ready reply. A tap is tied to
 * its row by the row's key, so both must use the same one. The last part depends on in.ledgerGuid:
 * without it the suppliers are listed, with it that supplier's entries.
 */
#include "final/payables/supplier_billing_page.h"

#include "core/reply_check.h"

#include "final/payables/payables_words.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

namespace supplier_billing {

namespace pv = payables_view;
namespace pw = payables_words;
using pv::Row;

namespace {

// Gives the first non-empty text in the order of the keys, so a present but empty value falls
// through to the next key.
QString firstOf(const Json& map, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (QString t = pw::valueAt(map, k); !t.isEmpty()) return t;
  return {};
}


using pv::action;
using pv::makeBody;
struct Rows : pv::RowList {
  Rows() { keepRowCard = true; }
};

// Serves both the summary and a supplier's row, which are read by the same two count keys: 12 and
// 3 give "12 bookings · 3 returns".
QString counts(const Json& map) {
  return pw::valueAt(map, "bill_count") + QStringLiteral(" bookings · ") + pw::valueAt(map, "return_count") +
         QStringLiteral(" returns");
}

}  // namespace

// reply is null until a usable answer is there; the name then comes from the inputs, so the title
// can show the supplier while the call is pending.
QString heading(const PageInputs& in, const Json* reply) {
  if (!in.ledgerGuid) return QStringLiteral("How much did suppliers bill us?");
  QString name = reply ? pw::valueAt(*reply, "supplier_name") : QString();
  if (name.isEmpty()) name = in.supplierName.value_or(QString());
  if (name.isEmpty()) name = QStringLiteral("Supplier");
  return OnbLedgerName::displayCase(name);
}

// With no label, type "Purchase" and number 45 this gives "Purchase · 45". The separator stays
// when the number is empty. The journey link passes the same text on as its reference.
QString entryLabel(const Json& entry) {
  return firstOf(entry, {"label", "voucher_type"}) + QStringLiteral(" · ") + pw::valueAt(entry, "voucher_number");
}

// Rows appear in the order they are added here. Each exit hands r.b back with std::move, since a
// plain return of a local's member would copy it.
pv::Built page(const PageInputs& in, payables_pages::Answer answer, const Json& reply, const pv::Layout& layout) {
  Rows r;
  r.b.title = QStringLiteral("Supplier billing");
  // A Ready answer whose reply is no object counts as failed, so the code below can rely on an
  // object.
  const bool ready = answer == payables_pages::Answer::Ready && reply.is_object();
  r.add(makeBody(QStringLiteral("supplier-billing-title"), QStringLiteral("text"), heading(in, ready ? &reply : nullptr), QStringLiteral("reportTitle")));
  r.add(makeBody(QStringLiteral("supplier-billing-company"), QStringLiteral("text"), in.companyName, QStringLiteral("reportName")));
  // The period control draws the held period; the view hands a new one to the state.
  Row period = makeBody(QStringLiteral("supplier-billing-period"), QStringLiteral("period"), in.fromYmd);
  period.caption = in.toYmd;
  period.note = QStringLiteral("Selected period");
  r.add(period);
  // Tested before ready, or a pending answer would be drawn as a failure with a retry.
  if (answer == payables_pages::Answer::Pending) {
    r.add(makeBody(QStringLiteral("supplier-billing-progress"), QStringLiteral("progress")));
    return std::move(r.b);
  }
  if (!ready) {
    r.add(pv::failureRow(QStringLiteral("supplier-billing-failed")));
    r.tap(QStringLiteral("supplier-billing-failed"), action(QStringLiteral("retry")));
    return std::move(r.b);
  }
  const QString state = pw::valueAt(reply, "state");
  if (state == u"unavailable") {
    r.add(pv::emptyRow(QStringLiteral("supplier-billing-reason"), pw::valueAt(reply, "reason")));
    return std::move(r.b);
  }
  QString coverage = pw::valueAt(reply, "coverage_note");
  // The top-level coverage_note wins; the note inside coverage is read when that is empty, and
  // with neither no row is added.
  if (coverage.isEmpty()) coverage = pw::valueAt(pw::payablesMap(pw::at(reply, "coverage")), "note");
  if (!coverage.isEmpty()) r.note(QStringLiteral("supplier-billing-coverage"), coverage);

  const Json summary = pw::payablesMap(pw::at(reply, "summary"));
  r.openCard();
  Row net = makeBody(QStringLiteral("supplier-billing-net-label"), QStringLiteral("titleInfo"), QStringLiteral("Net billed / booked"), QStringLiteral("reportName"));
  net.caption = QStringLiteral("About these figures");
  r.add(net);
  r.tap(net.key, action(QStringLiteral("info")));
  const std::optional<double> netAmount = QbFields::number(pw::at(summary, "net_billed_amount"));
  // The row holds the net in two forms: a compact text from the parsed number, and an exact text
  // from the value as replied.
  Row hero = makeBody(QStringLiteral("supplier-billing-net"), QStringLiteral("figure"), QbMoney::compact(netAmount));
  hero.amount = QbMoney::exactText(pw::at(summary, "net_billed_amount"));
  r.add(hero);
  r.note(QStringLiteral("supplier-billing-tax"), QStringLiteral("Including recorded tax · before same-voucher TDS"));
  r.add(makeBody(QStringLiteral("supplier-billing-counts"), QStringLiteral("text"), counts(summary)));
  r.closeCard();
  // A partial reply still has figures to show, so its reason is a note below them; an unavailable
  // one has already returned with its reason.
  if (state == u"partial")
    if (const QString reason = pw::valueAt(reply, "reason"); !reason.isEmpty())
      r.note(QStringLiteral("supplier-billing-partial"), reason);

  r.add(pv::headingRow(QStringLiteral("supplier-billing-adds-up"), QStringLiteral("How it adds up"), {}));
  r.openCard();
  // The net two rows down is a field of the reply, not worked out from the billed and returned
  // amounts above it.
  r.add(pv::moneyRow(QStringLiteral("supplier-billing-billed"), QStringLiteral("Bills / bookings"), pw::at(summary, "billed_amount"), {}, false, layout));
  r.add(pv::moneyRow(QStringLiteral("supplier-billing-returns"), QStringLiteral("Less returns"), pw::at(summary, "returns_amount"), {}, false, layout));
  r.add(pv::moneyRow(QStringLiteral("supplier-billing-net-row"), QStringLiteral("Net billed / booked"), pw::at(summary, "net_billed_amount"), {}, false, layout));
  r.closeCard();

  const std::vector<Json> categories = pw::payablesRows(pw::at(reply, "category_rows"));
  if (!categories.empty()) {
    r.add(pv::headingRow(QStringLiteral("supplier-billing-what"), QStringLiteral("What was billed"), {}));
    r.openCard();
    for (size_t i = 0; i < categories.size(); ++i)
      r.add(pv::moneyRow(QStringLiteral("supplier-billing-category-%1").arg(i), pw::valueAt(categories[i], "label"),
                         pw::at(categories[i], "amount"),
                         pw::valueAt(categories[i], "voucher_count") + QStringLiteral(" bookings"), false, layout));
    r.closeCard();
  }
  // A missing or unreadable count is taken as 0 and leaves this section out.
  if (QbFields::number(pw::at(summary, "unclassified_count")).value_or(0) > 0) {
    r.add(pv::headingRow(QStringLiteral("supplier-billing-checking"), QStringLiteral("Needs checking"), {}));
    r.openCard();
    r.note(QStringLiteral("supplier-billing-checking-note"), QStringLiteral("These entries are kept outside billed totals until their purpose is clear."));
    r.add(pv::moneyRow(QStringLiteral("supplier-billing-unclassified-credit"), QStringLiteral("Credits to supplier"),
                       pw::at(summary, "unclassified_credit_amount"), {}, false, layout));
    r.add(pv::moneyRow(QStringLiteral("supplier-billing-unclassified-debit"), QStringLiteral("Debits to supplier"),
                       pw::at(summary, "unclassified_debit_amount"), {}, false, layout));
    r.closeCard();
  }

  // Both paths through this branch return, so the entries below are built just for a single
  // supplier.
  if (!in.ledgerGuid) {
    Row by = pv::headingRow(QStringLiteral("supplier-billing-by-supplier"), QStringLiteral("By supplier"), QStringLiteral("Find supplier"));
    r.add(by);
    r.b.taps[by.key] = action(QStringLiteral("find"));
    const std::vector<Json> suppliers = pw::payablesRows(pw::at(reply, "supplier_rows"));
    if (suppliers.empty()) {
      r.add(pv::emptyRow(QStringLiteral("supplier-billing-no-suppliers"), QStringLiteral("No supplier bills or bookings in this period.")));
      return std::move(r.b);
    }
    r.openCard();
    for (size_t i = 0; i < suppliers.size(); ++i) {
      const Json& s = suppliers[i];
      // Keyed by the ledger guid, so a supplier's row has the same key wherever it stands in the
      // list; category and entry rows are keyed by position.
      const QString key = QStringLiteral("supplier-billing-supplier-") + pw::valueAt(s, "ledger_guid");
      r.add(pv::moneyRow(key, OnbLedgerName::displayCase(pw::valueAt(s, "supplier_name")),
                         pw::at(s, "net_billed_amount"), counts(s), true, layout));
      // The tap carries the place in the list as text, not the guid: the third supplier gives "2".
      r.tap(key, action(QStringLiteral("supplier"), QString::number(i)));
    }
    r.closeCard();
    return std::move(r.b);
  }

  r.add(pv::headingRow(QStringLiteral("supplier-billing-entries"), QStringLiteral("Original entries"), {}));
  const std::vector<Json> vouchers = pw::payablesRows(pw::at(reply, "vouchers"));
  if (vouchers.empty()) {
    r.add(pv::emptyRow(QStringLiteral("supplier-billing-no-entries"), QStringLiteral("No supplier entries in this period.")));
    return std::move(r.b);
  }
  r.openCard();
  for (size_t i = 0; i < vouchers.size(); ++i) {
    const Json& v = vouchers[i];
    const QString key = QStringLiteral("supplier-billing-entry-%1").arg(i);
    const QString label = entryLabel(v);
    // amount wins when it is there; an entry without it shows posted_amount. The same value goes
    // on to the journey link below.
    const Json& amount = pw::at(v, "amount").is_null() ? pw::at(v, "posted_amount") : pw::at(v, "amount");
    pv::Tap open;
    open.what = pv::Tap::What::Voucher;
    open.voucherGuid = pw::valueAt(v, "voucher_guid");
    open.rowCompany = pw::valueAt(v, "company_guid");
    pv::voucherRow(r.b, key, label, OnbFmt::date(pw::valueAt(v, "voucher_date")), amount,
                   firstOf(v, {"category_label", "reason"}), open, layout);
    // voucherRow writes into r.b itself and not through r.add, so its rows are marked as inside
    // the card here. The 3 has to equal the number of rows voucherRow appends: with 20 rows in the
    // list, 17, 18 and 19 are marked. This must also run before the journey link is added, which
    // would shift the last three.
    for (size_t k = r.b.rows.size() - 3; k < r.b.rows.size(); ++k) r.b.rows[k].inCard = true;
    // An entry whose due_date_journey is missing or no object gets no link.
    if (const Json& journey = pw::at(v, "due_date_journey"); journey.is_object()) {
      Row link = makeBody(key + QStringLiteral("-journey"), QStringLiteral("button"), QStringLiteral("See due-date journey"), QStringLiteral("reportAction"));
      r.add(link);
      pv::Tap j;
      j.what = pv::Tap::What::Journey;
      j.pageId = pv::page_ids::journey;
      QString party = pw::valueAt(v, "supplier_name");
      if (party.isEmpty()) party = in.supplierName.value_or(QString());
      // The period's end serves as the journey's as-on day. The amount goes as text, empty when
      // null, and voucher names the same voucher and company as the entry's own tap.
      j.inputs = Json{{"journey", journey},
                      {"companyName", json::toStd(in.companyName)},
                      {"party", json::toStd(party)},
                      {"reference", json::toStd(label)},
                      {"asOn", json::toStd(in.toYmd)},
                      {"amount", amount.is_null() ? std::string() : json::toStd(json::textForm(amount))},
                      {"voucher", {{"voucher_guid", json::toStd(open.voucherGuid)}, {"company_guid", json::toStd(open.rowCompany)}}}};
      r.tap(link.key, std::move(j));
    }
  }
  r.closeCard();
  return std::move(r.b);
}

}  // namespace supplier_billing
