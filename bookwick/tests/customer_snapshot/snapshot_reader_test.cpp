// The customer scope, the section reader and the snapshot call's reply check, as tables of cases.
#include "core/errors.h"
#include "final/customer_snapshot/customer_snapshot_api.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace customer_snapshot_reader_test {

using testing_support::run;

// Runs f and turns the outcome into one string: a VelmoraError gives its user message, a normal
// return gives "ok". A table can then hold both outcomes in a single want column. Whatever f
// returns is dropped, and an exception of another type is not caught here, so it fails the test
// through gtest.
template <typename F>
QString thrown(F&& f) {
  try {
    f();
  } catch (const VelmoraError& e) {
    return e.userMessage();
  }
  return QStringLiteral("ok");
}

// Compared word for word by the scope table, the reply check and the load call, so a change of
// wording shows up in all three.
const QString kSelect = QStringLiteral("Select a customer and a valid period.");
const QString kCompare = QStringLiteral("Choose a valid comparison period.");

// Arguments run company, ledger, from, to, compare-from, compare-to, the order in which
// selections() writes its keys. Leaving out both comparison dates gives a scope with a main period
// alone; giving just one builds the half comparison that validate() refuses.
CustomerSnapshotScope scopeOf(QString c, QString l, QString f, QString t, std::optional<QString> cf = std::nullopt,
                              std::optional<QString> ct = std::nullopt) {
  return {std::move(c), std::move(l), std::move(f), std::move(t), std::move(cf), std::move(ct)};
}

// Pins which sentence validate() picks: the ids and the main period answer with kSelect, the
// comparison dates with kCompare. From may equal to, but not come after it. The comparison may
// overlap the main period: 20250401 to 20250401 passes beside 20250401 to 20250402.
TEST(ScopeCases, ValidationInOrder) {
  const QString C = QStringLiteral("C1"), L = QStringLiteral("L9");
  struct Case {
    CustomerSnapshotScope scope;
    QString want;
  } cases[] = {
      {scopeOf(C, L, "20250401", "20250401"), "ok"},                                  // one day
      {scopeOf(C, L, "20240229", "20240301"), "ok"},                                  // leap day
      {scopeOf(C, L, "20230229", "20230301"), kSelect},                               // not a leap year
      {scopeOf(C, L, "20250431", "20250501"), kSelect},                               // 31 April
      {scopeOf(C, L, "20251301", "20251302"), kSelect},                               // month 13
      {scopeOf(C, L, "2025-04-01", "20250402"), kSelect},                             // dashes
      {scopeOf(C, L, "2025041", "20250402"), kSelect},                                // seven digits
      {scopeOf(C, L, "09990401", "20250402"), kSelect},                               // year before 1000
      {scopeOf(C, L, "20250402", "20250401"), kSelect},                               // reversed
      {scopeOf(" C1", L, "20250401", "20250402"), kSelect},                           // padded GUID
      {scopeOf(C, "   ", "20250401", "20250402"), kSelect},                           // blank GUID
      {scopeOf(C, L, "20250401", "20250402", QStringLiteral("20240401")), kCompare},  // half a comparison
      {scopeOf(C, L, "20250401", "20250402", std::nullopt, QStringLiteral("20240401")), kCompare},
      {scopeOf(C, L, "20250401", "20250402", QStringLiteral("20240402"), QStringLiteral("20240401")), kCompare},
      {scopeOf(C, L, "20250401", "20250402", QStringLiteral("20240231"), QStringLiteral("20240301")), kCompare},
      {scopeOf(C, L, "20250401", "20250402", QStringLiteral("20250401"), QStringLiteral("20250401")), "ok"},
      // The main period is reported first.
      {scopeOf(C, L, "20250402", "20250401", QStringLiteral("20240401"), std::nullopt), kSelect},
  };
  // EXPECT goes on after a failing row, so one run shows all the rows that are wrong and not just
  // the first.
  for (const Case& c : cases)
    EXPECT_EQ(thrown([&] { c.scope.validate(); }), c.want) << c.scope.fromDate.toStdString() << " " << c.scope.toDate.toStdString();
}

// Both selections() and sameAs() have to cover the comparison dates, or two scopes that differ
// only there would pass for one.
TEST(ScopeCases, SelectionsAndSameAs) {
  const CustomerSnapshotScope plain = scopeOf("C1", "L9", "20250401", "20250630");
  // Comparing the dumped bytes pins the key order as well as the values, and shows that a scope
  // without a comparison leaves those two keys out instead of writing null.
  EXPECT_EQ(json::dump(plain.selections()),
            QByteArray(R"({"company_guid":"C1","ledger_guid":"L9","from_date":"20250401","to_date":"20250630"})"));
  const CustomerSnapshotScope compared = scopeOf("C1", "L9", "20250401", "20250630", QStringLiteral("20240401"), QStringLiteral("20240630"));
  const Json sel = compared.selections();
  // ASSERT ends the test on a wrong size, since std::next by 4 or 5 on a shorter object would step
  // past its end.
  ASSERT_EQ(sel.size(), 6u);
  EXPECT_EQ(std::next(sel.begin(), 4).key(), "compare_from_date");
  EXPECT_EQ(std::next(sel.begin(), 5).key(), "compare_to_date");
  EXPECT_TRUE(compared.sameAs(compared));
  EXPECT_FALSE(plain.sameAs(compared));
  CustomerSnapshotScope other = compared;
  // One day's difference in the last field alone, 20240629 for 20240630, must be enough to make
  // the scopes differ.
  other.compareToDate = QStringLiteral("20240629");
  EXPECT_FALSE(compared.sameAs(other));
  EXPECT_FALSE(plain.sameAs(scopeOf("C1 ", "L9", "20250401", "20250630")));  // nothing trimmed
}

TEST(SectionReaderCases, ReadsByDottedKeys) {
  // Each key stands for one kind of value a reader can meet: the right type, a number written as
  // text, a wrong type, an empty value. Keys that are asked for below but not listed here, such as
  // "missing", cover the absent case.
  const CustomerSnapshotSection s(Json::parse(R"({
    "location": {"city": "Pune"}, "rows": [{"a": 1}], "word": "x", "n": 12, "t": "12.50", "sp": " 7 ",
    "empty": "", "nan": "NaN", "w": "abc", "b": true, "m": {}, "tb": "true", "one": 1,
    "list": [], "mixed": [{"a": 1}, null], "map": {"k": 1}, "state": "zero", "reason": "Why not"})"));
  EXPECT_EQ(s.text(QStringLiteral("location.city")), QStringLiteral("Pune"));
  // at() steps through objects only. A list or a text in the middle of the path ends in nullptr,
  // not in an exception.
  EXPECT_EQ(s.at(QStringLiteral("rows.0")), nullptr);          // through a list
  EXPECT_EQ(s.at(QStringLiteral("word.more")), nullptr);       // through a text
  // The number 12 is not converted to text, so the fallback is returned. An empty text is a value
  // of its own and wins over the fallback.
  EXPECT_EQ(s.text(QStringLiteral("n"), QStringLiteral("fb")), QStringLiteral("fb"));
  EXPECT_EQ(s.text(QStringLiteral("empty"), QStringLiteral("fb")), QString());
  // A figure may arrive as text, and spaces around it are ignored: "12.50" reads as 12.5 and " 7 "
  // as 7.
  EXPECT_EQ(s.number(QStringLiteral("t")), 12.5);
  EXPECT_EQ(s.number(QStringLiteral("sp")), 7);
  // An absent figure is nullopt, while one that is present but unreadable throws, so a caller can
  // tell a gap from bad data. The text "NaN" belongs to the second group.
  EXPECT_EQ(s.number(QStringLiteral("missing")), std::nullopt);
  for (const char* bad : {"empty", "w", "b", "m", "nan"})
    EXPECT_EQ(thrown([&] { s.number(QString::fromLatin1(bad)); }), QStringLiteral("A recorded figure could not be read.")) << bad;
  // Only a JSON true sets a flag. The text "true" and the number 1 read as false, and neither
  // throws.
  EXPECT_TRUE(s.flag(QStringLiteral("b")));
  for (const char* no : {"tb", "one", "missing"}) EXPECT_FALSE(s.flag(QString::fromLatin1(no))) << no;
  EXPECT_TRUE(s.rows(QStringLiteral("list")).empty());
  EXPECT_TRUE(s.rows(QStringLiteral("missing")).empty());
  // Each row comes back as a section, so the same accessors work on it.
  EXPECT_EQ(s.rows(QStringLiteral("rows")).at(0).number(QStringLiteral("a")), 1);
  // One null among the entries refuses the whole list; it is not skipped. A map is refused too,
  // although an absent key just gives no rows.
  for (const char* bad : {"mixed", "map"})
    EXPECT_EQ(thrown([&] { s.rows(QString::fromLatin1(bad)); }), QStringLiteral("The report rows could not be read.")) << bad;
  // Asking for a section where the value is a list gives an empty section, so a caller can go on
  // reading without a check of its own.
  const CustomerSnapshotSection fromList = s.section(QStringLiteral("list"));
  EXPECT_FALSE(fromList.available());
  EXPECT_TRUE(fromList.reason().isEmpty());
  EXPECT_TRUE(s.available());
  EXPECT_EQ(s.reason(), QStringLiteral("Why not"));
}

// "state" decides whenever it is text. "data_state" is asked only if "state" is absent or of
// another type, as with the number 1. With neither key the section is not available.
TEST(SectionReaderCases, AvailableStates) {
  struct Case {
    const char* map;
    bool available;
  } cases[] = {
      {R"({"state": "available"})", true},           {R"({"state": "ready"})", true},
      {R"({"state": "partial"})", true},             {R"({"state": "no_activity"})", true},
      {R"({"state": "zero"})", true},                {R"({"state": "not_loaded"})", false},
      {R"({"state": "no_sale_in_available_history"})", false},
      {R"({})", false},                              {R"({"data_state": "ready"})", true},
      {R"({"state": 1, "data_state": "ready"})", true},
      {R"({"state": "", "data_state": "ready"})", false},  // an empty state is read, not skipped
  };
  for (const Case& c : cases) EXPECT_EQ(CustomerSnapshotSection(Json::parse(c.map)).available(), c.available) << c.map;
}

// Stands in for the server: it notes each call in sent and answers with reply. The lambda in
// route() keeps a plain this, so a Recorder has to outlive its routes and the tasks run on them.
struct Recorder {
  QList<std::pair<QString, Json>> sent;
  Json reply;
  CallRoutePtr route() {
    // Name and params are taken by value, so the coroutine owns them for as long as it runs.
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      sent.append({name, params});
      // A copy goes out and reply stays filled, so one Recorder can answer several loads.
      Json answer = reply;
      co_return answer;
    });
  }
};

// Carries both periods, so the checks on comparison dates have something to compare. It is built
// with scopeOf when the program starts.
const CustomerSnapshotScope kScope = scopeOf("C1", "L9", "20250401", "20250630", QStringLiteral("20240401"), QStringLiteral("20240630"));

// Builds a reply that passes all the checks for kScope, as the base that the table below spoils
// one point at a time. Sections may repeat the selections with the comparison dates, as closing
// does, or without them, as net_sales does.
Json goodReply() {
  const Json sel = kScope.selections();
  Json main = sel;
  main.erase("compare_from_date");
  main.erase("compare_to_date");
  // The nested braces become objects because each inner pair starts with a text key. An empty list
  // has to be written as Json::array().
  return Json{{"page_id", "customer.snapshot"},
              {"selections", sel},
              {"sections",
               {{"identity", {{"state", "available"}, {"customer", "Ravi"}, {"company_guid", "C1"}, {"ledger_guid", "L9"}}},
                {"net_sales", {{"state", "available"}, {"selections", main}, {"amount", "10.00"}}},
                {"closing", {{"state", "available"}, {"selections", sel}}},
                {"sales_comparison", {{"state", "available"}, {"selections", sel}}},
                {"top_items", nullptr},
                {"supplier_activity", Json::array()}}}};
}

// A section without ids passes, but an id that is present must match the scope: net_sales has no
// company_guid until a row adds "C2". A null section passes where a list in the same place,
// top_items, is refused.
TEST(SnapshotReplyChecks, EverySentence) {
  const QString kMatch = QStringLiteral("Customer reply does not match its request.");
  const QString kUnreadable = QStringLiteral("Customer reply has an unreadable section.");
  const QString kPeriod = QStringLiteral("Customer section has a different period.");
  const QString kLedger = QStringLiteral("Customer section belongs to another ledger.");
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    QString want;
  } cases[] = {
      {"as sent", [](Json&) {}, "ok"},
      {"page id", [](Json& j) { j["page_id"] = "customer.ledger"; }, kMatch},
      {"top-level date", [](Json& j) { j["selections"]["to_date"] = "20250629"; }, kMatch},
      {"top-level comparison missing", [](Json& j) { j["selections"].erase("compare_to_date"); }, kMatch},
      {"no identity", [](Json& j) { j["sections"].erase("identity"); }, kMatch},
      {"sections a list", [](Json& j) { j["sections"] = Json::array(); }, kMatch},
      {"a section's period", [](Json& j) { j["sections"]["closing"]["selections"]["to_date"] = "20250629"; }, kPeriod},
      {"comparison without its key", [](Json& j) { j["sections"]["sales_comparison"]["selections"].erase("compare_from_date"); }, kPeriod},
      {"a list section", [](Json& j) { j["sections"]["top_items"] = Json::array(); }, kUnreadable},
      {"another company", [](Json& j) { j["sections"]["net_sales"]["company_guid"] = "C2"; }, kLedger},
      {"another ledger", [](Json& j) { j["sections"]["closing"]["ledger_guid"] = "L8"; }, kLedger},
      {"an unchecked section as a list", [](Json& j) { j["sections"]["supplier_activity"] = Json::array({1}); }, "ok"},
  };
  for (const Case& c : cases) {
    // A fresh reply for each row, so one row's change cannot leak into the next.
    Json reply = goodReply();
    c.change(reply);
    EXPECT_EQ(thrown([&] { CustomerSnapshotData::fromJson(reply, kScope); }), c.want) << c.what;
  }
  // The scope is checked before the reply.
  EXPECT_EQ(thrown([&] { CustomerSnapshotData::fromJson(goodReply(), scopeOf("C1", "L9", "20250402", "20250401")); }), kSelect);
}

// Follows a load from the refusals through the body that is sent to the data that comes back.
TEST(SnapshotReplyChecks, RequestAndFrozenReply) {
  Recorder rec;
  rec.reply = goodReply();
  // Refused before anything is sent.
  EXPECT_EQ(thrown([&] { run(CustomerSnapshotApi(rec.route()).load(kScope, 0)); }), QStringLiteral("Choose a valid number of rows."));
  EXPECT_EQ(thrown([&] { run(CustomerSnapshotApi(rec.route()).load(scopeOf("", "L9", "20250401", "20250402"))); }), kSelect);
  // Checked after both refusals, so it covers the bad row limit and the empty company id together.
  EXPECT_TRUE(rec.sent.isEmpty());
  const CustomerSnapshotData data = run(CustomerSnapshotApi(rec.route()).load(kScope, 7, 3));
  // The lines below index sent[0], so the test ends here if nothing was recorded.
  ASSERT_EQ(rec.sent.size(), 1);
  EXPECT_EQ(rec.sent[0].first, QStringLiteral("getFinalCustomerSnapshot"));
  // Refers to an element inside rec.sent. It is read only before the next load, because that call
  // appends and may move the elements.
  const Json& body = rec.sent[0].second;
  // With the default arguments these two keys are left out, not sent as false or as an empty text.
  EXPECT_FALSE(body.contains("summary_only"));
  EXPECT_FALSE(body.contains("focus_question"));
  EXPECT_EQ(body["load_balance_movement"], false);
  EXPECT_EQ(body["activity_limit"], 7);
  EXPECT_EQ(body["item_limit"], 3);
  // Counting back two from the end pins the key order: exactly one key follows item_limit.
  EXPECT_EQ(std::prev(body.end(), 2).key(), "item_limit");
  run(CustomerSnapshotApi(rec.route()).load(kScope, 2, 2, true, true, QStringLiteral("closing")));
  EXPECT_EQ(rec.sent[1].second["summary_only"], true);
  EXPECT_EQ(rec.sent[1].second["focus_question"], "closing");
  // Sections read the frozen reply; a missing one reads as empty.
  EXPECT_EQ(data.section(QStringLiteral("net_sales")).number(QStringLiteral("amount")), 10.0);
  // last_sale is absent from the reply and supplier_activity is an empty list; both read as not
  // available and neither throws.
  EXPECT_FALSE(data.section(QStringLiteral("last_sale")).available());
  EXPECT_FALSE(data.section(QStringLiteral("supplier_activity")).available());
  // Checked at compile time: copies of the data share one reply, and const bars changing it
  // through this pointer.
  static_assert(std::is_same_v<decltype(data.reply), std::shared_ptr<const Json>>);
}

}  // namespace customer_snapshot_reader_test
