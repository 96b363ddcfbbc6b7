#include "services/tally_writer/tally_writer_post.h"

#include "core/errors.h"
#include "services/tally/tally_service.h"
#include "utils/app_config.h"

#include <QStringDecoder>
#include <QUrl>

namespace tally_writer {

TallyWriterPost::TallyWriterPost(TallyWriterOptions options)
    : endpoint_(options.endpoint.value_or(AppConfig::tallyUrl())),
      timeout_(options.timeout),
      maxReplyBytes_(options.maxReplyBytes),
      transport_(options.transport ? std::move(options.transport) : std::make_shared<NetworkTallyTransport>()) {}

QString TallyWriterPost::decode(const TallyHttpReply& reply) {
  const QByteArray& body = reply.body;
  const QByteArray& contentType = reply.contentType;
  QByteArray charset;
  for (const QByteArray& part : contentType.split(';')) {
    const QByteArray p = part.trimmed();
    if (p.toLower().startsWith("charset=")) charset = p.mid(8).trimmed();
  }
  if (charset.startsWith('"') && charset.endsWith('"') && charset.size() >= 2) charset = charset.mid(1, charset.size() - 2);
  if (charset.isEmpty()) return QString::fromLatin1(body);
  QStringDecoder decoder(charset.constData());
  if (!decoder.isValid())
    throw FormatError(QStringLiteral("Tally's reply names a character set that cannot be read: %1")
                          .arg(QString::fromLatin1(charset.left(40))));
  QString text = decoder.decode(body);
  if (decoder.hasError())
    throw FormatError(QStringLiteral("Tally's reply is not valid %1 text.").arg(QString::fromLatin1(charset.left(40))));
  return text;
}

QCoro::Task<TallyHttpReply> TallyWriterPost::post(QString request) const {
  QUrl url(endpoint_);
  if (url.path().isEmpty()) url.setPath(QStringLiteral("/"));
  co_return co_await transport_->post(url, request.toUtf8(), TallyPostLimits{timeout_, timeout_, maxReplyBytes_});
}

}  // namespace tally_writer
