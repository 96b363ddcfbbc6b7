/*
 * Keeps the reasons as one JSON text under a single preference key until a sign-in has delivered
 * them. rememberOnDevice writes the text, pending reads, checks and ages it, and
 * sendPendingAfterSignIn posts what pending gives and calls forget only once the call has
 * succeeded. The client pointer and the send limit are process-wide, so a change to either counts
 * from the next send. Storage and network failures are logged rather than passed on, so sign-in
 * can go on without the reasons.
 */
#include "services/auth/join_reasons_service.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/log.h"
#include "platform/preferences_store.h"
#include "services/api/api_client.h"
#include "services/auth/cognito_auth_tokens.h"

#include <nlohmann/json.hpp>

namespace {

// Not owned: whoever passes a client to setClient must keep it alive while a send may still use
// it.
ApiClient* g_joinClient = nullptr;
std::chrono::milliseconds g_sendTimeout = JoinReasonsService::kSendTimeout;

// Walks the known list rather than the given one, so the result has the fixed order, no duplicates
// and no unknown ids. For example scan_bill, ask_questions, scan_bill, other gives ask_questions,
// scan_bill.
QStringList knownAmong(const QStringList& given) {
  QStringList out;
  for (const QString& id : JoinReasonsService::knownReasons())
    if (given.contains(id)) out << id;
  return out;
}

}  // namespace

// These ids are both stored on the device and sent to the cloud. An id renamed here is filtered
// out of a text that was held under its former name.
const QStringList& JoinReasonsService::knownReasons() {
  static const QStringList ids{QStringLiteral("ask_questions"),   QStringLiteral("see_business"),
                               QStringLiteral("collect_payments"), QStringLiteral("add_vouchers"),
                               QStringLiteral("scan_bill"),        QStringLiteral("e_invoice_eway")};
  return ids;
}

void JoinReasonsService::setClient(ApiClient* client) { g_joinClient = client; }

std::chrono::milliseconds JoinReasonsService::sendTimeout() { return g_sendTimeout; }

void JoinReasonsService::setSendTimeout(std::chrono::milliseconds timeout) { g_sendTimeout = timeout; }

// Replaces whatever was held before. An empty choice is held too, as an empty list.
QCoro::Task<void> JoinReasonsService::rememberOnDevice(QStringList reasons) {
  try {
    Json held = Json::object();
    Json list = Json::array();
    for (const QString& id : knownAmong(reasons)) list.push_back(json::toStd(id));
    held["reasons"] = list;
    // Written in UTC with milliseconds, the same format pending parses; the two must change
    // together.
    held["savedAt"] = json::toStd(Clock::instance().nowUtc().toString(Qt::ISODateWithMs));
    PreferencesStore::instance().setValue(kPendingKey, QString::fromUtf8(json::dump(held)));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("holding the join reasons failed: ") + errorText(e));
  }
  co_return;
}

// No value means there is nothing to send, while an empty list means a choice was held and is
// still sent.
QCoro::Task<std::optional<QStringList>> JoinReasonsService::pending() {
  std::optional<QString> text;
  try {
    text = PreferencesStore::instance().text(kPendingKey);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("reading the join reasons failed: ") + errorText(e));
    // A failed read leaves the stored text alone, so a later sign-in can try again. Only a text
    // that was read but makes no sense is removed below.
    co_return std::nullopt;
  }
  if (!text || text->isEmpty()) co_return std::nullopt;
  try {
    const Json held = json::parse(text->toUtf8());
    const QDateTime savedAt = QDateTime::fromString(json::string(held, "savedAt").value_or(QString()), Qt::ISODateWithMs);
    // A missing time becomes an empty text and so an invalid date. The throw leads to the catch
    // below, which removes the entry.
    if (!savedAt.isValid()) throw FormatError(QStringLiteral("unreadable"));
    // Exactly 30 days old still counts; one millisecond more and the entry is removed.
    if (Clock::instance().nowUtc() > savedAt.addDays(30)) {
      PreferencesStore::instance().remove(kPendingKey);
      co_return std::nullopt;
    }
    QStringList given;
    if (const Json* list = json::array(held, "reasons"))
      for (const Json& item : *list)
        if (item.is_string()) given << QString::fromStdString(item.get<std::string>());
    co_return knownAmong(given);
  } catch (const std::exception&) {
    PreferencesStore::instance().remove(kPendingKey);
    co_return std::nullopt;
  }
}

// Call it once the user is signed in. A failure or a timeout returns before forget, which is what
// keeps the reasons for the next try.
QCoro::Task<void> JoinReasonsService::sendPendingAfterSignIn() {
  const auto reasons = co_await pending();
  if (!reasons) co_return;
  try {
    Json list = Json::array();
    for (const QString& id : *reasons) list.push_back(json::toStd(id));
    Json body = Json::object();
    body["reasons"] = list;
    auto call = idTokenClient(g_joinClient).rpc(QStringLiteral("saveMyJoinReasons"), body);
    // Giving up here does not prove the call never arrived, so the same list may reach the cloud
    // again at the next sign-in.
    auto limited = withTimeout(std::move(call), g_sendTimeout, QStringLiteral("Sending took too long."));
    co_await std::move(limited);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("sending the join reasons failed (kept for the next sign-in): ") + errorText(e));
    co_return;
  }
  co_await forget();
}

QCoro::Task<void> JoinReasonsService::forget() {
  try {
    PreferencesStore::instance().remove(kPendingKey);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("forgetting the join reasons failed: ") + errorText(e));
  }
  co_return;
}
