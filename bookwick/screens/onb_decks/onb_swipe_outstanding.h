#pragma once
// The Receivables and Payables decks: one side's outstanding money as on a day, read quickly (the default
// view) and then in full (adding the bill-wise view on the receivable side), as a story card with the total
// and its ageing, the reconciliation tiles, the rest of the reconciliation, the parties card and the
// advances card. Every text and decision is made here; the view lays the cards out.
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "kits/report/onb_outstanding.h"

#include <QPointer>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class OnbOsParties;
class OnbRemoteDb;

// One reconciliation tile (lines 0 and 1).
struct OnbOsReconcileTile {
  QString key;  // "ageing-reconcile-<index>"
  QString kicker;
  QString figure;  // "NA" when the amount is absent
  bool absent = false;
  bool danger = false;
  QString note;  // "<note>, <money>", either alone, or empty
};
// The label's head and its bracketed note: "Open bills (all bands)" gives "Open bills" and "all bands".
std::pair<QString, std::optional<QString>> onbOsSplitLabel(const QString& label);
OnbOsReconcileTile onbOsReconcileTile(int index, const OnbBasisLine& line);

// A row of the rest card (lines from 2 on).
struct OnbOsRestRow {
  QString key;  // "ageing-reconcile-<index>"
  QString label;
  QString amount;  // "NA" when absent
  bool absent = false;
  bool emphasised = false;
};
// Receivable side: a line within 0.01 of the total is dropped (one without an amount stays); payable: all.
std::vector<OnbOsRestRow> onbOsRestRows(const OnbOutstandingSnapshot& s, OnbOsSide side, const std::vector<OnbBasisLine>& lines);

// "Counted from each bill's due date." and the method note, when there is one.
QString onbOsAgeingBasis(const OnbOutstandingSnapshot& s, OnbOsView view, OnbAgeClock clock);
// "<money> · <count> <customer(s)|supplier(s)> · as on <date>".
QString onbOsStoryLine(const OnbOutstandingSnapshot& s, OnbOsSide side);

class OnbOutstandingSwipeState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("kits/report/views/onb_os_parties.h")
 public:
  enum class Body { Loading, Failed, Empty, Loaded };
  Q_ENUM(Body)

 private:
  Q_PROPERTY(QObject* repository READ repositoryObject WRITE setRepositoryObject NOTIFY inputsChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY inputsChanged)
  Q_PROPERTY(QString side READ sideText WRITE setSideText NOTIFY inputsChanged)
  Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY inputsChanged)
  Q_PROPERTY(QString fromDate READ fromDate WRITE setFromDate NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName WRITE setCompanyName NOTIFY inputsChanged)
  Q_PROPERTY(Body body READ body NOTIFY changed)
  Q_PROPERTY(int sideValue READ sideValue NOTIFY inputsChanged)  // OnbOsKit.Side
  Q_PROPERTY(QString kicker READ kicker NOTIFY inputsChanged)
  Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(QString storyLine READ storyLine NOTIFY changed)
  Q_PROPERTY(QList<int> viewOptions READ viewOptions NOTIFY ageingChanged)
  Q_PROPERTY(int view READ viewValue NOTIFY ageingChanged)  // 0 FIFO, 1 Bill-wise
  Q_PROPERTY(QList<int> clockOptions READ clockOptions NOTIFY ageingChanged)
  Q_PROPERTY(int clock READ clockValue NOTIFY ageingChanged)  // OnbOsKit.Clock
  Q_PROPERTY(bool switchRowShown READ switchRowShown NOTIFY ageingChanged)
  Q_PROPERTY(bool ageingFailed READ ageingFailed NOTIFY ageingChanged)
  Q_PROPERTY(KeyedListModelBase* bands READ bands CONSTANT)
  Q_PROPERTY(int band READ band NOTIFY ageingChanged)
  Q_PROPERTY(QString bandLink READ bandLink NOTIFY ageingChanged)
  Q_PROPERTY(QString crossfadeKey READ crossfadeKey NOTIFY ageingChanged)
  Q_PROPERTY(KeyedListModelBase* reconcileTiles READ reconcileTiles CONSTANT)
  Q_PROPERTY(bool restShown READ restShown NOTIFY changed)
  Q_PROPERTY(QString restKicker READ restKicker NOTIFY inputsChanged)
  Q_PROPERTY(KeyedListModelBase* restRows READ restRows CONSTANT)
  Q_PROPERTY(OnbOsParties* parties READ partiesCard CONSTANT)
  Q_PROPERTY(bool advancesShown READ advancesShown NOTIFY changed)
  Q_PROPERTY(QString ageingBasis READ ageingBasis NOTIFY ageingChanged)

 public:
  explicit OnbOutstandingSwipeState(QObject* parent = nullptr);
  ~OnbOutstandingSwipeState() override;

  QObject* repositoryObject() const { return repository_; }
  void setRepositoryObject(QObject* r);
  QString companyGuid() const { return companyGuid_; }
  void setCompanyGuid(const QString& g);
  QString sideText() const { return side_ == OnbOsSide::payable ? QStringLiteral("payable") : QStringLiteral("receivable"); }
  void setSideText(const QString& s);
  OnbOsSide side() const { return side_; }
  // yyyyMMdd of the as-on day; empty reads as on today. Given by the home card, with its two actions.
  QString reference() const { return reference_; }
  void setReference(const QString& ymd);
  QString fromDate() const { return fromDate_; }
  void setFromDate(const QString& ymd);
  QString companyName() const { return companyName_; }
  void setCompanyName(const QString& n);
  // The database the deck reads through (tests give theirs; the deck list's repository gives its own).
  void setDatabase(std::shared_ptr<OnbRemoteDb> db) { db_ = std::move(db); }

  Q_INVOKABLE void start();
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void chooseView(int view);
  Q_INVOKABLE void chooseClock(int clock);
  Q_INVOKABLE void tapBand(int index);
  Q_INVOKABLE void openBand();
  Q_INVOKABLE void showAgeingInfo();

  Body body() const;
  int sideValue() const { return side_ == OnbOsSide::payable ? 1 : 0; }
  QString kicker() const;
  QString emptyLine() const;
  QString totalText() const;
  QString storyLine() const;
  QList<int> viewOptions() const;
  int viewValue() const { return viewFor() == OnbOsView::tallyBillWise ? 1 : 0; }
  QList<int> clockOptions() const;
  int clockValue() const { return clockFor() == OnbAgeClock::sinceBill ? 1 : 0; }
  bool switchRowShown() const;
  bool ageingFailed() const;
  KeyedListModelBase* bands() const { return bands_; }
  int band() const { return band_.value_or(-1); }
  QString bandLink() const;
  QString crossfadeKey() const;
  KeyedListModelBase* reconcileTiles() const { return tiles_; }
  bool restShown() const { return !makeRestRows().empty(); }
  QString restKicker() const;
  KeyedListModelBase* restRows() const { return rest_; }
  QObject* parties() const;
  OnbOsParties* partiesCard() const { return parties_; }
  bool advancesShown() const;
  QString ageingBasis() const;

  // The snapshot shown: the full one once it has come, else the quick one.
  const OnbOutstandingSnapshot* shown() const;
  bool hasFull() const { return bool(full_); }
  OnbOsView viewFor() const;
  OnbAgeClock clockFor() const;
  QString asOn() const { return asOn_; }

 Q_SIGNALS:
  void inputsChanged();
  // The deck changed; the ageing group is told after it when it moved.
  void changed();
  void ageingChanged();
  // With a reference (the home card): a party or a band opens another area's screen.
  void openRequested(const QString& screenId, const QVariantMap& properties);

 protected:
  // The quick reading is the deck's read; the bill-wise one follows it as its More section (a fresh read
  // drops it), and its failure keeps the quick reading shown.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override;
  QCoro::Task<Json> fetchSection(ScreenSection* section) override;
  bool acceptSectionReply(ScreenSection* section, Json& reply) override;
  void sectionSettled(ScreenSection* section) override;

 private:
  QString snapshotKey(bool full) const;
  QCoro::Task<std::shared_ptr<const OnbOutstandingSnapshot>> readSnapshot(bool full) const;
  void redraw(bool keepChoices = false);
  void partyOpened(const QString& ledgerGuid, const QString& name);
  bool hasActions() const { return !reference_.isEmpty(); }
  std::vector<OnbAgeBucket> shownBands() const;
  std::vector<OnbOsReconcileTile> makeTiles() const;
  std::vector<OnbOsRestRow> makeRestRows() const;

  QPointer<QObject> repository_;
  std::shared_ptr<OnbRemoteDb> db_;
  QString companyGuid_, reference_, fromDate_, companyName_;
  OnbOsSide side_ = OnbOsSide::receivable;
  QString asOn_;
  std::shared_ptr<const OnbOutstandingSnapshot> quick_, full_;
  // What the current reads found, for their checks.
  std::shared_ptr<const OnbOutstandingSnapshot> quickRead_, fullRead_;
  std::optional<OnbAgeClock> clock_;
  OnbOsView view_ = OnbOsView::afterPayments;
  std::optional<int> band_;
  OnbOsParties* parties_;
  KeyedListModel<OnbAgeBucket>* bands_;
  KeyedListModel<OnbOsReconcileTile>* tiles_;
  KeyedListModel<OnbOsRestRow>* rest_;
  NotifyGroups groups_{&OnbOutstandingSwipeState::ageingChanged};
  ScreenSection* fullPart_ = addSection(SectionKind::More);
};
