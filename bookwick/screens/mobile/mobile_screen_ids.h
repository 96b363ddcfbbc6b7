#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_MOBILE_SCREEN_IDS(X) \
  X(dashboard, "Home") \
  X(analyticsDeck, "Analytics") \
  X(mobileAnalytics, "Reports") \
  X(mobileProfile, "Profile") \
  X(onbReceivablesDeck, "Receivables") \
  X(onbPayablesDeck, "Payables") \
  X(onbBurnDeck, "Burn Report") \
  X(onbRunwayDeck, "Outflow") \
  X(onbDeckLaunch, "Insights") \
  X(profitDashboard, "Profit dashboard") \
  X(expensesDashboard, "Expenses") \
  X(metricDetail, "Metric") \
  X(metricExcelExport, "Excel export") \
  X(metricPdfExport, "PDF report") \
  X(outstandingDetail, "Outstanding") \
  X(phoneSalesDashboard, "Sales") \
  X(phoneSalesExplore, "Sales questions") \
  X(phoneSalesDecline, "Where Sales are declining") \
  X(salesEntitySnapshot, "At a glance") \
  X(recentSaleBill, "Sale bill") \
  X(receivablesOverview, "Receivables") \
  X(receivablesExploreSection, "Explore receivables") \
  X(chaseList, "Chase list") \
  X(profitLoss, "Profit & Loss A/c") \
  X(reportView, "Report") \
  X(voucherList, "Vouchers") \
  X(gstPhoneHome, "GST Returns") \
  X(mobileAddVoucherWizard, "Add voucher") \
  X(mobileVoucherPrompt, "AI entry") \
  X(pendingVouchers, "Pending Vouchers")

VELMORA_DECLARE_SCREEN_IDS(declareMobileScreenIds, VELMORA_MOBILE_SCREEN_IDS)
