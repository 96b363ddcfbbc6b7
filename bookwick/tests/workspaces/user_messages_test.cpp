// Every failure as one sentence: the direct-message rules, the claim refusal and the reason table.
#include "core/errors.h"
#include "platform/preferences_store.h"
#include "services/api/api_client.h"
#include "services/api/sync_failure.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "services/api/user_messages.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace user_messages_test {

// Taking a reference keeps the thrown type intact, so friendly can still tell an ApiException from
// other errors. Passing the object by value would slice it down to std::exception.
QString friendly(const std::exception& e, std::optional<QString> doing = std::nullopt) {
  return UserMessages::friendly(&e, doing);
}
// The expected sentences contain curly quotes and dashes, so the literals must be decoded as
// UTF-8.
QString u(const char* t) { return QString::fromUtf8(t); }

const QString kDoing = QStringLiteral("add member");

TEST(UserMessages, DirectCloudMessages) {
  // The cloud's own sentence is used as it stands; naming an action only puts a "Couldn’t …"
  // sentence in front of it.
  const ApiException plain409(409, "member_exists", "That person is already in this workspace.");
  EXPECT_EQ(friendly(plain409), u("That person is already in this workspace."));
  EXPECT_EQ(friendly(plain409, kDoing), u("Couldn’t add member. That person is already in this workspace."));

  // These are the statuses whose message may be shown directly, whatever the error code says.
  for (int status : {400, 403, 404, 409, 422})
    EXPECT_EQ(friendly(ApiException(status, "x", "Pick another name."), kDoing),
              u("Couldn’t add member. Pick another name."))
        << status;
  // Unsafe messages fall through to the table, here to no row at all.
  for (const char* m : {"error: bad row", "bad_value", "bad {value}", "Code 12345 refused", "Null pointer here",
                        "Check your HTTP proxy", "<b>no</b>"})
    EXPECT_EQ(friendly(ApiException(409, "x", m), kDoing), u("Couldn’t add member. Please try again.")) << m;
  // The wording is fine, but 410 is not a direct status, so the message is dropped.
  EXPECT_EQ(friendly(ApiException(410, "x", "Gone for good.")), u("Something went wrong. Please try again."));
  // 403 with "quota": the busy row comes before the access row.
  EXPECT_EQ(friendly(ApiException(403, "x", "Daily quota used")),
            u("This service is busy right now. Please try again in a few minutes."));
  // The length limit from both sides: 201 characters are refused, 200 are shown in full.
  EXPECT_EQ(friendly(ApiException(404, "x", QString(201, QLatin1Char('a')))),
            u("Something went wrong. Please try again."));
  EXPECT_EQ(friendly(ApiException(404, "x", QString(200, QLatin1Char('a')))), QString(200, QLatin1Char('a')));
  // A message of only spaces counts as no message.
  EXPECT_EQ(friendly(ApiException(404, "x", "   ")), u("Something went wrong. Please try again."));
}

TEST(UserMessages, CompanyClaimed) {
  // The wording used when the reply names neither the workspace nor its owner.
  const QString bare = u(
      "This company is already connected to another workspace. A company can be connected to one workspace at a "
      "time, so that its data is not overwritten. To connect it here instead, ask an owner of that workspace to "
      "remove it there first.");
  EXPECT_EQ(friendly(ApiException(409, "conflict", "x", Json{{"reason", "company_claimed"}})), bare);
  // The reason in the details decides, not the status, so a 500 gives the same sentence as the
  // 409. A workspace name of only spaces is treated as missing.
  EXPECT_EQ(friendly(ApiException(500, "conflict", "x", Json{{"reason", "company_claimed"}, {"workspaceName", "  "}})),
            bare);
  // With all details present the sentence names the company, the workspace and the owner. The
  // company name arrives with spaces around it and is shown trimmed.
  EXPECT_EQ(
      friendly(ApiException(409, "c", "x",
                            Json{{"reason", "company_claimed"},
                                 {"workspaceName", "Gupta Books"},
                                 {"ownerEmail", "ca@example.com"},
                                 {"companyName", " Sharma Traders "}}),
               QStringLiteral("connect company")),
      u("Couldn’t connect company. Sharma Traders is already connected to the workspace “Gupta Books”. A company can "
        "be connected to one workspace at a time, so that its data is not overwritten. To connect it here instead, "
        "ask its owner (ca@example.com) to remove it there first."));
  // The reason is matched exactly, including case, and empty details give no claim.
  EXPECT_FALSE(CompanyClaimInfo::fromDetails(Json{{"reason", "Company_Claimed"}}));
  EXPECT_FALSE(CompanyClaimInfo::fromDetails(Json::object()));
  const SyncFailure sync("company_claimed", "detail", bare);
  // An action is passed here, yet no "Couldn’t add member." prefix appears, unlike with an
  // ApiException.
  EXPECT_EQ(friendly(sync, kDoing), bare) << "a sync failure keeps its own sentence";
}

TEST(UserMessages, ReasonTable) {
  struct Row {
    // Held by pointer so that errors of different types share one array and keep their real type
    // when passed on.
    std::shared_ptr<std::exception> error;
    // Null means that no reason applies and the general fallback is expected.
    const char* reason;
  };
  auto api = [](int status, const char* code, const char* message) {
    return std::make_shared<ApiException>(status, code, message);
  };
  // Several rows pin down the order of the rules. A 500 with rate_limit, no_key or a balance
  // message gets its own reason, not the server one, which the plain 502 gets. In the same way
  // session_revoked must win over the plain 401, and auth_unavailable over the other 5xx statuses.
  // Errors without a status are recognised by type or by their text.
  const Row rows[] = {
      {api(429, "x", "slow down"), "This service is busy right now. Please try again in a few minutes."},
      {api(500, "rate_limit", "Too"), "This service is busy right now. Please try again in a few minutes."},
      {api(500, "x", "Insufficient balance"), "This service is busy right now. Please try again in a few minutes."},
      {api(500, "no_key", "x"), "This feature is not available right now. Please try again later."},
      {api(500, "x", "Keep at least one workspace!"),
       "Keep at least one workspace. Create another workspace before deleting this one."},
      {api(412, "no_workspace_selected", "x"), "Choose a workspace first, then try again."},
      {api(418, "role_restricted", "x"),
       "You don’t have access to do that in this workspace. Ask an owner or admin of this workspace to do it for "
       "you."},
      {api(401, "session_revoked", "x"),
       "This device was signed out from another device. Sign in again to continue."},
      {api(503, "auth_unavailable", "x"),
       "Couldn’t confirm your account just now. Check your connection and try again — you are still signed in."},
      {api(401, "x", "y"), "Your session has expired. Please sign in again."},
      {std::make_shared<VelmoraError>("no such table: ledgers"),
       "This part of the app still needs the books downloaded to this device. Open it from a device that has synced "
       "this company."},
      {std::make_shared<VelmoraError>("Tally did not answer"),
       "Couldn’t reach Tally. Make sure Tally is open and try again."},
      {std::make_shared<TimeoutError>("The cloud did not answer in time."),
       "This is taking longer than usual. Please try again in a moment."},
      {api(502, "x", "y"), "Something went wrong on the server, not on this device. Please try again in a moment."},
      {std::make_shared<TransportError>(TransportError::Kind::ConnectionRefused, "No answer."),
       "Couldn’t reach the server. Please check your connection and try again."},
      {std::make_shared<VelmoraError>("Handshake failed"),
       "Couldn’t reach the server. Please check your connection and try again."},
      {std::make_shared<std::runtime_error>("bad things"), nullptr},
  };
  for (const Row& r : rows) {
    // The fallback has two forms. For "bad things" it is "Something went wrong. Please try again."
    // alone, and "Couldn’t load accounts. Please try again." with an action. A known reason keeps
    // the same text in both.
    const QString expected = r.reason ? u(r.reason) : u("Something went wrong. Please try again.");
    EXPECT_EQ(friendly(*r.error), expected) << r.error->what();
    const QString withAction =
        r.reason ? u("Couldn’t load accounts. ") + u(r.reason) : u("Couldn’t load accounts. Please try again.");
    EXPECT_EQ(friendly(*r.error, QStringLiteral("load accounts")), withAction) << r.error->what();
  }
  // An empty exception_ptr must not be rethrown, since that is undefined behaviour; it has to give
  // the fallback.
  EXPECT_EQ(UserMessages::friendly(std::exception_ptr()), u("Something went wrong. Please try again."));
  // An int can be thrown too, but has no what() to read, so a handler for std::exception alone
  // would let it escape.
  EXPECT_EQ(UserMessages::friendly(std::make_exception_ptr(42), QStringLiteral("save")),
            u("Couldn’t save. Please try again."));
}

TEST(UserMessages, NoAccess) {
  // The workspace name is trimmed before it goes into the sentence.
  EXPECT_EQ(UserMessages::noAccess("invite members", QStringLiteral("  Sharma Traders ")),
            u("You don’t have access to invite members in Sharma Traders. Ask an owner or admin of this workspace to "
              "do it for you."));
  // A blank name leaves out the "in …" part entirely, just as passing no name does below.
  EXPECT_EQ(UserMessages::noAccess("invite members", QStringLiteral("   ")),
            u("You don’t have access to invite members. Ask an owner or admin of this workspace to do it for you."));
  // The third argument replaces the whole "Ask an owner or admin" sentence.
  EXPECT_EQ(UserMessages::noAccess("sync", std::nullopt, QStringLiteral("Ask the owner.")),
            u("You don’t have access to sync. Ask the owner."));
}

TEST(UserMessages, AMissingCloudAddressIsSaidAsSuch) {
  // A device with no cloud address: the first call fails, and the user learns why instead of being asked
  // to try again forever.
  MemoryPreferencesStore prefs;
  // Swaps in an empty store, so no address can come from saved preferences.
  ScopedPreferences scopedPrefs{prefs};
  // An address set in the environment of the test run would otherwise let the call go out.
  qunsetenv("VELMORA_CLOUD_URL");
  ApiClient client(std::make_shared<QtHttpTransport>(),
                   std::make_shared<StaticAuthTokens>(TokenResult::ok(QStringLiteral("tok-1"))));
  try {
    testing_support::run(client.rpc(QStringLiteral("listMyAccounts")));
    FAIL() << "a call went out with no cloud address";
  } catch (const std::exception& e) {
    // The reason survives with and without an action, so it is not replaced by the "Please try
    // again." fallback.
    EXPECT_EQ(friendly(e, QStringLiteral("load accounts")), u("Couldn’t load accounts. The cloud address is not set."));
    EXPECT_EQ(friendly(e), u("The cloud address is not set."));
  }
}

}  // namespace user_messages_test
