#pragma once
// The findings hub: the body of the analysis page without a report id. It turns the reply into the customer's
// header, the period control, the deck of findings, the context list and the remaining reports; it draws no
// figure of its own (each finding is its report's card) and decides only what opens where.
#include "kits/final_shared/final_date_api.h"
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_charts.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <map>

class CustomerAnalysisPageState;
class HubCardState;

namespace customer_hub {

// Findings opened through the host's routine screens, never listed as reports.
bool isRoutineFinding(const QString& id);
// Findings whose own period is changed in place.
bool isSalesPeriodFinding(const QString& id);
// "I6" for "S1" when the I6 report is there (the S1 page leads to it), else the finding itself.
QString effectiveId(const QString& finding, const std::map<QString, Json>& reportsById);
QString deckActionLabel(const QString& finding, const QString& effective);
// The report's title (or label), else the first routine's label of that id, else "Open report".
QString reportLabel(const QString& id, const std::map<QString, Json>& reportsById, const Json& reply);
// Every id already on screen: the deck, the context and the related lists, and I6 when S1 is on the deck.
QSet<QString> shownIds(const Json& reply);
// The "Reports" list: reports not shown and not routine findings, then the routine reports (never the summary
// or the dues; the traded margin even when it is on the deck).
std::vector<Json> reportRows(const Json& reply, const std::vector<const Json*>& reportsInOrder);

}  // namespace customer_hub

struct CustomerAnalysisHubHeader {
  Q_GADGET
  QML_VALUE_TYPE(customerAnalysisHubHeader)
  Q_PROPERTY(QString customerName MEMBER customerName)
  Q_PROPERTY(QString scopeLabel MEMBER scopeLabel)
  Q_PROPERTY(QString companyName MEMBER companyName)
 public:
  QString customerName, scopeLabel, companyName;
  bool operator==(const CustomerAnalysisHubHeader&) const = default;
};

class CustomerAnalysisHubState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the customer analysis page")
  // customerName, scopeLabel, companyName ("" unless the current finding is S6)
  Q_PROPERTY(CustomerAnalysisHubHeader header READ header NOTIFY hubChanged)
  Q_PROPERTY(int deckPage READ deckPage WRITE setDeckPage NOTIFY deckPageChanged)
  Q_PROPERTY(int deckCount READ deckCount NOTIFY hubChanged)
  Q_PROPERTY(QString currentId READ currentId NOTIFY hubChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY hubChanged)
  Q_PROPERTY(Period periodKind READ periodKind NOTIFY hubChanged)
  Q_PROPERTY(bool currentLoading READ currentLoading NOTIFY hubChanged)
  Q_PROPERTY(QString currentError READ currentError NOTIFY hubChanged)
  Q_PROPERTY(QString positionText READ positionText NOTIFY hubChanged)
  // The "Velmora’s Analysis" row above the deck: not while S6 is current (its card heads itself).
  Q_PROPERTY(bool headingShown READ headingShown NOTIFY hubChanged)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY hubChanged)
  Q_PROPERTY(QString attentionNotice READ attentionNotice NOTIFY hubChanged)
  Q_PROPERTY(qreal deckHeight READ deckHeight NOTIFY deckHeightChanged)
  Q_PROPERTY(bool moreRows READ moreRows NOTIFY hubChanged)
  // The current finding's own dates, while its period is changed in place (else empty maps).
  // Both follow the current finding: they notify with the page, which a rebuild also announces.
  Q_PROPERTY(FinalDateSelection findingDatesMain READ findingDatesMain NOTIFY deckPageChanged)
  Q_PROPERTY(FinalDateSelection findingDatesComparison READ findingDatesComparison NOTIFY deckPageChanged)
  // The customer's metric tiles the host hands in, or none; set with the page's inputs, which rebuild the hub.
  Q_PROPERTY(QObject* metrics READ metrics NOTIFY deckPageChanged)
  // Each {key, id, effectiveId, readable, actionShown, actionLabel, related [{key, id, text}], card, position
  // (the page's "2 / 5", "" in a deck of one)}.
  Q_PROPERTY(KeyedListModelBase* deck READ deckModel CONSTANT)
  // Each {key, id, text}.
  Q_PROPERTY(KeyedListModelBase* context READ contextModel CONSTANT)
  // The shown report rows, each {key, id, text}.
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)

 public:
  // The finding's own period (a sales finding), none (S6 carries its own), or the analysis period button.
  enum class Period { Button, FindingDates, None };
  Q_ENUM(Period)
  explicit CustomerAnalysisHubState(CustomerAnalysisPageState* page);

  // The page has a new reply (or per-report read): everything is worked out again; `reset` starts over.
  void rebuild(bool reset);

  CustomerAnalysisHubHeader header() const;
  int deckPage() const { return deckPage_; }
  void setDeckPage(int page);
  int deckCount() const { return int(deck_.size()); }
  QString currentId() const;
  QString periodText() const;
  Period periodKind() const;
  bool currentLoading() const;
  QString currentError() const;
  QString positionText() const;
  bool headingShown() const { return currentId() != u"S6"; }
  QString emptyText() const;
  QString attentionNotice() const;
  qreal deckHeight() const;
  bool moreRows() const { return visibleRows_ < int(rows_.size()); }
  QVariantList deckRows() const;
  QVariantList contextRows() const;
  QVariantList shownRows() const;
  KeyedListModelBase* deckModel() const { return deckModel_; }
  KeyedListModelBase* contextModel() const { return contextModel_; }
  KeyedListModelBase* rowsModel() const { return rowsModel_; }

  Q_INVOKABLE void loadMore();
  // The text scale and theme the cards lay out for.
  Q_INVOKABLE void setLook(double textScale, bool dark);
  FinalDateSelection findingDatesMain() const;
  FinalDateSelection findingDatesComparison() const;
  Q_INVOKABLE void applyFindingMain(const QVariantMap& period);
  Q_INVOKABLE void applyFindingComparison(const QVariantMap& period);
  QObject* metrics() const;
  // A deck page's laid-out height; a change rebuilds the deck's height.
  Q_INVOKABLE void setCardHeight(const QString& id, qreal height);
  // The action button of deck page i.
  Q_INVOKABLE void deckAction(int index);
  // A context row or a related link.
  Q_INVOKABLE void openLink(const QString& id);
  // A row of "Reports" by its key.
  Q_INVOKABLE void openRow(const QString& key);
  // The current finding's period retry.
  Q_INVOKABLE void retryPeriod();
  Q_INVOKABLE void choosePeriod();
  // A report: the rankings screen, the host's report screen, or a page the hub pushes itself.
  void openReport(const QString& id, bool velmoraShare = false);

 Q_SIGNALS:
  void hubChanged();
  // Apart from hubChanged: a measured height must not move the deck's page.
  void deckPageChanged();
  // A page measured, or another page current.
  void deckHeightChanged();
  // The rankings report, with the customer's name.
  void rankingsRequested(const QVariantMap& report, const QString& customerName);
  // A page for one report over a copy of this reply in which each report is its latest read.
  void reportPageRequested(const QString& reportId, const QVariantMap& reply, bool velmoraShare);
  // "View all reports".
  void allReportsRequested();

 private:
  const Json& reply() const;
  const std::map<QString, Json>& byId() const;
  const Json* reportOf(const QString& id) const;
  void refreshModels();
  void applyFindingDates(const QString& from, const QString& to, std::optional<std::pair<QString, QString>> compare);

  CustomerAnalysisPageState* page_;
  std::vector<QString> deck_;
  std::vector<Json> rows_;
  int deckPage_ = 0;
  int visibleRows_ = 5;
  std::map<QString, qreal> cardHeights_;
  std::map<QString, HubCardState*> cards_;
  double textScale_ = 1;
  bool dark_ = false;
  AnalysisRowModel* deckModel_;
  AnalysisRowModel* contextModel_;
  AnalysisRowModel* rowsModel_;
};
