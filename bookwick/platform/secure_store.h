#pragma once
// The operating system's secure key-value store (credential store / keyring), for database keys and
// other secrets. Never falls back to plain files: where no keyring is reachable, calls fail.
#include <QMap>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class SecureStore {
 public:
  virtual ~SecureStore() = default;
  // Absent keys give nullopt; a store that cannot be reached throws VelmoraError.
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<void> write(QString key, QString value) = 0;
  virtual QCoro::Task<void> remove(QString key) = 0;

  static SecureStore& instance();
  static void setInstance(SecureStore* store);  // caller keeps ownership; nullptr restores the keychain
};

// qtkeychain under the service name "Velmora".
class KeychainSecureStore final : public SecureStore {
 public:
  explicit KeychainSecureStore(QString service = QStringLiteral("Velmora"));
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;

 private:
  QString service_;
};

class MemorySecureStore final : public SecureStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;
  // For tests: make every call fail as an unreachable keyring would.
  void setFailing(bool failing) { failing_ = failing; }
  const QMap<QString, QString>& values() const { return values_; }

 private:
  void check() const;
  QMap<QString, QString> values_;
  bool failing_ = false;
};

class ScopedSecureStore {
 public:
  explicit ScopedSecureStore(SecureStore& s) { SecureStore::setInstance(&s); }
  ~ScopedSecureStore() { SecureStore::setInstance(nullptr); }
};
