/*
 * Picks the screen that answers one question and opens it. openFinalQuestion tries its own
 * supplier, party and customer branches by destination, then hands built destinations to
 * openBuilt, and pushes whatever page finalQuestionPage names for the rest. The two customer and
 * supplier reports may first push a picker and wait for its map before going on. Property maps
 * start from the same base of company, period and question service, to which each case adds its
 * own keys. Since the work can pause while a picker is open, the calling context is checked again
 * before the next push.
 */
#include "final/question_bank/final_question_route.h"

#include "core/errors.h"
#include "final_records/expense_head_lists.h"
#include "final/question_bank/final_question_answer_screen.h"
#include "final/question_bank/final_question_drill_screen.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/message_helper.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Starts a property map with the company, plus the period unless the caller opts out. Opting out
// leaves both date keys absent rather than empty, and the caller then adds the one date its screen
// takes.
QVariantMap basics(const FinalQuestionOpen& o, bool withPeriod = true) {
  QVariantMap m{{u"companyGuid"_s, o.companyGuid}, {u"companyName"_s, o.companyName}};
  if (withPeriod) {
    m.insert(u"fromYmd"_s, o.fromYmd);
    m.insert(u"toYmd"_s, o.toYmd);
  }
  return m;
}

// A listing opened without its own client falls back to the shared one, so maps built through
// withApi carry the result of this choice and not a bare null from the request.
std::shared_ptr<const FinalQuestionApi> apiOrDefault(const FinalQuestionOpen& o) {
  return o.api ? o.api : FinalQuestionApi::shared();
}

// The client travels inside the map as a QVariant holding the shared pointer, so the map itself
// keeps a share in it for as long as the map lives.
QVariantMap withApi(QVariantMap m, const FinalQuestionOpen& o) {
  m.insert(u"api"_s, QVariant::fromValue(apiOrDefault(o)));
  return m;
}

// The kind of master a built destination takes from a preselection; none for every other key.
std::optional<QString> builtKind(const QString& destination, const QString& focus) {
  // This destination serves several kinds, so the listing's focus decides: "supplier" and "ledger"
  // both give "ledger", "item" gives "item", and another focus gives none. With none, openBuilt
  // takes the customer preselection instead.
  if (destination == u"built_purchase_question") {
    if (focus == u"supplier" || focus == u"ledger") return u"ledger"_s;
    if (focus == u"item") return u"item"_s;
    return std::nullopt;
  }
  // Both sets are built once, on the first call that gets this far. A built destination missing
  // from them and from the single comparisons below yields no kind, so its ledger or item
  // preselection is not passed on.
  static const QSet<QString> ledgers = {
      u"ledger_statement"_s, u"ledger_closing_as_on"_s, u"ledger_period_answer"_s, u"built_ledger_last_entry"_s,
      u"built_supplier_last_payment"_s, u"purchase_supplier_rate_change"_s, u"cash_bank_party_period"_s,
      u"built_loan_snapshot"_s, u"built_duties_tax_snapshot"_s, u"built_advances_snapshot"_s,
      u"built_fixed_asset_snapshot"_s, u"built_capital_snapshot"_s, u"built_expense_snapshot"_s,
      u"built_sales_ledger_snapshot"_s, u"built_purchase_ledger_snapshot"_s, u"built_income_ledger_snapshot"_s};
  static const QSet<QString> items = {u"built_item_snapshot"_s, u"built_item_closing"_s, u"built_item_last_sale"_s,
                                      u"built_item_rate_range"_s, u"built_purchase_rate_trend"_s};
  if (ledgers.contains(destination)) return u"ledger"_s;
  if (destination == u"built_income_group_snapshot") return u"group"_s;
  if (items.contains(destination)) return u"item"_s;
  if (destination == u"built_godown_snapshot") return u"godown"_s;
  if (destination == u"built_sales_bill") return u"voucher"_s;
  return std::nullopt;
}

// Takes the request by reference although it suspends, so the caller must keep it alive until this
// task ends. openFinalQuestion does so by awaiting the task while its own frame holds the request.
QCoro::Task<void> openBuilt(const FinalQuestionOpen& o, BuiltQuestionPagesPtr pages) {
  const QString destination = o.listing.destination().value_or(QString());
  const auto kind = builtKind(destination, o.listing.focus().value_or(QString()));
  BuiltQuestionArgs a{o.context, apiOrDefault(o), o.companyGuid, o.companyName, o.fromYmd, o.toYmd, o.listing};
  a.compareFromYmd = o.compareFromYmd;
  a.compareToYmd = o.compareToYmd;
  a.moneyScope = o.moneyScope;
  a.purchaseTopN = o.purchaseTopN;
  // One keepDates flag drives both settings, so ageing dates and ledger dates are preserved
  // together or not at all.
  a.preserveAgeingDate = o.pre.keepDates;
  a.preserveLedgerDates = o.pre.keepDates;
  // Exactly one kind of preselection is filled. For "built_item_snapshot" the kind is "item" and
  // the entity is looked up for this company; for a destination without a kind the customer is
  // looked up instead.
  if (kind) a.preselectedEntity = o.pre.entityFor(*kind, o.companyGuid);
  else a.preselectedCustomer = o.pre.customerFor(o.companyGuid);
  // The flag carries the failure out of the handler, which accepts exceptions of every type.
  // Nothing is rethrown, so the caller of openFinalQuestion sees a built destination that failed
  // as a normal return, and the message is the one sign of it.
  bool failed = false;
  try {
    co_await openBuiltQuestion(std::move(a), std::move(pages));
  } catch (...) {
    failed = true;
  }
  if (failed && o.context)
    MessageHelper::show(o.context, MessageHelper::Kind::Error, kQuestionNotOpened, std::chrono::seconds(4));
}

}  // namespace

// Names a page without pushing it. The tests run from top to bottom and the first match wins, some
// on the id and some on the destination, so moving a line can change the result: a listing with id
// "R12" gets the collections screen whatever its destination, unless an earlier line has matched.
FinalQuestionPage finalQuestionPage(const FinalQuestionOpen& o) {
  const QString id = o.listing.id();
  const QString d = o.listing.destination().value_or(QString());
  // Extras are inserted after the base keys, so an extra with the same name replaces the base
  // value. Passing false for the period leaves fromYmd and toYmd out of the map.
  auto with = [&](QVariantMap extra, bool period = true) {
    QVariantMap m = withApi(basics(o, period), o);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) m.insert(it.key(), it.value());
    return m;
  };
  if (d == u"built_party_balance_questions")
    return {ScreenIds::partyBalanceQuestion, with({{u"asOnYmd"_s, o.toYmd},
                                                   {u"questionId"_s, id},
                                                   {u"side"_s, o.pre.partySide.value_or(u"payable"_s)},
                                                   {u"periodApi"_s, true}})};
  // An unset topN is passed as an invalid QVariant, so the key is present and the screen can tell
  // "no limit given" from a number.
  if (id == u"expenses.movement")
    return {ScreenIds::expenseMovement, with({{u"movementFilter"_s, o.expenseMovementFilter.value_or(u"all"_s)},
                                              {u"topN"_s, o.expenseTopN ? QVariant(*o.expenseTopN) : QVariant()},
                                              {u"voucherView"_s, false}})};
  if (id == u"expenses.sales_growth") return {ScreenIds::expenseSalesGrowth, with({{u"salesApi"_s, u"FinalSalesDashboardApi"_s}})};
  if (id == u"expenses.money_went") return {ScreenIds::expenseMoneyWent, with({})};
  if (id == u"expenses.monthly") return {ScreenIds::expenseMonthly, with({})};
  if (id == u"expenses.head_by_month") return {ScreenIds::expenseHeadMonths, with({})};
  if (expenseHeadListIds().contains(id)) return {ScreenIds::expenseHeadList, with({{u"listId"_s, id}})};
  // Both ids share a screen and differ by tab: B7 opens "upcoming", B8 opens "recentlyOverdue".
  // The period is left out because the end date goes in as asOnYmd. B4 has the same destination
  // but is matched further down, and is not caught here because of the id test.
  if (d == u"customer_receivables_analysis" && (id == u"B7" || id == u"B8"))
    return {ScreenIds::customerDues, with({{u"asOnYmd"_s, o.toYmd},
                                           {u"customer"_s, QString()},
                                           {u"tab"_s, id == u"B7" ? u"upcoming"_s : u"recentlyOverdue"_s}},
                                          false)};
  if (d == u"customer_buying_payment_trend") return {ScreenIds::customerBuyingPaymentTrend, with({})};
  if (d == u"customer_payment_speed")
    return {ScreenIds::customerPaymentSpeed, with({{u"ledgerGuid"_s, o.pre.customerGuid.value_or(QString())},
                                                   {u"customer"_s, o.pre.customerName.value_or(QString())},
                                                   {u"view"_s, u"recent"_s}})};
  if (d == u"customer_overdue_movement") return {ScreenIds::customerOverdueMovement, with({})};
  // openFinalQuestion comes here for this destination after the picker has returned all sales
  // parties; a single customer is sent to the analysis screen before this function is called.
  if (d == u"customer_sales_directory")
    return {ScreenIds::customerSalesQuestion, with({{u"reportId"_s, id}, {u"wording"_s, o.listing.wording()}})};
  if (id == u"sales.movement_drivers" || id == u"customer.sales_payment_warning")
    return {ScreenIds::businessQuestionBank, with({{u"reportId"_s, id}, {u"wording"_s, o.listing.wording()}})};
  if (id == u"sales.pending_orders") return {ScreenIds::customerSalesOrders, with({{u"customer"_s, QString()}})};
  if (id == u"R12") return {ScreenIds::customerCollections, with({})};
  if (id == u"receivables.collection_priority") return {ScreenIds::chaseList, with({})};
  if (d == u"customer_receivables_analysis" && id == u"B4")
    return {ScreenIds::customerPaymentStatus, with({{u"status"_s, u"open"_s}})};
  if (d == u"receivables_by_place") return {ScreenIds::receivablesByPlace, with({})};
  if (d == u"receivables_report") return {ScreenIds::receivablesBalanceQuestion, with({{u"credit"_s, false}})};
  if (id == u"sales.items.active_without_sales")
    return {ScreenIds::itemsWithoutSales, with({{u"movementApi"_s, u"StockMovementApi"_s}})};
  if (d == u"customer_traded_margin")
    return {ScreenIds::customerTradedMargin, with({{u"questionId"_s, id},
                                                   {u"ledgerGuid"_s, o.pre.customerGuid.value_or(QString())},
                                                   {u"customer"_s, o.pre.customerName.value_or(QString())},
                                                   {u"itemGuid"_s, o.pre.itemGuid.value_or(QString())},
                                                   {u"itemName"_s, o.pre.itemName.value_or(QString())}})};
  // The two destinations differ in the trend flag alone. ownPeriod is the inverse of keepDates:
  // when the request keeps its dates, the screen is told not to use a period of its own.
  if (d == u"traded_item_margin" || d == u"traded_item_margin_trend")
    return {ScreenIds::tradedMargin, with({{u"itemGuid"_s, o.pre.itemGuid.value_or(QString())},
                                           {u"trend"_s, d == u"traded_item_margin_trend"},
                                           {u"ownPeriod"_s, !o.pre.keepDates}})};
  if (d == u"stock_all_item_summary") return {ScreenIds::stockSummary, with({})};
  if (d == u"stock_item_movement" || d == u"stock_item_summary")
    return {ScreenIds::stockMovement, with({{u"itemGuid"_s, o.pre.itemGuid.value_or(QString())},
                                            {u"requireGross"_s, d == u"stock_item_summary"}})};
  // One screen serves both ends of the ranking. For "stock_slowest_moving" it gets order "lowest"
  // and slowest true; for "stock_fastest_moving" it gets "highest" and false.
  if (d == u"stock_fastest_moving" || d == u"stock_slowest_moving")
    return {ScreenIds::fastestMovingItems,
            with({{u"order"_s, d == u"stock_fastest_moving" ? u"highest"_s : u"lowest"_s},
                  {u"slowest"_s, d == u"stock_slowest_moving"}})};
  if (d == u"stock_most_returned" || id == u"sales.items.returns") return {ScreenIds::mostReturnedItems, with({})};

  // The generic answer.
  FinalQuestionAnswerInputs in;
  // Reached when no test above matched, so an unknown id or destination still gets an answer page.
  // The client goes in exactly as the request has it, null included, unlike the maps above that
  // pass through apiOrDefault.
  in.questionId = id;
  in.title = o.listing.family();
  in.companyGuid = o.companyGuid;
  in.companyName = o.companyName;
  in.fromYmd = o.fromYmd;
  in.toYmd = o.toYmd;
  // The listing owns the subject and hands out a plain pointer, so the subject is copied into a
  // shared object that the page can hold after the request is gone. A listing without a subject
  // leaves the field unset.
  if (const Json* subject = o.listing.subject()) in.subject = std::make_shared<const Json>(*subject);
  in.selections = std::make_shared<const Json>(o.pre.answerSelections());
  in.api = o.api;
  const QVariantMap p = finalQuestionAnswerProperties(in);
  return {ScreenIds::finalQuestionAnswer, p};
}

// The request is taken by value so that the coroutine frame owns it across every wait, including
// the time a picker stays open.
QCoro::Task<void> openFinalQuestion(FinalQuestionOpen o, BuiltQuestionPagesPtr pages) {
  if (!pages) pages = std::make_shared<BuiltQuestionPages>();
  const QString d = o.listing.destination().value_or(QString());
  const QString id = o.listing.id();
  // Checks the context at the moment of pushing, since the calling screen may have closed during
  // an earlier wait; the push is then dropped quietly. It captures the request and the pages by
  // reference, so its task has to be awaited inside this coroutine.
  auto pushIfOpen = [&](QString screen, QVariantMap props) -> QCoro::Task<void> {
    if (!o.context) co_return;
    co_await pages->push(std::move(screen), std::move(props));
  };
  QVariantMap m = withApi(basics(o), o);
  const QString ledger = o.pre.ledgerGuid.value_or(QString());

  // Builds the same screen and properties as the first case of finalQuestionPage, but is the one
  // that runs when a question is opened from here. A key changed in one place has to be changed in
  // the other to keep them equal.
  if (d == u"built_party_balance_questions") {
    m.insert(u"asOnYmd"_s, o.toYmd);
    m.insert(u"questionId"_s, id);
    m.insert(u"side"_s, o.pre.partySide.value_or(u"payable"_s));
    m.insert(u"periodApi"_s, true);
    co_return co_await pushIfOpen(ScreenIds::partyBalanceQuestion, m);
  }
  if (d == u"payables_dashboard") {
    m.insert(u"asOnYmd"_s, o.toYmd);
    m.insert(u"ledgerGuid"_s, ledger);
    m.insert(u"supplier"_s, o.pre.ledgerName.value_or(QString()));
    co_return co_await pushIfOpen(ScreenIds::payablesDashboard, m);
  }
  // These three start without fromYmd and then part. For a period of 20240401 to 20250331,
  // payments due gets asOnYmd 20250331 alone, or all three dates when keepDates is set, while the
  // other two keep toYmd 20250331 as their one date.
  if (d == u"supplier_itc_unpaid_review" || d == u"payments_due" || d == u"supplier_due_now") {
    m.remove(u"fromYmd"_s);
    m.insert(u"ledgerGuid"_s, ledger);
    if (d == u"supplier_itc_unpaid_review") co_return co_await pushIfOpen(ScreenIds::itcUnpaidReview, m);
    if (d == u"payments_due") {
      m.remove(u"toYmd"_s);
      m.insert(u"asOnYmd"_s, o.toYmd);
      if (o.pre.keepDates) {
        m.insert(u"fromYmd"_s, o.fromYmd);
        m.insert(u"toYmd"_s, o.toYmd);
      }
      co_return co_await pushIfOpen(ScreenIds::paymentsDue, m);
    }
    m.insert(u"view"_s, u"all"_s);
    co_return co_await pushIfOpen(ScreenIds::supplierDueNow, m);
  }
  if (d == u"supplier_billing") {
    m.insert(u"ledgerGuid"_s, ledger);
    m.insert(u"supplier"_s, o.pre.ledgerName.value_or(QString()));
    co_return co_await pushIfOpen(ScreenIds::supplierBilling, m);
  }
  if (d == u"supplier_closing_composition") {
    QVariantMap supplier;
    // A preselected supplier skips the picker and is put into the same map shape that the picker
    // returns, so the checks below serve both routes. Its company is filled from the request,
    // which leaves the empty GUID as what can still be refused.
    if (o.pre.ledgerGuid) {
      supplier = {{u"company_guid"_s, o.companyGuid}, {u"ledger_guid"_s, ledger},
                  {u"supplier"_s, o.pre.ledgerName.value_or(QString())}};
    } else {
      const QVariant r = co_await pages->push(ScreenIds::supplierPicker, withApi(basics(o, false), o));
      // A picker closed without a choice gives no map, and a calling screen may have gone
      // meanwhile. Both end the call without an error or a further push.
      if (!o.context || r.typeId() != QMetaType::QVariantMap) co_return;
      supplier = r.toMap();
    }
    // An empty GUID names no supplier: refused as the customer step refuses it.
    const QVariant guid = supplier.value(u"ledger_guid"_s);
    // The GUID must be a real string, not merely something that converts to one. The exception
    // leaves through the task to the awaiting caller, with no message shown here.
    if (supplier.value(u"company_guid"_s).toString() != o.companyGuid || guid.typeId() != QMetaType::QString ||
        guid.toString().isEmpty())
      throw FormatError(u"Supplier belongs to another company"_s);
    // Starts from a fresh map instead of m, because m already holds fromYmd and this report is
    // opened with the end date alone.
    QVariantMap p = withApi(basics(o, false), o);
    p.insert(u"ledgerGuid"_s, guid.toString());
    p.insert(u"supplier"_s, supplier.value(u"supplier"_s).toString());
    p.insert(u"toYmd"_s, o.toYmd);
    co_return co_await pushIfOpen(ScreenIds::supplierClosing, p);
  }
  if (d == u"customer_sales_directory") {
    // A preselected customer that customerFor accepts for this company is used directly; otherwise
    // the picker is shown, with its extra action for choosing all sales parties.
    std::optional<QVariantMap> customer = o.pre.customerFor(o.companyGuid);
    if (!customer) {
      QVariantMap props = withApi(basics(o, false), o);
      props.insert(u"allSalesPartiesAction"_s, true);
      const QVariant r = co_await pages->push(ScreenIds::customerPicker, props);
      if (!o.context || r.typeId() != QMetaType::QVariantMap) co_return;
      customer = r.toMap();
    }
    // A choice of all sales parties carries no single ledger to check, so it skips this block and
    // goes on to finalQuestionPage at the end.
    if (customer->value(u"all_sales_parties"_s).toBool() != true) {
      const QVariant guid = customer->value(u"ledger_guid"_s);
      if (customer->value(u"company_guid"_s).toString() != o.companyGuid || guid.typeId() != QMetaType::QString ||
          guid.toString().isEmpty())
        throw FormatError(u"Customer belongs to another company"_s);
      // This screen takes the company GUID and the dates inside selections, under snake_case keys,
      // so the usual base map is not used and only the name and client stay at the top level.
      QVariantMap p = withApi({{u"companyName"_s, o.companyName}}, o);
      p.insert(u"reportId"_s, id);
      p.insert(u"keepDates"_s, o.pre.keepDates);
      p.insert(u"selections"_s, QVariantMap{{u"company_guid"_s, o.companyGuid}, {u"ledger_guid"_s, guid.toString()},
                                            {u"from_date"_s, o.fromYmd}, {u"to_date"_s, o.toYmd}});
      co_return co_await pushIfOpen(ScreenIds::customerAnalysis, p);
    }
    // All sales parties: not a built key, so the page below.
  } else if (isBuiltQuestionDestination(d)) {
    // Tested after the named branches, so a destination handled above does not get here even if it
    // also counts as built. The pages object is moved away, which is fine because this branch
    // returns.
    co_return co_await openBuilt(o, std::move(pages));
  }
  const FinalQuestionPage page = finalQuestionPage(o);
  co_await pushIfOpen(page.id, page.properties);
}
