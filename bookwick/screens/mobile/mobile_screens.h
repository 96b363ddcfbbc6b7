#pragma once
// The phone's own pages: registered with the screen registry at start-up.
void registerMobileScreens();

struct MobileVoucherWizardServices;
// The add-voucher wizard with its services (a test passes its own; the program the defaults).
void registerVoucherWizardScreen(MobileVoucherWizardServices services);

struct PendingVouchersServices;
// The pending vouchers list with its services (a test passes its own; the program the defaults).
void registerPendingVouchersScreen(PendingVouchersServices services);

struct PhoneSalesServices;
struct SaleBillServices;
// The phone sales page, its explore pages, the entity sheet and the sale bill page with their services.
void registerPhoneSalesScreens(PhoneSalesServices services, SaleBillServices bill);
