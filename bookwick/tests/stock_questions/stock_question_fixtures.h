#pragma once
// Scripted calls for the stock question screens: a route answering from a function, counting its calls,
// that can hold its answers back until released (for replies that land out of order); and a few replies.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"
#include "final/question_bank/stock/stock_page_doors.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QSize>
#include <algorithm>
#include <QString>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <vector>

namespace stock_question_fixtures {

// The stock pages' doors as a test sees them: pushes and voucher openings recorded, the as-on day scripted.
class RecordingStockDoors : public StockPageDoors {
 public:
  explicit RecordingStockDoors(std::vector<std::pair<QString, QVariantMap>>& pushed) : pushed_(pushed) {}
  QCoro::Task<QVariant> push(QString id, QVariantMap properties) override {
    pushed_.emplace_back(std::move(id), std::move(properties));
    co_return QVariant();
  }
  QCoro::Task<void> openItemVoucher(QObject*, UniversalVoucherRequest request, CallRoutePtr call) override {
    vouchers.push_back(std::move(request));
    voucherCalls.push_back(std::move(call));
    co_return;
  }
  QCoro::Task<void> openMovementVoucher(QObject*, UniversalVoucherRequest request, CallRoutePtr, StockMovementApi) override {
    vouchers.push_back(std::move(request));
    co_return;
  }
  // The picker gives `pick`, or the day it was opened on when `pickEchoes`.
  QCoro::Task<std::optional<QString>> pickAsOn(DialogHost*, QString date, QString title, bool, CallRoutePtr) override {
    pickTitle = std::move(title);
    co_return pickEchoes ? std::optional<QString>(std::move(date)) : pick;
  }

  std::vector<UniversalVoucherRequest> vouchers;
  std::vector<CallRoutePtr> voucherCalls;
  std::optional<QString> pick;
  bool pickEchoes = false;
  QString pickTitle;

 private:
  std::vector<std::pair<QString, QVariantMap>>& pushed_;
};

inline const char* const kCompany = "c0a1b2c3-0000-4000-8000-00000000c0de";

struct ScriptedRoute {
  std::function<Json(const QString& name, const Json& params)> answer;
  std::vector<std::pair<QString, Json>> calls;
  // While held, calls wait; released ones answer in the order given to `release`.
  bool hold = false;
  std::vector<int> released;
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      const int index = int(calls.size());
      calls.emplace_back(name, params);
      if (hold) {
        while (std::find(released.begin(), released.end(), index) == released.end()) {
          auto nap = QCoro::sleepFor(std::chrono::milliseconds(5));
          co_await std::move(nap);
        }
      }
      co_return answer(name, params);
    });
  }
  // From here on every call is refused while `offline` holds, and answered as before once it does not.
  void refuseWhile(const bool& offline) {
    answer = [&offline, before = std::move(answer)](const QString& name, const Json& params) -> Json {
      if (offline) throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("offline"));
      return before(name, params);
    };
  }
};

// What a stock page's test starts from: its scripted reads (the fixture sets `route` from `rpc` when it is
// ready to answer) and the pages its doors pushed.
class StockPageCase : public ::testing::Test {
 protected:
  ScriptedRoute rpc;
  CallRoutePtr route;
  std::vector<std::pair<QString, QVariantMap>> pushed;
  std::shared_ptr<RecordingStockDoors> doors = std::make_shared<RecordingStockDoors>(pushed);
};

// The app drawn dark or light at a text scale; gives the look's part of a picture's name at `size`.
inline QString setLook(bool dark, double scale, QSize size) {
  AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(scale));
  return QStringLiteral("%1x%2_%3_%4").arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13)
      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

inline Json summaryItem(const std::string& guid, const std::string& name, const std::string& closing, Json value,
                        const std::string& valued = "") {
  const bool available = !value.is_null();
  return Json{{"item_guid", guid},
              {"name", name},
              {"unit", "NOS"},
              {"quantities_available", true},
              {"exact_decimal", {{"opening_quantity", "5"}, {"inward_quantity", "10"}, {"outward_quantity", "3"}, {"closing_quantity", closing}}},
              {"closing_value",
               {{"available", available}, {"exact_decimal", value}, {"quantity", available ? Json(valued.empty() ? closing : valued) : Json()},
                {"reason", available ? Json() : Json("No cost rate")}}}};
}

inline Json summaryReply(const Json& items, const std::string& from = "20240401", const std::string& to = "20250331") {
  return Json{{"company_guid", kCompany}, {"from_date", from}, {"to_date", to}, {"item_count", std::int64_t(items.size())}, {"items", items},
              {"information", Json::array({{{"description", "Quantities from the stock lines."}}, {{"meaning", "Values at cost."}}})}};
}

}  // namespace stock_question_fixtures
