// The phone GST service's wire: what each call sends, how list and status replies read, and the sentence
// every failed write ends in.
#include "core/errors.h"
#include "core/log.h"
#include "services/api/api_client.h"
#include "services/gst/gst_phone_service.h"
#include "tests/support/qt_print.h"
#include "tests/support/queued_route.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <deque>
#include <nlohmann/json.hpp>

namespace gst_phone_service_test {

using testing_support::run;

// A queued outcome is a callable run when its call is answered, so a failure is queued as one that
// throws instead of returning a Json.
struct Recorder : queued_route::QueuedRoute {
  void timeOut() {
    replies.push_back([]() -> Json { throw TimeoutError(QStringLiteral("The server took too long.")); });
  }
  void drop() {
    replies.push_back([]() -> Json { throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("offline")); });
  }
  // The lambda owns its counter, so a service starts at key-1 and a second service() starts there
  // again. Tests that count keys across calls keep one service.
  GstPhoneService service() {
    int n = 0;
    return GstPhoneService(route(), [n]() mutable { return QStringLiteral("key-%1").arg(++n); });
  }
};

TEST(GstPhoneService, ListShapes) {
  struct Case {
    const char* name;
    Json reply;
    std::vector<GstPhoneRegistration> want;
  };
  const std::vector<Case> cases = {
      {"no registrations", Json::object(), {}},
      {"null", {{"registrations", nullptr}}, {}},
      {"non-objects skipped, label missing",
       {{"registrations", Json::array({"x", 5, {{"recipientGstin", "27AAACP1234A1Z5"}, {"gstUsername", "asha"}}})}},
       {{"27AAACP1234A1Z5", "asha", ""}}},
      {"nested data.data, numbers as text",
       {{"data", {{"registrations", Json::array({{{"recipientGstin", 42}, {"gstUsername", " u "}, {"label", "HQ"}}})}}}},
       {{"42", " u ", "HQ"}}},
  };
  for (const auto& c : cases) {
    // A new recorder per case, so sent[0] is this case's own request.
    Recorder rec;
    rec.reply(c.reply);
    const auto got = run(rec.service().registrations("c-1"));
    // The result is copied into a plain vector so that it can be compared with, and printed
    // beside, the wanted one.
    EXPECT_EQ(std::vector<GstPhoneRegistration>(got.begin(), got.end()), c.want) << c.name;
    ASSERT_EQ(rec.sent.size(), 1u);
    EXPECT_EQ(rec.sent[0].path, "/v1/rpc/listGstRegistrations");
    // Comparing the dumped text pins the order of the keys as well as their values.
    EXPECT_EQ(rec.sent[0].body.dump(), R"({"companyGuid":"c-1"})");
  }
  Recorder bad;
  // A text in place of the list is an error, while a missing or null list reads as empty.
  bad.reply({{"registrations", "many"}});
  EXPECT_THROW(run(bad.service().registrations("c-1")), FormatError);
  Recorder refused;
  // Reading the list throws on a refusal; the writes below hand back a sentence instead.
  refused.refuse("No access.");
  EXPECT_THROW(run(refused.service().registrations("c-1")), ApiException);
}

TEST(GstPhoneService, WriteBodiesAndSentences) {
  Recorder rec;
  // One service for the whole test: the two starts and the code use key-1 to key-3, while save,
  // delete and cancel send no key.
  auto service = rec.service();
  // Saving trims the three fields and puts the GSTIN in capitals. An empty string means success.
  EXPECT_EQ(run(service.saveRegistration("c-1", {" 24aaacp1234a1z5 ", "  asha ", " Gujarat "})), "");
  EXPECT_EQ(rec.sent[0].path, "/v1/gst/saveGstRegistration");
  EXPECT_EQ(rec.sent[0].body.dump(),
            R"({"companyGuid":"c-1","recipientGstin":"24AAACP1234A1Z5","gstUsername":"asha","label":"Gujarat"})");
  EXPECT_EQ(run(service.deleteRegistration("c-1", " 24aaacp1234a1z5 ")), "");
  // Deleting sends the GSTIN exactly as given, spaces and small letters included, unlike saving.
  EXPECT_EQ(rec.sent[1].body.dump(), R"({"companyGuid":"c-1","recipientGstin":" 24aaacp1234a1z5 "})");

  // The stray spaces show that start sends the registration as it is held. Its label is not sent.
  const GstPhoneRegistration reg{" 24AAACP1234A1Z5", "asha ", ""};
  // An empty list of periods leaves the "periods" key out of the body; the next call has two and
  // sends them.
  run(service.start("c-1", reg, {"2024-25"}, {}));
  EXPECT_EQ(rec.sent[2].body.dump(),
            R"({"companyGuid":"c-1","recipientGstin":" 24AAACP1234A1Z5","gstUsername":"asha ","financialYears":["2024-25"],"idempotencyKey":"key-1"})");
  run(service.start("c-1", reg, {"2024-25"}, {"042024", "052024"}));
  EXPECT_EQ(rec.sent[3].body.dump(),
            R"({"companyGuid":"c-1","recipientGstin":" 24AAACP1234A1Z5","gstUsername":"asha ","financialYears":["2024-25"],"periods":["042024","052024"],"idempotencyKey":"key-2"})");
  // Opened before the code is sent, so that the lines logged by that call are captured.
  vlog::Capture log;
  rec.refuse("Wrong code.");
  // The code is trimmed before it is sent, and the refusal's message comes back as the error.
  const auto coded = run(service.submitOtp("c-1", "j-1", " 654321 "));
  EXPECT_EQ(coded.error, "Wrong code.");
  EXPECT_EQ(rec.sent[4].body.dump(), R"({"companyGuid":"c-1","jobId":"j-1","otp":"654321","idempotencyKey":"key-3"})");
  EXPECT_FALSE(log.contains("654321")) << log.lines().join('\n').toStdString();
  run(service.cancel("c-1", "j-1"));
  EXPECT_EQ(rec.sent[5].body.dump(), R"({"companyGuid":"c-1","jobId":"j-1"})");

  // _why: a blank message gives the fallback, a set one wins as sent; other failures give the fallback.
  struct Why {
    std::function<void(Recorder&)> arrange;
    std::function<QString(GstPhoneService&)> act;
    QString want;
  };
  // Saving and deleting return the sentence itself; start, cancel and submitOtp return a result
  // whose error holds it.
  const std::vector<Why> whys = {
      {[](Recorder& r) { r.refuse("   "); },
       [](GstPhoneService& s) { return run(s.start("c", {"G", "u", ""}, {}, {})).error; },
       "The download could not be started. Nothing was changed."},
      {[](Recorder& r) { r.refuse(" Portal is down "); },
       [](GstPhoneService& s) { return run(s.start("c", {"G", "u", ""}, {}, {})).error; }, " Portal is down "},
      {[](Recorder& r) { r.drop(); }, [](GstPhoneService& s) { return run(s.saveRegistration("c", {"G", "u", ""})); },
       "The registration could not be saved. Nothing was changed."},
      {[](Recorder& r) { r.refuse(""); }, [](GstPhoneService& s) { return run(s.deleteRegistration("c", "G")); },
       "The registration could not be removed. Nothing was changed."},
      {[](Recorder& r) { r.drop(); }, [](GstPhoneService& s) { return run(s.cancel("c", "j")).error; },
       "The download could not be cancelled. Nothing was changed."},
      {[](Recorder& r) { r.refuse(""); }, [](GstPhoneService& s) { return run(s.submitOtp("c", "j", "1")).error; },
       "The code could not be sent. Nothing was changed."},
  };
  for (const auto& w : whys) {
    // Each row has its own recorder, so its one queued outcome meets its one call.
    Recorder r;
    w.arrange(r);
    auto s = r.service();
    EXPECT_EQ(w.act(s), w.want);
  }

  // Accepted without a job: success with no job.
  Recorder plainOk;
  const auto started = run(plainOk.service().start("c", {"G", "u", ""}, {"2024-25"}, {}));
  EXPECT_TRUE(started.ok());
  EXPECT_FALSE(started.job.has_value());
}

TEST(GstPhoneService, LostReplyReadsTheStatusFirst) {
  // The start reached the server but its reply was lost: the status shows the job, so it is a success.
  Recorder rec;
  // Replies are used in the order queued: the timeout answers the start, the next one the status
  // read that follows it.
  rec.timeOut();
  rec.reply({{"available", true}, {"job", {{"jobId", "j-9"}, {"state", "awaiting_otp"}}}});
  const auto result = run(rec.service().start("c", {"G", "u", ""}, {"2024-25"}, {}));
  EXPECT_TRUE(result.ok());
  ASSERT_TRUE(result.job);
  EXPECT_EQ(result.job->jobId(), "j-9");
  ASSERT_EQ(rec.sent.size(), 2u);
  EXPECT_EQ(rec.sent[1].path, "/v1/rpc/getGstDownloadStatus");

  // The status shows no active job: the sentence.
  Recorder none;
  none.timeOut();
  // A job is present, but "done" is not an active state, so it does not prove that this start went
  // through.
  none.reply({{"available", true}, {"job", {{"jobId", "j-1"}, {"state", "done"}}}});
  EXPECT_EQ(run(none.service().start("c", {"G", "u", ""}, {"2024-25"}, {})).error,
            "The download could not be started. Nothing was changed.");

  // A refusal is an answer: no status read.
  Recorder refused;
  refused.refuse("Already running.");
  EXPECT_EQ(run(refused.service().start("c", {"G", "u", ""}, {}, {})).error, "Already running.");
  EXPECT_EQ(refused.sent.size(), 1u);

  // A code whose reply was lost counts when the job is trying it.
  Recorder code;
  code.timeOut();
  // otpPending is what decides: the same job and state without it, below, give the failure
  // sentence.
  code.reply({{"job", {{"jobId", "j-2"}, {"state", "awaiting_otp"}, {"otpPending", true}}}});
  EXPECT_TRUE(run(code.service().submitOtp("c", "j-2", "123456", "G")).ok());
  Recorder stillWaiting;
  stillWaiting.timeOut();
  stillWaiting.reply({{"job", {{"jobId", "j-2"}, {"state", "awaiting_otp"}}}});
  EXPECT_EQ(run(stillWaiting.service().submitOtp("c", "j-2", "123456", "G")).error,
            "The code could not be sent. Nothing was changed.");
}

TEST(GstPhoneService, StatusReading) {
  // Each value has the wrong type. The text "true" and the number 0 are not taken as booleans, an
  // array is no job, and numbers become text: 52024 gives "52024", with no leading zero.
  const auto status = GstPhoneDownloadStatus::fromReply(
      {{"available", "true"}, {"unavailableReason", 7}, {"job", Json::array()}, {"heldMonths", Json::array({"042024", 52024})},
       {"serverDownloaded", 0}});
  EXPECT_FALSE(status.available);
  EXPECT_EQ(status.unavailableReason, "7");
  EXPECT_FALSE(status.job);
  EXPECT_EQ(status.heldMonths, QStringList({"042024", "52024"}));
  // This asks whether the optional is empty. A real false is held as a value, as the last two
  // checks of this test show.
  EXPECT_FALSE(status.serverDownloaded);

  // The same fields are found when the reply wraps them in "data".
  const auto ok = GstPhoneDownloadStatus::fromReply(
      {{"data", {{"available", true}, {"job", {{"jobId", "j"}}}, {"serverDownloaded", false}}}});
  EXPECT_TRUE(ok.available);
  EXPECT_EQ(ok.unavailableReason, "");
  ASSERT_TRUE(ok.job);
  EXPECT_EQ(ok.job->jobId(), "j");
  ASSERT_TRUE(ok.serverDownloaded);
  EXPECT_FALSE(*ok.serverDownloaded);
}

}  // namespace gst_phone_service_test
