#pragma once
// One short message a waiting screen may show, and the set of personal messages the cloud prepared for
// one user inside a sales reply. Both are immutable and made only from their JSON form.
#include "core/errors.h"
#include "core/json.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// A value of the wrong JSON kind (a number where a text belongs). Not a broken rule, which is a FormatError.
class LoadingMessageTypeError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

class LoadingMessage {
 public:
  // Throws FormatError with the rule's sentence, or LoadingMessageTypeError for a value of the wrong kind.
  static LoadingMessage fromJson(const Json& obj);

  const QString& id() const { return id_; }
  const QString& category() const { return category_; }
  const QString& title() const { return title_; }
  const QString& body() const { return body_; }
  const QString& instruction() const { return instruction_; }
  const QString& basis() const { return basis_; }
  const QStringList& topics() const { return topics_; }
  const std::optional<QString>& companyGuid() const { return companyGuid_; }
  const std::optional<QString>& fromDate() const { return fromDate_; }
  const std::optional<QString>& toDate() const { return toDate_; }
  const std::optional<double>& money() const { return money_; }
  const std::optional<QDateTime>& validUntil() const { return validUntil_; }

  bool isEvergreen() const;
  bool isPersonal() const;
  // Whether it may be shown at `now` on a screen about this company and period. Tips and deadlines suit
  // any screen; a personal message only the company and period it is about, compared as text.
  bool matches(const std::optional<QString>& companyGuid, const std::optional<QString>& fromDate,
               const QDateTime& now, const std::optional<QString>& toDate) const;

 private:
  LoadingMessage() = default;
  QString id_;
  QString category_;
  QString title_;
  QString body_;
  QString instruction_;
  QString basis_;
  QStringList topics_;
  std::optional<QString> companyGuid_;
  std::optional<QString> fromDate_;
  std::optional<QString> toDate_;
  std::optional<double> money_;
  std::optional<QDateTime> validUntil_;
};

// What was selected when a read began: a prepared set is used only while all three are unchanged.
struct LoadingSessionStamp {
  std::optional<QString> accountId;
  std::optional<QString> companyGuid;
  qint64 revision = 0;
  bool operator==(const LoadingSessionStamp&) const = default;
};

class PreparedLoadingMessages;
// Screens hand a set on by pointer; a panel tells a new set from the one it has by its identity.
using PreparedLoadingHandle = std::shared_ptr<const PreparedLoadingMessages>;

class PreparedLoadingMessages {
 public:
  // The reply's "prepared_loading" value, any JSON value. Null when it is not a whole, well-formed set:
  // one bad message drops the set. Never throws.
  static PreparedLoadingHandle fromJson(const Json& value, LoadingSessionStamp session);
  // The workspace, company and session revision selected now.
  static LoadingSessionStamp currentSession();

  bool isCurrent() const { return session_ == currentSession(); }
  const LoadingSessionStamp& session() const { return session_; }
  const QString& userKey() const { return userKey_; }
  const std::vector<LoadingMessage>& messages() const { return messages_; }

 private:
  PreparedLoadingMessages() = default;
  LoadingSessionStamp session_;
  QString userKey_;
  std::vector<LoadingMessage> messages_;
};

Q_DECLARE_METATYPE(PreparedLoadingHandle)
