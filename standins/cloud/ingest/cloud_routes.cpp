#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/read_query_route.h"
#include "standins/cloud/ingest/outflow_route.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/company_routes.h"
#include "standins/cloud/deck_answer_routes.h"
#include "standins/cloud/device_routes.h"
#include "standins/cloud/gst_papers_routes.h"
#include "standins/cloud/ingest/customer_analysis_routes.h"
#include "standins/cloud/ingest/customer_vouchers_routes.h"
#include "standins/cloud/ingest/final_master_routes.h"
#include "standins/cloud/ingest/gst_books_routes.h"
#include "standins/cloud/ingest/home_activity_routes.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/ledger_questions.h"
#include "standins/cloud/ingest/ledger_snapshot_routes.h"
#include "standins/cloud/ingest/money_question_routes.h"
#include "standins/cloud/ingest/payables_pages_routes.h"
#include "standins/cloud/ingest/supplier_questions_routes.h"
#include "standins/cloud/ingest/profit_routes.h"
#include "standins/cloud/ingest/purchase_dashboard_routes.h"
#include "standins/cloud/ingest/purchase_places_routes.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/cloud/ingest/stock_margin_routes.h"
#include "standins/cloud/workspace_routes.h"

#include <algorithm>
#include <stdexcept>

namespace cloud_standin {

// The program's stand-in answers the assistant by its own rules; a test that scripts a question still gets
// its script.
CloudRoutes::CloudRoutes() { appServices.askRules = true; }
CloudRoutes::~CloudRoutes() = default;

namespace {

struct RouteFile {
  const char* name;
  bool readsBooks;
  void (*wire)(CloudStandin&, CloudRoutes&);
};

// The table: one entry a route file, each wiring that file's routes with what they share.
const RouteFile kFiles[] = {
    // A book the caller made comes with its routes already wired.
    {"workspaces", false,
     [](CloudStandin& s, CloudRoutes& r) {
       if (!r.workspaces) r.workspaces = registerWorkspaceRoutes(s);
     }},
    {"app_services", false,
     [](CloudStandin& s, CloudRoutes& r) { registerAppServiceRoutes(s, r.appServices, r.workspaces); }},
    {"demo", false, [](CloudStandin& s, CloudRoutes& r) { registerDemoRoutes(s, r.demo, r.workspaces); }},
    {"local_routes", false,
     [](CloudStandin& s, CloudRoutes& r) { registerLocalRouteRoutes(s, r.localRoutes, r.workspaces); }},
    {"companies", false,
     [](CloudStandin& s, CloudRoutes& r) { r.companies = registerCompanyRoutes(s, r.workspaces, r.companyList); }},
    {"deck_answers", false,
     [](CloudStandin& s, CloudRoutes& r) { r.deckAnswers = registerDeckAnswerRoutes(s, r.workspaces); }},
    {"gst_papers", false,
     [](CloudStandin& s, CloudRoutes& r) { r.gstPapers = registerGstPapersRoutes(s, r.workspaces); }},
    {"devices", false,
     [](CloudStandin& s, CloudRoutes& r) {
       r.devices = registerDeviceRoutes(s);
       if (!r.deletion->devices) r.deletion->devices = r.devices;
     }},
    {"support_tickets", false,
     [](CloudStandin& s, CloudRoutes& r) { registerSupportTicketRoutes(s, r.supportTickets, r.workspaces); }},
    {"account_deletion", false,
     [](CloudStandin& s, CloudRoutes& r) { registerAccountDeletionRoutes(s, r.workspaces, r.deletion); }},
    {"user_pool", false,
     [](CloudStandin& s, CloudRoutes& r) {
       if (!r.userPool) r.userPool = std::make_unique<UserPool>();
       registerUserPoolRoutes(s, *r.userPool);
     }},
    {"ingest", true,
     [](CloudStandin& s, CloudRoutes& r) {
       if (!r.ingest->workspaces) r.ingest->workspaces = r.workspaces;
       registerIngestRoutes(s, r.ingest, r.stockDeck);
     }},
    {"read_query", true, [](CloudStandin& s, CloudRoutes& r) { registerReadQueryRoute(s, r.ingest); }},
    {"sales_bill_snapshot", true,
     [](CloudStandin& s, CloudRoutes& r) { registerSalesBillSnapshotRoute(s, r.ingest, r.salesBill); }},
    {"item_answers", true,
     [](CloudStandin& s, CloudRoutes& r) { registerItemAnswerRoutes(s, r.ingest, r.itemAnswers); }},
    {"final_masters", true, [](CloudStandin& s, CloudRoutes& r) { registerFinalMasterRoutes(s, r.ingest); }},
    {"drilldown", true, [](CloudStandin& s, CloudRoutes& r) { registerDrilldownRoutes(s, r.ingest, r.drilldown); }},
    {"voucher_snapshots", true,
     [](CloudStandin& s, CloudRoutes& r) { registerVoucherSnapshotRoutes(s, r.ingest, r.voucherSnapshots); }},
    {"analysis_reports", true, [](CloudStandin& s, CloudRoutes& r) { registerAnalysisRoutes(s, r.ingest); }},
    {"voucher_queue", true,
     [](CloudStandin& s, CloudRoutes& r) {
       if (!r.ingest->workspaces) r.ingest->workspaces = r.workspaces;
       r.voucherQueue->ingest = r.ingest;
       registerVoucherQueueRoutes(s, r.voucherQueue);
     }},
    // Before the sales dashboard: its one-report customer page gives way to the whole analysis's.
    {"customer_analysis", true,
     [](CloudStandin& s, CloudRoutes& r) { registerCustomerAnalysisRoutes(s, r.ingest, r.customerAnalysis); }},
    // Before the sales dashboard too: its least customer directory gives way to the full one.
    {"customer_questions", true,
     [](CloudStandin& s, CloudRoutes& r) { registerCustomerQuestionRoutes(s, r.ingest, r.customerQuestions); }},
    {"sales_dashboard", true, [](CloudStandin& s, CloudRoutes& r) { registerSalesDashboardRoutes(s, r.ingest, r.finalSales); }},
    {"bill_journey", true,
     [](CloudStandin& s, CloudRoutes& r) { registerBillJourneyRoutes(s, r.ingest, r.billJourney); }},
    {"customer_vouchers", true, [](CloudStandin& s, CloudRoutes& r) { registerCustomerVouchersRoutes(s, r.ingest); }},
    {"customer_position", true,
     [](CloudStandin& s, CloudRoutes& r) { registerCustomerPositionRoutes(s, r.ingest, r.customerPosition); }},
    {"customer_bills", true,
     [](CloudStandin& s, CloudRoutes& r) { registerCustomerBillsRoutes(s, r.ingest, r.customerBills); }},
    {"home_activity", true, [](CloudStandin& s, CloudRoutes& r) { registerHomeActivityRoutes(s, r.ingest); }},
    {"home_money", true, [](CloudStandin& s, CloudRoutes& r) { registerHomeMoneyRoutes(s, r.ingest); }},
    {"payables_pages", true, [](CloudStandin& s, CloudRoutes& r) { registerPayablesPagesRoutes(s, r.ingest); }},
    {"supplier_questions", true, [](CloudStandin& s, CloudRoutes& r) { registerSupplierQuestionsRoutes(s, r.ingest); }},
    {"cash_bank", true, [](CloudStandin& s, CloudRoutes& r) { registerCashBankRoutes(s, r.ingest, r.cashBank); }},
    {"outflow", true, [](CloudStandin& s, CloudRoutes& r) { registerOutflowRoute(s, r.ingest); }},
    {"ledger_snapshots", true, [](CloudStandin& s, CloudRoutes& r) { registerLedgerSnapshotRoutes(s, r.ingest, r.balanceSheetLedgers); }},
    {"revenue_snapshots", true,
     [](CloudStandin& s, CloudRoutes& r) { registerRevenueSnapshotRoutes(s, r.ingest, r.revenueSnapshots); }},
    {"home_figures", true,
     [](CloudStandin& s, CloudRoutes& r) {
       // The sales summary and the catalogue's expenses answer read the same switches.
       r.ingest->homeFigures = r.homeFigures;
       r.finalSales->homeFigures = r.homeFigures;
       registerHomeFiguresRoutes(s, r.ingest, r.homeFigures, r.incomeQuestions);
     }},
    // The purchase answers read the home figures' switches: the home box reads the overview.
    {"purchase_questions", true,
     [](CloudStandin& s, CloudRoutes& r) { registerPurchaseQuestionRoutes(s, r.ingest, r.homeFigures); }},
    {"purchase_dashboard", true,
     [](CloudStandin& s, CloudRoutes& r) {
       registerPurchaseDashboardRoutes(s, r.ingest, r.homeFigures);
       registerPurchasePlacesRoutes(s, r.ingest);
     }},
    {"profit_questions", true, [](CloudStandin& s, CloudRoutes& r) { registerProfitRoutes(s, r.ingest, r.profitDashboard, r.profitDrills, r.profitGrowth); }},
    // The receipts by source come with the money questions too (the same switches as the cash and bank set).
    {"money_questions", true, [](CloudStandin& s, CloudRoutes& r) {
       registerMoneyQuestionRoutes(s, r.ingest, r.expenseSettlement, r.incomeQuestions);
       registerPaymentAnswers(*r.ingest, r.cashBank);
     }},
    {"stock_margin", true, [](CloudStandin& s, CloudRoutes& r) { registerStockMarginRoutes(s, r.ingest); }},
    {"receivables_questions", true,
     [](CloudStandin& s, CloudRoutes& r) { registerReceivablesQuestionRoutes(s, r.ingest, r.receivablesQuestions); }},
    {"customer_snapshot", true,
     [](CloudStandin& s, CloudRoutes& r) { registerCustomerSnapshotRoutes(s, r.ingest, r.customerSnapshot); }},
    {"supplier_snapshot", true,
     [](CloudStandin& s, CloudRoutes& r) { registerSupplierSnapshotRoutes(s, r.ingest, r.supplierSnapshot); }},
    {"ledger_questions", true,
     [](CloudStandin& s, CloudRoutes& r) { registerLedgerQuestionRoutes(s, r.ingest, r.ledgerQuestions); }},
    {"gst_books", true, [](CloudStandin& s, CloudRoutes& r) { registerGstBooksRoutes(s, r.ingest); }},
    {"gst_phone", true, [](CloudStandin& s, CloudRoutes& r) {
       // The reconciliation's ledger gate reads the working papers when their file is wired.
       if (r.gstPapers && !r.gstPhone->ledgersSettled)
         r.gstPhone->ledgersSettled = [papers = r.gstPapers](const std::string& workspace, const std::string& company) {
           const auto w = papers->byWorkspace.find(workspace);
           if (w == papers->byWorkspace.end()) return false;
           const auto c = w->second.find(company);
           return c != w->second.end() && (!c->second.snapshot.is_null() || !c->second.ledgerDecisions.empty());
         };
       registerGstPhoneRoutes(s, r.ingest, r.gstPhone);
     }},
    {"ai_ask", true, [](CloudStandin& s, CloudRoutes& r) { registerAiAskRoutes(s, r.ingest, r.aiAsk); }},
    {"question_answers", true,
     [](CloudStandin& s, CloudRoutes& r) {
       if (!r.catalogue) {
         r.catalogue = std::make_shared<QuestionCatalogue>(sampleQuestionCatalogue());
         addHomeFigureQuestions(*r.catalogue);
         addMoneyCatalogueQuestions(*r.catalogue);
       }
       registerQuestionAnswerRoutes(s, r.ingest, r.catalogue);
     }},
    {"voucher_prompt", true,
     [](CloudStandin& s, CloudRoutes& r) { registerVoucherPromptRoutes(s, r.ingest, r.voucherPrompt); }},
    {"llm_vevoru", true,
     [](CloudStandin& s, CloudRoutes& r) {
       if (!r.ingest->workspaces) r.ingest->workspaces = r.workspaces;
       registerLlmVevoruRoutes(s, r.ingest, r.llmVevoru);
     }},
};

const RouteFile* fileNamed(const std::string& name) {
  for (const RouteFile& f : kFiles)
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace

const std::vector<std::string>& routeFileNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const RouteFile& f : kFiles) out.push_back(f.name);
    return out;
  }();
  return names;
}

bool readsBooks(const std::string& file) {
  const RouteFile* f = fileNamed(file);
  return f && f->readsBooks;
}

void wireRoutes(CloudStandin& standin, CloudRoutes& routes, const std::vector<std::string>& files) {
  for (const std::string& name : files)
    if (!fileNamed(name)) throw std::invalid_argument("no cloud route file is named " + name);
  const bool every = files.empty();
  for (const RouteFile& f : kFiles) {
    if (!every && std::find(files.begin(), files.end(), f.name) == files.end()) continue;
    const std::string name = f.name;
    if (!routes.workspaces && name != "user_pool" && name != "devices") kFiles[0].wire(standin, routes);
    f.wire(standin, routes);
  }
}

}  // namespace cloud_standin
