#pragma once
// The sales deck: one column of cards about a company's sales in one period. The state holds the period, the
// comparison switch, the reads with their generations (the first through the deck preload cache, later ones
// direct; a late reply is recorded but never stands for a newer read) and the ranked cards' reveal counts;
// the words, counts and lines of the cards are made here, the view lays them out.
#include "kits/final_shared/final_date_api.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_compare_control.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/report/onb_sales_repository.h"
#include "kits/report/views/onb_chart_state.h"
#include "screens/onb_decks/onb_sales_contribution_card.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// A range picked in a period control.
struct OnbPickedRange {
  QString from;
  QString to;
  QString label;
};

// The first period of a deck and the preset it keeps while no period is chosen.
OnbPeriodKind onbSalesStartKind(const std::optional<OnbPeriod>& given, const QDate& today);
// Whether the period compares with the same dates a year earlier.
bool onbComparesLastYear(const OnbPeriod& p);
// The period a pick in the period controls makes from p, or none when nothing changes (an overlap, the same
// ranges again). `compareOn`: the comparison is shown.
std::optional<OnbPeriod> onbPeriodFromPick(const OnbPeriod& p, const OnbPickedRange& pick, bool comparison, bool compareOn);
// What a compare picker's answer does to p: nothing (an overlap), only switches the comparison on (the same
// ranges), or gives a new period.
struct OnbCompareOutcome {
  bool switchOn = false;
  std::optional<OnbPeriod> period;
};
OnbCompareOutcome onbPeriodFromCompareChoice(const OnbPeriod& p, const FinalCompareChoice& choice);

// How the deck opens its pickers: the program's own; tests derive and give scripted ones.
class OnbSalesSwipeServices {
 public:
  OnbSalesSwipeServices() = default;
  virtual ~OnbSalesSwipeServices() = default;
  OnbSalesSwipeServices(const OnbSalesSwipeServices&) = delete;
  OnbSalesSwipeServices& operator=(const OnbSalesSwipeServices&) = delete;

  virtual QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost* host, FinalDatePickerInputs inputs);
  virtual QCoro::Task<std::optional<FinalCompareChoice>> chooseCompare(DialogHost* host,
                                                                       std::optional<FinalDateSelection> compare,
                                                                       FinalDateSelection main,
                                                                       FinalCompareRelation relation);
};

using OnbSalesSwipeServicesPtr = std::shared_ptr<OnbSalesSwipeServices>;

// The count the next reveal of a ranked card names, as text; `base` is the collapsed count.
QString onbNextReveal(int shown, int total, int base);
// The rows shown after a reveal.
int onbRevealed(int shown, int total, int base);

struct OnbRankedRowView {
  int position = 0;  // from 0; the row prints position + 1
  QString label;     // in display case in the deck form
  QString amount;
  double share = 0;  // of the listed rows, plain form
  double value = 0;
  bool operator==(const OnbRankedRowView&) const = default;
};

// One ranked card as the view draws it.
struct OnbRankedCardView {
  QString title;
  QString emptyText;
  QString note;
  QString revealLabel;  // empty: no reveal
  bool canCollapse = false;
  QString showingLine;  // empty: none
  QString footer;       // deck form: what the footer line says
  std::vector<OnbRankedRowView> rows;
};
// The card of `kind` for the snapshot with `shown` rows asked for; `bento`: the deck form.
OnbRankedCardView onbRankedCard(const OnbSalesSnapshot& s, OnbRankKind kind, int shown, bool bento);
// Whether the items card (or its sales-ledger form) is shown.
bool onbItemsCardWorthShowing(const OnbSalesSnapshot& s);
// The empty card's message for a snapshot of no bills.
QString onbSalesEmptyMessage(const OnbSalesSnapshot& s);

// The primary card's words (the total card and the deck summary).
QString onbStatementAmount(double v);
bool onbStatementWorthy(const std::optional<double>& v);
// The line under the chart: the hint, or the tapped point; `strong` says which.
QString onbSalesReadout(const OnbSalesSnapshot& s, bool compare, std::optional<int> selected, bool* strong = nullptr);
QString onbSalesPaceText(const OnbSalesSnapshot& s, bool compare);
QString onbSalesCumulativeText(const OnbSalesSnapshot& s, bool compare);
QString onbSalesBooksOpenText(const OnbSalesSnapshot& s);
// The deck summary's comparison sentence, and the total card's line under its delta.
QString onbSalesCompareSentence(const OnbSalesSnapshot& s);
QString onbSalesChangeCaption(const OnbSalesSnapshot& s);
// "2 credit notes", "1 credit note", "no credit notes".
QString onbReturnsNote(qint64 returnBills);

struct OnbStatementRow {
  QString key;
  QString label;
  bool strong = false;
  QString value;
  bool operator==(const OnbStatementRow&) const = default;
};
std::vector<OnbStatementRow> onbSalesStatement(const OnbSalesSnapshot& s);

// The primary card of the deck for the view.
class OnbSalesSummary : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the sales deck's state")
  Q_PROPERTY(QString netCompact READ netCompact NOTIFY figuresChanged)
  Q_PROPERTY(QString netMoney READ netMoney NOTIFY figuresChanged)
  Q_PROPERTY(bool hasChange READ hasChange NOTIFY figuresChanged)
  Q_PROPERTY(int deltaTone READ deltaTone NOTIFY figuresChanged)  // 1 up, -1 down, 0 no change
  Q_PROPERTY(QString deltaLabel READ deltaLabel NOTIFY figuresChanged)
  Q_PROPERTY(QString deltaText READ deltaText NOTIFY figuresChanged)
  Q_PROPERTY(QString previousLine READ previousLine NOTIFY figuresChanged)
  Q_PROPERTY(QString basis READ basis NOTIFY figuresChanged)
  Q_PROPERTY(QString compareSentence READ compareSentence NOTIFY figuresChanged)
  Q_PROPERTY(QString changeCaption READ changeCaption NOTIFY figuresChanged)
  Q_PROPERTY(bool chartShown READ chartShown NOTIFY chartChanged)
  Q_PROPERTY(bool lineChart READ lineChart NOTIFY chartChanged)
  Q_PROPERTY(QObject* points READ points CONSTANT)
  Q_PROPERTY(QObject* comparePoints READ comparePoints CONSTANT)
  Q_PROPERTY(int selected READ selected NOTIFY chartChanged)
  Q_PROPERTY(QString readout READ readout NOTIFY chartChanged)
  Q_PROPERTY(bool readoutStrong READ readoutStrong NOTIFY chartChanged)
  Q_PROPERTY(QString readoutKey READ readoutKey NOTIFY chartChanged)
  Q_PROPERTY(QString paceText READ paceText NOTIFY chartChanged)
  Q_PROPERTY(QString cumulativeText READ cumulativeText NOTIFY chartChanged)
  Q_PROPERTY(QString booksOpenText READ booksOpenText NOTIFY chartChanged)
  Q_PROPERTY(QObject* statement READ statement CONSTANT)
  Q_PROPERTY(QString grossTile READ grossTile NOTIFY tilesChanged)
  Q_PROPERTY(QString returnsTile READ returnsTile NOTIFY tilesChanged)
  Q_PROPERTY(bool returnsDanger READ returnsDanger NOTIFY tilesChanged)
  Q_PROPERTY(QString returnsNote READ returnsNote NOTIFY tilesChanged)
  Q_PROPERTY(QString gstTile READ gstTile NOTIFY tilesChanged)
  Q_PROPERTY(QString invoiceTile READ invoiceTile NOTIFY tilesChanged)
  Q_PROPERTY(QString invoiceNote READ invoiceNote NOTIFY tilesChanged)
  Q_PROPERTY(bool otherShown READ otherShown NOTIFY tilesChanged)
  Q_PROPERTY(QString otherTile READ otherTile NOTIFY tilesChanged)
 public:
  explicit OnbSalesSummary(QObject* parent);
  void show(const OnbSalesSnapshot* s, bool compare, std::optional<int> selected, int generation);
  QString netCompact() const { return netCompact_; }
  QString netMoney() const { return netMoney_; }
  bool hasChange() const { return hasChange_; }
  int deltaTone() const { return deltaTone_; }
  QString deltaLabel() const { return deltaLabel_; }
  QString deltaText() const { return deltaText_; }
  QString previousLine() const { return previousLine_; }
  QString basis() const { return basis_; }
  QString compareSentence() const { return compareSentence_; }
  QString changeCaption() const { return changeCaption_; }
  bool chartShown() const { return chartShown_; }
  bool lineChart() const { return lineChart_; }
  QObject* points() const { return points_; }
  QObject* comparePoints() const { return comparePoints_; }
  int selected() const { return selected_; }
  QString readout() const { return readout_; }
  bool readoutStrong() const { return readoutStrong_; }
  QString readoutKey() const { return readoutKey_; }
  QString paceText() const { return paceText_; }
  QString cumulativeText() const { return cumulativeText_; }
  QString booksOpenText() const { return booksOpenText_; }
  QObject* statement() const { return statement_; }
  QString grossTile() const { return grossTile_; }
  QString returnsTile() const { return returnsTile_; }
  bool returnsDanger() const { return returnsDanger_; }
  QString returnsNote() const { return returnsNote_; }
  QString gstTile() const { return gstTile_; }
  QString invoiceTile() const { return invoiceTile_; }
  QString invoiceNote() const { return invoiceNote_; }
  bool otherShown() const { return otherShown_; }
  QString otherTile() const { return otherTile_; }

 Q_SIGNALS:
  // Told per group: the figures and sentences, the chart and its lines, the statement tiles.
  void figuresChanged();
  void chartChanged();
  void tilesChanged();

 private:
  QString netCompact_, netMoney_, deltaLabel_, deltaText_, previousLine_, basis_, compareSentence_, changeCaption_;
  bool hasChange_ = false, chartShown_ = false, lineChart_ = false, readoutStrong_ = false;
  int deltaTone_ = 0, selected_ = -1;
  QString readout_, readoutKey_, paceText_, cumulativeText_, booksOpenText_;
  QString grossTile_, returnsTile_, returnsNote_, gstTile_, invoiceTile_, invoiceNote_, otherTile_;
  bool returnsDanger_ = false, otherShown_ = false;
  KeyedListModelBase* points_;
  KeyedListModelBase* comparePoints_;
  KeyedListModel<OnbStatementRow>* statement_;
};

// One ranked card for the view: its words and rows.
class OnbSalesRankedCard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the sales deck's state")
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(QString note READ note NOTIFY changed)
  Q_PROPERTY(QString revealLabel READ revealLabel NOTIFY changed)
  Q_PROPERTY(bool canCollapse READ canCollapse NOTIFY changed)
  Q_PROPERTY(QString showingLine READ showingLine NOTIFY changed)
  Q_PROPERTY(QString footer READ footer NOTIFY changed)
  Q_PROPERTY(int kind READ kind CONSTANT)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
 public:
  OnbSalesRankedCard(OnbRankKind kind, QObject* parent);
  void show(const OnbRankedCardView& v);
  QString title() const { return view_.title; }
  QString emptyText() const { return view_.emptyText; }
  QString note() const { return view_.note; }
  QString revealLabel() const { return view_.revealLabel; }
  bool canCollapse() const { return view_.canCollapse; }
  QString showingLine() const { return view_.showingLine; }
  QString footer() const { return view_.footer; }
  int kind() const { return int(kind_); }
  KeyedListModelBase* rows() const { return rows_; }
  const OnbRankedCardView& view() const { return view_; }

 Q_SIGNALS:
  void changed();

 private:
  OnbRankKind kind_;
  OnbRankedCardView view_;
  KeyedListModel<OnbRankedRowView>* rows_;
};

// The snapshot on the card, for the footer the deck's host loads under the summary: its period and its
// figures. `shown` is false while no snapshot is on the card.
struct OnbSalesShownSnapshot {
  Q_GADGET
  QML_VALUE_TYPE(onbSalesShownSnapshot)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(int generation MEMBER generation)
  Q_PROPERTY(QString fromYmd MEMBER fromYmd)
  Q_PROPERTY(QString toYmd MEMBER toYmd)
  Q_PROPERTY(QString periodLabel MEMBER periodLabel)
  Q_PROPERTY(double netSales MEMBER netSales)
  Q_PROPERTY(double grossSales MEMBER grossSales)
  Q_PROPERTY(double returns MEMBER returns)
  Q_PROPERTY(double gst MEMBER gst)
  Q_PROPERTY(double invoiceValue MEMBER invoiceValue)
  Q_PROPERTY(qint64 bills MEMBER bills)
  Q_PROPERTY(qint64 returnBills MEMBER returnBills)
  Q_PROPERTY(double previousNetSales MEMBER previousNetSales)
  Q_PROPERTY(QString booksEndYmd MEMBER booksEndYmd)
  Q_PROPERTY(QString effectiveToYmd MEMBER effectiveToYmd)

 public:
  bool shown = false;
  int generation = 0;
  QString fromYmd, toYmd, periodLabel;
  double netSales = 0, grossSales = 0, returns = 0, gst = 0, invoiceValue = 0;
  qint64 bills = 0, returnBills = 0;
  double previousNetSales = 0;
  QString booksEndYmd, effectiveToYmd;
  bool operator==(const OnbSalesShownSnapshot&) const = default;
};

class OnbSalesSwipeState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Body { Skeleton, Failed, Cards, Empty };
  Q_ENUM(Body)

 private:
  Q_PROPERTY(QObject* repository READ repositoryObject WRITE setRepositoryObject NOTIFY inputsChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY inputsChanged)
  Q_PROPERTY(int content READ contentValue WRITE setContentValue NOTIFY inputsChanged)
  Q_PROPERTY(bool exploreGiven READ exploreGiven WRITE setExploreGiven NOTIFY inputsChanged)
  Q_PROPERTY(Body body READ body NOTIFY readChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY readChanged)
  Q_PROPERTY(int snapshotGeneration READ snapshotGeneration NOTIFY readChanged)
  Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY readChanged)
  Q_PROPERTY(bool itemsShown READ itemsShown NOTIFY readChanged)
  Q_PROPERTY(bool compare READ compare NOTIFY periodChanged)
  Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY periodChanged)
  Q_PROPERTY(QString periodRange READ periodRange NOTIFY periodChanged)
  Q_PROPERTY(QString compareRange READ compareRange NOTIFY periodChanged)
  Q_PROPERTY(QString periodFrom READ periodFrom NOTIFY periodChanged)
  Q_PROPERTY(QString periodTo READ periodTo NOTIFY periodChanged)
  Q_PROPERTY(QString latestDate READ latestDate NOTIFY readChanged)
  // The controls' selections: the main and the comparison range ("Custom range"), and the quick strip's
  // (the period's own label).
  Q_PROPERTY(FinalDateSelection mainSelection READ mainSelection NOTIFY periodChanged)
  Q_PROPERTY(FinalDateSelection comparisonSelection READ comparisonSelection NOTIFY periodChanged)
  Q_PROPERTY(FinalDateSelection quickSelection READ quickSelection NOTIFY periodChanged)
  Q_PROPERTY(OnbSalesRankedCard* partiesCard READ parties CONSTANT)
  Q_PROPERTY(OnbSalesRankedCard* itemsCard READ itemsRanked CONSTANT)
  Q_PROPERTY(OnbSalesSummary* summary READ summary CONSTANT)
  Q_PROPERTY(OnbSalesContributionCard* contributionCard READ contribution CONSTANT)
  // The snapshot drawn, as the host's summary extras read it (empty while there is none).
  Q_PROPERTY(OnbSalesShownSnapshot shownSnapshot READ shownSnapshot NOTIFY readChanged)
  // Whether the host opens the sales-decline view (the attention card's third tile).
  Q_PROPERTY(bool declineGiven READ declineGiven WRITE setDeclineGiven NOTIFY inputsChanged)

 public:
  explicit OnbSalesSwipeState(QObject* parent = nullptr);
  ~OnbSalesSwipeState() override;

  // Inputs, set once before start.
  QObject* repositoryObject() const { return repository_; }
  void setRepositoryObject(QObject* r);
  void setRepository(OnbSalesRepository* r) { setRepositoryObject(r); }
  QString companyGuid() const { return companyGuid_; }
  void setCompanyGuid(const QString& g);
  OnbSalesContent content() const { return content_; }
  int contentValue() const { return int(content_); }
  void setContent(OnbSalesContent c);
  void setContentValue(int c) { setContent(OnbSalesContent(c)); }
  void setPeriod(std::optional<OnbPeriod> p) { givenPeriod_ = std::move(p); }
  Q_INVOKABLE void setPeriodDates(const QString& fromYmd, const QString& toYmd);
  bool exploreGiven() const { return exploreGiven_; }
  void setExploreGiven(bool g);

  // Picks the starting period and makes the first read (through the preload cache).
  Q_INVOKABLE void start();
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void toggleCompare();
  void setServices(OnbSalesSwipeServicesPtr services) { services_ = std::move(services); }
  // The period pill: the period picker over the main range.
  Q_INVOKABLE void changeMainPeriod();
  // The compare button and the compared-with row: the compare picker.
  Q_INVOKABLE void openCompare();
  // A period handed over by a control (the plain control's lines, the quick strip), as its map.
  Q_INVOKABLE void applyPicked(const QVariantMap& period, bool comparison);
  void applyCompareChoice(const OnbPeriod& p, const FinalCompareChoice& choice);
  // A period picked in the controls: the main range, or (comparison) the comparison range.
  Q_INVOKABLE void applySelectedDates(const QString& from, const QString& to, const QString& label, bool comparison);
  Q_INVOKABLE void revealMore(int kind);
  Q_INVOKABLE void collapse(int kind);
  Q_INVOKABLE void openExplore(int section);
  // A tap on the chart: the point's index, or -1 when the selected point is tapped again.
  Q_INVOKABLE void selectPoint(int index);
  // The contribution card: its view switch, "Load next", "Try again", a row tapped, the decline tile.
  Q_INVOKABLE void chooseContributionView(int view);
  Q_INVOKABLE void loadMoreContribution();
  Q_INVOKABLE void retryContribution();
  Q_INVOKABLE void openContributionRow(int index);
  Q_INVOKABLE void openSalesDecline();
  bool declineGiven() const { return declineGiven_; }
  void setDeclineGiven(bool g);
  QObject* contributionCard() const { return contribution_; }
  OnbSalesContributionCard* contribution() const { return contribution_; }
  OnbContributionView contributionView() const { return contributionView_; }

  Body body() const;
  bool refreshing() const;
  int generation() const { return generation_; }
  int snapshotGeneration() const { return snapshotGeneration_; }
  // The snapshot drawn: the current read's, else the last one while it is in flight.
  const OnbSalesSnapshot* shown() const;
  OnbSalesShownSnapshot shownSnapshot() const;
  QString emptyMessage() const;
  bool itemsShown() const;
  bool compare() const { return compare_; }
  OnbPeriod period() const;
  QString periodLabel() const { return period().label; }
  QString periodRange() const;
  QString compareRange() const;
  QString periodFrom() const { return period().from; }
  QString periodTo() const { return period().to; }
  // The pickers' last date: today, or the books' end when it is earlier.
  QString latestDate() const;
  FinalDateSelection mainSelection() const;
  FinalDateSelection comparisonSelection() const;
  FinalDateSelection quickSelection() const;
  QObject* partiesCard() const { return parties_; }
  QObject* itemsCard() const { return items_; }
  QObject* summaryObject() const { return summary_; }
  OnbSalesSummary* summary() const { return summary_; }
  OnbSalesRankedCard* parties() const { return parties_; }
  OnbSalesRankedCard* itemsRanked() const { return items_; }
  int shownFor(OnbRankKind kind) const;
  int collapsedRows() const { return content_ == OnbSalesContent::all ? 5 : 3; }
  const std::optional<OnbSalesContribution>& lastContribution() const { return lastContribution_; }

 Q_SIGNALS:
  void inputsChanged();
  void readChanged();
  void periodChanged();
  // The explore card's pick, with the deck's period at the moment of the tap.
  void exploreRequested(const QString& section, const QString& fromYmd, const QString& toYmd);
  // A contribution row handed to the host: its kind ("customer", "item", "place"), the row and the period.
  void rowOpenRequested(const QString& kind, const QVariantMap& row, const QString& fromYmd, const QString& toYmd);
  void salesDeclineRequested(const QString& fromYmd, const QString& toYmd);
  // A passing notice (four seconds) the view shows.
  void noticeRequested(const QString& text);

 private:
  void reload(bool first = false);
  QCoro::Task<void> read(int g, OnbPeriod p, bool first);
  QCoro::Task<void> readContribution(int g, int token, OnbPeriod p, bool first);
  void refreshContribution();
  void refreshCards();
  OnbRankKind itemsKind() const;

  QCoro::Task<void> pickMain(OnbPeriod p);
  QCoro::Task<void> pickCompare(OnbPeriod p);

  OnbSalesSwipeServicesPtr services_ = std::make_shared<OnbSalesSwipeServices>();
  QPointer<OnbSalesRepository> repository_;
  std::shared_ptr<OnbRemoteDb> db_;  // kept: the repository's database outlives a read
  QString companyGuid_;
  OnbSalesContent content_ = OnbSalesContent::all;
  bool exploreGiven_ = false;
  std::optional<OnbPeriod> givenPeriod_;
  OnbPeriodKind kind_ = OnbPeriodKind::thisFy;
  std::optional<OnbPeriod> chosen_;
  bool compare_ = false;
  bool started_ = false;
  int generation_ = 0;
  // The current read.
  bool currentDone_ = false;
  std::optional<OnbSalesSnapshot> currentValue_;
  std::optional<OnbSalesSnapshot> lastSnapshot_;
  int snapshotGeneration_ = -1;
  std::optional<OnbSalesContribution> lastContribution_;
  int contributionGeneration_ = -1;
  // The contribution read the card watches: none started, running, failed, or its value.
  bool contributionStarted_ = false;
  bool contributionDone_ = false;
  std::optional<OnbSalesContribution> contributionValue_;
  int contributionToken_ = 0;
  OnbContributionView contributionView_ = OnbContributionView::customers;
  std::map<OnbContributionView, int> shownByView_;
  bool declineGiven_ = false;
  OnbSalesContributionCard* contribution_;
  std::map<OnbRankKind, int> shownByRank_;
  std::optional<int> selectedPoint_;
  OnbSalesRankedCard* parties_;
  OnbSalesRankedCard* items_;
  OnbSalesSummary* summary_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
