#pragma once
// A signed-in program's keeping, for runs of the built program: a private session bus with an unlocked
// keyring serving the secret service on it, and tokens shaped as the user pool's.
#include "tests/support/process_tree.h"
#include "tests/support/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace testing_support {

using namespace Qt::StringLiterals;

// A token shaped as the user pool's, valid for a day of real time (the program checks its expiry).
inline QString poolToken(const char* use, const QString& user = QStringLiteral("owner@example.com")) {
  const auto part = [](const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toBase64(QByteArray::Base64UrlEncoding |
                                                                     QByteArray::OmitTrailingEquals);
  };
  const qint64 exp = QDateTime::currentSecsSinceEpoch() + 24 * 3600;
  const QJsonObject payload{{u"email"_s, user}, {u"token_use"_s, QString::fromLatin1(use)}, {u"exp"_s, exp},
                            {u"sub"_s, u"owner-sub"_s}};
  return QString::fromLatin1(part({{u"alg"_s, u"none"_s}}) + '.' + part(payload) + ".c2ln");
}

// A session bus and an unlocked keyring serving the secret service on it.
class PrivateSecrets {
 public:
  explicit PrivateSecrets(const QString& dir) : dir_(dir) {
    QDir().mkpath(dir_ + u"/runtime"_s);
    QDir().mkpath(dir_ + u"/data"_s);
    QFile::setPermissions(dir_ + u"/runtime"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    address = u"unix:path="_s + dir_ + u"/runtime/bus"_s;
    bus.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--address="_s + address});
    if (!testing_support::pumpUntil([&] { return QFile::exists(dir_ + u"/runtime/bus"_s); }, std::chrono::seconds(10)))
      return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
    env.insert(u"XDG_RUNTIME_DIR"_s, dir_ + u"/runtime"_s);
    env.insert(u"XDG_DATA_HOME"_s, dir_ + u"/data"_s);
    keyring.process().setProcessEnvironment(env);
    keyring.start(u"gnome-keyring-daemon"_s, {u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s});
    keyring.process().write("velmora-test");
    keyring.process().closeWriteChannel();
    ready_ = testing_support::pumpUntil([&] { return serving(env); }, std::chrono::seconds(15));
  }
  bool ready() const { return ready_; }
  QString address;

 private:
  static bool serving(const QProcessEnvironment& env) {
    QProcess ask;
    ask.setProcessEnvironment(env);
    ask.start(u"dbus-send"_s, {u"--session"_s, u"--print-reply"_s, u"--dest=org.freedesktop.DBus"_s,
                               u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus.NameHasOwner"_s,
                               u"string:org.freedesktop.secrets"_s});
    return ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("boolean true");
  }
  QString dir_;
  ProcessTree bus;
  ProcessTree keyring;
  bool ready_ = false;
};

}  // namespace testing_support
