#pragma once
// The operating system's secure key-value store (credential store / keyring), for database keys and
// other secrets. Never falls back to plain files: where no keyring is reachable, calls fail.
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class SecureStore {
 public:
  virtual ~SecureStore() = default;
  // Absent keys give nullopt; a store that cannot be reached throws VelmoraError.
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<void> write(QString key, QString value) = 0;
  virtual QCoro::Task<void> remove(QString key) = 0;
  // Starts reading `keys` now, for a store whose reads take a while: until dropPrefetched(), a read of one
  // of them gives that answer (its value, absence or failure), unless it was written or removed through
  // this store since. A store that answers at once ignores both.
  virtual void prefetch(const QStringList& keys) { (void)keys; }
  virtual void dropPrefetched() {}

  static SecureStore& instance();
  static void setInstance(SecureStore* store);  // caller keeps ownership; nullptr restores the keychain
};

// qtkeychain under the service name "Velmora". Every call runs on the keychain thread, in the order made,
// so the UI thread never waits on the keyring (a D-Bus session lookup that may start a process).
class KeychainSecureStore final : public SecureStore {
 public:
  enum class Op { Read, Write, Remove };
  struct Request {
    Op op;
    QString key;
    QString value;  // for Write
  };
  struct Answer {
    std::optional<QString> value;    // a read's value; nullopt when absent
    std::optional<QString> failure;  // the sentence a failed call throws
  };
  // Serves one request on the keychain thread and calls `done` once, on that thread.
  using Keyring = std::function<void(const Request&, std::function<void(Answer)> done)>;
  // Whether the bus the keyring is reached over can be reached; nullopt where that cannot be told.
  using BusCheck = std::function<std::optional<bool>()>;

  // Prefetched keys are read one after another. Once one fails and the keyring's bus cannot be reached,
  // the rest give that same failure without asking: each ask would search for the bus again (where none
  // runs, by starting a helper process).
  explicit KeychainSecureStore(QString service = QStringLiteral("Velmora"));
  // Over another keyring (tests); with no bus check every prefetched key is asked for.
  explicit KeychainSecureStore(Keyring keyring, BusCheck busReachable = {});
  ~KeychainSecureStore() override;
  KeychainSecureStore(const KeychainSecureStore&) = delete;
  KeychainSecureStore& operator=(const KeychainSecureStore&) = delete;

  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;
  void prefetch(const QStringList& keys) override;
  void dropPrefetched() override;

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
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
