/*
 * Builds the voucher prompt's state with its call route, clock and preferences replaced, so a test
 * decides what a request gets back and when time moves. A test sets the scripted answer, calls
 * make() and then prepare() with a line; the state's client goes through route(), which records
 * the request, waits if it is held and returns what the script gives. The Json builders make reply
 * bodies that tests then alter in place. Timed work waits for pass() or settle() to move the clock
 * and run events, while waitUntil() is for work that takes several turns of the event loop.
 */
#pragma once
// The prompt's state over a scripted reading: replies by request, requests recorded, a request held until
// the test lets it go, the injectable clock standing still, and an in-memory preferences store.
#include "core/call_route.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/wake.h"
#include "platform/preferences_store.h"
#include "screens/mobile/voucher_prompt/prompt_compose.h"
#include "screens/mobile/voucher_prompt/prompt_entry.h"
#include "screens/mobile/voucher_prompt/prompt_question.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "services/voucher_prompt_master_resolver/voucher_prompt_master_resolver.h"
#include "services/voucher_understanding/voucher_understand_client.h"
#include "tests/support/test_support.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace prompt_fixture {

using namespace std::chrono_literals;

inline const QString kCompany = QStringLiteral("co-1");

inline bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
  return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
}

// A reply of the reading: the fields every reply carries, then `extra`.
inline Json reply(const char* status, Json extra = Json::object(), const QString& company = kCompany) {
  Json r = {{"companyGuid", company.toStdString()}, {"status", status}, {"requiresConfirmation", true}, {"modelCalls", 0}};
  // Merged last and key by key, so `extra` can replace a default such as requiresConfirmation; a
  // nested object replaces the old value whole.
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

inline Json question(const char* id, const char* text, Json options = Json::array(), bool mandatory = true) {
  return {{"id", id}, {"question", text}, {"options", options}, {"mandatory", mandatory}};
}

inline Json option(const char* value, const char* label, bool books = false, const char* detail = nullptr) {
  Json o = {{"value", value}, {"label", label}};
  // Both keys are added only when given, so a plain option carries neither.
  if (books) o["books"] = true;
  if (detail) o["detail"] = detail;
  return o;
}

// A sale to Mehta Stores of 20 tins, ready and postable, with its quote's totals.
inline Json readySale(const char* gross = "2360") {
  // The default figures agree: 20 × 100 = 2000 taxable, plus 180 and 180 of tax, is 2360. Another
  // gross changes the total and both sides of the review, but not the taxable value or the tax.
  const Json lines = Json::array({{{"side", "debit"}, {"ledgerGuid", "l-cust"}, {"name", "Mehta Stores"}, {"amount", gross}},
                                  {{"side", "credit"}, {"ledgerGuid", "l-sales"}, {"name", "Sales A/c"}, {"amount", gross}}});
  return reply("ready", {{"kind", "Sales"},
                         {"postable", true},
                         {"party", {{"guid", "l-cust"}, {"name", "Mehta Stores"}}},
                         {"partyText", "mehta"},
                         {"items", Json::array({{{"item", {{"guid", "s-oil"}, {"name", "Tin Oil"}}},
                                                 {"quantity", "20"}, {"unit", "tin"}, {"rate", "100"},
                                                 {"sourceText", "20 tin oil @100"}}})},
                         {"quote", {{"lines", Json::array({{{"taxable", "2000"}}})},
                                    {"totals", {{"taxable", "2000"}, {"cgst", "180"}, {"sgst", "180"}, {"gross", gross}}}}},
                         {"review", {{"debitTotal", gross}, {"creditTotal", gross}, {"balanced", true}, {"ledgerLines", lines}}},
                         {"payload", {{"voucher_type", "Sales"}, {"entries", Json::array({{{"ledger", "Mehta Stores"}}})}}},
                         {"remoteIdUsed", "rid-1"},
                         {"revision", 1}});
}

struct Request {
  QString name;
  Json params;
  QStringList answerIds() const {
    QStringList ids;
    if (params.contains("answers"))
      for (auto it = params["answers"].begin(); it != params["answers"].end(); ++it) ids << QString::fromStdString(it.key());
    return ids;
  }
};

// The reading the test scripts: `answer` gives each reply from the request (it may throw); `held` keeps the
// next requests waiting until release().
class ScriptedReading {
 public:
  std::function<Json(const Request&)> answer = [](const Request&) { return reply("unavailable"); };
  std::vector<Request> requests;
  bool held = false;
  // The party's balance is asked on its own, apart from the readings: no balance unless a test gives one.
  std::function<Json(const Request&)> balance = [](const Request&) { return Json{{"partyBalance", nullptr}}; };
  std::vector<Request> balanceRequests;
  bool balanceHeld = false;

  CallRoutePtr route() {
    // The route captures this object, so the reading must outlive any client built over it.
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      if (name == QLatin1String("voucherPromptPartyBalance")) {
        balanceRequests.push_back({name, params});
        // A copy, not a reference: another request may grow the vector while this one waits, which
        // would move the element.
        const Request r = balanceRequests.back();
        // The flag is tested again after each wake, so a balance held again before it resumes goes
        // on waiting; a reading below waits once.
        while (balanceHeld) {
          auto wait = balanceGate_.wait(std::chrono::milliseconds(-1));
          co_await std::move(wait);
        }
        co_return balance(r);
      }
      requests.push_back({name, params});
      const Request r = requests.back();
      // The request is already recorded, so a test can see it while it is held. The script runs
      // after the wait, so an answer replaced in the meantime is the one used.
      if (held) {
        auto wait = gate_.wait(std::chrono::milliseconds(-1));
        co_await std::move(wait);
      }
      co_return answer(r);
    });
  }
  void release() {
    held = false;
    gate_.poke();
  }
  void releaseBalance() {
    // The flag drops before the wake, because the loop in route() would otherwise find it set and
    // wait again.
    balanceHeld = false;
    balanceGate_.poke();
  }
  std::vector<Request> reads() const {
    std::vector<Request> out;
    for (const auto& r : requests)
      if (r.name == QLatin1String("understandVoucherPrompt")) out.push_back(r);
    return out;
  }

 private:
  Wake gate_;
  Wake balanceGate_;
};

class PromptState : public ::testing::Test {
 protected:
  // Declaration order matters: the clock and the store come before the scoped objects built on
  // them, and the reading before the state, so the state is destroyed while its route still has a
  // live target.
  FakeClock clock;
  ScopedClock scopedClock{clock};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  ScriptedReading reading;
  std::unique_ptr<VoucherPromptScreenState> state;
  int remoteIds = 0;

  PromptState() { clock.setAutoAdvance(false); }

  std::shared_ptr<VoucherPromptOpening> opening(const QString& company = kCompany) {
    auto o = std::make_shared<VoucherPromptOpening>();
    o->companyGuid = company;
    o->companyName = QStringLiteral("Asha Traders");
    o->client = std::make_shared<const VoucherUnderstandClient>(reading.route());
    o->resolver = std::make_shared<const VoucherPromptMasterResolver>(
        VoucherPromptMasterResolver::fromMasters(company, VoucherMasters{}));
    // The counter belongs to the test, so the second id asked for is rid-2 even when it comes from
    // another opening.
    o->makeRemoteId = [this] { return QStringLiteral("rid-%1").arg(++remoteIds); };
    return o;
  }
  VoucherPromptScreenState& make(VoucherPromptOpeningPtr o = {}) {
    state = std::make_unique<VoucherPromptScreenState>();
    // A fixed measure in place of font metrics: 10 characters at size 12 come to 10 × 12 × 0.55 =
    // 66 wherever the test runs.
    state->setLabelWidth([](const QString& label, double size) { return label.size() * size * 0.55; });
    state->setOpening(o ? o : opening());
    state->start();
    return *state;
  }
  // Types the line and reads it as "Prepare entry" does, waiting for the round to end.
  bool prepare(const QString& line) {
    state->setWords(line);
    return testing_support::run(state->understand(true, std::nullopt, true, false));
  }
  void pass(std::chrono::milliseconds d) {
    // The clock moves first, so that work now due can run in the single round of events that
    // follows.
    clock.advance(d);
    QCoreApplication::processEvents();
  }
  // Lets the tap guard settle.
  void settle() { pass(200ms); }
};

}  // namespace prompt_fixture
