/*
 * Loads one customer's ledger entries for a scope and words the reply into a summary and a list of
 * rows. New inputs, a retry and a request for more entries all go through start(), which launches
 * a reload. fetch() sends the current scope with limit_, acceptOwnedReply() refuses a reply that
 * does not repeat that scope, and accept() keeps the reply only if compose() can read all it needs
 * from it. summary_, the rows and more_ are thus written in one place, compose(), and belong to
 * the reply in reply_.
 */
#include "final/customer_snapshot/screen/customer_snapshot_ledger_screen_state.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "services/api/cloud_route.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

QString ledgerU(const char* s) { return QString::fromUtf8(s); }

// Every selection that is sent must come back under "selections" with an equal value. A selection
// missing from the reply counts as a mismatch, while extra ones in the reply are ignored.
bool echoes(const Json& reply, const CustomerSnapshotScope& scope) {
  const Json* sel = json::object(reply, "selections");
  if (!sel || !json::textIs(reply, "page_id", ledgerU("customer.ledger"))) return false;
  // Held in a named value because items() only refers to the object it walks; called on the
  // temporary, it could leave the loop reading a destroyed one.
  const Json expected = scope.selections();
  for (const auto& [key, want] : expected.items())
    if (const Json* got = json::find(*sel, key); !got || *got != want) return false;
  return true;
}

}  // namespace

// The voucher guid and the company are not given to the view as roles; openEntry() reads them from
// the row by its index.
CustomerSnapshotLedgerScreenState::CustomerSnapshotLedgerScreenState(QObject* parent)
    : ScreenState(parent),
      entries_(new KeyedListModel<LedgerEntryRow>(
          {{"rowKey", &LedgerEntryRow::key},
           {"title", &LedgerEntryRow::title},
           {"date", &LedgerEntryRow::date},
           {"debit", &LedgerEntryRow::debit},
           {"credit", &LedgerEntryRow::credit}},
          [](const LedgerEntryRow& r) { return r.key; }, this)) {}

void CustomerSnapshotLedgerScreenState::setServices(CustomerSnapshotServicesPtr services) {
  services_ = std::move(services);
}

// A balance above zero is a credit. Zero and negative balances get no suffix, and the value goes
// to the money text with its sign.
QString CustomerSnapshotLedgerScreenState::balanceText(std::optional<double> raw) {
  if (!raw) return OnbFmt::kMissing;
  return OnbFmt::money(raw) + (*raw > 0 ? ledgerU(" Cr") : QString());
}

// The sign is put in front by hand and the money text gets the size only: -250 becomes "-"
// followed by the text for 250.
QString CustomerSnapshotLedgerScreenState::entryAmount(std::optional<double> v) {
  if (!v) return OnbFmt::kMissing;
  return (*v < 0 ? ledgerU("-") : QString()) + OnbFmt::money(std::abs(*v));
}

void CustomerSnapshotLedgerScreenState::setInputs(CustomerSnapshotScope scope, QString companyName, QString customerName) {
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  customerName_ = std::move(customerName);
  reply_.reset();
  // A limit raised for the customer shown before must not carry over to this one.
  limit_ = 25;
  started_ = true;
  start();
}

void CustomerSnapshotLedgerScreenState::open(const QVariantMap& p) {
  CustomerSnapshotScope scope{p.value(ledgerU("companyGuid")).toString(), p.value(ledgerU("ledgerGuid")).toString(),
                              p.value(ledgerU("fromDate")).toString(), p.value(ledgerU("toDate")).toString()};
  // An absent or empty comparison date leaves the optional unset, so it is not mistaken for a
  // chosen empty date.
  if (const QString c = p.value(ledgerU("compareFromDate")).toString(); !c.isEmpty()) scope.compareFromDate = c;
  if (const QString c = p.value(ledgerU("compareToDate")).toString(); !c.isEmpty()) scope.compareToDate = c;
  setShown(true);
  setInputs(std::move(scope), p.value(ledgerU("companyName")).toString(), p.value(ledgerU("customerName")).toString());
}

void CustomerSnapshotLedgerScreenState::start() { launchAndLog(load(), ledgerU("[CUSTOMER LEDGER] ")); }
void CustomerSnapshotLedgerScreenState::retry() { start(); }

// Asks for the whole list again with a higher limit: 25, then 50, then 75. A tap during a load is
// ignored, so one load cannot raise the limit twice. The raised limit stays after a failure, and
// retry() asks for the same count.
void CustomerSnapshotLedgerScreenState::loadMore() {
  if (busy()) return;
  limit_ += 25;
  start();
}

QCoro::Task<void> CustomerSnapshotLedgerScreenState::load() { co_await reload(); }

QCoro::Task<Json> CustomerSnapshotLedgerScreenState::fetch() {
  const CustomerSnapshotScope asked = scope_;
  asked.validate();
  Json body = asked.selections();
  body["activity_limit"] = limit_;
  // A ledger route set on the services wins over the general cloud route.
  const CallRoutePtr route = services_->ledgerRoute() ? services_->ledgerRoute() : cloudRoute();
  co_return co_await route->call(ledgerU("getFinalCustomerSnapshotLedger"), std::move(body));
}

bool CustomerSnapshotLedgerScreenState::acceptOwnedReply(Json& reply) {
  // Compared with scope_ as it is when the reply arrives, so a late reply for an earlier customer
  // is refused. The check comes before the reply is moved from.
  if (!echoes(reply, scope_)) throw FormatError(ledgerU("The detail does not match this customer."));
  accept(std::make_shared<const Json>(std::move(reply)));
  return true;
}

QString CustomerSnapshotLedgerScreenState::failureText(const std::exception& e) {
  const auto* f = dynamic_cast<const VelmoraError*>(&e);
  // The detail goes to the log only; the reader gets the one fixed sentence below.
  vlog::print(ledgerU("[CUSTOMER LEDGER] load failed: ") + (f ? f->userMessage() : QString::fromUtf8(e.what())));
  return ledgerU("Could not read the entries. Try again.");
}

void CustomerSnapshotLedgerScreenState::accept(std::shared_ptr<const Json> reply) {
  const std::shared_ptr<const Json> before = reply_;
  // compose() reads reply_, so the new reply has to be in place before it can be tried.
  reply_ = std::move(reply);
  try {
    compose();
  } catch (...) {
    // Each debit and credit is checked on arrival: a figure that does not read fails the load.
    reply_ = before;
    // Composing the earlier reply again brings the summary, rows and more_ back in line with it.
    // After a failed first load there is nothing to go back to and hasReply() is false.
    if (reply_) compose();
    throw;
  }
}

void CustomerSnapshotLedgerScreenState::compose() {
  const CustomerSnapshotSection whole(reply_);
  const CustomerSnapshotSection movement = whole.section(ledgerU("sections.balance_movement"));
  const CustomerSnapshotSection entries = whole.section(ledgerU("sections.entries"));
  // The period is the one the reply reports; the scope's dates fill in where it gives none.
  const QString from = whole.text(ledgerU("month_activity.from_date"), scope_.fromDate);
  const QString to = whole.text(ledgerU("month_activity.to_date"), scope_.toDate);
  std::vector<LedgerEntryRow> rows;
  const std::vector<CustomerSnapshotSection> list = entries.rows(ledgerU("rows"));
  for (size_t i = 0; i < list.size(); ++i) {
    const CustomerSnapshotSection& r = list[i];
    // The position is part of the key, so a voucher listed at rows 0 and 3 still gets two
    // different keys. A row that names no company takes the scope's, which lets openEntry() accept
    // it.
    rows.push_back({ledgerU("entry-") + QString::number(i) + r.text(ledgerU("voucher_guid")),
                    r.text(ledgerU("voucher_details.voucher_type")) + ledgerU(" ") + r.text(ledgerU("voucher_details.voucher_number")),
                    OnbFmt::date(r.text(ledgerU("date"))), entryAmount(r.number(ledgerU("debit"))), entryAmount(r.number(ledgerU("credit"))),
                    r.text(ledgerU("voucher_guid")), r.text(ledgerU("company_guid"), scope_.companyGuid)});
  }
  // The last text, the entries note, is empty while entries are available; otherwise it is the
  // reply's reason, or a general sentence when no reason is given.
  summary_ = {customerName_,
              companyName_,
              OnbFmt::window(from, to),
              balanceText(movement.number(ledgerU("opening_raw"))),
              QbMoney::exact(entries.number(ledgerU("debit_total"))),
              QbMoney::exact(entries.number(ledgerU("credit_total"))),
              balanceText(movement.number(ledgerU("closing_raw"))),
              movement.reason(),
              entries.available() ? QString()
                                 : entries.reason().isEmpty() ? ledgerU("No linked entries are available for this selection.")
                                                               : entries.reason()};
  // A missing continuation and a null one both mean there is nothing more to load.
  const Json* cont = entries.at(ledgerU("continuation"));
  more_ = cont && !cont->is_null();
  // The rows are set last, after every figure has been read, so a throw above leaves the model as
  // it was.
  entries_->setRows(std::move(rows));
}

// Rows open only when the page is settled and not failed. The index comes from the view and is
// checked against the rows held now.
void CustomerSnapshotLedgerScreenState::openEntry(int index) {
  if (busy() || failed() || index < 0 || index >= int(entryList().size())) return;
  const LedgerEntryRow& r = entryList()[size_t(index)];
  // An entry of another company opens nothing here.
  if (r.guid.isEmpty() || r.company != scope_.companyGuid) return;
  services_->openVoucher(scope_.companyGuid, companyName_, r.guid);
}
