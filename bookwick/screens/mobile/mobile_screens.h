#pragma once
// The phone's own pages: registered with the screen registry at start-up.
#include <memory>

void registerMobileScreens();

class MobileVoucherWizardServices;
// The add-voucher wizard with its services (a test passes its own; the program its own).
void registerVoucherWizardScreen(std::shared_ptr<MobileVoucherWizardServices> services);

class PendingVouchersServices;
// The pending vouchers list with its services (a test passes its own; the program its own).
void registerPendingVouchersScreen(std::shared_ptr<PendingVouchersServices> services);

class ReceivablesOverviewServices;
// The receivables page, its explore pages and the outstanding screen, the first with its services.
void registerOwingScreens(std::shared_ptr<ReceivablesOverviewServices> services);

class OutstandingDetailServices;
// The outstanding screen alone with its services (a test passes its own).
void registerOutstandingDetailScreen(std::shared_ptr<OutstandingDetailServices> services);
class MetricDetailServices;
// The metric detail screen with its services (a test passes its own; the program its own).
void registerMetricDetailScreen(std::shared_ptr<MetricDetailServices> services);

class ExportScreenServices;
// The CSV and PDF export pages with their services.
void registerExportScreens(std::shared_ptr<ExportScreenServices> services);

struct PhoneSalesServices;
class SaleBillServices;
// The phone sales page, its explore pages, the entity sheet and the sale bill page with their services.
void registerPhoneSalesScreens(PhoneSalesServices services, std::shared_ptr<SaleBillServices> bill);
