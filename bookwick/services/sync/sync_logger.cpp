#include "services/sync/sync_logger.h"

#include "core/clock.h"
#include "core/log.h"
#include "core/paths.h"
#include "platform/preferences_store.h"
#include "utils/secure_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QUuid>
#include <QRegularExpression>

namespace {

const QString kDash = QStringLiteral("\u2014");

QString pad(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

std::optional<QString> trimmedOrNone(const std::optional<QString>& s) {
  if (!s) return std::nullopt;
  const QString t = s->trimmed();
  return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QDateTime localNow() { return Clock::instance().nowUtc().toLocalTime(); }

}  // namespace

QCoro::Task<SyncLogOwner> SyncLogOwner::current() {
  SyncLogOwner owner;
  try {
    owner.accountId = trimmedOrNone(co_await SecureStorage::getSelectedAccountId());
    std::optional<QString> email = trimmedOrNone(co_await SecureStorage::getUserEmail());
    if (!email) {
      const auto remembered = co_await SecureStorage::getRememberedProfile();
      if (remembered) email = trimmedOrNone(remembered->value(QStringLiteral("email")).toString());
    }
    if (!email) {
      const auto last = co_await SecureStorage::getLastUserProfile();
      if (last) email = trimmedOrNone(last->value(QStringLiteral("email")));
    }
    owner.userEmail = email;
  } catch (const std::exception&) {
    co_return SyncLogOwner{};
  }
  co_return owner;
}

SyncLogger::SyncLogger(std::optional<QString> path) : path_(path ? *path : QString()) {}
SyncLogger::~SyncLogger() = default;

SyncLogger& SyncLogger::instance() {
  static SyncLogger logger;
  return logger;
}

QString SyncLogger::escape(const QString& text) {
  static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
  QString out = text;
  out.replace(QLatin1Char('|'), QStringLiteral("\\|"));
  out.replace(breaks, QStringLiteral(" "));
  return out.trimmed();
}

QString SyncLogger::cell(const std::optional<QString>& text) {
  if (!text) return kDash;
  const QString e = escape(*text);
  return e.isEmpty() ? kDash : e;
}

std::optional<QString> SyncLogger::headerUpgradeFor(const QString& text) {
  if (text.contains(QStringLiteral("| Account | User |"))) return std::nullopt;
  const QString lead = (text.isEmpty() || text.endsWith(QLatin1Char('\n'))) ? QStringLiteral("\n") : QStringLiteral("\n\n");
  return lead + kHeader + QLatin1Char('\n') + kSeparator + QLatin1Char('\n');
}

QFile* SyncLogger::file() {
  if (file_) return file_.get();
  const QString path = path_.isEmpty() ? paths::appSupportPath(kFileName) : path_;
  auto f = std::make_unique<QFile>(path);
  if (f->exists()) {
    if (!f->open(QIODevice::ReadWrite | QIODevice::Append)) return nullptr;
    QFile reader(path);
    if (reader.open(QIODevice::ReadOnly)) {
      if (const auto upgrade = headerUpgradeFor(QString::fromUtf8(reader.readAll()))) {
        f->write(upgrade->toUtf8());
        f->flush();
      }
    }
  } else {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append)) return nullptr;
    f->write((QStringLiteral("# Sync Time Log\n\n") + kHeader + QLatin1Char('\n') + kSeparator + QLatin1Char('\n'))
                 .toUtf8());
    f->flush();
  }
  file_ = std::move(f);
  return file_.get();
}

void SyncLogger::initFile() {
  file();
  recordInterruptedRuns();
}

// ---- marks of running syncs ----

struct SyncRunMark::Impl {
  QString markPath;
  std::unique_ptr<QLockFile> lock;
};

SyncRunMark::~SyncRunMark() {
  if (!d) return;
  QFile::remove(d->markPath);
  d->lock->unlock();
}

QString SyncLogger::marksFolder() const {
  const QString path = path_.isEmpty() ? paths::appSupportPath(kFileName) : path_;
  return QFileInfo(path).absolutePath() + QStringLiteral("/sync-runs");
}

std::unique_ptr<SyncRunMark> SyncLogger::beginRun(const QString& kind, const QString& companyGuid,
                                                  const QString& companyName, const SyncLogOwner& owner) {
  const QString folder = marksFolder();
  if (!QDir().mkpath(folder)) return nullptr;
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + id + QStringLiteral(".lock"));
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return nullptr;
  const QString markPath = folder + QLatin1Char('/') + id + QStringLiteral(".json");
  QJsonObject mark{{QStringLiteral("kind"), kind},
                   {QStringLiteral("company_guid"), companyGuid},
                   {QStringLiteral("company_name"), companyName},
                   {QStringLiteral("account_id"), owner.accountId.value_or(QString())},
                   {QStringLiteral("user_email"), owner.userEmail.value_or(QString())},
                   {QStringLiteral("started"), localNow().toString(Qt::ISODate)}};
  QFile f(markPath);
  if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(mark).toJson(QJsonDocument::Compact)) < 0) return nullptr;
  f.close();
  std::unique_ptr<SyncRunMark> out(new SyncRunMark);
  out->d = std::make_unique<SyncRunMark::Impl>();
  out->d->markPath = markPath;
  out->d->lock = std::move(lock);
  return out;
}

int SyncLogger::recordInterruptedRuns() {
  QDir folder(marksFolder());
  if (!folder.exists()) return 0;
  int recorded = 0;
  for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    const QString id = name.chopped(5);
    QLockFile lock(folder.filePath(id + QStringLiteral(".lock")));
    // Only a lock whose process is gone is taken; a run alive in another process keeps its mark.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) continue;
    QFile f(folder.filePath(name));
    const QJsonObject mark = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    f.close();
    const auto text = [&mark](const char* key) {
      const QString v = mark.value(QLatin1String(key)).toString().trimmed();
      return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
    };
    const QString kind = text("kind").value_or(QStringLiteral("full_sync"));
    const std::optional<QString> guid = text("company_guid");
    logSync(guid, text("company_name").value_or(QStringLiteral("(none)")),
            kind + QStringLiteral(", error=Interrupted: the run stopped before it finished (the program was closed or "
                                  "stopped), started ") +
                text("started").value_or(QStringLiteral("at an unknown time")) +
                QStringLiteral(". The next run picks up what is missing."),
            SyncLogOwner{text("account_id"), text("user_email")}, QStringLiteral("FAILED"), 0);
    vlog::print(QStringLiteral("[SYNC] recorded an interrupted %1 run of %2").arg(kind, guid.value_or(QStringLiteral("?"))));
    f.remove();
    lock.unlock();
    ++recorded;
  }
  return recorded;
}

void SyncLogger::logSync(const std::optional<QString>& companyGuid, const QString& companyName, const QString& notes,
                         const SyncLogOwner& owner, const QString& status, qint64 voucherCount) {
  const QDateTime now = localNow();
  PreferencesStore& prefs = PreferencesStore::instance();
  const qint64 index = prefs.value(kRowIndexKey).value_or(QVariant(0)).toLongLong() + 1;
  prefs.setValue(kRowIndexKey, index);
  const QDate d = now.date();
  const QTime t = now.time();
  const QString guidCell = companyGuid && !companyGuid->trimmed().isEmpty() ? escape(*companyGuid) : kDash;
  const QStringList cells = {QString::number(index),
                             QStringLiteral("%1-%2-%3").arg(d.year()).arg(pad(d.month()), pad(d.day())),
                             QStringLiteral("%1:%2:%3").arg(pad(t.hour()), pad(t.minute()), pad(t.second())),
                             cell(companyName),
                             guidCell,
                             QString::number(voucherCount),
                             kDash,
                             status,
                             cell(notes),
                             cell(owner.accountId),
                             cell(owner.userEmail)};
  const QString line = QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
  if (QFile* f = file()) {
    if (f->write(line.toUtf8()) >= 0) f->flush();
  }
  if (status == QLatin1String("OK")) prefs.setValue(kLastSyncAtKey, Clock::instance().nowUtc().toMSecsSinceEpoch());
}

void SyncLogger::deleteLogForSignOut() {
  file_.reset();
  const QString path = path_.isEmpty() ? paths::appSupportPath(kFileName) : path_;
  QFile f(path);
  if (f.exists() && !f.remove()) vlog::print(QStringLiteral("[WIPE] sync log not deleted: ") + f.errorString());
}

std::optional<SyncLogEntry> SyncLogger::parseRow(const QString& line) {
  QString s = line.trimmed();
  if (!s.startsWith(QLatin1Char('|'))) return std::nullopt;
  s.remove(0, 1);
  if (s.endsWith(QLatin1Char('|')) && !s.endsWith(QStringLiteral("\\|"))) s.chop(1);
  QStringList cells;
  QString current;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('|') && (i == 0 || s[i - 1] != QLatin1Char('\\'))) {
      cells << current;
      current.clear();
    } else {
      current += s[i];
    }
  }
  cells << current;
  for (QString& c : cells) c = c.replace(QStringLiteral("\\|"), QStringLiteral("|")).trimmed();
  if (cells.size() < 8) return std::nullopt;
  bool ok = false;
  cells[0].toLongLong(&ok);
  if (!ok) return std::nullopt;
  SyncLogEntry e;
  const QDateTime when = QDateTime::fromString(cells[1] + QLatin1Char(' ') + cells[2], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (when.isValid()) e.time = when;
  e.companyName = cells[3];
  if (!cells[4].isEmpty() && cells[4] != kDash) e.companyGuid = cells[4];
  if (cells.size() >= 11) {
    bool isInt = false;
    const qint64 n = cells[5].toLongLong(&isInt);
    if (isInt) e.voucherCount = n;
  }
  e.status = cells[7];
  const QString notes = cells.size() >= 9 ? cells[8] : QString();
  static const QRegularExpression duration(
      QStringLiteral("^\\s*(?:full_sync|incremental), duration=(\\d{1,9})s(?:,|$)"));
  const auto m = duration.match(notes);
  if (m.hasMatch()) e.durationSeconds = m.captured(1).toLongLong();
  if (notes.startsWith(QLatin1String("full_sync")))
    e.kind = QStringLiteral("full_sync");
  else if (notes.startsWith(QLatin1String("incremental")))
    e.kind = QStringLiteral("incremental");
  if (cells.size() >= 11 && !cells[10].isEmpty() && cells[10] != kDash) e.user = cells[10];
  return e;
}

QList<SyncLogEntry> SyncLogger::entriesOf(const QString& text) {
  const QStringList lines = text.split(QLatin1Char('\n'));
  QList<SyncLogEntry> out;
  for (qsizetype i = lines.size() - 1; i >= 0; --i)
    if (auto e = parseRow(lines[i])) out << std::move(*e);
  return out;
}

SyncHistory SyncLogger::historyOf(const QList<SyncLogEntry>& newestFirst, const std::optional<QString>& companyGuid,
                                  const QString& userEmail) {
  SyncHistory h;
  const QString me = userEmail.trimmed().toLower();
  for (const SyncLogEntry& e : newestFirst) {
    if (!e.user || e.user->trimmed().toLower() != me) continue;
    if (h.recent.size() < 6) h.recent << e;
    if (companyGuid && e.companyGuid == companyGuid && e.status.toUpper() == QLatin1String("OK")) {
      if (!h.lastOk) h.lastOk = e;
      if (!h.lastFullOk && e.kind == QStringLiteral("full_sync")) h.lastFullOk = e;
    }
    if (h.recent.size() >= 6 && (!companyGuid || (h.lastOk && h.lastFullOk))) break;
  }
  return h;
}

SyncHistory SyncLogger::history(const std::optional<QString>& companyGuid, const QString& userEmail) const {
  QFile f(path_.isEmpty() ? paths::appSupportPath(kFileName) : path_);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return historyOf(entriesOf(QString::fromUtf8(f.readAll())), companyGuid, userEmail);
}

std::optional<QDateTime> SyncLogger::lastSuccessfulSync() const {
  const auto v = PreferencesStore::instance().value(kLastSyncAtKey);
  if (!v) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(v->toLongLong()).toLocalTime();
}
