#pragma once
// The customer analysis area: the host screen on the Question Bank's customerAnalysis id, with the services
// its state calls outside itself.
#include "final/customer_analysis/customer_analysis_screen.h"

void registerCustomerAnalysisScreens(
    CustomerAnalysisServicesPtr services = std::make_shared<CustomerAnalysisServices>());
