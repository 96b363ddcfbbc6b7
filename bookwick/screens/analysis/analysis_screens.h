#pragma once
// The older analysis reports: the statements page the reports tab opens, the group detail and the ledger
// detail, registered at start-up with their services (a test passes its own; the program the defaults).
struct AnalysisServices;

void registerAnalysisScreens();
void registerAnalysisScreensWith(const AnalysisServices& services);
