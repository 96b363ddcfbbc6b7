#pragma once
// The notices of a user-started full sync, on the app's snack bar: shared by every view that starts one (the
// company fetch button, the set-up guide).
class CompanyNotices;

CompanyNotices& appCompanyNotices();
