// The latest-entry answer's voucher read: what it sends, and every reply that does not echo the voucher
// asked for is refused with the one message while a matching one is read by the voucher detail service.
#include "core/errors.h"
#include "kits/ledger_day/latest_ledger_day_api.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace latest_ledger_day_api_test {

using testing_support::run;

// Each case scripts one reply and records the call that fetched it, so a single run checks both
// the request and how its answer is judged. Both guids must come back as the text that was asked
// for.
TEST(LatestLedgerDayApiLoadVoucher, SendsTheRequestAndHoldsTheReplyToIt) {
  const UniversalVoucherRequest request{QStringLiteral("co-1"), QStringLiteral("Sahyadri"), QStringLiteral("v-9")};
  // The reply names its fields in snake_case, while the request goes out in camelCase.
  const Json good{{"company_guid", "co-1"}, {"voucher_guid", "v-9"}, {"voucher_number", "RC/24-25/0042"},
                  {"voucher_type", "Receipt"}, {"date", "20250105"}};
  const auto with = [&](const char* key, Json value) {
    Json v = good;
    // A discarded value stands for "remove this key". A nullptr becomes a JSON null and is stored,
    // so an absent echo and a null one stay separate cases.
    if (value.is_discarded()) v.erase(key); else v[key] = std::move(value);
    return Json{{"voucher", v}};
  };
  struct Case {
    const char* name;
    Json reply;
    bool refused;
  } cases[] = {
      {"echoes both", Json{{"voucher", good}}, false},
      {"no voucher", Json{{"ok", true}}, true},
      {"voucher not a map", Json{{"voucher", Json::array({good})}}, true},
      {"another company", with("company_guid", "co-2"), true},
      {"another voucher", with("voucher_guid", "v-8"), true},
      {"company echo absent", with("company_guid", Json(Json::value_t::discarded)), true},
      {"voucher echo null", with("voucher_guid", nullptr), true},
      {"voucher echo a number", with("voucher_guid", 9), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString sentName;
    Json sent;
    const Json reply = c.reply;
    const LatestLedgerDayApi api(makeCallRoute([&sentName, &sent, reply](QString name, Json params) -> QCoro::Task<Json> {
      sentName = name;
      sent = params;
      co_return reply;
    }));
    try {
      const VoucherDetail d = run(api.loadVoucher(request));
      EXPECT_FALSE(c.refused);
      // Reached only when loadVoucher() returned, so these fields show that the matching reply was
      // also read, not just let through.
      EXPECT_EQ(d.voucherNumber, QStringLiteral("RC/24-25/0042"));
      EXPECT_EQ(d.dateYmd, QStringLiteral("20250105"));
    } catch (const FormatError& e) {
      EXPECT_TRUE(c.refused) << e.what();
      EXPECT_EQ(e.userMessage(), QStringLiteral("Voucher identity changed."));
    }
    // Checked after the try block so that refused replies count too: the call is made before its
    // reply can be judged.
    EXPECT_EQ(sentName, QStringLiteral("getVoucherDetail"));
    // The comparison is exact, so the company name in the request must not be sent.
    EXPECT_EQ(sent, (Json{{"companyGuid", "co-1"}, {"voucherGuid", "v-9"}}));
  }
}

TEST(LatestLedgerDayApiLoadVoucher, TheCallsOwnFailureGoesToTheCaller) {
  const LatestLedgerDayApi api(makeCallRoute([](QString, Json) -> QCoro::Task<Json> {
    // The co_return after the throw is never reached, but it makes the lambda a coroutine, so the
    // error travels in the task and surfaces where the task is awaited.
    throw TimeoutError(QStringLiteral("timed out"));
    co_return Json();
  }));
  // The error must arrive as a TimeoutError, not turned into the refusal message used for a wrong
  // reply.
  EXPECT_THROW(run(api.loadVoucher({QStringLiteral("co"), {}, QStringLiteral("v")})), TimeoutError);
}

}  // namespace latest_ledger_day_api_test
