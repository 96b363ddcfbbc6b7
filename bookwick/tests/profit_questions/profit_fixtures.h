#pragma once
// Scripted reads for the profit pages: a route that answers from a function and keeps every call, the
// family's well-formed replies to mutate, and the sentence a failed read ends with.
#include "tests/support/answering_route.h"
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "tests/support/shown_item.h"

#include <QQuickItem>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace profit_fixtures {

inline const char* const kCompany = "c0a1b2c3-0000-4000-8000-0000000pf001";

using ScriptedRoute = AnsweringRoute;

// An item of the drawn page by its objectName, delegates included.
inline QQuickItem* findIn(QQuickItem* under, const QString& name) { return firstNamed(under, name); }

// The sentence a read fails with; empty when it passed.
template <typename T>
QString refusal(QCoro::Task<T> task) {
  try {
    testing_support::run(std::move(task));
  } catch (const VelmoraError& e) {
    return e.userMessage();
  }
  return QString();
}

// A period's available profit answer with the given figures (net_profit at least).
inline Json profitAnswer(const std::string& from, const std::string& to, Json figures = Json::object()) {
  Json f{{"sales", "1000.00"}, {"direct_income", "0.00"}, {"cost_of_sales", "600.00"}, {"net_profit", "250.00"},
         {"interest", "10.00"}, {"finance_charges_and_other", "5.00"}};
  for (auto it = figures.begin(); it != figures.end(); ++it) f[it.key()] = it.value();
  return Json{{"state", "available"}, {"company_guid", kCompany}, {"from_date", from}, {"to_date", to},
              {"figures", std::move(f)}, {"lists", Json::object()}};
}

}  // namespace profit_fixtures
