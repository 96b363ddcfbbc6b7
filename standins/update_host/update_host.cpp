/*
 * Runs an HTTPS server on the local machine that returns a stored reply for each known path, 404
 * for others, and keeps a log of the requests. The constructor makes a throwaway certificate,
 * which clientConfiguration hands to the client as its trusted root. Manifests contain the
 * server's own address, so listen has to succeed before one is built. Installer bytes are stored
 * first, and the digest that returns goes into the manifest.
 */
#include "standins/update_host/update_host.h"

#include <QCryptographicHash>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace update_host {

namespace {

// A fresh P-256 key and a self-signed certificate for 127.0.0.1 and localhost, valid for a day.
bool makeCertificate(QSslCertificate& certOut, QSslKey& keyOut) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  if (!key) return false;
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  // The version field counts from zero, so 2 means X.509 v3, which the extensions below require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Starts an hour in the past, so a slightly slow clock does not find the certificate not yet
  // valid.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same name, as a self-signed certificate needs.
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  // Clients match the host against the alternative names, so both the address and localhost are
  // listed. CA:TRUE lets the certificate act as its own trusted root.
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                            std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    X509_add_ext(cert.get(), ext, -1);
    // X509_add_ext stores a copy, so this one is freed here.
    X509_EXTENSION_free(ext);
  }
  // Signed last, because the signature covers the fields and extensions set above; a later change
  // would make it invalid.
  if (!X509_sign(cert.get(), key.get(), EVP_sha256())) return false;

  std::unique_ptr<BIO, decltype(&BIO_free)> certBio(BIO_new(BIO_s_mem()), BIO_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> keyBio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_X509(certBio.get(), cert.get());
  PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  // The pointer leads into the BIO's own memory, so the bytes are copied out while the BIO is
  // alive.
  auto drain = [](BIO* bio) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(n));
  };
  certOut = QSslCertificate(drain(certBio.get()), QSsl::Pem);
  keyOut = QSslKey(drain(keyBio.get()), QSsl::Ec, QSsl::Pem);
  return !certOut.isNull() && !keyOut.isNull();
}

QByteArray reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

}  // namespace

// Names match whatever their case and the first match wins. A missing header and an empty one both
// give an empty result.
QByteArray UpdateHost::Request::header(const QByteArray& name) const {
  for (const auto& h : headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
  return {};
}

UpdateHost::UpdateHost(QObject* parent) : QObject(parent), server_(new QSslServer(this)) {
  // The result is not kept: an early failure leaves certificate_ null, and listen then returns
  // false.
  makeCertificate(certificate_, key_);
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setLocalCertificate(certificate_);
  config.setPrivateKey(key_);
  // The server asks the client for no certificate; how the client checks the server is set in
  // clientConfiguration.
  config.setPeerVerifyMode(QSslSocket::VerifyNone);
  server_->setSslConfiguration(config);
  // This signal comes once the socket is in the pending queue, which for TLS is after the
  // handshake, so onConnection finds it there.
  connect(server_, &QSslServer::pendingConnectionAvailable, this, &UpdateHost::onConnection);
}

UpdateHost::~UpdateHost() = default;

bool UpdateHost::listen() { return !certificate_.isNull() && server_->listen(QHostAddress::LocalHost, 0); }
quint16 UpdateHost::port() const { return server_->serverPort(); }
QString UpdateHost::baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(port()); }

QSslConfiguration UpdateHost::clientConfiguration() const {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  // Replaces the system's roots, so a client with this configuration accepts this host's
  // certificate and no public one.
  config.setCaCertificates({certificate_});
  return config;
}

void UpdateHost::serve(const QByteArray& path, Served served) { served_[path] = std::move(served); }

QString UpdateHost::serveInstaller(const QByteArray& path, const QByteArray& bytes) {
  serve(path, Served::whole(200, bytes));
  // Lower-case hex, 64 characters, taken from the same bytes that are served.
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray UpdateHost::manifestFor(Variant variant, const QByteArray& installerPath, const QString& sha256) const {
  // The defaults describe a newer version that installs automatically; the variants below then
  // bend the version, the address, the digest, the auto field or the outer shape.
  QString version = QStringLiteral("1.0.5");
  QString url = baseUrl() + QString::fromLatin1(installerPath);
  QString digest = sha256;
  QString autoPart = QStringLiteral(", \"auto\": true");
  switch (variant) {
    case Variant::Offered:
      version = QStringLiteral("v1.0.5+7");
      autoPart = QStringLiteral(", \"auto\": false");
      break;
    case Variant::Automatic:
      break;
    case Variant::AutoMissing:
      autoPart.clear();
      break;
    case Variant::AutoNotBool:
      autoPart = QStringLiteral(", \"auto\": \"no\"");
      break;
    case Variant::UpToDate:
      version = QStringLiteral("1.0.4.0");
      break;
    case Variant::PlainHttp:
      // Swaps the five characters of "https" for "http" and leaves the port, so the address still
      // points at this server.
      url.replace(0, 5, QStringLiteral("http"));
      break;
    case Variant::OtherHost:
      url.replace(QStringLiteral("127.0.0.1"), QStringLiteral("downloads.example.net"));
      break;
    case Variant::NotExe:
      // Cuts four characters, so the installer path must end in an extension of that length, such
      // as ".exe".
      url.chop(4);
      url += QStringLiteral(".msi");
      break;
    case Variant::ShortDigest:
      // Leaves 63 of the 64 hex digits.
      digest.chop(1);
      break;
    case Variant::UpperDigest:
      digest = digest.toUpper();
      break;
    case Variant::WithBom:
    case Variant::NotAnObject:
      break;
  }
  // The blanks inside the quotes are part of the values, so a reader has to trim them. The auto
  // part brings its own leading comma, so clearing it leaves valid JSON.
  const QString body = QStringLiteral(
                           "{\"version\": \" %1 \", \"url\": \" %2 \", \"sha256\": \" %3 \", \"notes\": "
                           "\"Faster sync\"%4}")
                           .arg(version, url, digest, autoPart);
  if (variant == Variant::NotAnObject) return "[" + body.toUtf8() + "]";
  if (variant == Variant::WithBom) return "\xEF\xBB\xBF" + body.toUtf8();
  return body.toUtf8();
}

void UpdateHost::serveManifest(const QByteArray& manifestPath, Variant variant, const QByteArray& installerPath,
                               const QString& sha256) {
  serve(manifestPath, Served::whole(200, manifestFor(variant, installerPath, sha256)));
}

int UpdateHost::countFor(const QByteArray& path) const {
  int n = 0;
  // Compares the request target as sent, with any query string, and counts requests answered with
  // 404 too.
  for (const Request& r : requests_) n += r.path == path ? 1 : 0;
  return n;
}

void UpdateHost::onConnection() {
  while (QSslSocket* socket = qobject_cast<QSslSocket*>(server_->nextPendingConnection())) {
    socket->setParent(this);
    // Shared with the handler below, so the partial request lives as long as the socket's
    // connection to it.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    auto onData = [this, socket, buffer] {
      *buffer += socket->readAll();
      const int end = buffer->indexOf("\r\n\r\n");
      if (end < 0 || buffer->isEmpty()) return;
      const QList<QByteArray> lines = buffer->left(end).split('\n');
      buffer->clear();
      Request request;
      // value() gives an empty string for a missing part, so a malformed request line ends up with
      // an empty path instead of reading out of range.
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      request.method = first.value(0);
      request.path = first.value(1);
      for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0) request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
      }
      requests_.append(request);
      answer(socket, request);
    };
    connect(socket, &QSslSocket::readyRead, this, onData);
    // Data may have arrived before the handler was connected, and no further readyRead need follow
    // for it.
    if (socket->bytesAvailable() > 0) onData();
  }
}

void UpdateHost::answer(QSslSocket* socket, const Request& request) {
  const auto it = served_.constFind(request.path);
  Served s = it == served_.constEnd() ? Served::whole(404, "not here") : *it;
  // A stated length may differ from the real one: 1000 stated over a body of 600 looks to the
  // client like a broken download.
  const qint64 stated = s.statedLength.value_or(s.body.size());
  QByteArray head = "HTTP/1.1 " + QByteArray::number(s.status) + " " + reason(s.status) + "\r\n";
  head += "Content-Length: " + QByteArray::number(stated) + "\r\n";
  head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
  if (!s.location.isEmpty()) head += "Location: " + s.location + "\r\n";
  head += "\r\n";
  socket->write(head);
  // The header states the length as usual but half the body follows, rounded down, so the client
  // is left waiting for the rest.
  if (s.stall) {
    socket->write(s.body.left(s.body.size() / 2));
    return;  // nothing more, and the connection stays open
  }
  socket->write(s.body);
  socket->flush();
  socket->disconnectFromHost();
}

}  // namespace update_host
