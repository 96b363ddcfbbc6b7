// The keychain store's thread: calls reach the keyring in the order made and off the caller's thread;
// reads started early answer the later reads of their keys, failures included, until a write, a removal or
// the end of the prefetch, and one failure stands for the batch where the keyring's bus cannot be reached;
// the real keyring answers a prefetched read as it answers a live one; and where no session bus can be
// reached (told from the environment alone) a read fails at once without asking the keyring.
#include "core/errors.h"
#include "platform/secure_store.h"
#include "platform/session_bus.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <gtest/gtest.h>

namespace secure_store_test {

using testing_support::run;
using Op = KeychainSecureStore::Op;
using Answer = KeychainSecureStore::Answer;

// A keyring in memory that notes every call and the thread it came on; keys in `failing` fail.
struct FakeKeyring {
  struct Shared {
    QMutex lock;
    QMap<QString, QString> values;
    QStringList calls;  // "read k", "write k", "remove k"
    QSet<QString> failing;
    QSet<QThread*> threads;
  };
  std::shared_ptr<Shared> s = std::make_shared<Shared>();

  KeychainSecureStore::Keyring keyring() const {
    return [s = s](const KeychainSecureStore::Request& r, std::function<void(Answer)> done) {
      Answer a;
      {
        QMutexLocker hold(&s->lock);
        s->threads.insert(QThread::currentThread());
        const char* name = r.op == Op::Read ? "read " : r.op == Op::Write ? "write " : "remove ";
        s->calls << QString::fromLatin1(name) + r.key;
        if (s->failing.contains(r.key)) {
          a.failure = QStringLiteral("The secure store is not available on this system: locked");
        } else if (r.op == Op::Read) {
          if (s->values.contains(r.key)) a.value = s->values.value(r.key);
        } else if (r.op == Op::Write) {
          s->values.insert(r.key, r.value);
        } else {
          s->values.remove(r.key);
        }
      }
      done(std::move(a));
    };
  }
  QStringList calls() const {
    QMutexLocker hold(&s->lock);
    return s->calls;
  }
  void set(const QString& key, const QString& value) {
    QMutexLocker hold(&s->lock);
    s->values.insert(key, value);
  }
  void fail(const QString& key) {
    QMutexLocker hold(&s->lock);
    s->failing.insert(key);
  }
};

// Waits (the event loop running) until the keyring has seen `n` calls.
void waitForCalls(const FakeKeyring& k, int n) {
  for (int i = 0; i < 500 && k.calls().size() < n; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(2);
  }
}

// The sentence a read threw, or "value:<v>" / "absent".
QString outcome(SecureStore& store, const QString& key) {
  try {
    const std::optional<QString> v = run(store.read(key));
    return v ? QStringLiteral("value:") + *v : QStringLiteral("absent");
  } catch (const VelmoraError& e) {
    return QStringLiteral("threw:") + errorText(e);
  }
}

TEST(KeychainSecureStoreTest, CallsRunOnTheStoresThreadInTheOrderMade) {
  FakeKeyring k;
  KeychainSecureStore store(k.keyring());
  // Started together, not awaited one by one: the keyring still sees them in the order made.
  auto write = store.write(QStringLiteral("a"), QStringLiteral("1"));
  auto read = store.read(QStringLiteral("a"));
  auto remove = store.remove(QStringLiteral("a"));
  auto readAgain = store.read(QStringLiteral("a"));
  run(std::move(write));
  EXPECT_EQ(run(std::move(read)), std::optional<QString>(QStringLiteral("1")));
  run(std::move(remove));
  EXPECT_EQ(run(std::move(readAgain)), std::nullopt);
  EXPECT_EQ(k.calls(), QStringList({"write a", "read a", "remove a", "read a"}));
  ASSERT_EQ(k.s->threads.size(), 1);
  EXPECT_NE(*k.s->threads.begin(), QThread::currentThread());
}

TEST(KeychainSecureStoreTest, PrefetchedReadsAnswerLaterReadsUntilWrittenRemovedOrDropped) {
  FakeKeyring k;
  k.set(QStringLiteral("token"), QStringLiteral("t1"));
  k.set(QStringLiteral("key"), QStringLiteral("k1"));
  KeychainSecureStore store(k.keyring());
  store.prefetch({QStringLiteral("token"), QStringLiteral("key"), QStringLiteral("none")});
  // The reads start at once, before anyone asks.
  waitForCalls(k, 3);
  EXPECT_EQ(k.calls(), QStringList({"read token", "read key", "read none"}));
  // Changed behind the store after the prefetch: the prefetched answers stand for start-up's reads.
  k.set(QStringLiteral("token"), QStringLiteral("t2"));
  EXPECT_EQ(outcome(store, QStringLiteral("token")), QStringLiteral("value:t1"));
  EXPECT_EQ(outcome(store, QStringLiteral("token")), QStringLiteral("value:t1"));
  EXPECT_EQ(outcome(store, QStringLiteral("none")), QStringLiteral("absent"));
  EXPECT_EQ(k.calls().size(), 3);
  // Through this store, a write and a removal end their key's prefetched answer.
  run(store.write(QStringLiteral("token"), QStringLiteral("t3")));
  EXPECT_EQ(outcome(store, QStringLiteral("token")), QStringLiteral("value:t3"));
  run(store.remove(QStringLiteral("none")));
  k.set(QStringLiteral("none"), QStringLiteral("n1"));
  EXPECT_EQ(outcome(store, QStringLiteral("none")), QStringLiteral("value:n1"));
  // After the drop every read asks the keyring.
  k.set(QStringLiteral("key"), QStringLiteral("k2"));
  EXPECT_EQ(outcome(store, QStringLiteral("key")), QStringLiteral("value:k1"));
  store.dropPrefetched();
  EXPECT_EQ(outcome(store, QStringLiteral("key")), QStringLiteral("value:k2"));
  EXPECT_EQ(k.calls(), QStringList({"read token", "read key", "read none", "write token", "read token", "remove none",
                                    "read none", "read key"}));
}

TEST(KeychainSecureStoreTest, APrefetchedFailureThrowsAsALiveReadDoes) {
  FakeKeyring k;
  k.fail(QStringLiteral("token"));
  KeychainSecureStore live(k.keyring());
  const QString liveOutcome = outcome(live, QStringLiteral("token"));
  EXPECT_EQ(liveOutcome, QStringLiteral("threw:The secure store is not available on this system: locked"));
  KeychainSecureStore early(k.keyring());
  early.prefetch({QStringLiteral("token")});
  EXPECT_EQ(outcome(early, QStringLiteral("token")), liveOutcome);
  EXPECT_EQ(outcome(early, QStringLiteral("token")), liveOutcome);
  // A keyring that throws, or never answers, fails the call rather than leaving it waiting.
  KeychainSecureStore throwing([](const KeychainSecureStore::Request&, std::function<void(Answer)>) {
    throw VelmoraError(QStringLiteral("no keyring"));
  });
  EXPECT_EQ(outcome(throwing, QStringLiteral("token")), QStringLiteral("threw:no keyring"));
  KeychainSecureStore silent([](const KeychainSecureStore::Request&, std::function<void(Answer)>) {});
  EXPECT_TRUE(
      outcome(silent, QStringLiteral("token")).startsWith(QStringLiteral("threw:The secure store is not available")));
}

// Prefetched keys are read one by one; once one fails while the keyring's bus cannot be reached, the rest
// take that failure without asking. Where the bus is there, or that cannot be told, every key is asked for
// and answers for itself.
TEST(KeychainSecureStoreTest, AFailedPrefetchedReadWithNoBusAnswersTheRestOfTheBatch) {
  const QString noBus = QStringLiteral("threw:The secure store is not available on this system: locked");
  struct Case {
    const char* name;
    bool allFail;  // every key fails, as with no bus; else only "key" does
    std::optional<bool> reachable;
    QStringList calls;
    QStringList outcomes;  // of token, key, none
  };
  const QStringList all = {"read token", "read key", "read none"};
  const std::vector<Case> cases = {
      {"no bus", true, false, {"read token"}, {noBus, noBus, noBus}},
      {"cannot tell", true, std::nullopt, all, {noBus, noBus, noBus}},
      {"bus, one key locked", false, true, all, {"value:t1", noBus, "absent"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeKeyring k;
    k.set(QStringLiteral("token"), QStringLiteral("t1"));
    k.fail(QStringLiteral("key"));
    if (c.allFail) {
      k.fail(QStringLiteral("token"));
      k.fail(QStringLiteral("none"));
    }
    auto checkedOn = std::make_shared<QSet<QThread*>>();
    KeychainSecureStore store(k.keyring(), [c, checkedOn] {
      checkedOn->insert(QThread::currentThread());
      return c.reachable;
    });
    store.prefetch({QStringLiteral("token"), QStringLiteral("key"), QStringLiteral("none")});
    EXPECT_EQ(outcome(store, QStringLiteral("token")), c.outcomes.at(0));
    EXPECT_EQ(outcome(store, QStringLiteral("key")), c.outcomes.at(1));
    EXPECT_EQ(outcome(store, QStringLiteral("none")), c.outcomes.at(2));
    EXPECT_EQ(k.calls(), c.calls);
    EXPECT_FALSE(checkedOn->contains(QThread::currentThread()));
    // Learned for the batch only: once it is dropped, a read asks the keyring again.
    store.dropPrefetched();
    EXPECT_EQ(outcome(store, QStringLiteral("none")), c.outcomes.at(2));
    EXPECT_EQ(k.calls().size(), c.calls.size() + 1);
  }
  // A keyring that drops a prefetched call unanswered fails the reads waiting behind it too.
  KeychainSecureStore silent([](const KeychainSecureStore::Request&, std::function<void(Answer)>) {});
  silent.prefetch({QStringLiteral("token"), QStringLiteral("key")});
  EXPECT_TRUE(
      outcome(silent, QStringLiteral("key")).startsWith(QStringLiteral("threw:The secure store is not available")));
}

// The system's keyring on its thread: where none runs (as here, with no session bus) a read fails with the
// store's sentence, elsewhere an unknown key is absent; either way a prefetched read answers alike.
TEST(KeychainSecureStoreTest, TheSystemKeyringAnswersAPrefetchedReadAsALiveOne) {
  const QString service = QStringLiteral("VelmoraTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString key = QStringLiteral("never_written");
  KeychainSecureStore live(service);
  const QString liveOutcome = outcome(live, key);
  EXPECT_TRUE(liveOutcome == QStringLiteral("absent") ||
              liveOutcome.startsWith(QStringLiteral("threw:The secure store is not available on this system: ")))
      << liveOutcome.toStdString();
  // Two keys, as start-up reads them: with no bus the second takes the first's failure unasked.
  const QString other = QStringLiteral("never_written_either");
  KeychainSecureStore early(service);
  early.prefetch({key, other});
  EXPECT_EQ(outcome(early, key), liveOutcome);
  EXPECT_EQ(outcome(early, other), liveOutcome);
  // Where a keyring runs, a prefetched batch reads back what was written.
  const QStringList written = {QStringLiteral("written_a"), QStringLiteral("written_b")};
  bool stored = true;
  try {
    for (const QString& k : written) run(live.write(k, QStringLiteral("value of ") + k));
  } catch (const VelmoraError&) {
    stored = false;
  }
  EXPECT_EQ(stored, liveOutcome == QStringLiteral("absent"));
  if (!stored) return;
  KeychainSecureStore reader(service);
  reader.prefetch(written);
  for (const QString& k : written) {
    EXPECT_EQ(outcome(reader, k), QStringLiteral("value:value of ") + k);
    run(live.remove(k));
  }
}

// Sets the variables a session bus is found by for one test, and puts back what was there.
struct BusEnvironment {
  static constexpr const char* kNames[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "PATH"};
  std::vector<std::optional<QByteArray>> saved;
  BusEnvironment() {
    for (const char* name : kNames)
      saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
  }
  ~BusEnvironment() {
    for (std::size_t i = 0; i < saved.size(); ++i) saved[i] ? qputenv(kNames[i], *saved[i]) : qunsetenv(kNames[i]);
  }
};

// Where the system itself has dbus-launch, a bus can always be started: there is no absence to tell.
bool systemHasDbusLaunch() {
  return QFileInfo(QStringLiteral("/usr/bin/dbus-launch")).isExecutable() ||
         QFileInfo(QStringLiteral("/bin/dbus-launch")).isExecutable();
}

void writeFile(const QString& path, QFileDevice::Permissions permissions) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\nexit 1\n");
  f.close();
  ASSERT_TRUE(f.setPermissions(permissions));
}

TEST(SessionBusTest, AbsenceIsToldOnlyWhereNoAddressSocketOrHelperCouldGiveABus) {
  if (systemHasDbusLaunch()) GTEST_SKIP() << "dbus-launch is installed here";
  const BusEnvironment restore;
  QTemporaryDir runtime, withHelper, withPlainFile, empty;
  const auto exec = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  writeFile(withHelper.filePath(QStringLiteral("dbus-launch")), exec);
  writeFile(withPlainFile.filePath(QStringLiteral("dbus-launch")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  struct Case {
    const char* name;
    QByteArray address;  // DBUS_SESSION_BUS_ADDRESS, unset when empty
    bool busSocket;      // a "bus" entry in XDG_RUNTIME_DIR
    QString path;        // PATH, unset when empty
    bool absent;
  };
  const QString nothing = empty.path();
  const std::vector<Case> cases = {
      {"nothing anywhere", {}, false, nothing, true},
      {"an address", "unix:path=/nowhere", false, nothing, false},
      {"the runtime folder's socket", {}, true, nothing, false},
      {"dbus-launch on PATH", {}, false, nothing + QLatin1Char(':') + withHelper.path(), false},
      {"a dbus-launch that cannot run", {}, false, withPlainFile.path(), true},
      {"no PATH at all", {}, false, {}, false},
  };
  for (const Case& c : cases) {
    c.address.isEmpty() ? qunsetenv("DBUS_SESSION_BUS_ADDRESS") : qputenv("DBUS_SESSION_BUS_ADDRESS", c.address);
    QFile::remove(runtime.filePath(QStringLiteral("bus")));
    if (c.busSocket) writeFile(runtime.filePath(QStringLiteral("bus")), QFileDevice::ReadOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    c.path.isEmpty() ? qunsetenv("PATH") : qputenv("PATH", QFile::encodeName(c.path));
    EXPECT_EQ(session_bus::knownAbsent(), c.absent) << c.name;
  }
}

// The system's keyring where no bus can be reached: a read (live or prefetched) fails at once with the
// store's sentence; the keyring library, asked, would look for a bus with a helper process first.
TEST(KeychainSecureStoreTest, WhereNoBusCanBeReachedAReadFailsWithoutAskingTheKeyring) {
  if (systemHasDbusLaunch()) GTEST_SKIP() << "dbus-launch is installed here";
  const BusEnvironment restore;
  QTemporaryDir runtime, empty;
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  qputenv("PATH", QFile::encodeName(empty.path()));
  ASSERT_TRUE(session_bus::knownAbsent());
  const QString service = QStringLiteral("VelmoraTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString failure = QStringLiteral(
      "threw:The secure store is not available on this system: no session bus runs and none can be started.");
  KeychainSecureStore live(service);
  EXPECT_EQ(outcome(live, QStringLiteral("a")), failure);
  KeychainSecureStore early(service);
  early.prefetch({QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_EQ(outcome(early, QStringLiteral("a")), failure);
  EXPECT_EQ(outcome(early, QStringLiteral("b")), failure);
}

// Reads of one key all at once, each ended or not; whether every one ended within `most`.
struct ManyReads {
  struct Outcome {
    bool ended = false;
    std::optional<QString> value;
    QString failure;
  };
  std::vector<Outcome> outcomes;
  std::vector<QCoro::Task<void>> tasks;
  ManyReads(KeychainSecureStore& store, const QString& key, int count) : outcomes(size_t(count)) {
    for (Outcome& o : outcomes)
      tasks.push_back([](KeychainSecureStore& st, QString k, Outcome& out) -> QCoro::Task<void> {
        try {
          out.value = co_await st.read(k);
        } catch (const VelmoraError& e) {
          out.failure = e.userMessage();
        }
        out.ended = true;
      }(store, key, o));
  }
  bool allEnded(std::chrono::milliseconds most) {
    QElapsedTimer t;
    t.start();
    const auto done = [this] { return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.ended; }); };
    while (!done() && t.elapsed() < most.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
  }
};

// A keyring that refuses three hundred reads in a row: each fails with its sentence, nothing of the failure
// is kept, and the read after the keyring opens again gives the value.
TEST(KeychainSecureStoreTest, ThreeHundredRefusedReadsLeaveNoFailureBehind) {
  FakeKeyring fake;
  fake.s->values.insert(QStringLiteral("token"), QStringLiteral("v1"));
  fake.s->failing.insert(QStringLiteral("token"));
  KeychainSecureStore store(fake.keyring());
  ManyReads reads(store, QStringLiteral("token"), 300);
  ASSERT_TRUE(reads.allEnded(std::chrono::seconds(5)));
  for (const auto& o : reads.outcomes) {
    EXPECT_FALSE(o.value.has_value());
    EXPECT_EQ(o.failure, QStringLiteral("The secure store is not available on this system: locked"));
  }
  EXPECT_EQ(fake.calls().size(), 300) << "every read asked the keyring";
  {
    QMutexLocker hold(&fake.s->lock);
    fake.s->failing.clear();
  }
  EXPECT_EQ(run(store.read(QStringLiteral("token"))), QStringLiteral("v1"));
}

// Fifty reads waiting on a keyring that has not answered, and the store goes: when the keyring answers
// they all end with its answer, and nothing touches the store that went.
TEST(KeychainSecureStoreTest, TheStoreGoesWithFiftyReadsWaiting) {
  struct Held {
    QMutex lock;
    std::vector<std::function<void(Answer)>> done;
  };
  auto held = std::make_shared<Held>();
  auto store = std::make_unique<KeychainSecureStore>(
      [held](const KeychainSecureStore::Request&, std::function<void(Answer)> done) {
        QMutexLocker hold(&held->lock);
        held->done.push_back(std::move(done));
      });
  ManyReads reads(*store, QStringLiteral("token"), 50);
  const auto heldCount = [&] {
    QMutexLocker hold(&held->lock);
    return held->done.size();
  };
  QElapsedTimer t;
  t.start();
  while (heldCount() < 50 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_EQ(heldCount(), 50u);
  store.reset();
  EXPECT_FALSE(reads.allEnded(std::chrono::milliseconds(50))) << "no answer yet, so none ended";
  {
    QMutexLocker hold(&held->lock);
    for (auto& d : held->done) d(Answer{QStringLiteral("v1"), std::nullopt});
  }
  ASSERT_TRUE(reads.allEnded(std::chrono::seconds(5)));
  for (const auto& o : reads.outcomes) EXPECT_EQ(o.value, QStringLiteral("v1"));
}

}  // namespace secure_store_test
