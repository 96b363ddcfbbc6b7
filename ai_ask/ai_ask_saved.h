#pragma once
// Saved questions: the recent questions of each company and the starred favourites, kept as JSON lists in
// the device's preferences store, with their identity keys and the short caption of a saved period.
#include "core/json.h"

#include <nlohmann/json.hpp>  // a saved period is held as a JSON value

#include <QMap>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class PreferencesStore;

namespace ai_ask {

class AiAskSavedQuestion {
 public:
  struct CopyArgs {
    bool clearCompany = false;
    std::optional<QString> companyGuid;
    std::optional<QString> companyName;
    std::optional<qint64> savedAt;
  };

  AiAskSavedQuestion(QString text, std::optional<QString> questionId = std::nullopt, QMap<QString, QString> names = {},
                     std::optional<Json> period = std::nullopt, std::optional<QString> companyGuid = std::nullopt,
                     std::optional<QString> companyName = std::nullopt, qint64 savedAt = 0);

  static std::optional<AiAskSavedQuestion> fromJson(const Json& value);
  Json toJson() const;
  QString key() const;
  QString favouriteKey() const;
  AiAskSavedQuestion copyWith(const CopyArgs& args) const;
  AiAskSavedQuestion asFavourite(qint64 savedAt) const;

  const QString& text() const { return text_; }
  const std::optional<QString>& questionId() const { return questionId_; }
  const QMap<QString, QString>& names() const { return names_; }
  const std::optional<Json>& period() const { return period_; }
  const std::optional<QString>& companyGuid() const { return companyGuid_; }
  const std::optional<QString>& companyName() const { return companyName_; }
  qint64 savedAt() const { return savedAt_; }

 private:
  QString text_;
  std::optional<QString> questionId_;
  QMap<QString, QString> names_;  // name kind to name, in the text order of the kinds
  std::optional<Json> period_;
  std::optional<QString> companyGuid_;
  std::optional<QString> companyName_;
  qint64 savedAt_ = 0;
};

using AiAskSavedList = QList<AiAskSavedQuestion>;

inline constexpr qsizetype kAiAskSavedLimit = 50;

AiAskSavedList aiAskPushFront(const AiAskSavedList& list, const AiAskSavedQuestion& question);
std::optional<QString> aiAskPeriodCaption(const std::optional<Json>& period);

// Works on the preferences store it is given. The changing operations of one list run one after another,
// each reading what the one before wrote, so two stars or two questions close together both stay.
class AiAskSavedStore {
 public:
  explicit AiAskSavedStore(PreferencesStore& prefs);
  ~AiAskSavedStore();

  static QString recentKey(const QString& companyGuid);
  static QString favouritesKey();

  QCoro::Task<AiAskSavedList> recent(QString companyGuid) const;
  QCoro::Task<AiAskSavedList> addRecent(QString companyGuid, AiAskSavedQuestion question) const;
  QCoro::Task<void> clearRecent(QString companyGuid) const;
  QCoro::Task<AiAskSavedList> favourites() const;
  QCoro::Task<AiAskSavedList> toggleFavourite(AiAskSavedQuestion question) const;

 private:
  struct Queues;
  AiAskSavedList read(const QString& key) const;
  void write(const QString& key, const AiAskSavedList& list) const;
  PreferencesStore& prefs_;
  std::shared_ptr<Queues> queues_;
};

}  // namespace ai_ask
