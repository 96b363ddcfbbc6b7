/*
 * Remembers one choice per user, workspace, company and ledger in the preferences store. identity
 * builds the key, and read and write take that key without knowing the scope behind it. When
 * identity gives none, there is no key to read or store under.
 */
#include "final/ledger_snapshot/bank_account_type_store.h"

#include "core/errors.h"
#include "platform/preferences_store.h"
#include "utils/secure_storage.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

QCoro::Task<std::optional<QString>> BankAccountTypeStore::Identity::email() const {
  auto job = SecureStorage::getUserEmail();
  co_return co_await std::move(job);
}

QCoro::Task<std::optional<QString>> BankAccountTypeStore::Identity::workspace() const {
  auto job = SecureStorage::getSelectedAccountId();
  co_return co_await std::move(job);
}

BankAccountTypeStore::BankAccountTypeStore(PreferencesStore* preferences, std::shared_ptr<const Identity> identity)
    : preferences_(preferences), identity_(identity ? std::move(identity) : std::make_shared<const Identity>()) {}

PreferencesStore& BankAccountTypeStore::preferences() const {
  // The process store is looked up at each use, not when this object is built.
  return preferences_ ? *preferences_ : PreferencesStore::instance();
}

QCoro::Task<std::optional<QString>> BankAccountTypeStore::identity(CustomerSnapshotScope scope) const {
  const std::shared_ptr<const Identity> who = identity_;  // this store may go while the e-mail is read
  auto readingEmail = who->email();
  const std::optional<QString> email = co_await std::move(readingEmail);
  auto readingWorkspace = who->workspace();
  const std::optional<QString> workspace = co_await std::move(readingWorkspace);
  // An empty text counts as missing; otherwise different signed-out states would share one key.
  if (!email || email->isEmpty() || !workspace || workspace->isEmpty()) co_return std::nullopt;
  const QString hashed = QString::fromLatin1(QCryptographicHash::hash(email->toUtf8(), QCryptographicHash::Sha256).toHex());
  // A JSON array keeps the parts apart by quoting: "a","bc" and "ab","c" give different keys,
  // which plain joining would not. The order and form of the parts are the stored key, so changing
  // them orphans choices already saved.
  const QJsonArray parts{hashed, *workspace, scope.companyGuid, scope.ledgerGuid};
  co_return kKeyPrefix + QString::fromUtf8(QJsonDocument(parts).toJson(QJsonDocument::Compact));
}

QCoro::Task<std::optional<QString>> BankAccountTypeStore::read(QString key) const {
  const std::optional<QVariant> stored = preferences().value(key);
  if (!stored || stored->isNull()) co_return std::nullopt;
  const QString text = stored->toString();
  // The type is tested as well because toString() would also turn other stored types into text.
  if (stored->typeId() != QMetaType::QString || (text != QStringLiteral("cc") && text != QStringLiteral("bank")))
    throw FormatError(QStringLiteral("Account type could not be read."));
  co_return text;
}

QCoro::Task<void> BankAccountTypeStore::write(QString key, std::optional<QString> value) const {
  if (value && *value != QStringLiteral("cc") && *value != QStringLiteral("bank"))
    throw ArgumentError(QStringLiteral("account type"));
  // The store is reached after the value check, so a refused text leaves the earlier choice in
  // place.
  PreferencesStore& store = preferences();
  if (value) store.setValue(key, *value);
  else store.remove(key);
  // Read back: a store that silently kept nothing (or something else) did not save.
  const std::optional<QVariant> kept = store.value(key);
  // After a removal the key itself must be gone: a null left behind counts as not saved.
  const bool saved = value ? (kept && kept->toString() == *value) : !kept.has_value();
  if (!saved) throw RefusalError(QStringLiteral("Account type was not saved."));
  co_return;
}
