#pragma once
#include <memory>
// The older analysis reports: the statements page the reports tab opens, the group detail and the ledger
// detail, registered at start-up with their services (a test passes its own; the program the defaults).
class AnalysisServices;

void registerAnalysisScreens();
void registerAnalysisScreensWith(const std::shared_ptr<AnalysisServices>& services);
