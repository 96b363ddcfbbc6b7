/*
 * Turns asked questions into JSON lists in the preferences store and back, one list of recent
 * questions for each company and one shared list of favourites. Every question yields an identity
 * key, and two questions with equal keys count as the same one, both when a list is pushed to and
 * when a star is toggled. A change runs as a job on the queue of its list: it reads the stored
 * list, builds a new one, writes it whole and returns it. Plain reads go straight to the store
 * without the queue.
 */
#include "ai_ask/ai_ask_saved.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/log.h"
#include "platform/preferences_store.h"

#include <QHash>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include <exception>

namespace ai_ask {
namespace {

// Empty text counts as absent, so a saved question with an empty company id gets the same key as
// one with no company at all.
std::optional<QString> nonEmptyText(const Json& obj, std::string_view key) {
  const auto s = json::string(obj, key);
  return s && !s->isEmpty() ? s : std::nullopt;
}

// Sorting the field names makes two periods with the same fields give the same text whatever order
// the fields came in. The period must be a JSON object, since it.key() throws on an array.
QString canonicalPeriod(const Json& period) {
  QStringList keys;
  for (auto it = period.begin(); it != period.end(); ++it) keys.append(QString::fromStdString(it.key()));
  std::sort(keys.begin(), keys.end());
  QStringList parts;
  for (const QString& k : keys) parts.append(k + u':' + json::textForm(period.at(k.toStdString())));
  return parts.join(u',');
}

// Turns eight digits round for display, so 20240405 becomes 05-04-2024; other text passes through
// unchanged. The \z anchor also refuses a trailing line feed, which $ would let by.
QString savedDate(const QString& text) {
  static const QRegularExpression eight(QStringLiteral("\\A[0-9]{8}\\z"));
  if (!eight.match(text).hasMatch()) return text;
  return text.mid(6, 2) + u'-' + text.mid(4, 2) + u'-' + text.left(4);
}

}  // namespace

AiAskSavedQuestion::AiAskSavedQuestion(QString text, std::optional<QString> questionId, QMap<QString, QString> names,
                                       std::optional<Json> period, std::optional<QString> companyGuid,
                                       std::optional<QString> companyName, qint64 savedAt)
    : text_(std::move(text)),
      questionId_(std::move(questionId)),
      names_(std::move(names)),
      period_(std::move(period)),
      companyGuid_(std::move(companyGuid)),
      companyName_(std::move(companyName)),
      savedAt_(savedAt) {}

// Returns none when the text is missing or blank, or when a question id, names or period is
// present but malformed: dropping just that part would leave a different question under a
// different key. The company fields and the time are read leniently, as a bad value there still
// leaves a usable question.
std::optional<AiAskSavedQuestion> AiAskSavedQuestion::fromJson(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto text = json::string(value, "t");
  if (!text || text->trimmed().isEmpty()) return std::nullopt;

  std::optional<QString> questionId;
  if (json::field(value, "q") == json::Field::Present) {
    questionId = json::string(value, "q");
    if (!questionId || questionId->trimmed().isEmpty()) return std::nullopt;
  }
  QMap<QString, QString> names;
  if (json::field(value, "n") == json::Field::Present) {
    const Json* n = json::object(value, "n");
    if (!n) return std::nullopt;
    for (auto it = n->begin(); it != n->end(); ++it) {
      if (!it.value().is_string()) return std::nullopt;
      const QString name = QString::fromStdString(it.value().get<std::string>());
      if (name.trimmed().isEmpty()) return std::nullopt;
      names.insert(QString::fromStdString(it.key()), name);
    }
  }
  std::optional<Json> period;
  if (json::field(value, "p") == json::Field::Present) {
    const Json* p = json::object(value, "p");
    if (!p) return std::nullopt;
    period = *p;
  }
  qint64 savedAt = 0;
  // The time may be a number or text holding one; with neither it stays 0.
  if (const auto ts = json::integer(value, "ts")) {
    savedAt = *ts;
  } else if (json::field(value, "ts") == json::Field::Present) {
    bool ok = false;
    const qint64 parsed = json::textOf(value, "ts").toLongLong(&ok);
    if (ok) savedAt = parsed;
  }
  return AiAskSavedQuestion(text->trimmed(), questionId, names, period, nonEmptyText(value, "c"),
                            nonEmptyText(value, "cn"), savedAt);
}

// Absent parts are left out rather than written as null, and fromJson reads a left-out part back
// as absent or, for the names, as an empty map.
Json AiAskSavedQuestion::toJson() const {
  Json out = Json::object();
  out["t"] = text_.toStdString();
  if (questionId_) out["q"] = questionId_->toStdString();
  if (!names_.isEmpty()) {
    Json n = Json::object();
    for (auto it = names_.cbegin(); it != names_.cend(); ++it) n[it.key().toStdString()] = it.value().toStdString();
    out["n"] = std::move(n);
  }
  if (period_) out["p"] = *period_;
  if (companyGuid_) out["c"] = companyGuid_->toStdString();
  if (companyName_) out["cn"] = companyName_->toStdString();
  out["ts"] = savedAt_;
  return out;
}

// The time and the company name are not part of the identity. Without a question id the wording
// decides, with case and spacing evened out, so "Top   Items" gives ai|top items. With an id the
// wording is ignored: id sales, company g1 and the name customer "Ravi " give
// c=g1|q|sales|customer=ravi.
QString AiAskSavedQuestion::key() const {
  const QString company = companyGuid_ ? QStringLiteral("c=") + *companyGuid_ + u'|' : QString();
  if (!questionId_) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    return company + QStringLiteral("ai|") + text_.trimmed().toLower().replace(spaces, QStringLiteral(" "));
  }
  QStringList parts{company + QStringLiteral("q|") + *questionId_};
  for (auto it = names_.cbegin(); it != names_.cend(); ++it)
    parts.append(it.key() + u'=' + it.value().trimmed().toLower());
  if (period_) parts.append(QStringLiteral("p=") + canonicalPeriod(*period_));
  return parts.join(u'|');
}

// Any time would do here, since key() leaves it out.
QString AiAskSavedQuestion::favouriteKey() const { return asFavourite(0).key(); }

// An unset argument means "keep the old value", so removing the company needs its own flag, which
// wins over a company given in the same call.
AiAskSavedQuestion AiAskSavedQuestion::copyWith(const CopyArgs& args) const {
  AiAskSavedQuestion out = *this;
  if (args.clearCompany) {
    out.companyGuid_.reset();
    out.companyName_.reset();
  } else {
    if (args.companyGuid) out.companyGuid_ = args.companyGuid;
    if (args.companyName) out.companyName_ = args.companyName;
  }
  if (args.savedAt) out.savedAt_ = *args.savedAt;
  return out;
}

// A question with an id and no names drops its company, so one star covers it in all companies.
// Typed questions and those with names keep theirs, and are starred separately for each company.
AiAskSavedQuestion AiAskSavedQuestion::asFavourite(qint64 savedAt) const {
  if (questionId_ && names_.isEmpty()) return copyWith({.clearCompany = true, .savedAt = savedAt});
  return copyWith({.savedAt = savedAt});
}

// The new question goes first and an older copy with the same key is left out. The new one counts
// towards the limit: pushing an unseen question onto 50 keeps the first 49 and drops the last.
AiAskSavedList aiAskPushFront(const AiAskSavedList& list, const AiAskSavedQuestion& question) {
  AiAskSavedList out{question};
  const QString key = question.key();
  for (const AiAskSavedQuestion& q : list) {
    if (out.size() >= kAiAskSavedLimit) break;
    if (q.key() != key) out.append(q);
  }
  return out;
}

std::optional<QString> aiAskPeriodCaption(const std::optional<Json>& period) {
  if (!period || !period->is_object()) return std::nullopt;
  const Json& p = *period;
  const QString kind = json::has(p, "kind") ? json::textOf(p, "kind") : QStringLiteral("null");
  if (kind == QLatin1String("month")) {
    static const QRegularExpression six(QStringLiteral("\\A[0-9]{6}\\z"));
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QString m = json::textOf(p, "month");
    if (!six.match(m).hasMatch()) return std::nullopt;
    // The pattern only ensures six digits, so the range check must come before the table lookup:
    // 202404 gives "Apr 2024", while 202413 gives no caption.
    const int month = m.right(2).toInt();
    if (month < 1 || month > 12) return std::nullopt;
    return QString::fromLatin1(months[month - 1]) + u' ' + m.left(4);
  }
  if (kind == QLatin1String("last_n_days")) {
    const auto n = json::integer(p, "n");
    if (!n) return std::nullopt;
    return QStringLiteral("last %1 days").arg(*n);
  }
  // A date that is missing reads as no caption rather than "as on null".
  auto date = [&p](std::string_view key) -> std::optional<QString> {
    if (!json::has(p, key)) return std::nullopt;
    return savedDate(json::textOf(p, key));
  };
  if (kind == QLatin1String("as_on")) {
    const auto d = date("date");
    if (!d) return std::nullopt;
    return QStringLiteral("as on ") + *d;
  }
  if (kind == QLatin1String("custom")) {
    const auto from = date("from"), to = date("to");
    if (!from || !to) return std::nullopt;
    return *from + QStringLiteral(" to ") + *to;
  }
  if (kind == QLatin1String("this_fy")) return QStringLiteral("this financial year");
  if (kind == QLatin1String("last_fy")) return QStringLiteral("last financial year");
  // Other kinds are shown as their own words, so last_quarter reads "last quarter". A missing kind
  // was set to the text "null" above, which this pattern would accept; the json::string test keeps
  // it from becoming a caption.
  static const QRegularExpression plain(QStringLiteral("\\A[a-z_]+\\z"));
  if (json::string(p, "kind") && plain.match(kind).hasMatch()) return QString(kind).replace(u'_', u' ');
  return std::nullopt;
}

// One queue for each preferences key, made on first use and kept as long as this object. Each
// store has its own set, so changes made through two stores on the same preferences are not put in
// order.
struct AiAskSavedStore::Queues {
  QHash<QString, std::shared_ptr<SerialQueue>> byKey;
  std::shared_ptr<SerialQueue> of(const QString& key) {
    auto& q = byKey[key];
    if (!q) q = std::make_shared<SerialQueue>();
    return q;
  }
};

AiAskSavedStore::AiAskSavedStore(PreferencesStore& prefs) : prefs_(prefs), queues_(std::make_shared<Queues>()) {}
AiAskSavedStore::~AiAskSavedStore() = default;

// The texts here and in favouritesKey() locate lists already on the device; changing one would
// leave its saved questions unread.
QString AiAskSavedStore::recentKey(const QString& companyGuid) {
  return QStringLiteral("final_ai_ask_recent_v1_") + companyGuid;
}
QString AiAskSavedStore::favouritesKey() { return QStringLiteral("final_ai_ask_favourites_v1"); }

// A missing, empty or non-array value gives an empty list, and an item that fromJson refuses is
// skipped while the rest are kept.
AiAskSavedList AiAskSavedStore::read(const QString& key) const {
  try {
    const std::optional<QVariant> stored = prefs_.value(key);
    const QString text = stored ? stored->toString() : QString();
    if (text.isEmpty()) return {};
    const Json value = json::parse(text.toUtf8());
    if (!value.is_array()) return {};
    AiAskSavedList out;
    for (const Json& item : value)
      if (auto q = AiAskSavedQuestion::fromJson(item)) out.append(*q);
    return out;
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[AI-ASK] saved questions could not be read: ") + QString::fromUtf8(e.what()));
    return {};
  }
}

// A failure is logged and not passed on, so callers return the changed list even when it was not
// stored.
void AiAskSavedStore::write(const QString& key, const AiAskSavedList& list) const {
  try {
    Json array = Json::array();
    for (const AiAskSavedQuestion& q : list) array.push_back(q.toJson());
    prefs_.setValue(key, QString::fromUtf8(json::dump(array)));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[AI-ASK] saved questions could not be written: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<AiAskSavedList> AiAskSavedStore::recent(QString companyGuid) const {
  co_return read(recentKey(companyGuid));
}

QCoro::Task<AiAskSavedList> AiAskSavedStore::favourites() const { co_return read(favouritesKey()); }

QCoro::Task<AiAskSavedList> AiAskSavedStore::addRecent(QString companyGuid, AiAskSavedQuestion question) const {
  const QString key = recentKey(companyGuid);
  auto queue = queues_->of(key);
  // Named job and task: a temporary with a destructor inside a co_await expression is destroyed twice by
  // this compiler.
  auto change = [this, key, companyGuid, question]() -> QCoro::Task<AiAskSavedList> {
    // The list is read inside the job, not before queuing it, so it includes changes that were
    // still waiting then. The company is set before the push because the key contains it.
    const AiAskSavedList list = aiAskPushFront(read(key), question.copyWith({.companyGuid = companyGuid}));
    write(key, list);
    co_return list;
  };
  auto job = queue->run(std::move(change));
  const AiAskSavedList out = co_await std::move(job);
  co_return out;
}

// Takes the same queue as addRecent, so an add queued earlier cannot write its list back after the
// clearing. The key stays in the store, holding an empty array.
QCoro::Task<void> AiAskSavedStore::clearRecent(QString companyGuid) const {
  const QString key = recentKey(companyGuid);
  auto queue = queues_->of(key);
  auto change = [this, key]() -> QCoro::Task<bool> {
    write(key, {});
    co_return true;
  };
  auto job = queue->run(std::move(change));
  co_await std::move(job);
}

QCoro::Task<AiAskSavedList> AiAskSavedStore::toggleFavourite(AiAskSavedQuestion question) const {
  const QString key = favouritesKey();
  auto queue = queues_->of(key);
  auto change = [this, key, question]() -> QCoro::Task<AiAskSavedList> {
    const AiAskSavedList list = read(key);
    const AiAskSavedQuestion favourite = question.asFavourite(Clock::instance().nowUtc().toMSecsSinceEpoch());
    const QString fk = favourite.key();
    AiAskSavedList out;
    for (const AiAskSavedQuestion& q : list)
      if (q.key() != fk) out.append(q);
    // An equal size means nothing matched, so the question was not starred and is added at the
    // front. With three stars, two left means one was taken off; three left means the new one
    // makes four.
    if (out.size() == list.size()) out = aiAskPushFront(list, favourite);
    write(key, out);
    co_return out;
  };
  auto job = queue->run(std::move(change));
  const AiAskSavedList out = co_await std::move(job);
  co_return out;
}

}  // namespace ai_ask
