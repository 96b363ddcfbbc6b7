// The customer questions: the customer picked (or preselected), then the target with its period.
#include "final/question_bank/question_destination_areas.h"
#include "core/errors.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/final_shared/final_date_api.h"
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The customer questions: the customer picked (or preselected), then the target with its period.
QCoro::Task<void> openForCustomer(BuiltQuestionOpen& o) {
  // One flow serves every key in the table below: pick the customer, check the period, build the
  // inputs the pages share, then let the branch for the key adjust them and open its page. Each
  // branch ends with co_return, so the order matters only for the last case, which has no test of
  // its own.
  const QString& k = o.key;
  BuiltQuestionArgs& a = o.args;
  const QString& focus = o.focus;
  const auto picked = co_await o.party(false);
  // No customer picked means nothing opens and no error is shown.
  if (!picked) co_return;
  const QString ledgerGuid = picked->value(u"ledger_guid"_s).toString();
  const QString name = picked->value(u"customer"_s).toString();
  // Both dates are checked first because the last test compares them as text, which follows date
  // order only for well-formed dates. A one-day period passes; 20250401 to 20250331 throws. The
  // check runs after the picking, so a bad period surfaces only once a customer is chosen.
  if (!isValidPeriodDate(a.fromYmd) || !isValidPeriodDate(a.toYmd) || a.fromYmd > a.toYmd)
    throw FormatError(u"Select a customer and a valid period."_s);
  // The shared inputs start with the full period; branches whose page works differently take dates
  // out again or add their own.
  QVariantMap p = o.withCall(o.period());
  p.insert(u"ledgerGuid"_s, ledgerGuid);
  p.insert(u"customer"_s, name);
  p.insert(u"api"_s, o.apiValue());
  if (k == u"built_customer_buying_payment_activity") {
    p.remove(u"fromYmd"_s);
    p.remove(u"toYmd"_s);
    // With both period dates removed, the end date goes along only when the caller asked to keep
    // its ledger dates; otherwise no date is added in their place.
    if (a.preserveLedgerDates) p.insert(u"asOnYmd"_s, a.toYmd);
    p.insert(u"periodApi"_s, true);
    co_return co_await o.target(ScreenIds::customerBuyingPayments, p);
  }
  if (k == u"built_customer_last_sale") {
    // The latest sale is looked for up to a day, not within a range, so the start goes and the end
    // date becomes asOnYmd.
    p.remove(u"fromYmd"_s);
    p.insert(u"asOnYmd"_s, a.toYmd);
    co_return co_await o.target(ScreenIds::latestSalesBill, o.withListing(p));
  }
  if (k == u"built_customer_ageing") co_return co_await o.target(ScreenIds::receivablesAgeing, o.ageing(p));
  if (k == u"built_customer_orders") co_return co_await o.target(ScreenIds::customerSalesOrders, p);
  if (k == u"built_customer_snapshot") {
    // Maps a listing id to the single focus that the short answer page can show for it.
    static const QHash<QString, QString> simple = {{u"customer.closing"_s, u"closing"_s},
                                                   {u"customer.receipts"_s, u"receipts"_s},
                                                   {u"customer.net_sales"_s, u"sales"_s}};
    const auto it = simple.constFind(a.listing.id());
    // All three conditions must hold. A simple listing customer.receipts with focus "receipts"
    // opens the short page; the same listing with focus "closing" goes on to the snapshot page
    // below.
    if (a.listing.simpleAnswer() && it != simple.cend() && *it == focus)
      co_return co_await o.target(ScreenIds::simpleCustomerAnswer, o.withListing(p));
    // The page names its focus `focusKey` and shows the question as its title, so a focused question opens
    // the focused answer rather than the whole snapshot.
    p = o.withListing(p);
    if (!focus.isEmpty()) {
      p.insert(u"focusKey"_s, focus);
      p.insert(u"title"_s, a.listing.wording());
    } else {
      // The page takes a wording for its title too; without a focus that would ask for an answer it has none of.
      p.remove(u"wording"_s);
    }
    co_return co_await o.target(ScreenIds::customerSnapshot, p);
  }
  if (k == u"built_customer_sales_receipts") {
    p.insert(u"mode"_s, u"pair"_s);
    p.insert(u"periodApi"_s, true);
    co_return co_await o.target(ScreenIds::customerSummary, p);
  }
  if (k == u"built_customer_metric") {
    // The focus is passed as it stands, even when empty; the next branch opens the same page with
    // a fixed report id instead.
    p.insert(u"metricFocus"_s, focus);
    co_return co_await o.target(ScreenIds::customerAnalysis, p);
  }
  if (k == u"built_customer_analysis") {
    p.insert(u"reportId"_s, u"customer.rankings"_s);
    co_return co_await o.target(ScreenIds::customerAnalysis, p);
  }
  if (k == u"built_customer_concentration") co_return co_await o.target(ScreenIds::customerConcentrationPosition, p);
  if (k == u"built_customer_vouchers") co_return co_await o.target(ScreenIds::customerVouchers, p);
  if (k == u"built_customer_ledger") co_return co_await o.target(ScreenIds::customerDetailedLedger, p);
  if (k == u"built_customer_payment_timing") {
    p.remove(u"fromYmd"_s);
    p.remove(u"toYmd"_s);
    // This follows its own flag, separate from preserveLedgerDates above; without it the page gets
    // no date from here.
    if (a.preserveAgeingDate) p.insert(u"asOnYmd"_s, a.toYmd);
    p.insert(u"periodApi"_s, true);
    co_return co_await o.target(ScreenIds::customerPaymentTiming, p);
  }
  // built_customer_dues
  p.remove(u"fromYmd"_s);
  // The last case has no key test, so a key added to the table without a branch above would open
  // the dues page. Dues are read on one day: both period dates go and the end date returns as
  // asOnYmd.
  p.remove(u"toYmd"_s);
  p.insert(u"asOnYmd"_s, a.toYmd);
  p.insert(u"tab"_s, u"dueNow"_s);
  co_return co_await o.target(ScreenIds::customerDues, p);
}

}  // namespace

// Every key leads to the same function, which tells them apart by text, so an entry here and its
// branch must be spelled alike.
BuiltQuestionDestinationList customerQuestionDestinations() {
  return {
      {u"built_customer_buying_payment_activity"_s, builtQuestionStep<openForCustomer>()},
      {u"built_customer_last_sale"_s, builtQuestionStep<openForCustomer>()},
      {u"built_customer_ageing"_s, builtQuestionStep<openForCustomer>()},
      {u"built_customer_orders"_s, builtQuestionStep<openForCustomer>()},
      {u"built_customer_snapshot"_s, builtQuestionStep<openForCustomer>()},
      {u"built_customer_sales_receipts"_s, builtQuestionStep<openForCustomer>()},
      {u"built_customer_metric"_s, builtQuestionStep<openForCustomer>()},
      {u"built_customer_analysis"_s, builtQuestionStep<openForCustomer>()},
      {u"built_customer_concentration"_s, builtQuestionStep<openForCustomer>()},
      {u"built_customer_vouchers"_s, builtQuestionStep<openForCustomer>()},
      {u"built_customer_ledger"_s, builtQuestionStep<openForCustomer>()},
      {u"built_customer_payment_timing"_s, builtQuestionStep<openForCustomer>()},
      {u"built_customer_dues"_s, builtQuestionStep<openForCustomer>()},
  };
}
