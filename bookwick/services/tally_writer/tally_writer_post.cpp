/*
 * Fixes the address, time-out, size limit and transport at construction and applies them to each
 * POST.
 */
#include "services/tally_writer/tally_writer_post.h"

#include "services/tally/tally_service.h"
#include "utils/app_config.h"

#include <QUrl>

namespace tally_writer {

TallyWriterPost::TallyWriterPost(TallyWriterOptions options)
    : endpoint_(options.endpoint.value_or(AppConfig::tallyUrl())),
      timeout_(options.timeout),
      maxReplyBytes_(options.maxReplyBytes),
      transport_(options.transport ? std::move(options.transport) : std::make_shared<NetworkTallyTransport>()) {}

QString TallyWriterPost::decode(const TallyHttpReply& reply) { return TallyService::decodeTally(reply.body); }

QCoro::Task<TallyHttpReply> TallyWriterPost::post(QString request) const {
  QUrl url(endpoint_);
  // An address of host and port alone has an empty path, which becomes "/"; a path already given
  // is kept.
  if (url.path().isEmpty()) url.setPath(QStringLiteral("/"));
  // The single time-out fills both time limits.
  co_return co_await transport_->post(url, request.toUtf8(), TallyPostLimits{timeout_, timeout_, maxReplyBytes_});
}

}  // namespace tally_writer
