#pragma once
// The Burn Report deck: where the money that left cash and bank went in a window, as a story card with the
// total, the comparison, the sentence on what is counted, a bar of the sections and each section's heads
// opened in place. The reading is the burn repository's; every text and colour is made here.
#include "kits/final_shared/final_date_api.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/one_signal_screen_state.h"
#include "kits/report/onb_burn_repository.h"
#include "screens/onb_decks/onb_burn_charts.h"
#include "screens/onb_decks/onb_burn_period.h"
#include "screens/onb_decks/onb_swipe_sales.h"

#include <QPointer>
#include <QRgb>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>

// A date that never breaks: OnbFmt.date with non-breaking hyphens.
QString onbNbDate(const QString& ymd);
// The first character upper-cased.
QString onbCapital(const QString& text);
// "Everything that left Cash & Bank, <from> – <to>" with the synced-till part, the own accounts' moves and
// the answer's exclusion.
QString onbBurnSentence(const OnbBurnSnapshot& s);
// Reds by size, largest first (equal totals in id order); parked grey.
std::map<OnbBurnSectionId, QRgb> onbBurnTones(const OnbBurnSnapshot& s);
struct OnbBurnSegment {
  QRgb colour = 0;
  int weight = 0;  // of 1000; 0 for the track-coloured bar of no section
  bool operator==(const OnbBurnSegment&) const = default;
};
std::vector<OnbBurnSegment> onbBurnBar(const OnbBurnSnapshot& s, const std::map<OnbBurnSectionId, QRgb>& tones);
// "The top 3 lines take 61.5% of operating burn." or nothing, on the answer path from its purpose rows;
// "Share of the top 3 lines: NA" for an answer that carried none.
QString onbBurnConcentration(const OnbBurnSection& section, bool fromServer);
struct OnbBurnDelta {
  Q_GADGET
  QML_VALUE_TYPE(onbBurnDelta)
  Q_PROPERTY(bool chip MEMBER chip)
  Q_PROPERTY(int direction MEMBER direction)
  Q_PROPERTY(QString chipText MEMBER chipText)
  Q_PROPERTY(QString spoken MEMBER spoken)
  Q_PROPERTY(QString text MEMBER text)

 public:
  bool chip = false;
  int direction = 0;  // 1 rise, -1 fall, 0 no change
  QString chipText;   // "12.5%"
  QString spoken;     // "Up 12.5% on Feb 2025"
  QString text;       // "Feb 2025 was ₹40 K", or the sentence without a figure
  bool operator==(const OnbBurnDelta&) const = default;
};
OnbBurnDelta onbBurnDelta(const OnbBurnSnapshot& s);
QString onbBurnEmptyText(const OnbBurnSnapshot& s);

// A part of the sections' bar: a colour ("track" for the bar of no section) and its weight of the whole.
struct OnbBurnBarPart {
  QString key;
  QString colour;
  int weight = 1;
};
// A section's row, with its heads (and notes) as lines when it is open.
struct OnbBurnSectionRow {
  QString id;
  QString title;
  QString total;
  QString tone;
  bool first = false;
  bool open = false;
  QVariantList lines;
};

// A slot of the days grid: a blank, or a cell with its shade ("track" for none), label and selection.
struct OnbBurnHeatSlot {
  QString key;
  int index = -1;  // the cell's; -1 for a blank
  QString fill;
  QString label;
  bool labelOnShade = false;  // the label in the card colour, over a dark shade
  bool selected = false;
  QString spoken;
};

class OnbBurnSwipeState : public OneSignalScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Body { Loading, Failed, Empty, Loaded };
  Q_ENUM(Body)
  // A line of an open section: a head (or one under it) with its amount, or a note.
  enum LineKind { UnitLine, NoteLine };
  Q_ENUM(LineKind)

 private:
  Q_PROPERTY(QObject* repository READ repositoryObject WRITE setRepositoryObject NOTIFY inputsChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY inputsChanged)
  Q_PROPERTY(Body body READ body NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(int serial READ shownSerial NOTIFY changed)
  Q_PROPERTY(bool hasPeriod READ hasPeriod NOTIFY periodChanged)
  Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY periodChanged)
  Q_PROPERTY(QString periodRange READ periodRange NOTIFY periodChanged)
  Q_PROPERTY(QString periodSpoken READ periodSpoken NOTIFY periodChanged)
  Q_PROPERTY(bool compare READ compare NOTIFY periodChanged)
  Q_PROPERTY(QString comparedRange READ comparedRange NOTIFY periodChanged)
  Q_PROPERTY(QString notice READ notice NOTIFY periodChanged)
  Q_PROPERTY(FinalDateSelection quickSelection READ quickSelection NOTIFY periodChanged)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(QString exactText READ exactText NOTIFY changed)
  Q_PROPERTY(QString sentence READ sentence NOTIFY changed)
  Q_PROPERTY(bool deltaShown READ deltaShown NOTIFY changed)
  Q_PROPERTY(OnbBurnDelta delta READ delta NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* bar READ bar CONSTANT)
  Q_PROPERTY(int barTotal READ barTotal NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* sections READ sections CONSTANT)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  // The pace card.
  Q_PROPERTY(bool paceShown READ paceShown NOTIFY paceChanged)
  Q_PROPERTY(QList<qreal> paceCurrent READ paceCurrent NOTIFY paceChanged)
  Q_PROPERTY(QList<qreal> pacePrevious READ pacePrevious NOTIFY paceChanged)
  Q_PROPERTY(QString paceFrom READ paceFrom NOTIFY paceChanged)
  Q_PROPERTY(QString paceTo READ paceTo NOTIFY paceChanged)
  Q_PROPERTY(QString paceLegend READ paceLegend NOTIFY paceChanged)
  Q_PROPERTY(QString paceLegendPrevious READ paceLegendPrevious NOTIFY paceChanged)
  Q_PROPERTY(QString paceSentence READ paceSentence NOTIFY paceChanged)
  // The days card.
  Q_PROPERTY(bool daysShown READ daysShown NOTIFY daysChanged)
  Q_PROPERTY(bool daysCalendar READ daysCalendar NOTIFY daysChanged)
  Q_PROPERTY(double daysCellHeight READ daysCellHeight NOTIFY daysChanged)
  Q_PROPERTY(QString daysSelected READ daysSelected NOTIFY daysChanged)
  Q_PROPERTY(QString daysSelectedKey READ daysSelectedKey NOTIFY daysChanged)
  Q_PROPERTY(QString daysHint READ daysHint NOTIFY daysChanged)
  Q_PROPERTY(KeyedListModelBase* daysSlots READ daysSlots CONSTANT)

 public:
  explicit OnbBurnSwipeState(QObject* parent = nullptr);
  ~OnbBurnSwipeState() override;

  QObject* repositoryObject() const { return repositoryObject_; }
  void setRepositoryObject(QObject* r);
  QString companyGuid() const { return companyGuid_; }
  void setCompanyGuid(const QString& g);
  // Tests give their own repository.
  void setRepository(std::shared_ptr<OnbBurnRepository> r) { repository_ = std::move(r); }

  Q_INVOKABLE void start();
  Q_INVOKABLE void toggleSection(const QString& id);
  Q_INVOKABLE void toggleUnit(const QString& path);
  // The Compare button: the comparison on over the shown comparison range, or off.
  Q_INVOKABLE void toggleCompare();
  // The period pill: the period picker, within 2000 and the books' last date.
  Q_INVOKABLE void changeMainPeriod();
  // The Compare button and the compared-with row: the compare picker.
  Q_INVOKABLE void openCompare();
  // A quick period or a "More periods" result from the strip.
  Q_INVOKABLE void quickPicked(const QVariantMap& period);
  // Tests give scripted pickers.
  void setPickers(OnbSalesSwipeServicesPtr pickers) { pickers_ = std::move(pickers); }
  // The latest day a period may reach: today, or the books' last date when earlier.
  QString ceilingYmd() const;
  FinalDateSelection quickSelection() const;
  // A tapped cell of the days grid: it becomes the selected one; no read starts.
  Q_INVOKABLE void selectCell(int index);

  Body body() const;
  bool busy() const;
  int shownSerial() const { return shownSerial_; }
  bool hasPeriod() const { return shownPeriod().has_value(); }
  QString periodLabel() const;
  QString periodRange() const;
  QString periodSpoken() const;
  bool compare() const { return choice_.compare(); }
  QString comparedRange() const;
  QString notice() const { return choice_.notice().value_or(QString()); }
  QString totalText() const;
  QString exactText() const;
  QString sentence() const;
  bool deltaShown() const;
  OnbBurnDelta delta() const;
  KeyedListModelBase* bar() const { return bar_; }
  // The weights of the bar's parts together.
  int barTotal() const;
  KeyedListModelBase* sections() const { return sections_; }
  QString emptyText() const;

  bool paceShown() const { return pace_.has_value(); }
  QList<qreal> paceCurrent() const;
  QList<qreal> pacePrevious() const;
  QString paceFrom() const;
  QString paceTo() const;
  QString paceLegend() const;
  QString paceLegendPrevious() const;
  QString paceSentence() const;
  bool daysShown() const { return heat_.has_value(); }
  bool daysCalendar() const { return heat_ && heat_->calendar; }
  double daysCellHeight() const { return heat_ ? heat_->cellHeight : 0; }
  QString daysSelected() const;
  QString daysSelectedKey() const;
  QString daysHint() const;
  KeyedListModelBase* daysSlots() const { return daysSlots_; }
  const std::optional<OnbBurnHeatGrid>& heat() const { return heat_; }

  const std::optional<OnbBurnSnapshot>& snapshot() const { return shown_; }
  std::optional<OnbPeriod> shownPeriod() const;
  OnbBurnPeriodChoice& choice() { return choice_; }
  // A choice made: read again when it asks.
  void applied(bool reread);

 Q_SIGNALS:
  void inputsChanged();
  // The deck changed; the period group is told after it when it moved.
  void periodChanged();
  void paceChanged();
  void daysChanged();

 protected:
  // The window's snapshot: the opening's read is the deck list's (kept under the books' last day), later
  // ones ask afresh. A failed read keeps the last snapshot for when the deck is read again.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;

 private:
  QCoro::Task<void> pickMain(OnbPeriod shown);
  QCoro::Task<void> pickCompare(OnbPeriod shown);
  std::vector<OnbBurnBarPart> makeBar() const;
  std::vector<OnbBurnSectionRow> makeSections() const;
  void refreshCharts();
  void refreshDays();
  void unitLines(QVariantList& out, const OnbBurnUnit& u, const QString& parent, int depth) const;

  QPointer<QObject> repositoryObject_;
  std::shared_ptr<OnbBurnRepository> repository_;
  QString companyGuid_;
  OnbBurnPeriodChoice choice_;
  std::optional<OnbBurnSnapshot> shown_, read_;
  bool openingRead_ = false;  // the next read is the opening's
  int shownSerial_ = -1;      // each snapshot shown gives the day selection a new key
  QSet<QString> expandedSections_, expandedUnits_;
  KeyedListModel<OnbBurnBarPart>* bar_;
  KeyedListModel<OnbBurnSectionRow>* sections_;
  KeyedListModel<OnbBurnHeatSlot>* daysSlots_;
  std::optional<OnbBurnPace> pace_;
  std::optional<OnbBurnHeatGrid> heat_;
  std::optional<int> selectedCell_;
  OnbSalesSwipeServicesPtr pickers_ = std::make_shared<OnbSalesSwipeServices>();
  NotifyGroups groups_{&OnbBurnSwipeState::periodChanged};
};
