#pragma once
// The doors to the assistant's chat screen and its search fallback: what the screen is opened with from home
// (the selected company, else the open sample company, over the home window) or from a dashboard (its scope
// and period), and whether a question may fall back to a search of the books, with which words.
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>

// A company as the home door finds it: a GUID and a name, each possibly missing.
struct AiAskCompanyRef {
  std::optional<QString> guid;
  std::optional<QString> name;
};

// What the chat screen (ScreenIds::assistant) is opened with; dates are eight-digit texts (yyyyMMdd) and an
// empty scope id is the whole company.
struct AiAskScreenOpening {
  QString companyGuid;
  QString companyName;
  QString fromYmd;
  QString toYmd;
  QString scopeId;
  bool operator==(const AiAskScreenOpening&) const = default;
  // The page's properties: companyGuid, companyName, fromYmd, toYmd and (when set) scopeId.
  QVariantMap properties() const;
};

// From home: the selected company's GUID and name, each falling back to the sample company's on its own,
// over the home window of the app-wide range (ending today at the latest). None without a GUID or a name.
std::optional<AiAskScreenOpening> aiAskScreenForHome(const std::optional<AiAskCompanyRef>& demo,
                                                     const std::optional<AiAskCompanyRef>& selected,
                                                     const QDate& rangeStart, const QDate& rangeEnd);

// A dashboard's period as the screen opens for it: a from date after the to date (compared as texts) becomes
// the start of the to date's financial year.
std::pair<QString, QString> aiAskDetailWindow(const QString& fromYmd, const QString& toYmd);

// From a dashboard: its values as given, over aiAskDetailWindow, on the dashboard's scope.
AiAskScreenOpening aiAskScreenFromDetail(const QString& companyGuid, const QString& companyName,
                                         const QString& fromYmd, const QString& scopeId, const QString& toYmd);

// A question may be searched for when, trimmed, it holds a letter or digit and at most 120 code points.
bool aiAskCanSearch(const QString& question);
// The question's words as written, without the stop words and words of no letter or digit; may be empty.
QString aiAskSearchTerms(const QString& question);
