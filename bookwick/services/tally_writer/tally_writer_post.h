#pragma once
// How both Tally writers reach Tally: one POST to the configured address through the connector's
// transport, bounded by the writer's time-out, and the reply decoded as every reply of Tally is.
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class TallyTransport;
struct TallyHttpReply;

namespace tally_writer {

struct TallyWriterOptions {
  std::optional<QString> endpoint;  // none: the configured Tally address (AppConfig)
  std::chrono::milliseconds timeout{std::chrono::seconds(60)};
  std::shared_ptr<TallyTransport> transport;  // null: over the network
  // An import's verdict or the lookup of one object is a few kilobytes: a reply past this is another
  // program on Tally's port, or Tally gone wrong, filling memory, and is not read.
  qint64 maxReplyBytes = 16 * 1024 * 1024;
};


class TallyWriterPost {
 public:
  explicit TallyWriterPost(TallyWriterOptions options);
  const QString& endpoint() const { return endpoint_; }
  const std::shared_ptr<TallyTransport>& transport() const { return transport_; }
  // Throws what the transport throws (TransportError, TimeoutError, TallyReplyTooLargeError, ...).
  QCoro::Task<TallyHttpReply> post(QString request) const;

  // The body decoded as every reader of Tally decodes it (TallyService::decodeTally), so a writer reads
  // the names and reasons of a reply as the readers do, UTF-16 with its byte-order mark included.
  static QString decode(const TallyHttpReply& reply);

 private:
  QString endpoint_;
  std::chrono::milliseconds timeout_;
  qint64 maxReplyBytes_;
  std::shared_ptr<TallyTransport> transport_;
};

}  // namespace tally_writer
