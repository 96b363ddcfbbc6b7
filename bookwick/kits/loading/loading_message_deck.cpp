/*
 * Deals loading messages one lease at a time and keeps each user's record of what has been read.
 * reserve() queues its callers on a chain of latches, then reserveNow() finds the user, reads the
 * catalogue, drops unsuitable, seen and lent messages and picks from the best pool left. Leases
 * share the deck's Core, so markRead() and release() change the very sets the next reservation
 * filters by. A holder calls markRead() before release(), because a released lease records
 * nothing.
 */
#include "kits/loading/loading_message_deck.h"

#include "core/clock.h"
#include "core/latch.h"
#include "platform/preferences_store.h"
#include "utils/secure_storage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <nlohmann/json.hpp>

// Held by shared pointer from the deck, its leases and running coroutines, so a lease can still be
// released after the deck is gone. It has no lock, so whatever touches it must run on one thread.
struct LoadingMessageLease::Core {
  explicit Core(LoadingDeckSourcesPtr s) : sources(std::move(s)) {}
  LoadingDeckSourcesPtr sources;
  // Read once per process; forgotten when a reservation fails, so the next one reads the asset again.
  std::optional<std::vector<LoadingMessage>> catalogue;
  // Seen ids per user, loaded at the user's first reservation, then only written.
  QHash<QString, QSet<QString>> seen;
  // Message ids lent out per user.
  QHash<QString, QSet<QString>> reserved;
  // The last reservation asked for; the next one starts when it has finished.
  std::shared_ptr<Latch> tail;

  // Replaces the stored list with the whole set in memory, so the user's history must be loaded
  // first; otherwise seen[] would make an empty set and the old history would be lost.
  // reserveNow() loads it before it makes a lease.
  void writeSeen(const QString& userKey) {
    const QSet<QString>& ids = seen[userKey];
    sources->preferences().setValue(LoadingMessageDeck::historyKey(userKey), QStringList(ids.begin(), ids.end()));
  }
};

namespace {

using Core = LoadingMessageLease::Core;

QCoro::Task<LoadingLeaseHandle> reserveNow(std::shared_ptr<Core> core, std::optional<QString> companyGuid,
                                           std::optional<QString> fromDate, std::optional<QString> toDate,
                                           PreparedLoadingHandle prepared, QString topic,
                                           LoadingLeaseHandle (*makeLease)(std::shared_ptr<Core>, QString,
                                                                           LoadingMessage)) {
  auto asking = core->sources->userKey();
  const std::optional<QString> userKey = co_await std::move(asking);
  if (!userKey || userKey->isEmpty()) co_return LoadingLeaseHandle();

  PreferencesStore& prefs = core->sources->preferences();
  if (!core->catalogue) {
    auto reading = core->sources->readCatalogue();
    const QByteArray bytes = co_await std::move(reading);
    core->catalogue = LoadingMessageDeck::readCatalogue(bytes);
  }

  // The reads above may suspend and another user may sign in meanwhile, so the key is asked again
  // and a mismatch lends nothing. Nothing waits after this answer, so filtering and reserving
  // happen in one go and the references into the hashes stay valid.
  auto askingAgain = core->sources->userKey();
  const std::optional<QString> again = co_await std::move(askingAgain);
  if (again != userKey) co_return LoadingLeaseHandle();

  if (!core->seen.contains(*userKey)) {
    QSet<QString> ids;
    if (const auto stored = prefs.value(LoadingMessageDeck::historyKey(*userKey)))
      for (const QString& id : stored->toStringList()) ids.insert(id);
    core->seen.insert(*userKey, std::move(ids));
  }
  const QSet<QString>& seen = core->seen[*userKey];
  QSet<QString>& reserved = core->reserved[*userKey];
  const QDateTime now = Clock::instance().nowUtc();

  std::vector<const LoadingMessage*> candidates;
  if (prepared && prepared->isCurrent() && prepared->userKey() == *userKey)
    for (const LoadingMessage& m : prepared->messages()) candidates.push_back(&m);
  for (const LoadingMessage& m : *core->catalogue) candidates.push_back(&m);

  std::vector<const LoadingMessage*> eligible;
  // Seen ids are kept hashed and lent ids plain, so each set is asked with its own form.
  for (const LoadingMessage* m : candidates)
    if (m->matches(companyGuid, fromDate, now, toDate) && !seen.contains(LoadingMessageDeck::seenId(m->id())) &&
        !reserved.contains(m->id()))
      eligible.push_back(m);

  const auto poolOf = [&](auto keep) {
    std::vector<const LoadingMessage*> out;
    for (const LoadingMessage* m : eligible)
      if (keep(*m)) out.push_back(m);
    return out;
  };
  // The pools go from narrow to wide, and the first that isn't empty is used. With seven eligible
  // messages, none personal and three on the topic, pick() gets 3 and the other four have no
  // chance this time.
  std::vector<const LoadingMessage*> pool = poolOf([](const LoadingMessage& m) { return m.isPersonal(); });
  if (pool.empty())
    pool = poolOf([&](const LoadingMessage& m) { return m.isPersonal() || m.topics().contains(topic); });
  if (pool.empty()) pool = eligible;
  if (pool.empty()) co_return LoadingLeaseHandle();

  // pick() can be overridden, so its answer is held inside the pool: index 5 with a pool of 3
  // gives element 2. The pool is not empty here, so size() - 1 can't wrap.
  const std::size_t index = core->sources->pick(pool.size());
  const LoadingMessage& chosen = *pool.at(index < pool.size() ? index : pool.size() - 1);
  reserved.insert(chosen.id());
  co_return makeLease(core, *userKey, chosen);
}

}  // namespace

QCoro::Task<QByteArray> LoadingDeckSources::readCatalogue() {
  QFile file(QStringLiteral(":/server/assets/loading/messages.json"));
  if (!file.open(QIODevice::ReadOnly)) throw FormatError(QStringLiteral("The loading messages are missing."));
  co_return file.readAll();
}

QCoro::Task<std::optional<QString>> LoadingDeckSources::userKey() { co_return co_await SecureStorage::getUserEmail(); }

PreferencesStore& LoadingDeckSources::preferences() { return PreferencesStore::instance(); }

std::size_t LoadingDeckSources::pick(std::size_t count) {
  return std::size_t(QRandomGenerator::global()->bounded(quint64(count)));
}

LoadingDeckSourcesPtr LoadingDeckSources::defaults() { return std::make_shared<LoadingDeckSources>(); }

LoadingMessageLease::LoadingMessageLease(std::shared_ptr<Core> deck, QString userKey, LoadingMessage message)
    : deck_(std::move(deck)), userKey_(std::move(userKey)), message_(std::move(message)) {}

// Lets the message be dealt again, unless it was recorded as read and the seen set holds it back.
// The destructor doesn't do this, so a holder must call it before dropping the handle, or the id
// stays reserved.
void LoadingMessageLease::release() {
  if (released_) return;
  released_ = true;
  if (auto it = deck_->reserved.find(userKey_); it != deck_->reserved.end()) it->remove(message_.id());
}

QCoro::Task<bool> LoadingMessageLease::stillCurrent() const {
  const std::shared_ptr<Core> core = deck_;
  const QString userKey = userKey_;
  try {
    auto asking = core->sources->userKey();
    const std::optional<QString> now = co_await std::move(asking);
    co_return now && *now == userKey;
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<void> LoadingMessageLease::markRead() {
  if (released_ || read_) co_return;
  // Set before the first wait, so a second call made while the check is pending returns at once.
  // It stays set even if the user turns out to have changed.
  read_ = true;
  // Copies: the lease may go while the check waits.
  const std::shared_ptr<Core> core = deck_;
  const QString userKey = userKey_;
  const QString seen = LoadingMessageDeck::seenId(message_.id());
  try {
    auto checking = stillCurrent();
    if (!co_await std::move(checking)) co_return;
    core->seen[userKey].insert(seen);
    core->writeSeen(userKey);
  } catch (...) {
    // Left unrecorded: it may be offered again.
  }
}

LoadingMessageDeck::LoadingMessageDeck(LoadingDeckSourcesPtr sources)
    : core_(std::make_shared<LoadingMessageLease::Core>(std::move(sources))) {}

LoadingMessageDeck::~LoadingMessageDeck() = default;

LoadingMessageDeck& LoadingMessageDeck::instance() {
  static LoadingMessageDeck deck(LoadingDeckSources::defaults());
  return deck;
}

QCoro::Task<LoadingLeaseHandle> LoadingMessageDeck::reserve(std::optional<QString> companyGuid,
                                                            std::optional<QString> fromDate,
                                                            std::optional<QString> toDate,
                                                            PreparedLoadingHandle prepared, QString topic) {
  const std::shared_ptr<Core> core = core_;
  // Each call takes the previous tail and leaves its own latch there before it can wait, so calls
  // run in the order they came. If A, B and C ask together, B waits for A's latch and C for B's.
  const std::shared_ptr<Latch> before = core->tail;
  const auto mine = std::make_shared<Latch>();
  core->tail = mine;
  if (before && !before->set) co_await waitFor(before);

  LoadingLeaseHandle lease;
  try {
    // The lease's constructor is private and the deck is its friend, so the free function is
    // handed a lambda from here to build one.
    auto reserving = reserveNow(core, std::move(companyGuid), std::move(fromDate), std::move(toDate),
                                std::move(prepared), std::move(topic),
                                [](std::shared_ptr<Core> c, QString user, LoadingMessage m) {
                                  return LoadingLeaseHandle(
                                      new LoadingMessageLease(std::move(c), std::move(user), std::move(m)));
                                });
    lease = co_await std::move(reserving);
  } catch (...) {
    // Everything is caught so that the latch below fires after a failure too; otherwise the next
    // caller would wait for ever.
    core->catalogue.reset();
    lease = nullptr;
  }
  mine->fire();
  co_return lease;
}

std::vector<LoadingMessage> LoadingMessageDeck::readCatalogue(const QByteArray& bytes) {
  const Json doc = json::parse(bytes, QStringLiteral("The loading messages could not be read."));
  if (!doc.is_object()) throw LoadingMessageTypeError(QStringLiteral("The loading messages are not an object"));
  const auto list = doc.find("messages");
  if (list == doc.end() || !list->is_array())
    throw LoadingMessageTypeError(QStringLiteral("The loading messages hold no list"));
  std::vector<LoadingMessage> messages;
  messages.reserve(list->size());
  QSet<QString> ids;
  for (const Json& m : *list) {
    if (!m.is_object()) throw LoadingMessageTypeError(QStringLiteral("A loading message is not an object"));
    messages.push_back(LoadingMessage::fromJson(m));
    ids.insert(messages.back().id());
  }
  // One message that isn't evergreen, or one repeated id, refuses the whole catalogue. Ten
  // messages with a repeated id give nine ids, and 9 < 10 throws; an empty list passes.
  bool evergreen = true;
  for (const LoadingMessage& m : messages) evergreen = evergreen && m.isEvergreen();
  if (!evergreen || std::size_t(ids.size()) < messages.size()) throw FormatError(QStringLiteral("Invalid evergreen bank"));
  return messages;
}

// Base64url keeps the key plain ASCII whatever the user key holds: "ab" gives
// final.loading.seen.v1.YWI=. Changing this form would leave stored histories unfound.
QString LoadingMessageDeck::historyKey(const QString& userKey) {
  return QStringLiteral("final.loading.seen.v1.") +
         QString::fromLatin1(userKey.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

// The stored history holds these 64 hex digits, so changing the hash would make read messages
// count as unread.
QString LoadingMessageDeck::seenId(const QString& messageId) {
  return QString::fromLatin1(QCryptographicHash::hash(messageId.toUtf8(), QCryptographicHash::Sha256).toHex());
}
