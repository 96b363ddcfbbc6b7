// The cash and bank questions, money coming in with them.
#include "final/question_bank/question_destination_areas.h"
#include "core/clock.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include <nlohmann/json.hpp>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Handed to checkRow with the picked ledger row when a question about one party opens.
const QString kCashBankOtherParty = u"Choose a party in this company."_s;

// Texts compared character by character; a prefix is the smaller.
bool cashBankTextAfter(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) > 0; }

// Serves both built_due_next and expected_receipts, and never reads the key, so the two open the
// same page with the same inputs.
QCoro::Task<void> openBuiltDueNext(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  QVariantMap p = o.withCall(o.company());
  p.insert(u"periodApi"_s, true);
  // Written in the same yyyyMMdd form as toYmd, because the next line compares the two as text;
  // with fixed-width digits, text order is date order.
  const QString today = Clock::instance().indiaToday().toString(u"yyyyMMdd"_s);
  // An end date is passed only when it lies after today in India. With today at 20250610, a period
  // ending 20250630 sends endYmd, while one ending 20250610 or earlier leaves the key out.
  if (cashBankTextAfter(a.toYmd, today)) p.insert(u"endYmd"_s, a.toYmd);
  co_return co_await o.target(ScreenIds::moneyComingIn, p);
}

// A balance belongs to one day, so this starts from company() instead of period() and passes the
// period's last day as asOn.
QCoro::Task<void> openBankGroupBalances(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  QVariantMap p = o.withCall(o.company());
  p.insert(u"reportId"_s, a.listing.id());
  p.insert(u"asOn"_s, a.toYmd);
  p.insert(u"periodApi"_s, true);
  co_return co_await o.target(ScreenIds::bankGroupBalances, p);
}

QCoro::Task<void> openBankBalancePosition(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  QVariantMap p = o.withCall(o.company());
  // The position is also read on the period's last day; unlike the group balances, no reportId or
  // periodApi goes with it.
  p.insert(u"asOn"_s, a.toYmd);
  co_return co_await o.target(ScreenIds::bankBalancePosition, p);
}

QCoro::Task<void> openCashBankPeriodSummary(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::cashBankPeriodSummary, o.withCall(o.period()));
}

QCoro::Task<void> openBankMonthlyMovement(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  QVariantMap p = o.withCall(o.period());
  // One page serves two keys. The flag is true for cash_monthly_movement and false for
  // bank_monthly_movement, so a further key routed here would count as bank unless this test
  // changes.
  p.insert(u"cash"_s, k == u"cash_monthly_movement");
  co_return co_await o.target(ScreenIds::bankMonthlyMovement, p);
}

// Both biggest_payments and biggest_receipts come here, and this step does not branch on the key
// itself.
QCoro::Task<void> openBiggestPayments(BuiltQuestionOpen& o) {
  // The basis line is the information sheet's text until an answer brings its own.
  QVariantMap p = o.withListing(o.withCall(o.period()));
  p.insert(u"basisLine"_s, o.args.listing.basisLine());
  co_return co_await o.target(ScreenIds::biggestPayments, p);
}

QCoro::Task<void> openRepeatedPayments(BuiltQuestionOpen& o) {
  // The page checks that its reply echoes the listing's tags.
  QVariantMap p = o.withListing(o.withCall(o.period()));
  // The tags are copied into a shared object, so the page's inputs do not depend on how long the
  // listing lives. When the listing has none, the key is left out, and the page's check then fails
  // every reply.
  if (const Json* tags = o.args.listing.tags()) p.insert(u"tags"_s, QVariant::fromValue(std::make_shared<const Json>(*tags)));
  co_return co_await o.target(ScreenIds::repeatedPayments, p);
}

QCoro::Task<void> openExpenseSettlement(BuiltQuestionOpen& o) {
  // The page checks that its reply echoes the listing's tags.
  QVariantMap p = o.withListing(o.withCall(o.period()));
  // Copied into shared ownership as for repeated payments; a listing without tags adds no key.
  if (const Json* tags = o.args.listing.tags()) p.insert(u"tags"_s, QVariant::fromValue(std::make_shared<const Json>(*tags)));
  co_return co_await o.target(ScreenIds::expenseSettlement, p);
}

QCoro::Task<void> openPaymentPurpose(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  QVariantMap p = o.withListing(o.withCall(o.period()));
  // The page gets a scope in every case: the chosen one, or "all" when none was chosen.
  p.insert(u"moneyScope"_s, a.moneyScope.value_or(u"all"_s));
  co_return co_await o.target(ScreenIds::paymentPurpose, p);
}

QCoro::Task<void> openReceiptSources(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::receiptSources, o.withListing(o.withCall(o.period())));
}

// The counterparty answer takes its side, scope and movement from the listing, and its mode from the
// destination: it reads the whole listing, not only its id.
QVariantMap cashBankCounterpartyInputs(const BuiltQuestionOpen& o) {
  const FinalQuestionListing& l = o.args.listing;
  QVariantMap p = o.withListing(o.withCall(o.period()));
  p.insert(u"basisLine"_s, l.basisLine());
  // Two destinations share the counterparty page, so the key travels along to tell it which one
  // was opened.
  p.insert(u"destination"_s, o.key);
  if (const Json* d = l.defaults()) p.insert(u"defaults"_s, QVariant::fromValue(std::make_shared<const Json>(*d)));
  // An unchosen scope is left out here, with no "all" put in its place as payment purpose does.
  if (o.args.moneyScope) p.insert(u"moneyScope"_s, *o.args.moneyScope);
  p.insert(u"showFilters"_s, true);
  return p;
}

QCoro::Task<void> openCashBankPartyPeriod(BuiltQuestionOpen& o) {
  // The coroutine waits for a ledger to be picked; without a row it ends quietly and no page
  // opens.
  const auto row = co_await o.entity(u"ledger"_s, {});
  if (!row) co_return;
  // The row is checked before its guid and label go into the page's inputs.
  o.checkRow(*row, u"ledger"_s, true, kCashBankOtherParty);
  QVariantMap p = cashBankCounterpartyInputs(o);
  p.insert(u"partyGuid"_s, row->entityGuid);
  p.insert(u"partyName"_s, row->label);
  // Set only for the question about one party; the counterparties question opens the same page
  // without a party or this flag.
  p.insert(u"pickParty"_s, true);
  co_return co_await o.target(ScreenIds::cashBankCounterparty, p);
}

QCoro::Task<void> openCashBankCounterparties(BuiltQuestionOpen& o) {
  QVariantMap p = cashBankCounterpartyInputs(o);
  co_return co_await o.target(ScreenIds::cashBankCounterparty, p);
}

}  // namespace

// Ties each destination key to its step. Some steps compare or forward o.key, so a key renamed
// here must also be renamed where it is compared, as in openBankMonthlyMovement, or the wrong
// branch is taken without an error.
BuiltQuestionDestinationList cashBankQuestionDestinations() {
  return {
      {u"built_due_next"_s, builtQuestionStep<openBuiltDueNext>()},
      {u"expected_receipts"_s, builtQuestionStep<openBuiltDueNext>()},
      {u"bank_group_balances"_s, builtQuestionStep<openBankGroupBalances>()},
      {u"bank_balance_position"_s, builtQuestionStep<openBankBalancePosition>()},
      {u"cash_bank_period_summary"_s, builtQuestionStep<openCashBankPeriodSummary>()},
      {u"bank_monthly_movement"_s, builtQuestionStep<openBankMonthlyMovement>()},
      {u"cash_monthly_movement"_s, builtQuestionStep<openBankMonthlyMovement>()},
      {u"biggest_payments"_s, builtQuestionStep<openBiggestPayments>()},
      {u"biggest_receipts"_s, builtQuestionStep<openBiggestPayments>()},
      {u"repeated_payments"_s, builtQuestionStep<openRepeatedPayments>()},
      {u"expense_settlement"_s, builtQuestionStep<openExpenseSettlement>()},
      {u"payment_purpose"_s, builtQuestionStep<openPaymentPurpose>()},
      {u"receipt_sources"_s, builtQuestionStep<openReceiptSources>()},
      {u"cash_bank_party_period"_s, builtQuestionStep<openCashBankPartyPeriod>()},
      {u"cash_bank_counterparties"_s, builtQuestionStep<openCashBankCounterparties>()},
  };
}
