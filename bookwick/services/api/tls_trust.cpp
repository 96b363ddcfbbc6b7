#include "services/api/tls_trust.h"

#include "core/errors.h"
#include "core/log.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QSslCertificate>

namespace {
bool g_installed = false;
std::optional<QSslConfiguration> g_context;

// A client that applies its security context to every request it sends.
class ContextHttpClient final : public QNetworkAccessManager {
 public:
  explicit ContextHttpClient(QSslConfiguration c) : context_(std::move(c)) {}

 protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& original, QIODevice* data) override {
    QNetworkRequest request(original);
    if (request.url().scheme() == QLatin1String("https")) request.setSslConfiguration(context_);
    return QNetworkAccessManager::createRequest(op, request, data);
  }

 private:
  QSslConfiguration context_;
};
}  // namespace

QCoro::Task<void> TlsTrust::install() { co_await installFrom(kAsset); }

QCoro::Task<void> TlsTrust::installFrom(QString assetPath) {
  if (g_installed) co_return;
  try {
    QFile file(assetPath);
    if (!file.open(QIODevice::ReadOnly))
      throw FormatError(QStringLiteral("cannot open ") + assetPath + QStringLiteral(": ") + file.errorString());
    const QByteArray pem = file.readAll();
    const QList<QSslCertificate> bundled = QSslCertificate::fromData(pem, QSsl::Pem);
    QSslConfiguration context = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
    roots.append(bundled);
    context.setCaCertificates(roots);
    context.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QSslConfiguration::setDefaultConfiguration(context);
    g_context = context;
    g_installed = true;
    vlog::print(QStringLiteral("[TLS] bundled AWS roots installed (") + QString::number(pem.size()) +
                QStringLiteral(" bytes)"));
  } catch (const FormatError& e) {
    vlog::print(QStringLiteral("[TLS] could not install bundled roots: FormatError: ") + e.userMessage());
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[TLS] could not install bundled roots: Error: ") + QString::fromUtf8(e.what()));
  }
}

bool TlsTrust::installed() { return g_installed; }

void TlsTrust::resetForTest() {
  g_installed = false;
  g_context.reset();
}

QSslConfiguration TlsTrust::configuration() {
  return g_context ? *g_context : QSslConfiguration::defaultConfiguration();
}

std::unique_ptr<QNetworkAccessManager> TlsTrust::createHttpClient(std::optional<QSslConfiguration> context) {
  return std::make_unique<ContextHttpClient>(context ? *context : configuration());
}
