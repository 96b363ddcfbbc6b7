/*
 * Keeps the area's screen ids and page titles in one macro list and hands that list to the
 * declaring macro at the end. No view is attached here: registerQuestionBankScreens calls
 * declareQuestionBankScreenIds first and then registers pages for some of the ids. Other code
 * names an id directly, as the entity picker does with ScreenIds::questionEntityPicker when it
 * pushes its page.
 */
#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

// X is a parameter, so the macro that expands the list decides what each id and title pair
// becomes, and a new id needs one new entry here. The backslashes join the entries into a single
// definition: a line without one ends the list there, and a // comment inside would swallow the
// entries after it. Titles such as "Bills" and "Answer" are passed again as text in
// registerQuestionBankScreens, so a change here does not reach those calls.
#define VELMORA_QUESTION_BANK_SCREEN_IDS(X) \
  X(finalQuestionDrill, "Bills") \
  X(salesOrderSnapshot, "Sales Order snapshot") \
  X(questionEntityPicker, "Choose") \
  X(payingSpeedQuestion, "Paying speed") \
  X(finalQuestionBank, "Question Bank") \
  X(finalQuestionAnswer, "Answer") \
  X(customerPicker, "Choose a customer") \
  X(supplierPicker, "Choose a supplier") \
  X(appScreenDoor, "Open in the app") \
  X(purchaseQuestion, "Purchases") \
  X(incomeQuestion, "Income") \
  X(salesIncomeQuestion, "Sales and income") \
  X(profitCash, "Profit and cash") \
  X(profitGrowthTogether, "Profit and growth") \
  X(profitMargin, "Profit margin") \
  X(profitQuestion, "Profit") \
  X(profitComparison, "Profit comparison") \
  X(profitChangeReasons, "Why profit changed") \
  X(profitExpenses, "Expenses and profit") \
  X(monthlyProfit, "Monthly profit") \
  X(profitGrowth, "Profit growth") \
  X(ledgerClosingQuestion, "Ledger balance") \
  X(latestLedgerDay, "Latest entry") \
  X(moneyComingIn, "Money coming in") \
  X(biggestPayments, "Biggest payments") \
  X(repeatedPayments, "Repeated payments") \
  X(expenseSettlement, "Expense settlement") \
  X(receiptSources, "Receipt sources") \
  X(stockUsage, "Stock usage") \
  X(lowStock, "Low stock") \
  X(stockMoneyItems, "Money in items") \
  X(stockClosingValue, "Closing stock") \
  X(stockMoneyGodowns, "Money in godowns") \
  X(stockMoneyGroups, "Money in stock groups") \
  X(salesGeography, "Sales by place") \
  X(salesDashboardQuestion, "Sales") \
  X(receivablesBalanceQuestion, "Receivables") \
  X(receivablesAgeing, "Ageing") \
  X(stockItemClosing, "Item closing") \
  X(purchaseRateTrend, "Purchase rate trend") \
  X(customerBuyingPayments, "Buying and payments") \
  X(customerSalesOrders, "Sales orders") \
  X(simpleCustomerAnswer, "Customer") \
  X(customerSummary, "Sales and receipts") \
  X(customerAnalysis, "Customer analysis") \
  X(customerConcentrationPosition, "Customer share") \
  X(customerVouchers, "Customer vouchers") \
  X(customerDetailedLedger, "Customer ledger") \
  X(customerPaymentTiming, "Payment timing") \
  X(customerDues, "Dues") \
  X(expenseMovement, "Expense movement") \
  X(expenseSalesGrowth, "Expenses and sales growth") \
  X(expenseMoneyWent, "Where the money went") \
  X(expenseMonthly, "Monthly expenses") \
  X(expenseHeadMonths, "Expense head by month") \
  X(expenseHeadList, "Expense heads") \
  X(customerBuyingPaymentTrend, "Buying and payment trend") \
  X(customerPaymentSpeed, "Payment speed") \
  X(customerOverdueMovement, "Overdue movement") \
  X(customerSalesQuestion, "Customer sales") \
  X(businessQuestionBank, "Business questions") \
  X(customerCollections, "Collections") \
  X(customerPaymentStatus, "Payment status") \
  X(receivablesByPlace, "Receivables by place") \
  X(itemsWithoutSales, "Items without sales") \
  X(customerTradedMargin, "Customer margin") \
  X(tradedMargin, "Traded margin") \
  X(stockSummary, "Stock summary") \
  X(stockMovement, "Stock movement") \
  X(fastestMovingItems, "Moving items") \
  X(mostReturnedItems, "Most returned items") \
  X(partyBalanceQuestion, "Party balances") \
  X(payablesDashboard, "Payables") \
  X(itcUnpaidReview, "ITC on unpaid bills") \
  X(paymentsDue, "Payments due") \
  X(supplierDueNow, "Due now") \
  X(supplierBilling, "Supplier billing") \
  X(supplierClosing, "Supplier closing") \
  X(addVoucherWizard, "Add Voucher")

// The first argument is the name of the function that registerQuestionBankScreens calls. The
// second passes the list by name, without arguments, so the declaring macro can expand it with an
// X of its own.
VELMORA_DECLARE_SCREEN_IDS(declareQuestionBankScreenIds, VELMORA_QUESTION_BANK_SCREEN_IDS)
