// The receivables dashboard bundle: streamed from the server as NDJSON, its prepared answers kept in
// memory for the related report screens, all tied to one read epoch.
#include "core/clock.h"
#include "core/log.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "services/api/cloud_session.h"
#include "services/api/fast_json.h"
#include "services/api/receivables_memory_answers.h"
#include "utils/data_source_log.h"

#include <nlohmann/json.hpp>

using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

const QString kReceivablesDashboard = QStringLiteral("getFinalReceivablesDashboard");

// The client assigns 409 itself: it is thrown when the epoch or the memory's generation moved
// under a load or a wait, even if the server answered well.
ApiException receivablesChanged() {
  return ApiException(409, QStringLiteral("receivables_changed"),
                      QStringLiteral("The books changed while loading. Please try again."));
}

ApiException receivablesUnavailable() {
  return ApiException(503, QStringLiteral("receivables_unavailable"),
                      QStringLiteral("Receivables could not be read. Please try again."));
}

}  // namespace

// Joins six parts with '/', for example "4/2/0/17/20250301/3"; readers only test it for equality,
// so a move in one part is enough to turn away a load that began before it.
QString ApiClient::receivablesReadEpoch() const {
  const CloudSession& s = CloudSession::instance();
  return QStringList{QString::number(s.sessionRevision()),       QString::number(s.companiesListVersion()),
                     QString::number(s.preloadRefreshCounter()), QString::number(writeCounter()),
                     todayIstYmd(Clock::instance().nowUtc()),    QString::number(cache().invalidationCount())}
      .join(QLatin1Char('/'));
}

// The new latch is in place before the old one fires, so a waiter that wakes and loops round picks
// up an unfired latch instead of spinning on the spent one.
void ApiClient::signalReceivablesProgress() {
  auto old = progress_;
  progress_ = std::make_shared<Latch>();
  old->fire();
}

QCoro::Task<Json> ApiClient::prepareReceivables(Json args, JsonCallback onBalance, JsonCallback onPrepared) {
  co_return co_await receivablesRpc(kReceivablesDashboard, std::move(args), std::move(onBalance),
                                    std::move(onPrepared));
}

// Serves a receivables read from memory if it can, else from a bundle still loading for the same
// company, else by its own request. A dashboard call with prepareRelated true skips the first two
// and starts a new bundle.
QCoro::Task<Json> ApiClient::receivablesRpc(QString name, std::optional<Json> argsIn, JsonCallback onBalance,
                                            JsonCallback onPrepared) {
  const Json args = argsIn && argsIn->is_object() ? *argsIn : Json::object();
  // Calls the memory does not support go out with their arguments untouched, not with the empty
  // object put in place of missing ones.
  if (!ReceivablesMemoryAnswers::supports(name, args))
    co_return co_await call(QStringLiteral("/v1/rpc/") + name, name, std::move(argsIn));

  const CorePtr core = core_;
  const QString epoch = receivablesReadEpoch();
  const qint64 before = memory_->generation();
  memory_->useEpoch(epoch);
  // A new epoch that moved the generation wakes the waiting readers, which then find their own
  // epoch or generation out of date and stop.
  if (memory_->generation() != before) signalReceivablesProgress();

  const bool prepare = name == kReceivablesDashboard && json::boolean(args, "prepareRelated") == true;
  // Answers past freshUntil_ are dropped as a whole, as is everything held when a new bundle is
  // asked for, so old and new figures do not mix.
  if (prepare || (freshUntil_ && Clock::instance().nowUtc() >= *freshUntil_)) {
    memory_->clear();
    freshUntil_.reset();
    signalReceivablesProgress();
  }
  // Read only after useEpoch and clear have run; a number taken earlier could already be out of
  // date, and the load would reject its own reply.
  const qint64 generation = memory_->generation();

  if (!prepare) {
    if (auto answer = memory_->lookup(name, args)) {
      (void)DataSourceLog::saved(name, QStringLiteral("receivables answer already in memory"));
      co_return std::move(*answer);
    }
    // Only a bundle for the same company is worth waiting for; another company's reader goes
    // straight to its own load.
    if (bundle_ && json::equals(ReceivablesMemoryAnswers::companyOf(args), *bundleCompany_)) {
      const SharedOutcome<Json> bundle = *bundle_;
      for (;;) {
        // The latch is taken before the lookup, so a piece merged after the lookup fires the very
        // latch waited on and is not missed.
        const auto progress = progress_;
        if (auto answer = memory_->lookup(name, args)) co_return std::move(*answer);
        std::vector<std::shared_ptr<Latch>> latches{bundle.latch(), progress};
        co_await waitAny(std::move(latches));
        // The client may have gone during the wait, so this comes before any member is touched.
        throwIfClientGone(*core);
        if (epoch != receivablesReadEpoch() || generation != memory_->generation()) throw receivablesChanged();
        if (bundle.done()) {
          // Awaited only for its failure, which is rethrown here; on success the shared value is
          // an empty Json and the answer must come from the memory.
          co_await bundle.get();
          throwIfClientGone(*core);
          if (auto answer = memory_->lookup(name, args)) co_return std::move(*answer);
          // The bundle finished without this answer, so the reader falls through to a request of
          // its own.
          break;
        }
      }
    }
    co_return co_await loadReceivables(name, args, epoch, generation, std::move(onBalance), std::move(onPrepared),
                                       false);
  }

  // A QCoro task starts running when it is called, so the load is already under way here, before
  // the wrapper awaits it.
  auto load = loadReceivables(name, args, epoch, generation, std::move(onBalance), std::move(onPrepared), true);
  // The bundle itself goes to this call alone, moved: the outcome the waiting readers share holds nothing
  // (they look into the memory), as handing each of them a copy of megabytes cost as much as reading it.
  auto whole = std::make_shared<std::optional<Json>>();
  // Captures nothing and takes all it needs as parameters: these live in the coroutine frame,
  // while captures would die with the lambda object.
  auto wrapper = [](ApiClient* self, CorePtr core, QCoro::Task<Json> loading, qint64 gen,
                    std::shared_ptr<std::optional<SharedOutcome<Json>>> me,
                    std::shared_ptr<std::optional<Json>> whole) -> QCoro::Task<Json> {
    // Held back until the end so that the tidying below runs after success and failure alike.
    std::exception_ptr failure;
    std::optional<Json> result;
    try {
      result = co_await std::move(loading);
    } catch (...) {
      failure = std::current_exception();
    }
    // The bundle belongs to the client: once it is gone there is nothing of it to tidy.
    if (core->clientGone) {
      if (failure) std::rethrow_exception(failure);
      throwIfClientGone(*core);
    }
    // If the generation has moved on, the memory holds a later load's answers, and this failure
    // must leave them alone.
    if (failure && gen == self->memory_->generation()) {
      // No half bundle is served.
      self->memory_->clear();
      self->freshUntil_.reset();
    }
    self->signalReceivablesProgress();
    // Compared by identity, since a newer prepare may have put its own bundle in bundle_ while
    // this one was loading.
    if (*me && self->bundle_ && *self->bundle_ == **me) {
      self->bundle_.reset();
      *self->bundleCompany_ = nullptr;
    }
    if (failure) std::rethrow_exception(failure);
    *whole = std::move(*result);
    co_return Json();
  };
  // Filled only after start returns, so a wrapper that finishes at once sees it empty and skips
  // the reset.
  auto me = std::make_shared<std::optional<SharedOutcome<Json>>>();
  *bundleCompany_ = args.value("companyGuid", Json());
  *me = SharedOutcome<Json>::start(wrapper(this, core, std::move(load), generation, me, whole));
  // A bundle already done has run its tidying; storing it now would leave an entry that nothing
  // clears.
  if (!(*me)->done()) bundle_ = **me;
  co_await (*me)->get();
  co_return std::move(**whole);
}

// Fetches one answer or the whole bundle and keeps it only if epoch and generation are still those
// the caller saw. With onBalance the reply is streamed, without it an ordinary call is made.
QCoro::Task<Json> ApiClient::loadReceivables(QString name, Json args, QString epoch, qint64 generation,
                                             JsonCallback onBalance, JsonCallback onPrepared, bool prepare) {
  const CorePtr core = core_;
  // Throws when the client is gone, before the members are read, so each use also guards the lines
  // after it.
  const auto current = [&] {
    throwIfClientGone(*core);
    return epoch == receivablesReadEpoch() && memory_->generation() == generation;
  };
  if (!current()) throw receivablesChanged();
  Json reply;
  if (!onBalance) {
    reply = co_await call(QStringLiteral("/v1/rpc/") + name, name, args);
  } else {
    auto balance = [&](const Json& data) {
      if (!current()) throw receivablesChanged();
      onBalance(data);
    };
    // Merges before signalling, so a woken reader finds its answer. A throw from here passes up
    // through the stream loop, which cancels the stream.
    auto prepared = [&](const Json& piece) {
      if (!current()) throw receivablesChanged();
      memory_->merge(piece, args);
      // The first piece starts the five minutes: one merged at 10:00:00 is good until 10:05:00. A
      // bundle completed at 10:00:40 moves that to 10:05:40.
      if (!freshUntil_) freshUntil_ = Clock::instance().nowUtc().addSecs(300);
      signalReceivablesProgress();
      if (onPrepared) onPrepared(piece);
    };
    reply = co_await streamReceivables(args, balance, prepared);
  }
  // Checked again after the wait: a reply read from books that have since moved is neither stored
  // nor returned.
  if (current()) {
    if (prepare) {
      memory_->seed(reply, args);
      freshUntil_ = Clock::instance().nowUtc().addSecs(300);
    } else {
      memory_->remember(name, args, reply);
    }
    co_return reply;
  }
  vlog::print(QStringLiteral("[RECEIVABLES-CHANGED] %1 epoch %2 -> %3, generation %4 -> %5")
                  .arg(name, epoch, receivablesReadEpoch())
                  .arg(generation)
                  .arg(memory_->generation()));
  throw receivablesChanged();
}

// Reads the dashboard line by line, handing "balance" and "prepared" events to the callbacks and
// returning the data of "complete". Any other ending is an exception.
QCoro::Task<Json> ApiClient::streamReceivables(Json args, JsonCallback onBalance, JsonCallback onPrepared) {
  const QString path = QStringLiteral("/v1/rpc/") + kReceivablesDashboard;
  const QString logPath = path + QStringLiteral(" (streamed)");
  const CorePtr core = core_;
  const std::optional<QString> email = co_await CloudSession::instance().userEmail();
  throwIfClientGone(*core);
  TokenResult tokens = co_await tokensWithRetry(core);
  if (!tokens.isOk()) throw authFailure(kReceivablesDashboard, tokens);
  QString token = *tokens.token;
  // Set on this coroutine's own copy, so the arguments the memory keys on do not carry the flag.
  args["stream"] = true;
  const QByteArray body = json::dump(args);
  // Limits the wait for each line, not the whole stream, so a long bundle may run on while lines
  // keep coming.
  const milliseconds lineLimit = core->options.streamLineLimit;

  // The second round is reached only after a 401 and a successful token refresh; a transport
  // failure is logged and rethrown without another try.
  for (int sendNo = 1; sendNo <= 2; ++sendNo) {
    HttpRequest req = co_await buildRequest(core, path, body, token, email, core->options.timeout);
    throwIfClientGone(*core);
    Stopwatch watch;
    std::unique_ptr<HttpStreamReply> stream;
    try {
      stream = co_await startOn(*core, [&req](HttpTransport& t) { return t.postStreaming(std::move(req)); });
    } catch (const std::exception& e) {
      (void)DataSourceLog::vevoruFailed(logPath, errorText(e), watch.elapsed());
      throw;
    }
    (void)DataSourceLog::vevoru(logPath, stream->status(), watch.elapsed());
    const int status = stream->status();

    if (status >= 200 && status <= 299) {
      if (!stream->contentType().contains("application/x-ndjson")) {
        co_await stream->readAll(lineLimit);
        throw FormatError(QStringLiteral("Receivables stream is unavailable"));
      }
      std::exception_ptr failure;
      // The pieces, kept with their lines' texts until the "complete" line: it repeats every prepared answer
      // (tens of megabytes on large books), and an answer it repeats word for word is taken from its piece.
      fast_json::ListItems answers;
      answers.depth = 2;  // the items of data.prepared_answers
      std::vector<QByteArray> keptLines;
      std::vector<Json> keptPieces;
      // The offered entries go first because they point into the pieces, which are released next,
      // and the line texts last.
      const auto releaseKept = [&] {
        answers.offered.clear();
        for (Json& piece : keptPieces) fast_json::releaseAside(std::move(piece));
        keptPieces.clear();
        keptLines.clear();
      };
      try {
        for (;;) {
          const auto line = co_await stream->readLine(lineLimit);
          // The stream ended before "complete", so what came so far counts as a failure, not as a
          // short bundle.
          if (!line) throw FormatError(QStringLiteral("Receivables preparation was interrupted"));
          if (line->trimmed().isEmpty()) continue;
          Json event;
          try {
            // Entries from the previous line point into an event that no longer exists.
            answers.read.clear();
            event = fast_json::parse(std::string_view(line->constData(), std::size_t(line->size())), answers);
          } catch (const std::exception&) {
            throw receivablesUnavailable();
          }
          const auto type = json::string(event, "type");
          // Moved out, not copied: a "complete" line carries every prepared answer again.
          Json data;
          if (event.is_object())
            if (const auto it = event.find("data"); it != event.end()) data = std::move(*it);
          if (type == QStringLiteral("balance")) {
            onBalance(data);
          } else if (type == QStringLiteral("prepared")) {
            onPrepared(data);
            // Runs after the callback has seen the piece, because the piece is moved away below.
            if (Json* items = data.is_object() && data.contains("prepared_answers") ? &data["prepared_answers"] : nullptr;
                items && items->is_array() && !items->empty()) {
              for (Json& item : *items)
                for (const auto& [text, read] : answers.read)
                  if (read == &item) answers.offered.emplace_back(text, &item);
              // Copying a QByteArray shares its buffer, so the line's bytes stay where they were
              // parsed.
              keptLines.push_back(*line);
              keptPieces.push_back(std::move(data));  // its items stay where they are
            }
          } else if (type == QStringLiteral("complete")) {
            if (!data.is_object()) throw receivablesUnavailable();
            // Nothing after "complete" is read.
            stream->cancel();
            releaseKept();
            co_return std::move(data);
          } else {
            throw receivablesUnavailable();
          }
        }
      } catch (...) {
        // Keeps the failure, including one thrown by a callback, until the pieces are released and
        // the stream is cancelled.
        failure = std::current_exception();
      }
      releaseKept();
      stream->cancel();
      std::rethrow_exception(failure);
    }

    const QByteArray text = co_await stream->readAll(lineLimit);
    stream->cancel();
    if (status == 401) {
      // Tested before the refresh: a device signed out elsewhere is reported at once and gets no
      // second send.
      if (CloudSession::isSignedOutReply(status, text)) {
        CloudSession::instance().reportSignedOutElsewhere(token);
        throw ApiException(
            401, QStringLiteral("session_revoked"),
            QStringLiteral("This device was signed out from another device. Sign in again to continue."));
      }
      if (sendNo == 2)
        throw ApiException(401, QStringLiteral("session_expired"), QStringLiteral("Please sign in again."));
      const TokenResult refreshed = co_await tokenSource(*core)->get(true);
      if (!refreshed.isOk()) throw authFailure(kReceivablesDashboard, refreshed);
      token = *refreshed.token;
      continue;
    }
    // Defaults that the server's error object replaces field by field: a 503 with only the code
    // "busy" gives 503, "busy" and this message.
    QString code = QStringLiteral("receivables_unavailable");
    QString message = QStringLiteral("Receivables could not be read.");
    try {
      const Json doc = json::parse(text);
      if (const Json* error = json::object(doc, "error")) {
        if (json::field(*error, "code") == json::Field::Present) code = json::textForm((*error)["code"]);
        if (json::field(*error, "message") == json::Field::Present) message = json::textForm((*error)["message"]);
      }
    } catch (const std::exception&) {
      // An unreadable body is only logged; the caller still gets the real status with the
      // defaults.
      vlog::print(QStringLiteral("ApiClient %1: unreadable error reply (status %2)").arg(logPath).arg(status));
    }
    throw ApiException(status, code, message);
  }
  throw receivablesUnavailable();
}
