#pragma once
// The one dealer of loading messages: it picks a message that suits a waiting screen, lends it to one
// panel at a time and remembers, per user, which messages that user has read so none comes twice. The only
// thing it writes is that record, in the preferences store, under a key made from the user (never a
// device key, so signing out removes it).
#include "kits/loading/loading_message.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class PreferencesStore;
class LoadingMessageDeck;

// What the deck reads outside itself; each member's own body is the program's own, and a test derives.
class LoadingDeckSources {
 public:
  LoadingDeckSources() = default;
  virtual ~LoadingDeckSources() = default;
  LoadingDeckSources(const LoadingDeckSources&) = delete;
  LoadingDeckSources& operator=(const LoadingDeckSources&) = delete;

  // The shipped catalogue's bytes.
  virtual QCoro::Task<QByteArray> readCatalogue();
  // The signed-in user's key (the e-mail, trimmed and lower-cased), or none.
  virtual QCoro::Task<std::optional<QString>> userKey();
  // The store of the seen history; may throw when it cannot be reached.
  virtual PreferencesStore& preferences();
  // An index below `count` (count > 0), uniformly at random.
  virtual std::size_t pick(std::size_t count);

  static std::shared_ptr<LoadingDeckSources> defaults();
};
using LoadingDeckSourcesPtr = std::shared_ptr<LoadingDeckSources>;

// One message lent to one panel until it is released.
class LoadingMessageLease {
 public:
  const QString& userKey() const { return userKey_; }
  const LoadingMessage& message() const { return message_; }
  bool released() const { return released_; }
  bool read() const { return read_; }

  // Gives the message back; a second call does nothing.
  void release();
  // Whether the signed-in user is still the one it was lent to. Never throws.
  QCoro::Task<bool> stillCurrent() const;
  // Records the message as read for its user, once, and not after release or when the user changed. Does
  // not release it. Never throws.
  QCoro::Task<void> markRead();

  // The deck's state, shared by the deck and its leases.
  struct Core;

 private:
  friend class LoadingMessageDeck;
  LoadingMessageLease(std::shared_ptr<Core> deck, QString userKey, LoadingMessage message);
  std::shared_ptr<Core> deck_;
  QString userKey_;
  LoadingMessage message_;
  bool released_ = false;
  bool read_ = false;
};

using LoadingLeaseHandle = std::shared_ptr<LoadingMessageLease>;

class LoadingMessageDeck {
 public:
  explicit LoadingMessageDeck(LoadingDeckSourcesPtr sources);
  ~LoadingMessageDeck();
  LoadingMessageDeck(const LoadingMessageDeck&) = delete;
  LoadingMessageDeck& operator=(const LoadingMessageDeck&) = delete;

  // The process's deck, over the program's own sources.
  static LoadingMessageDeck& instance();

  // A message for a screen about this company and period (yyyyMMdd; any may be none) and topic: the
  // user's unread personal messages first, then those for the topic, then any; or none. Reservations run
  // one after another, so two panels asking at once never get the same message. Never throws.
  QCoro::Task<LoadingLeaseHandle> reserve(std::optional<QString> companyGuid, std::optional<QString> fromDate,
                                          std::optional<QString> toDate, PreparedLoadingHandle prepared,
                                          QString topic);

  // The catalogue, read as reserve reads it (the same rules, the same failures). For checks and tools.
  static std::vector<LoadingMessage> readCatalogue(const QByteArray& bytes);
  // The preferences key of a user's seen history, and the seen id of a message id.
  static QString historyKey(const QString& userKey);
  static QString seenId(const QString& messageId);

 private:
  std::shared_ptr<LoadingMessageLease::Core> core_;
};
