/*
 * Turns a contra voucher reply into the blocks of three pages: the voucher itself, one entry or
 * bill, and an about page. The functions are stateless and build from the reply each time, and
 * kind() hands them to the shared voucher screen. A row on the main page carries an action string
 * with its position, which the entry page reads back to find the same line.
 */
#include "final/voucher_snapshots/contra_voucher_screen.h"

#include "final/voucher_snapshots/contra_voucher_api.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace voucher_snapshot;

namespace {

// The API object is a temporary that is gone before the reply arrives. This works because its load
// reads call_ before it first waits, and that order must be kept.
QCoro::Task<Json> contraLoad(CallRoutePtr route, VoucherScope scope) {
  auto job = ContraVoucherApi(std::move(route)).load({scope.companyGuid, scope.voucherGuid});
  co_return co_await std::move(job);
}

// The load already applies this check to what it fetches; here the screen gets it as a step of its
// own.
void contraValidate(const Json& reply, const VoucherScope& scope) {
  ContraVoucherApi::validate(reply, {scope.companyGuid, scope.voucherGuid});
}

namespace {

// Builds the row for an account entry or a bill, with bill choosing the fields: a bill shows its
// type, name and ledger, an entry its direction, ledger and group.
Block entryRow(const Json& line, bool bill, std::size_t index) {
  Block b;
  b.key = u"contra-"_s + (bill ? u"bill"_s : u"entry"_s) + u"-"_s + idOf(line);
  b.kicker = bill ? fieldText(line, "bill_type", u"Bill reference"_s) : json::textOf(line, "direction");
  b.text = fieldText(line, bill ? "bill_name" : "ledger_name", u"Name not recorded"_s);
  const Json& amount = member(line, "absolute_amount");
  // A null amount is flagged as well as formatted, so the row can tell "no amount" from a figure.
  b.noAmount = amount.is_null();
  b.amount = amountText(&amount);
  b.stacked = true;
  b.after = json::textOf(line, "side") + u" · "_s +
            fieldText(line, bill ? "ledger_name" : "root_name", u"Group not resolved"_s);
  // The action holds the position in the list, not the id: the second bill gives "bill:1".
  // contraEntry must therefore read the same list in the same order.
  b.action = (bill ? u"bill:"_s : u"entry:"_s) + QString::number(index);
  return b;
}

}  // namespace

std::vector<Block> contraBody(const Json& reply, const QString& company, const QStringList& open) {
  const Json header = mapOf(member(reply, "header"));
  Blocks b(&open);
  b.company(company);

  b.beginCard();
  b.dot(u"contra-kicker"_s, fieldText(header, "voucher_type", u"Contra"_s));
  b.text(u"contra-voucher-title"_s, u"reportName"_s, json::textOf(reply, "title"));
  b.text(u"contra-number"_s, u"reportBody"_s,
         fieldText(header, "voucher_number", u"Number not recorded"_s) + u" · "_s + voucherDateAt(header));
  b.text(u"contra-amount-label"_s, u"reportBody"_s, json::textOf(reply, "amount_label"));
  // In a fully checked reply, null here goes with a transfer that was not established, so words
  // are shown in place of a figure.
  const Json& amount = member(reply, "transfer_amount");
  if (amount.is_null())
    b.text(u"contra-not-established"_s, u"reportSection"_s, u"Not established"_s);
  else
    b.amount(u"contra-transfer-amount"_s, &amount, true);
  b.text(u"contra-basis"_s, u"reportBody"_s, json::textOf(reply, "basis"));
  // The reason is optional; an absent or null one adds no note.
  if (reply.contains("amount_reason") && !member(reply, "amount_reason").is_null())
    b.note(u"contra-amount-reason"_s, json::textForm(member(reply, "amount_reason")));
  b.endCard();

  b.beginCard();
  const std::vector<Json> accounts = rows(reply, "accounts");
  if (accounts.empty()) b.note(u"contra-no-accounts"_s, u"No original account entries are available."_s);
  // A rule is drawn above each row but the first, so the card does not open with a line.
  for (std::size_t i = 0; i < accounts.size(); ++i) b.entry(entryRow(accounts[i], false, i)).ruleAbove = i > 0;
  b.endCard();

  b.beginCard();
  b.heading(u"contra-details"_s, u"Entry details"_s);
  b.text(u"contra-note"_s, u"reportBody"_s, json::textOf(reply, "note"));
  const std::vector<Json> bills = rows(reply, "bills");
  // The test for bills comes first, so an empty list adds no disclosure at all. The rows are added
  // only when disclosure returns true, and so is the narration below.
  if (!bills.empty() &&
      b.disclosure(u"contra-bills"_s, u"Bill references · "_s + json::textForm(member(reply, "bill_count"))))
    for (std::size_t i = 0; i < bills.size(); ++i) b.entry(entryRow(bills[i], true, i));
  if (b.disclosure(u"contra-narration"_s, u"Narration"_s))
    b.note(u"contra-narration-text"_s, fieldText(header, "narration", u"No narration recorded."_s));
  return b.take();
}

// Anything that does not start with "bill:" is tried as an account entry.
VoucherSubPage contraEntry(const Json& reply, const QString& company, const QString& action, const VoucherScope&) {
  const bool bill = action.startsWith(u"bill:"_s);
  const auto index = actionIndex(action, bill ? u"bill:"_s : u"entry:"_s);
  const std::vector<Json> list = rows(reply, bill ? "bills" : "accounts");
  // An action without a usable index, or with one past the end, gives an empty page. With two
  // accounts, "entry:1" opens the second and "entry:2" gives nothing.
  if (!index || *index >= list.size()) return {};
  const Json& line = list[*index];
  const Json header = mapOf(member(reply, "header"));
  VoucherSubPage page{bill ? u"Bill reference"_s : u"Account entry"_s, true, {}};
  Blocks b;
  b.company(company);
  b.beginCard();
  const QString side = json::textOf(line, "side");
  b.text(u"contra-entry-kicker"_s, u"reportChart"_s,
         bill ? fieldText(line, "bill_type", u"Type not recorded"_s) + u" · "_s + side
              : json::textOf(line, "direction") + u" · "_s + side + u" entry"_s);
  b.text(u"contra-entry-name"_s, u"reportName"_s,
         fieldText(line, bill ? "bill_name" : "ledger_name", u"Not recorded"_s));
  const Json& amount = member(line, "absolute_amount");
  b.amount(u"contra-entry-amount"_s, &amount, true);
  b.text(u"contra-entry-context"_s, u"reportBody"_s,
         bill ? fieldText(line, "ledger_name", u"Ledger name not recorded"_s)
              : fieldText(line, "root_name", u"Group not resolved"_s) + u" · current ledger group"_s);
  b.rule(u"contra-entry-rule-1"_s);
  b.text(u"contra-entry-voucher"_s, u"reportBody"_s,
         fieldText(header, "voucher_type", u"Contra"_s) + u" "_s +
             fieldText(header, "voucher_number", u"Number not recorded"_s));
  b.text(u"contra-entry-date"_s, u"reportBody"_s, voucherDateAt(header));
  b.rule(u"contra-entry-rule-2"_s);
  // The closing note comes from the reply itself, and the full check has already required both
  // texts.
  b.note(u"contra-entry-info"_s, json::textOf(reply, bill ? "bill_info" : "entry_info"));
  page.blocks = b.take();
  return page;
}

VoucherSubPage contraAbout(const Json& reply, const QString& company, const VoucherScope&) {
  Blocks b;
  b.company(company);
  b.beginCard();
  b.heading(u"contra-about-heading"_s, u"Between own accounts"_s);
  b.text(u"contra-about-amount"_s, u"reportBody"_s, json::textOf(reply, "about_amount"));
  b.rule(u"contra-about-rule-1"_s);
  b.note(u"contra-about-scope"_s, json::textOf(reply, "about_scope"));
  b.rule(u"contra-about-rule-2"_s);
  b.note(u"contra-about-limitations"_s, json::textOf(reply, "limitations"));
  return {u"About this contra"_s, false, b.take()};
}

}  // namespace

// The screen object is built on the first call and shared from then on, so the returned reference
// stays valid. The five functions are passed by position: load, validate, body, entry, about.
const VoucherSnapshotKind& ContraVoucherScreen::kind() {
  static const VoucherTypeScreen k({u"Contra voucher"_s, u"This Contra voucher could not be read."_s,
                                    u"This Contra voucher is unavailable."_s, u"contra-voucher-scroll"_s},
                                   {&contraLoad, &contraValidate, &contraBody, &contraEntry, &contraAbout});
  return k;
}
