/*
 * Builds a loading message from JSON in one pass that either yields a message obeying its
 * category's rules or throws. A prepared set sends its messages through that same pass and turns
 * whatever is thrown into a null handle, so a bad set does not fail the code that reads the reply
 * around it. The set keeps the session stamp it was given and later compares it with one read
 * afresh from the storage notifiers.
 */
#include "kits/loading/loading_message.h"

#include "core/reply_check.h"
#include "core/value_notifier.h"
#include "utils/secure_storage.h"

#include <QSet>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

const QSet<QString>& categories() {
  static const QSet<QString> all = {QStringLiteral("feature"),  QStringLiteral("practice"),
                                    QStringLiteral("book_fact"), QStringLiteral("reminder"),
                                    QStringLiteral("anomaly"),  QStringLiteral("due_date")};
  return all;
}

// Parsing uses this to demand a scope and an expiry, and matches uses it to compare that scope, so
// a category added here gets both rules. It must be in categories() too, or parsing refuses it.
bool personal(const QString& category) {
  return category == u"book_fact" || category == u"reminder" || category == u"anomaly";
}


bool isText(const Json* v) { return v && v->is_string(); }
// Call only after isText: a null pointer is dereferenced here, and get_ref throws on another kind.
QString text(const Json* v) { return json::toQString(v->get_ref<const std::string&>()); }

// A text or nothing: absent and null are nothing, another kind is a type error.
std::optional<QString> optionalText(const Json& obj, const char* key) {
  const Json* v = json::find(obj, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) throw LoadingMessageTypeError(QStringLiteral("%1 is not text").arg(QLatin1String(key)));
  return text(v);
}

// An ISO-8601 moment; an unreadable one is no moment. A text without an offset is local time.
std::optional<QDateTime> readMoment(QString t) {
  t = t.trimmed();
  // "2025-04-01 09:30:00" becomes "2025-04-01T09:30:00". The size test keeps index 10 in range for
  // a date alone, which has 10 characters.
  if (t.size() > 10 && t.at(10) == u' ') t[10] = u'T';
  QDateTime at = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!at.isValid()) return std::nullopt;
  return at;
}

// Trimming serves only the blank test; the text is returned with its outer spaces.
QString requiredText(const Json& obj, const char* key, const char* sentence) {
  const Json* v = json::find(obj, key);
  if (!isText(v) || text(v).trimmed().isEmpty()) throw FormatError(QString::fromUtf8(sentence));
  return text(v);
}

}  // namespace

LoadingMessage LoadingMessage::fromJson(const Json& obj) {
  if (!obj.is_object()) throw LoadingMessageTypeError(QStringLiteral("A loading message is not an object"));
  LoadingMessage m;

  // The category is read first because the scope and expiry rules below depend on it.
  const Json* category = json::find(obj, "category");
  if (!isText(category) || text(category).trimmed().isEmpty())
    throw FormatError(QStringLiteral("Missing loading message category"));
  m.category_ = text(category);
  // The match is exact: " feature" is not blank, yet it is refused here for its leading space.
  if (!categories().contains(m.category_)) throw FormatError(QStringLiteral("Unknown loading message category"));

  if (const Json* money = json::find(obj, "money"); money && !money->is_null()) {
    // Null or absent means no amount, but a text such as "1200" is refused and not converted.
    if (!money->is_number() || !std::isfinite(money->get<double>()))
      throw FormatError(QStringLiteral("Invalid prepared amount"));
    m.money_ = money->get<double>();
  }

  // Read before the category rules, which need the result. An unreadable expiry counts as none: a
  // "feature" message then does not expire, while a personal or "due_date" one is refused below.
  if (const auto until = optionalText(obj, "valid_until")) m.validUntil_ = readMoment(*until);

  const Json* source = json::find(obj, "source");
  if (personal(m.category_)) {
    const bool scoped = isText(json::find(obj, "company_guid")) && isText(json::find(obj, "from_date")) &&
                        isText(json::find(obj, "to_date")) && isText(source) && !text(source).isEmpty();
    if (!scoped || !m.validUntil_) throw FormatError(QStringLiteral("Prepared fact has no scope or expiry"));
  }
  if (m.category_ == u"due_date") {
    if (!m.validUntil_ || !isText(source) || !text(source).startsWith(QLatin1String("https://")))
      throw FormatError(QStringLiteral("Deadline needs verified source and expiry"));
  }

  m.id_ = requiredText(obj, "id", "Missing loading message id");
  m.title_ = requiredText(obj, "title", "Missing loading message title");
  m.body_ = requiredText(obj, "body", "Missing loading message body");

  m.instruction_ = optionalText(obj, "instruction").value_or(QString());
  m.basis_ = optionalText(obj, "basis").value_or(QString());
  if (const Json* topics = json::find(obj, "topics"); topics && !topics->is_null()) {
    if (!topics->is_array()) throw LoadingMessageTypeError(QStringLiteral("topics is not a list"));
    for (const Json& t : *topics) {
      if (!t.is_string()) throw LoadingMessageTypeError(QStringLiteral("a topic is not text"));
      m.topics_ << text(&t);
    }
  }
  m.companyGuid_ = optionalText(obj, "company_guid");
  m.fromDate_ = optionalText(obj, "from_date");
  m.toDate_ = optionalText(obj, "to_date");
  optionalText(obj, "source");  // checked, not kept
  return m;
}

bool LoadingMessage::isEvergreen() const { return category_ == u"feature" || category_ == u"practice"; }

bool LoadingMessage::isPersonal() const { return personal(category_); }

bool LoadingMessage::matches(const std::optional<QString>& companyGuid, const std::optional<QString>& fromDate,
                             const QDateTime& now, const std::optional<QString>& toDate) const {
  // The expiry moment itself is already too late: a message valid until 10:00:00 no longer matches
  // at 10:00:00.
  if (validUntil_ && !(now < *validUntil_)) return false;
  if (!isPersonal()) return true;
  // Parsing made sure that a personal message has all three values, so a screen that passes
  // nullopt for one of them gets no match.
  return companyGuid_ == companyGuid && fromDate_ == fromDate && toDate_ == toDate;
}

PreparedLoadingHandle PreparedLoadingMessages::fromJson(const Json& value, LoadingSessionStamp session) {
  try {
    if (!value.is_object()) return nullptr;
    const Json* user = json::find(value, "user_key");
    const Json* messages = json::find(value, "messages");
    if (!isText(user) || text(user).isEmpty() || !messages || !messages->is_array()) return nullptr;
    // Uses new because make_shared cannot reach the private constructor. The pointer owns the set
    // from here on, so it is freed if a message below throws.
    std::shared_ptr<PreparedLoadingMessages> set(new PreparedLoadingMessages());
    set->session_ = std::move(session);
    set->userKey_ = text(user);
    set->messages_.reserve(messages->size());
    for (const Json& m : *messages) set->messages_.push_back(LoadingMessage::fromJson(m));
    return set;
  } catch (...) {
    return nullptr;
  }
}

LoadingSessionStamp PreparedLoadingMessages::currentSession() {
  return {SecureStorage::selectedAccountIdNotifier().value(), SecureStorage::selectedCompanyGuidNotifier().value(),
          SecureStorage::sessionRevisionNotifier().value()};
}
