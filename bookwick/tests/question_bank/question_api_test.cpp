// The question API's one road: an injected route gets every call with its parameters in order, the default
// object reaches the cloud client with none; the stand-in's registry read as the Question Bank and the
// assistant read it, nested as deep as the reader allows.
#include "core/errors.h"
#include "kits/qb/final_question_api.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "standins/cloud/cloud_standin.h"
#include "tests/support/cloud_client_stores.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

namespace question_api_test {

using testing_support::run;

// Both recorders fill this. The optional keeps a call made without parameters distinct from one
// made with an empty map, a difference the tests check.
struct RecordedCall {
  QString name;
  std::optional<Json> params;
};

// A route that records each call and answers from a reply per name (an empty map otherwise).
class RecordingRoute : public CallRoute {
 public:
  // Arguments come by value, so the coroutine owns them. The lookup is by exact name, so an export
  // call needs a reply of its own under its export name.
  QCoro::Task<Json> call(QString name, Json params) const override {
    calls.push_back({name, params});
    const auto it = replies.find(name);
    co_return it == replies.end() ? Json::object() : it->second;
  }
  // Mutable because call() is const and still has to record.
  mutable std::vector<RecordedCall> calls;
  std::map<QString, Json> replies;
};

// The cloud client's own road, recorded instead of sent.
class RecordingClient : public ApiClient {
 public:
  // Nothing is sent, and every name gets the same reply. That suits the directory and menu reads;
  // for other calls only the recorded name and parameters mean anything.
  QCoro::Task<Json> rpc(QString name, std::optional<Json> args) override {
    calls.push_back({name, args});
    co_return directoryReply;
  }
  std::vector<RecordedCall> calls;
  // The smallest directory the tests read: a title and two empty lists. The route test also hands
  // it to its RecordingRoute, so both roads answer alike.
  const Json directoryReply =
      Json{{"directory", {{"title", "Root"}, {"sections", Json::array()}, {"questions", Json::array()}}}};
};

// The key lists compared with this are not alphabetical, so the comparison relies on Json keeping
// insertion order. An absent map and an empty one both give an empty list; a test that cares about
// the difference must look at the optional itself.
QStringList keysOf(const std::optional<Json>& map) {
  QStringList out;
  if (map)
    for (auto it = map->begin(); it != map->end(); ++it) out.append(QString::fromStdString(it.key()));
  return out;
}

TEST(FinalQuestionApi, AnInjectedRouteGetsEveryCallInOrder) {
  auto route = std::make_shared<RecordingRoute>();
  // This reply holds a reason beside its drill, and the drill calls below must still return
  // normally. A reason fails subjects(), but not drill().
  route->replies[QStringLiteral("getFinalQuestionDrill")] = {{"drill", {{"parent_identity_field", "g"}}},
                                                             {"unavailable_reason", "Not yet."}};
  // Inserting into a std::map leaves references to other entries valid, so reading one entry while
  // adding another is sound here.
  route->replies[QStringLiteral("getFinalQuestionDrillExport")] = route->replies[QStringLiteral("getFinalQuestionDrill")];
  route->replies[QStringLiteral("getFinalQuestions")] = {
      {"directory", {{"title", "Root"}, {"sections", Json::array()}, {"questions", Json::array()}}}};
  // A fully described question whose answer is null. The answer() calls below must read it without
  // throwing, so a null answer counts as a valid reply.
  const Json noAnswer = Json::parse(R"({"question": {"id": "q", "family": "f", "wording": "w", "basis_line": "b",
    "answer_state_field": "state", "states": {"unavailable": "None"}, "caveats": [],
    "list": {"row_fields": ["name"], "initial_rows": 5, "row_choices": []},
    "hero": {"value_field": "v", "metadata_templates": [], "exact_value_metadata": false},
    "search": {"returned_rows_search": false, "all_master_items_search": false}}, "answer": null})");
  route->replies[QStringLiteral("getFinalQuestionAnswer")] = noAnswer;
  route->replies[QStringLiteral("getFinalQuestionAnswerExport")] = noAnswer;
  route->replies[QStringLiteral("getFinalQuestionSubjects")] = {{"rows", {{{"guid", "L1"}, {"name", "Asha"}}}}};
  const auto api = std::make_shared<const FinalQuestionApi>(route);
  const auto picked = std::make_shared<const Json>(Json{{"measure", "value"}});

  EXPECT_EQ(run(api->directory()).title(), u"Root");
  // The request's fields run company, from, question, to, selections, while the call sends the
  // question first and the two dates side by side. The distinct values let the checks below catch
  // a swapped pair.
  run(api->answer({QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("q"), QStringLiteral("20260331"), picked}));
  // The null selections must still produce a "selections" key, and the trailing true switches the
  // call to its export name.
  run(api->answer({QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("q"), QStringLiteral("20260331"),
                   nullptr, true}));
  run(api->drill({QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("L1"), QStringLiteral("q"), picked,
                  QStringLiteral("20260331")}));
  // The identity is left empty here. The expected keys for this call still include "identity", so
  // an empty one is sent rather than dropped.
  FinalQuestionDrillRequest hero{QStringLiteral("C1"), QStringLiteral("20250401"), QString(), QStringLiteral("q"),
                                 picked, QStringLiteral("20260331")};
  // Set after construction, since the row drill above leaves this field at its default. Together
  // the two drills cover the default and an explicit kind.
  hero.drillKind = QStringLiteral("hero");
  hero.exportCsv = true;
  run(api->drill(hero));
  const auto subjects = run(api->subjects(QStringLiteral("C1"), QStringLiteral("q")));
  run(api->aiAskTranslate(QStringLiteral("hi"), {QStringLiteral("Sales")}));
  run(api->aiAskModel(QStringLiteral("P"), QStringLiteral("U")));

  // One row per call, in the order the calls were made above. The keys are in sending order too,
  // so reordering parameters in the API fails this test even when the values are right.
  struct Expect {
    const char* name;
    QStringList keys;
  } expected[] = {
      {"getFinalQuestions", {}},
      {"getFinalQuestionAnswer", {"questionId", "companyGuid", "fromDate", "toDate", "selections"}},
      {"getFinalQuestionAnswerExport", {"questionId", "companyGuid", "fromDate", "toDate", "selections"}},
      {"getFinalQuestionDrill", {"questionId", "companyGuid", "fromDate", "toDate", "identity", "selections", "drillKind"}},
      {"getFinalQuestionDrillExport", {"questionId", "companyGuid", "fromDate", "toDate", "identity", "selections", "drillKind"}},
      {"getFinalQuestionSubjects", {"questionId", "companyGuid"}},
      {"aiAskTranslate", {"lang", "texts"}},
      {"aiAskModel", {"prompt", "userMessage"}},
  };
  // Must stop the test on a mismatch, because the loop and the checks after it index the recorded
  // calls by position.
  ASSERT_EQ(route->calls.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(route->calls[i].name, QString::fromLatin1(expected[i].name)) << i;
    EXPECT_EQ(keysOf(route->calls[i].params), expected[i].keys) << expected[i].name;
  }
  // Through a route, absent parameters are an empty map.
  ASSERT_TRUE(route->calls[0].params);
  // keysOf() gives an empty list for both an absent and an empty map, so the table alone cannot
  // show which one was sent.
  EXPECT_EQ(*route->calls[0].params, Json::object());
  // A reference into the recorded vector. It stays valid because no further call is made through
  // the route; another push_back could move the elements.
  const Json& answer = *route->calls[1].params;
  EXPECT_EQ(answer["fromDate"], "20250401");
  EXPECT_EQ(answer["toDate"], "20260331");
  EXPECT_EQ(answer["selections"], *picked);
  EXPECT_EQ((*route->calls[2].params)["selections"], Json::object()) << "no selections send an empty map";
  EXPECT_EQ((*route->calls[3].params)["drillKind"], "row") << "a drill is a row drill by default";
  EXPECT_EQ((*route->calls[3].params)["identity"], "L1");
  EXPECT_EQ((*route->calls[4].params)["drillKind"], "hero");
  EXPECT_EQ((*route->calls[6].params)["texts"], Json::array({"Sales"}));
  ASSERT_EQ(subjects.size(), 1u);
  EXPECT_EQ(subjects[0]["name"], "Asha");
}

// Two kinds of failure are kept apart: a reason from the server becomes a RefusalError carrying
// its text, while a reply of the wrong shape becomes a FormatError.
TEST(FinalQuestionApi, SubjectsFailWithTheServersReason) {
  auto route = std::make_shared<RecordingRoute>();
  const auto api = std::make_shared<const FinalQuestionApi>(route);
  route->replies[QStringLiteral("getFinalQuestionSubjects")] = {{"unavailable_reason", "Customers are not synced yet."},
                                                                {"rows", Json::array()}};
  // Caught by hand rather than with EXPECT_THROW, because the message matters as well as the type.
  try {
    run(api->subjects(QStringLiteral("C1"), QStringLiteral("q")));
    ADD_FAILURE() << "an unavailable reason fails the call";
  } catch (const RefusalError& e) {
    EXPECT_EQ(e.userMessage(), u"Customers are not synced yet.");
  }
  // Three malformed replies, then a good one: a row that is plain text, no rows at all, rows as an
  // object instead of a list, and one object row beside a null reason.
  for (const Json& bad : {Json::parse(R"({"rows": ["Asha"]})"), Json::object(), Json::parse(R"({"rows": {"k": 1}})"),
                          Json::parse(R"({"rows": [{"k": 1}], "unavailable_reason": null})")}) {
    route->replies[QStringLiteral("getFinalQuestionSubjects")] = bad;
    // Only the fourth reply has this key, so its presence picks out the one that must succeed. Its
    // row has neither guid nor name, which subjects() accepts.
    if (bad.contains("unavailable_reason")) {
      EXPECT_EQ(run(api->subjects(QStringLiteral("C1"), QStringLiteral("q"))).size(), 1u) << "a null reason is none";
    } else {
      EXPECT_THROW(run(api->subjects(QStringLiteral("C1"), QStringLiteral("q"))), FormatError) << bad.dump();
    }
  }
}

// A dashboard that sends only its screens' calls through its own route; its own calls take the client.
class DashboardCustomerApi : public FinalQuestionApi {
 public:
  // The base gets a null route and the client, so the object's own calls go to the client. The
  // route is kept aside in own_ and serves customerRpc() alone.
  DashboardCustomerApi(CallRoutePtr own, std::shared_ptr<ApiClient> client) : FinalQuestionApi(nullptr, std::move(client)), own_(std::move(own)) {}
  QCoro::Task<Json> customerRpc(QString name, Json params) const override { return own_->call(std::move(name), std::move(params)); }

 private:
  CallRoutePtr own_;
};

// A dashboard whose every call, its own and its screens', goes through its route.
class DashboardQuestionApi : public FinalQuestionApi {
 public:
  // The base is built with neither route nor client; injectedCall() below supplies the road for
  // the object's own calls.
  explicit DashboardQuestionApi(CallRoutePtr own) : own_(std::move(own)) {}
  QCoro::Task<Json> customerRpc(QString name, Json params) const override { return own_->call(std::move(name), std::move(params)); }

 protected:
  // This override is what separates the two dashboards: directory() here goes to own_, while in
  // DashboardCustomerApi it goes to the client.
  CallRoutePtr injectedCall() const override { return own_; }

 private:
  CallRoutePtr own_;
};

TEST(FinalQuestionApi, TheRouteHandedToScreensIsTheApiItself) {
  auto client = std::make_shared<RecordingClient>();
  auto own = std::make_shared<RecordingRoute>();
  // Needed for question->directory(), which reads a directory out of the reply. The empty map the
  // route gives by default has none.
  own->replies[QStringLiteral("getFinalQuestions")] = client->directoryReply;
  const std::shared_ptr<const FinalQuestionApi> customer = std::make_shared<const DashboardCustomerApi>(own, client);
  const std::shared_ptr<const FinalQuestionApi> question = std::make_shared<const DashboardQuestionApi>(own);

  // A screen opened from the dashboard reads through the dashboard's route.
  const CallRoutePtr screenRoute = customer->customerRoute();
  // Calling the route ends in the dashboard's customerRpc() override, and so in own. The
  // directory() call on the same object must end in the client instead, leaving one call on each.
  run(screenRoute->call(QStringLiteral("getFinalLedgerSnapshot"), Json{{"ledgerGuid", "L1"}}));
  run(customer->directory());
  ASSERT_EQ(own->calls.size(), 1u);
  EXPECT_EQ(own->calls[0].name, u"getFinalLedgerSnapshot");
  ASSERT_EQ(client->calls.size(), 1u) << "the dashboard's own calls take the client";
  EXPECT_EQ(client->calls[0].name, u"getFinalQuestions");

  run(question->directory());
  run(question->customerRoute()->call(QStringLiteral("getX"), Json::object()));
  // The three are the ledger snapshot from the first dashboard, then the directory and getX from
  // the second. The client's count stays at one.
  EXPECT_EQ(own->calls.size(), 3u) << "everything goes through the dashboard's call";
  EXPECT_EQ(client->calls.size(), 1u);

  // The object's own road skips the dashboard's customerRpc: it is what the sales bill's loader is given.
  run(customer->requestRoute()->call(QStringLiteral("getFinalSalesBillSnapshot"), Json{{"itemLimit", 3}}));
  // The client's second call, after the directory. Had requestRoute() gone through customerRpc(),
  // the call would have landed in own and this count would still be one.
  ASSERT_EQ(client->calls.size(), 2u);
  EXPECT_EQ(client->calls[1].name, u"getFinalSalesBillSnapshot");
  // The extra parentheses keep the commas and braces of the initializer from being split into
  // macro arguments.
  EXPECT_EQ(client->calls[1].params, (Json{{"itemLimit", 3}}));

  // Identity: the same API gives the same route; another API, even alike, another.
  EXPECT_EQ(customer->customerRoute(), screenRoute);
  // The second object has the same route and client, yet its route must differ: the comparison is
  // of pointers, not of what they lead to.
  EXPECT_NE(std::make_shared<const DashboardCustomerApi>(own, client)->customerRoute(), screenRoute);
  EXPECT_EQ(FinalQuestionApi::shared()->customerRoute(), FinalQuestionApi::shared()->customerRoute());
}

TEST(FinalQuestionApi, TheDefaultObjectGivesTheClientNoParameters) {
  // Lives on the stack and is installed by raw pointer, so the instance is cleared again before
  // this test ends.
  RecordingClient client;
  ApiClient::setInstance(&client);
  run(FinalQuestionApi::shared()->directory());
  run(FinalQuestionApi::shared()->askMenu());
  ApiClient::setInstance(nullptr);
  ASSERT_EQ(client.calls.size(), 2u);
  // Both reads make the same call: the assistant's menu comes out of the getFinalQuestions reply,
  // just as the directory does.
  for (const auto& c : client.calls) {
    EXPECT_EQ(c.name, u"getFinalQuestions");
    EXPECT_FALSE(c.params) << "absent, not an empty map";
  }
  // A given client is used instead of the shared one.
  auto own = std::make_shared<RecordingClient>();
  run(std::make_shared<const FinalQuestionApi>(nullptr, own)->directory());
  EXPECT_EQ(own->calls.size(), 1u);
  // The first recorder's count is unchanged, so the last read went only to the client it was
  // given.
  EXPECT_EQ(client.calls.size(), 2u);
}

// The default object against the cloud stand-in, installed as the shared client.
class QuestionRegistryTest : public ::testing::Test, protected CloudClientStores {
 protected:
  QuestionRegistryTest() {
    EXPECT_TRUE(standin.listen());
    cache = std::make_unique<ApiCache>(home.path() + QStringLiteral("/api_cache.db"));
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    // A raw pointer: the fixture keeps ownership, so the cache has to outlive the client.
    options.cache = cache.get();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(),
                                         std::make_shared<StaticAuthTokens>(TokenResult::ok(QStringLiteral("tok"))), options);
    ApiClient::setInstance(client.get());
  }
  // Clears the shared instance before the members are destroyed, so it is never left pointing at a
  // deleted client.
  ~QuestionRegistryTest() override { ApiClient::setInstance(nullptr); }

  cloud_standin::CloudStandin standin;
  std::unique_ptr<ApiCache> cache;
  std::unique_ptr<ApiClient> client;
};

// Searches depth first, a shelf's own questions before its sub-shelves, so an id on several
// shelves gives the first one met. The result points into the shelf passed in, which must outlive
// it; an unknown id gives null.
const FinalQuestionListing* findListing(const FinalQuestionShelf& shelf, const QString& id) {
  for (const auto& q : shelf.questions())
    if (q.id() == id) return &q;
  for (const auto& s : shelf.sections())
    if (const auto* q = findListing(s, id)) return q;
  return nullptr;
}

TEST_F(QuestionRegistryTest, TheBankAndTheAskMenuFromTheStandin) {
  const auto root = run(FinalQuestionApi::shared()->directory());
  ASSERT_EQ(standin.requests().size(), 1);
  EXPECT_EQ(standin.requests()[0].body, QByteArray("{}")) << "no parameters";

  // Three shelves deep, one question on two shelves; the assistant's "Sales" and "Cash & bank" after them,
  // then the cash and bank answers that open their own screens, then the expense, profit and income answers, and the
  // ledger and party answers, the purchase answers, the stock answers, the payables and supplier answers, the item
  // and godown answers, the ledger and group snapshots, the customer and receivables answers with screens of their
  // own, the sales order answers, and the doors to the app's screens.
  ASSERT_EQ(root.sections().size(), 17);
  // The checks go by position, so a new shelf placed before the end shifts all the later ones. The
  // first two shelves have no title check here.
  EXPECT_EQ(root.sections()[2].title(), u"Sales");
  EXPECT_EQ(root.sections()[3].title(), u"Cash & bank");
  EXPECT_EQ(root.sections()[4].title(), u"Cash & bank answers");
  EXPECT_EQ(root.sections()[5].title(), u"Expenses");
  EXPECT_EQ(root.sections()[6].title(), u"Profit");
  EXPECT_EQ(root.sections()[6].questions().size(), 11);
  EXPECT_EQ(root.sections()[7].title(), u"Income");
  EXPECT_EQ(root.sections()[7].questions().size(), 4);
  EXPECT_EQ(root.sections()[8].title(), u"Ledgers and parties");
  EXPECT_EQ(root.sections()[8].questions().size(), 8);
  EXPECT_EQ(root.sections()[9].title(), u"Purchases");
  EXPECT_EQ(root.sections()[9].questions().size(), 12);
  EXPECT_EQ(root.sections()[10].title(), u"Stock and items");
  EXPECT_EQ(root.sections()[10].questions().size(), 12);
  EXPECT_EQ(root.sections()[11].title(), u"Payables and suppliers");
  EXPECT_EQ(root.sections()[11].questions().size(), 8);
  EXPECT_EQ(root.sections()[12].title(), u"Items and godowns");
  EXPECT_EQ(root.sections()[12].questions().size(), 8);
  EXPECT_EQ(root.sections()[13].title(), u"Ledger and group snapshots");
  EXPECT_EQ(root.sections()[13].questions().size(), 23);
  EXPECT_EQ(root.sections()[14].title(), u"Customers and receivables");
  EXPECT_EQ(root.sections()[14].questions().size(), 21);
  EXPECT_EQ(root.sections()[15].title(), u"Sales orders");
  EXPECT_EQ(root.sections()[15].questions().size(), 1);
  EXPECT_EQ(root.sections()[16].title(), u"In the app");
  // Takes the first child at each of three levels. Its second question and the root's first share
  // an id, which proves that one question may stand on two shelves.
  const auto& follow = root.sections()[0].sections()[0].sections()[0];
  EXPECT_EQ(follow.title(), u"Follow-up");
  EXPECT_EQ(follow.questions()[1].id(), root.questions()[0].id());

  struct Case {
    const char* id;
    bool callable;
    // Empty means the listing must report no destination at all, which differs from the stored
    // "generic".
    std::optional<QString> destination;
    const char16_t* location;
    bool simple;
  } cases[] = {
      {"R2", true, QStringLiteral("built_receivables_ageing"), u"Also in: Receivables · Assistant", false},
      {"sales.customers.top", true, std::nullopt, u"Also in: Sales dashboard · Customer snapshot · Assistant", false},
      {"receivables.overdue", true, QStringLiteral("generic"), u"Also in: Customer snapshot", false},
      {"receivables.collection_priority", true, std::nullopt, u"Also in: Receivables · Customer snapshot", false},
      {"customer.latest_bill", true, std::nullopt, u"Only in Question Bank", false},  // "true" as text
      {"stock.closing", true, std::nullopt, u"Also in: Assistant", true},
      {"sales.items.top", true, std::nullopt, u"Only in Question Bank", false},
      {"sales.customer.items", true, std::nullopt, u"Also in: Assistant", false},
      {"app.add_voucher", true, QStringLiteral("app_add_voucher"), u"Also in: Home", false},
      {"app.gst_books_vs_portal", true, QStringLiteral("app_gst_books_vs_portal"), u"Also in: GST Returns", false},
      {"customer.closing", true, QStringLiteral("built_customer_snapshot"), u"Only in Question Bank", true},
      {"R12", true, std::nullopt, u"Only in Question Bank", false},
  };
  for (const Case& c : cases) {
    const auto* q = findListing(root, QString::fromLatin1(c.id));
    // Stops on an unknown id before the pointer is used by the checks below.
    ASSERT_NE(q, nullptr) << c.id;
    EXPECT_EQ(q->callable(), c.callable) << c.id;
    EXPECT_EQ(q->destination(), c.destination) << c.id;
    EXPECT_EQ(q->locationLabel(), QString::fromUtf16(c.location)) << c.id;
    EXPECT_EQ(q->simpleAnswer(), c.simple) << c.id;
  }
  // The customer question that asks for its customer first.
  const Json* subject = findListing(root, QStringLiteral("sales.customer.items"))->subject();
  ASSERT_NE(subject, nullptr);
  EXPECT_EQ((*subject)["selection_required"], true);
  EXPECT_EQ((*subject)["identity_bind"], "counterparty_key");
  // A registry whose R2 waits for checking keeps its stored destination; paused listings say why.
  Json& receivables = standin.questions().registry()["directory"]["sections"][0]["sections"][0];
  receivables["questions"][0]["state"] = "built_not_verified";
  receivables["sections"][0]["questions"][0]["state"] = "pending_owner_rule";
  const auto waiting = run(FinalQuestionApi::shared()->directory());
  // The same listing gave "built_receivables_ageing" above, before its state was changed.
  EXPECT_EQ(findListing(waiting, QStringLiteral("R2"))->destination(), u"generic");
  EXPECT_FALSE(findListing(waiting, QStringLiteral("R2"))->callable());
  EXPECT_EQ(findListing(waiting, QStringLiteral("R2"))->unavailableReason(), u"This answer is being checked against the books.");
  EXPECT_FALSE(findListing(waiting, QStringLiteral("receivables.collection_priority"))->callable());
  EXPECT_EQ(findListing(waiting, QStringLiteral("receivables.collection_priority"))->unavailableReason(),
            u"Not connected: awaiting an owner rule.");

  const auto menu = run(FinalQuestionApi::shared()->askMenu());
  // The list is optional, so its presence is asserted before it is read. The order counts as well:
  // the first entry is checked by id.
  ASSERT_TRUE(menu.askable);
  EXPECT_EQ(menu.askable->first(), u"sales.customers.top");
  // value() gives an empty string for an unknown id, so an absent entry shows up as a failed
  // comparison.
  EXPECT_EQ(menu.needs.value(QStringLiteral("customer.latest_bill")), u"customer");
  EXPECT_TRUE(menu.askable->contains(QStringLiteral("sales.customer.items")));
  EXPECT_EQ(menu.needs.value(QStringLiteral("sales.customer.items")), u"customer");
  ASSERT_EQ(menu.drillDoors.size(), 2);
  EXPECT_EQ(menu.drillDoors[0].parent(), u"sales.customers.top");
  EXPECT_EQ(menu.drillDoors[1].listing().id(), u"sales.items.top_for_customer");

  // Without "ai_askable" the rest of the menu is still read.
  standin.questions().askable = false;
  const auto noAskable = run(FinalQuestionApi::shared()->askMenu());
  // Checks that the list is absent, not merely empty.
  EXPECT_FALSE(noAskable.askable);
  EXPECT_EQ(noAskable.drillDoors.size(), 2);

  // A door without one of its keys fails the whole menu; the Question Bank's own read still works.
  for (const char* key : {"identity_field", "parent", "basis_line"}) {
    // Each pass replaces the previous key, so just one is left out at a time. That shows each of
    // the three is required by itself.
    standin.questions().doorMissingKey = QString::fromLatin1(key);
    EXPECT_THROW(run(FinalQuestionApi::shared()->askMenu()), FormatError) << key;
    EXPECT_NO_THROW(run(FinalQuestionApi::shared()->directory())) << key;
  }
}

// Levels of a JSON value, the value itself being level 1, counted without recursion.
int levels(const Json& v) {
  // For example, {"a": [1]} gives 3: the object is level 1, the array 2 and the number 3. An empty
  // object or array still counts as a level.
  int most = 0;
  std::vector<std::pair<const Json*, int>> todo{{&v, 1}};
  while (!todo.empty()) {
    // Copied out, not referenced, because pop_back() destroys the entry on the next line.
    const auto [at, level] = todo.back();
    todo.pop_back();
    most = std::max(most, level);
    if (at->is_structured())
      for (const Json& child : *at) todo.push_back({&child, level + 1});
  }
  return most;
}

// A registry of shelves nested as deep as they go, with one listing whose tags fill up to `total` levels.
Json deepRegistry(int total) {
  // The registry is level 1 and its directory, shelf 1, is level 2. The "sections" list takes
  // level 3, so shelf 2 sits at 4, and shelf 200 at 400.
  const int shelves = 200;  // shelf n sits at level 2n of the registry
  Json root = {{"title", "s"}, {"sections", Json::array()}, {"questions", Json::array()}};
  Json registry = {{"directory", root}};
  Json* tip = &registry["directory"];
  // Starts at 1 because the directory is already the first shelf; the 199 passes make 200.
  for (int i = 1; i < shelves; ++i) {
    (*tip)["sections"].push_back(root);
    // Follows the shelf just added. Each list gets a single push, so no later growth moves the
    // element that tip points to.
    tip = &(*tip)["sections"].back();
  }
  // The listing sits at level 2 * shelves + 2, its tags one below.
  const int listingLevel = 2 * shelves + 2;
  // With 200 shelves the listing is at level 402 and its tags at 403. For a total of 512 the loop
  // runs from 512 down to 404 and wraps the leaf 109 times, which puts it at level 512. A total of
  // 403 or less adds no wrapping.
  Json tags = "leaf";
  for (int level = total; level > listingLevel + 1; --level) tags = Json{{"t", std::move(tags)}};
  (*tip)["questions"].push_back({{"id", "deep"}, {"wording", "w"}, {"family", "f"}, {"basis_line", "b"}, {"tags", tags}});
  return registry;
}

TEST_F(QuestionRegistryTest, ARegistryAsDeepAsTheReaderAllows) {
  Json deepest = deepRegistry(512);
  // Checks the built registry first, so a slip in its arithmetic is not mistaken for a fault in
  // the reader.
  ASSERT_EQ(levels(deepest), 512);
  standin.questions().registry() = deepest;
  const auto root = run(FinalQuestionApi::shared()->directory());
  const FinalQuestionShelf* at = &root;
  // Counts the root itself as a shelf, to match the 200 in deepRegistry().
  int depth = 1;
  while (!at->sections().isEmpty()) {
    at = &at->sections()[0];
    ++depth;
  }
  EXPECT_EQ(depth, 200);
  ASSERT_EQ(at->questions().size(), 1);
  ASSERT_NE(at->questions()[0].tags(), nullptr);
  // This comes to 110: the 109 wrapping objects and the leaf. The tags therefore arrive whole,
  // with nothing cut off at the bottom.
  EXPECT_EQ(levels(*at->questions()[0].tags()), 512 - 2 * 200 - 2);

  // A single level more than the registry just accepted, so the two reads pin the limit from both
  // sides.
  Json tooDeep = deepRegistry(513);
  ASSERT_EQ(levels(tooDeep), 513);
  standin.questions().registry() = tooDeep;
  try {
    // Read through askMenu() this time, so the refusal is shown on the assistant's read, while the
    // accepted depth was shown on the directory's.
    run(FinalQuestionApi::shared()->askMenu());
    ADD_FAILURE() << "513 levels are refused by the reader";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.code(), u"malformed_response");
    EXPECT_EQ(e.userMessage(), u"The server sent a reply this app could not read. Please try again.");
  }
}

}  // namespace question_api_test
