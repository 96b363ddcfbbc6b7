// The stock headline check as a table: one accepted reply changed one field at a time.
#include "core/errors.h"
#include "kits/qb/stock_headline_api.h"
#include "tests/support/test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace stock_headline_test {
namespace {

const QString kDay = QStringLiteral("20250331");
const QString kCompany = QStringLiteral("co-1");
const QString kIncomplete = QStringLiteral("Stock headline scope or value is incomplete");
const QString kDate = QStringLiteral("Stock statement date is invalid");
const QString kAccepted = QStringLiteral("accepted");

// Holds neither stated_at nor last_changed_at, so a row that adds one of them tests that date
// alone. The amount is text inside exact_decimal; the row that puts the number 5 there is refused.
Json ready() {
  return Json{{"calculation_id", "stock.headline.v1"}, {"company_guid", "co-1"}, {"as_on_date", "20250331"},
              {"basis", "inventory"},                  {"state", "ready"},       {"value_available", true},
              {"tags", Json::object()},                {"information", "From the synced closings."},
              {"exact_decimal", {{"value", "1234.50"}}}};
}
// State, flag, basis and value change together because the check wants them to agree: an
// unavailable reply that holds "0" is refused.
Json unavailable() {
  Json r = ready();
  r["state"] = "unavailable";
  r["value_available"] = false;
  r["basis"] = "unavailable";
  // The key stays and holds null. An exact_decimal with no value key is refused, so null and
  // missing differ to the check.
  r["exact_decimal"] = {{"value", nullptr}};
  return r;
}

// Turns a check that returns or throws into a text the table can compare. An exception of another
// type is not caught here: it leaves the test body, and the rows after it do not run.
QString outcome(const Json& reply) {
  try {
    StockHeadlineApi::validate(reply, kDay, kCompany);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return kAccepted;
}

struct Case {
  const char* name;
  std::function<Json()> reply;
  QString expected;
};

// Adds the key when the base lacks it, as with stated_at, and replaces it otherwise. Calls can be
// nested to change two fields.
Json with(Json base, const char* key, Json value) {
  base[key] = std::move(value);
  return base;
}
// Replaces the whole exact_decimal object. The text is copied into the Json, so the 400-digit row
// can pass the c_str() of a temporary string.
Json valued(const char* text) { return with(ready(), "exact_decimal", Json{{"value", text}}); }
// Erasing an absent key does nothing, so the row without stated_at checks the plain ready reply.
Json without(Json base, const char* key) {
  base.erase(key);
  return base;
}

}  // namespace

TEST(StockHeadlineCases, EveryEdgeOfTheCheck) {
  // The date limit includes the day itself: for 20250331, a stated date of 20250331 passes and
  // 20250401 does not. The 400 nines are well-formed digits but exceed the largest double, about
  // 1.8e308.
  const std::vector<Case> cases = {
      {"ready inventory", [] { return ready(); }, kAccepted},
      {"typed basis", [] { return with(ready(), "basis", "typed"); }, kAccepted},
      {"unavailable with null value", [] { return unavailable(); }, kAccepted},
      {"ready with unavailable basis", [] { return with(ready(), "basis", "unavailable"); }, kIncomplete},
      {"ready but not available", [] { return with(ready(), "value_available", false); }, kIncomplete},
      {"unavailable but available",
       [] { return with(with(unavailable(), "value_available", true), "basis", "inventory"); }, kIncomplete},
      {"available as the text true", [] { return with(ready(), "value_available", "true"); }, kIncomplete},
      {"unknown state", [] { return with(ready(), "state", "stale"); }, kIncomplete},
      {"unknown basis", [] { return with(ready(), "basis", "book"); }, kIncomplete},
      {"tags missing", [] { return without(ready(), "tags"); }, kIncomplete},
      {"exact without value key", [] { return with(unavailable(), "exact_decimal", Json::object()); }, kIncomplete},
      {"unavailable holding zero", [] { return with(unavailable(), "exact_decimal", Json{{"value", "0"}}); }, kIncomplete},
      {"negative with paise", [] { return valued("-0.50"); }, kAccepted},
      {"zero", [] { return valued("0"); }, kAccepted},
      {"twelve digits with paise", [] { return valued("123456789012.34"); }, kAccepted},
      {"exponent", [] { return valued("1e5"); }, kIncomplete},
      {"trailing point", [] { return valued("12."); }, kIncomplete},
      {"leading point", [] { return valued(".5"); }, kIncomplete},
      {"plus sign", [] { return valued("+5"); }, kIncomplete},
      {"leading space", [] { return valued(" 5"); }, kIncomplete},
      {"thousands separator", [] { return valued("1,000"); }, kIncomplete},
      {"too long to be finite", [] { return valued(std::string(400, '9').c_str()); }, kIncomplete},
      {"value as a number", [] { return with(ready(), "exact_decimal", Json{{"value", 5}}); }, kIncomplete},
      {"information missing", [] { return without(ready(), "information"); }, kIncomplete},
      {"information null", [] { return with(ready(), "information", nullptr); }, kIncomplete},
      {"information empty", [] { return with(ready(), "information", ""); }, kAccepted},
      {"stated on the day", [] { return with(ready(), "stated_at", "20250331"); }, kAccepted},
      {"stated a day later", [] { return with(ready(), "stated_at", "20250401"); }, kDate},
      {"stated with dashes", [] { return with(ready(), "stated_at", "2025-03-31"); }, kDate},
      {"stated null", [] { return with(ready(), "stated_at", nullptr); }, kAccepted},
      {"stated missing", [] { return without(ready(), "stated_at"); }, kAccepted},
      {"last changed later", [] { return with(ready(), "last_changed_at", "20250402"); }, kDate},
      {"last changed null", [] { return with(ready(), "last_changed_at", nullptr); }, kAccepted},
      // The scope is looked at first: a bad date beside it still gives the scope sentence.
      {"another company first",
       [] { return with(with(ready(), "company_guid", "co-2"), "stated_at", "2025-03-31"); }, kIncomplete},
      {"another date", [] { return with(ready(), "as_on_date", "20250330"); }, kIncomplete},
      {"another calculation", [] { return with(ready(), "calculation_id", "stock.headline.v2"); }, kIncomplete},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports all the rows that differ, by
  // name.
  for (const Case& c : cases) EXPECT_EQ(outcome(c.reply()), c.expected) << c.name;
}

TEST(StockHeadlineCases, ReadSendsTheTwoKeysAndReturnsTheReplyUnchanged) {
  Json sent;
  QString name;
  // The lambda fills sent and name by reference, so they are read after run has finished the task.
  const CallRoutePtr route = makeCallRoute([&](QString call, Json args) -> QCoro::Task<Json> {
    name = call;
    sent = args;
    co_return ready();
  });
  EXPECT_EQ(testing_support::run(StockHeadlineApi(route).read(kDay, kCompany)), ready());
  EXPECT_EQ(name, QStringLiteral("getFinalStockHeadline"));
  // Comparing the dumped text pins the order of the keys as well as their values: companyGuid
  // comes first, though asOnDate sorts before it.
  EXPECT_EQ(sent.dump(), R"({"companyGuid":"co-1","asOnDate":"20250331"})");
}

}  // namespace stock_headline_test
