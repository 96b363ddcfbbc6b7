#pragma once
// The cloud stand-in's route files, each entered by its own header (route_file.h). A stand-in (the program,
// or a test's fixture) keeps its own CloudRoutes, the state its routes share, and wires onto itself every
// route file or a named set of them; nothing of it is shared with another stand-in in the same process.
#include "standins/cloud/account_routes.h"
#include "standins/cloud/account_deletion_routes.h"
#include "standins/cloud/app_services_routes.h"
#include "standins/cloud/demo_routes.h"
#include "standins/cloud/ingest/ai_ask_routes.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/customer_bills_routes.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/customer_analysis_routes.h"
#include "standins/cloud/ingest/customer_position_routes.h"
#include "standins/cloud/ingest/customer_questions.h"
#include "standins/cloud/ingest/customer_snapshot_routes.h"
#include "standins/cloud/ingest/analysis_routes.h"
#include "standins/cloud/ingest/drilldown_routes.h"
#include "standins/cloud/ingest/final_sales_routes.h"
#include "standins/cloud/ingest/gst_phone_routes.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/supplier_snapshot_routes.h"
#include "standins/cloud/ingest/profit_routes.h"
#include "standins/cloud/ingest/income_question_routes.h"
#include "standins/cloud/ingest/ledger_questions.h"
#include "standins/cloud/ingest/ledger_snapshot_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/item_answers.h"
#include "standins/cloud/ingest/llm_vevoru_routes.h"
#include "standins/cloud/ingest/money_question_routes.h"
#include "standins/cloud/ingest/question_answers.h"
#include "standins/cloud/ingest/receivables_question_routes.h"
#include "standins/cloud/ingest/revenue_snapshot_routes.h"
#include "standins/cloud/ingest/sales_bill_snapshot_route.h"
#include "standins/cloud/ingest/stock_deck_routes.h"
#include "standins/cloud/ingest/voucher_queue.h"
#include "standins/cloud/ingest/voucher_snapshots.h"
#include "standins/cloud/ingest/voucher_prompt_routes.h"
#include "standins/cloud/local_route_routes.h"
#include "standins/cloud/support_ticket_routes.h"
#include "standins/cloud/user_pool_routes.h"

#include <memory>
#include <string>
#include <vector>

namespace cloud_standin {

class CloudStandin;
struct CompanyBook;
struct DeckAnswerBook;
struct DeviceBook;
struct GstPapersBook;
struct WorkspaceBook;

// What one stand-in's routes keep: those that need no synced books keep theirs in the base. Set a member
// before wiring to share one of the caller's (a test's workspace book, say); what is unset when its file is
// wired is made then.
struct CloudRoutes : CloudAccountRoutes {
  CloudRoutes();
  ~CloudRoutes();

  // The calls over the synced books read `ingest->store`, which the caller sets.
  std::shared_ptr<IngestCloud> ingest = std::make_shared<IngestCloud>();
  std::shared_ptr<SalesBillSwitches> salesBill = std::make_shared<SalesBillSwitches>();
  std::shared_ptr<ItemAnswerSwitches> itemAnswers = std::make_shared<ItemAnswerSwitches>();
  std::shared_ptr<DrilldownSwitches> drilldown = std::make_shared<DrilldownSwitches>();
  std::shared_ptr<VoucherSnapshotSwitches> voucherSnapshots = std::make_shared<VoucherSnapshotSwitches>();
  std::shared_ptr<BillJourneySwitches> billJourney = std::make_shared<BillJourneySwitches>();
  std::shared_ptr<CustomerPositionSwitches> customerPosition = std::make_shared<CustomerPositionSwitches>();
  std::shared_ptr<CustomerAnalysisSwitches> customerAnalysis = std::make_shared<CustomerAnalysisSwitches>();
  std::shared_ptr<CustomerBillsSwitches> customerBills = std::make_shared<CustomerBillsSwitches>();
  std::shared_ptr<CashBankSwitches> cashBank = std::make_shared<CashBankSwitches>();
  std::shared_ptr<BalanceSheetLedgerSwitches> balanceSheetLedgers = std::make_shared<BalanceSheetLedgerSwitches>();
  std::shared_ptr<HomeFiguresSwitches> homeFigures = std::make_shared<HomeFiguresSwitches>();
  std::shared_ptr<SupplierSnapshotSwitches> supplierSnapshot = std::make_shared<SupplierSnapshotSwitches>();
  std::shared_ptr<FinalSalesSwitches> finalSales = std::make_shared<FinalSalesSwitches>();
  std::shared_ptr<StockDeckSwitches> stockDeck = std::make_shared<StockDeckSwitches>();
  std::shared_ptr<ProfitDashboardSwitches> profitDashboard = std::make_shared<ProfitDashboardSwitches>();
  std::shared_ptr<ProfitDrillSwitches> profitDrills = std::make_shared<ProfitDrillSwitches>();
  std::shared_ptr<GrowthSwitches> profitGrowth = std::make_shared<GrowthSwitches>();
  std::shared_ptr<IncomeQuestionSwitches> incomeQuestions = std::make_shared<IncomeQuestionSwitches>();
  std::shared_ptr<ReceivablesQuestionSwitches> receivablesQuestions = std::make_shared<ReceivablesQuestionSwitches>();
  std::shared_ptr<CustomerSnapshotSwitches> customerSnapshot = std::make_shared<CustomerSnapshotSwitches>();
  std::shared_ptr<LedgerQuestionSwitches> ledgerQuestions = std::make_shared<LedgerQuestionSwitches>();
  std::shared_ptr<CustomerQuestionSwitches> customerQuestions = std::make_shared<CustomerQuestionSwitches>();
  std::shared_ptr<ExpenseSettlementSwitches> expenseSettlement = std::make_shared<ExpenseSettlementSwitches>();
  std::shared_ptr<RevenueSnapshotSwitches> revenueSnapshots = std::make_shared<RevenueSnapshotSwitches>();
  // The phone's GST downloads: the portal each company's documents come from, the SMS code, the pace of jobs.
  std::shared_ptr<GstPhoneCloud> gstPhone = std::make_shared<GstPhoneCloud>();
  // The voucher queue over `ingest`'s store; its clock and switches are the caller's to set.
  std::shared_ptr<VoucherQueueCloud> voucherQueue = std::make_shared<VoucherQueueCloud>();
  AiAskCloudState aiAsk;
  std::shared_ptr<LlmVevoruCloudState> llmVevoru = std::make_shared<LlmVevoruCloudState>();
  std::shared_ptr<VoucherPromptCloudState> voucherPrompt = std::make_shared<VoucherPromptCloudState>();
  // Unset when the question file is wired: the sample catalogue with the home figures' questions.
  std::shared_ptr<QuestionCatalogue> catalogue;
};

// The route files by name, in the order every route is wired (route_file.h): first those that need no synced
// books ("workspaces", "app_services", ..., "user_pool"), then those over them ("ingest", ...).
const std::vector<std::string>& routeFileNames();
// The files over the synced books (they need `ingest->store`).
bool readsBooks(const std::string& file);

// Wires the named files (none named: every one) in their order. A file needing the workspace book
// wires the "workspaces" file first when the book is unset. Throws std::invalid_argument for a name no
// file has.
void wireRoutes(CloudStandin& standin, CloudRoutes& routes, const std::vector<std::string>& files = {});

}  // namespace cloud_standin
