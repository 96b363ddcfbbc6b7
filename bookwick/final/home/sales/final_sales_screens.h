#pragma once
// The sales dashboard, its drill and the recorded voucher by their registry ids.
struct SalesServices;
void registerSalesScreens();
