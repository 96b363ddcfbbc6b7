#pragma once
// What every profit page's test starts from: scripted reads kept on `rpc`, the pages the screen opened, and
// the scripted company's financial year 2024-25 as the page's inputs.
#include "final/question_bank/profit/profit_inputs.h"
#include "kits/base/screen_state.h"
#include "tests/profit_questions/profit_fixtures.h"
#include "tests/profit_questions/recorded_profit_services.h"

#include <QString>
#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

class ProfitPageCase : public ::testing::Test {
 protected:
  profit_inputs::Inputs inputs(const QString& companyName = QStringLiteral("SAHYADRI TRADING"), const char* toYmd = "20250331") const {
    profit_inputs::Inputs in;
    in.companyGuid = QString::fromLatin1(profit_fixtures::kCompany);
    in.companyName = companyName;
    in.fromYmd = QStringLiteral("20240401");
    in.toYmd = QString::fromLatin1(toYmd);
    in.route = route;
    return in;
  }
  // Whether the page finished its read (loaded or failed) within five seconds.
  static bool settled(ScreenState& s) {
    return QTest::qWaitFor([&] { return s.status() != ScreenState::Status::Loading && s.status() != ScreenState::Status::Idle; }, 5000);
  }

  // A page opened on the year's properties and `extra`, the pages it opens recorded; returns once it settled.
  template <typename State>
  void open(State& s, const QVariantMap& extra = {}) {
    s.setServices(std::make_shared<RecordedProfitServices>(opened));
    QVariantMap p{{QStringLiteral("companyGuid"), QString::fromLatin1(profit_fixtures::kCompany)},
                  {QStringLiteral("companyName"), QStringLiteral("SAHYADRI TRADING")},
                  {QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20250331")},
                  {QStringLiteral("call"), QVariant::fromValue(route)}};
    for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
    s.open(p);
    settled(s);
  }

  profit_fixtures::ScriptedRoute rpc;
  CallRoutePtr route = rpc.route();
  std::vector<std::pair<QString, QVariantMap>> opened;
};
