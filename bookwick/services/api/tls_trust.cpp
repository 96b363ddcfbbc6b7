#include "services/api/tls_trust.h"

#include "core/errors.h"
#include "core/log.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslCertificateExtension>

#include <algorithm>
#include <future>
#include <mutex>

namespace {
// Reading the roots decodes every file of the system's certificate folder and the shipped bundle, so it
// runs on a worker, begun by startReading() or by the first TLS request, and is waited for only then.
struct Trust {
  std::mutex mutex;
  bool installed = false;
  QByteArray pem;  // the shipped bundle, read by install()
  QByteArray extraPem;  // the roots named by kExtraRootsVariable, read by install()
  // The system's roots followed by the shipped ones and the extra ones, decoded on a worker.
  std::shared_future<QList<QSslCertificate>> roots;
  std::optional<QSslConfiguration> context;
};

// Decoding the shipped bundle loads the TLS back end and OpenSSL, so that too stays off the main thread.
QList<QSslCertificate> readRoots(const QByteArray& pem, const QByteArray& extraPem) {
  QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
  roots.append(QSslCertificate::fromData(pem, QSsl::Pem));
  for (const QSslCertificate& c : QSslCertificate::fromData(extraPem, QSsl::Pem)) {
    const QList<QSslCertificateExtension> extensions = c.extensions();
    const bool authority = std::any_of(extensions.begin(), extensions.end(), [](const QSslCertificateExtension& e) {
      return e.name() == QLatin1String("basicConstraints") && e.value().toMap().value(QStringLiteral("ca")).toBool();
    });
    if (authority) roots.append(c);
  }
  return roots;
}

// Never destroyed: at exit OpenSSL may already be torn down, and a worker still reading roots would be
// joined on its locks. The worker is waited for before the program ends instead (finishReading()).
Trust& trust() {
  static Trust* t = new Trust;
  return *t;
}

// With the mutex held.
void startReadingLocked(Trust& t) {
  if (!t.installed || t.roots.valid()) return;
  t.roots = std::async(std::launch::async, [pem = t.pem, extra = t.extraPem] { return readRoots(pem, extra); }).share();
}

void waitForRoots() {
  std::shared_future<QList<QSslCertificate>> pending;
  {
    std::lock_guard lock(trust().mutex);
    pending = trust().roots;
  }
  if (pending.valid()) pending.wait();
}

// A client that applies its security context to every request it sends; without a context of its own it
// takes the app's when the request is made.
class ContextHttpClient final : public QNetworkAccessManager {
 public:
  explicit ContextHttpClient(std::optional<QSslConfiguration> c) : context_(std::move(c)) {}

 protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& original, QIODevice* data) override {
    QNetworkRequest request(original);
    if (request.url().scheme() == QLatin1String("https"))
      request.setSslConfiguration(context_ ? *context_ : TlsTrust::configuration());
    return QNetworkAccessManager::createRequest(op, request, data);
  }

 private:
  std::optional<QSslConfiguration> context_;
};
}  // namespace

QCoro::Task<void> TlsTrust::install() { co_await installFrom(kAsset); }

QCoro::Task<void> TlsTrust::installFrom(QString assetPath) {
  Trust& t = trust();
  {
    std::lock_guard lock(t.mutex);
    if (t.installed) co_return;
  }
  try {
    QFile file(assetPath);
    if (!file.open(QIODevice::ReadOnly))
      throw FormatError(QStringLiteral("cannot open ") + assetPath + QStringLiteral(": ") + file.errorString());
    const QByteArray pem = file.readAll();
    QByteArray extraPem;
    const QString extraPath = qEnvironmentVariable(kExtraRootsVariable);
    if (!extraPath.isEmpty()) {
      QFile extra(extraPath);
      if (extra.open(QIODevice::ReadOnly)) {
        extraPem = extra.readAll();
        vlog::print(QStringLiteral("[TLS] also trusting the CA certificates in ") + extraPath);
      } else {
        vlog::print(QStringLiteral("[TLS] could not read ") + extraPath + QStringLiteral(": ") + extra.errorString());
      }
    }
    {
      std::lock_guard lock(t.mutex);
      t.context.reset();
      t.pem = pem;
      t.extraPem = extraPem;
      t.installed = true;
    }
    if (QCoreApplication* app = QCoreApplication::instance())
      QObject::connect(app, &QCoreApplication::aboutToQuit, app, &waitForRoots);
    vlog::print(QStringLiteral("[TLS] bundled AWS roots installed (") + QString::number(pem.size()) +
                QStringLiteral(" bytes)"));
  } catch (const FormatError& e) {
    vlog::print(QStringLiteral("[TLS] could not install bundled roots: FormatError: ") + e.userMessage());
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[TLS] could not install bundled roots: Error: ") + QString::fromUtf8(e.what()));
  }
}

void TlsTrust::startReading() {
  std::lock_guard lock(trust().mutex);
  startReadingLocked(trust());
}

void TlsTrust::finishReading() { waitForRoots(); }

bool TlsTrust::installed() {
  std::lock_guard lock(trust().mutex);
  return trust().installed;
}

void TlsTrust::resetForTest() {
  Trust& t = trust();
  std::shared_future<QList<QSslCertificate>> pending;
  {
    std::lock_guard lock(t.mutex);
    pending = std::move(t.roots);
    t.installed = false;
    t.pem.clear();
    t.extraPem.clear();
    t.context.reset();
  }
  if (pending.valid()) pending.wait();
}

QSslConfiguration TlsTrust::configuration() {
  Trust& t = trust();
  std::lock_guard lock(t.mutex);
  if (!t.installed) return QSslConfiguration::defaultConfiguration();
  if (!t.context) {
    startReadingLocked(t);
    QSslConfiguration context = QSslConfiguration::defaultConfiguration();
    context.setCaCertificates(t.roots.get());
    context.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QSslConfiguration::setDefaultConfiguration(context);
    t.context = context;
  }
  return *t.context;
}

std::unique_ptr<QNetworkAccessManager> TlsTrust::createHttpClient(std::optional<QSslConfiguration> context) {
  return std::make_unique<ContextHttpClient>(std::move(context));
}
