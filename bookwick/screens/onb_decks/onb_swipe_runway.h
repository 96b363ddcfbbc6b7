#pragma once
// The Outflow deck: the money expected to leave in the four weeks after the books' day, as a total card
// (with the lines still needing the owner's figure, the incomplete-books notice and the date rules) and a
// week card whose columns open into the week's payments by class. The reading is OnbRunwaySnapshot's; the
// owner's figures live only in this state. Every text is made here.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/report/onb_runway_snapshot.h"

#include <QHash>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

// "06 Jan".
QString onbRunwayDd(const QDateTime& d);
// "6–12 Jan", or "27 Jan–2 Feb" across months.
QString onbRunwaySpan(const QDateTime& from, const QDateTime& to);
// The next page's size: what is left when under 10, else 10.
qint64 onbRunwayNextReveal(qint64 shown, qint64 count);
// A week's bar: 2 high without money, else a × 90 / M but at least 3.
double onbRunwayBarHeight(double amount, double heaviest);
// The owner's typed figure: trimmed digits with an optional point; none for a negative amount, letters,
// grouping commas or nothing.
std::optional<double> onbRunwayReadFigure(const QString& typed);
// The field's start text: empty without a figure, else the amount rounded to whole rupees, ungrouped.
QString onbRunwayStartText(std::optional<double> figure);
// "Advance tax for this instalment" for an advance-tax line, else "Your figure for this payment".
QString onbRunwayAskTitle(const QString& name);

// "9 Sep": the day without a leading zero and the short month.
QString onbRunwayD(const QDateTime& d);
// The basis as the owner reads it: "median of recent months" is the "usual amount".
QString onbRunwayOwnerFacingBasis(const QString& basis);
// Why a line is where it is: a supplier's habit, a regular payment's head, else its basis; may be empty.
QString onbRunwayWhyNote(const OnbRunwayItem& line);
// The note under a line's name in its class detail: its day and its why note.
QString onbRunwayLineBasis(const OnbRunwayItem& line);
// The three texts of a class: its category row's sub-line, its detail's description and its empty text.
QString onbRunwayClassSub(OnbRunwayClass c);
QString onbRunwayClassDescription(OnbRunwayClass c);
QString onbRunwayClassEmpty(OnbRunwayClass c);

// The line's key for the owner's figure: name, "|", the date as ISO local text with milliseconds.
QString onbRunwayKeyOf(const OnbRunwayItem& line);

// A line still needing the owner's figure, as the total card's strip.
struct OnbRunwayMissingRow {
  QString key;
  QString lineKey;  // onbRunwayKeyOf
  QString text;
  QString spoken;
};
// A week's column.
struct OnbRunwayWeekRow {
  int week = 0;
  QString amount;
  bool heaviest = false;
  double barHeight = 0;
  QString bar;  // a colour, or "border"
  QString label;
  bool open = false;
  QString spoken;
};

// A class's row of the split card.
struct OnbRunwayCategoryRow {
  QString key;  // the class value name
  int cls = 0;
  QString label, sub, colour, amount, share;
  int weight = 0;  // of 1000 in the bar; 0: no segment
  bool open = false;
  QString spoken;
};
// A row of the biggest dated payments.
struct OnbRunwayBiggestRow {
  QString key;
  QString day, month, title, why, amount, spoken;
};

// The open week under the columns: its span, and its classes ([{name, label, colour, subtotal, lines, remainder,
// remainderNote, key, count, load, less}]). `shown` is false with no week open.
struct OnbRunwayWeekDetail {
  Q_GADGET
  QML_VALUE_TYPE(onbRunwayWeekDetail)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(int week MEMBER week)
  Q_PROPERTY(QString span MEMBER span)
  Q_PROPERTY(QString empty MEMBER empty)
  Q_PROPERTY(QVariantList classes MEMBER classes)

 public:
  bool shown = false;
  int week = 0;
  QString span;
  QString empty;
  QVariantList classes;
  bool operator==(const OnbRunwayWeekDetail&) const = default;
};

// The open class: its words, its lines ([{key, lineKey, name, basis, amount, askOwner, action}]) and paging.
// `shown` is false with no class open.
struct OnbRunwayClassDetail {
  Q_GADGET
  QML_VALUE_TYPE(onbRunwayClassDetail)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString cls MEMBER cls)
  Q_PROPERTY(QString colour MEMBER colour)
  Q_PROPERTY(QString description MEMBER description)
  Q_PROPERTY(QString range MEMBER range)
  Q_PROPERTY(QString withdrawals MEMBER withdrawals)
  Q_PROPERTY(QString empty MEMBER empty)
  Q_PROPERTY(QVariantList lines MEMBER lines)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(int count MEMBER count)
  Q_PROPERTY(QString load MEMBER load)
  Q_PROPERTY(bool less MEMBER less)
  Q_PROPERTY(QString unnamed MEMBER unnamed)

 public:
  bool shown = false;
  QString cls;
  QString colour;
  QString description;
  QString range;
  QString withdrawals;
  QString empty;
  QVariantList lines;
  QString key;
  int count = 0;
  QString load;
  bool less = false;
  QString unnamed;
  bool operator==(const OnbRunwayClassDetail&) const = default;
};

class OnbRunwaySwipeState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Body { Loading, Failed, NoAnswer, Empty, Loaded };
  Q_ENUM(Body)

 private:
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY inputsChanged)
  Q_PROPERTY(QObject* repository READ repository WRITE setRepository NOTIFY inputsChanged)
  Q_PROPERTY(Body body READ body NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(QString totalLine READ totalLine NOTIFY changed)
  Q_PROPERTY(QString booksEndLine READ booksEndLine NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* notIncluded READ notIncluded CONSTANT)
  Q_PROPERTY(QString incompleteText READ incompleteText NOTIFY changed)
  Q_PROPERTY(bool dateRulesOpen READ dateRulesOpen NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* weeks READ weeks CONSTANT)
  Q_PROPERTY(int openWeek READ openWeek NOTIFY changed)
  Q_PROPERTY(OnbRunwayWeekDetail weekDetail READ weekDetail NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* categories READ categories CONSTANT)
  Q_PROPERTY(OnbRunwayClassDetail classDetail READ classDetail NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* biggest READ biggest CONSTANT)

 public:
  explicit OnbRunwaySwipeState(QObject* parent = nullptr);
  ~OnbRunwaySwipeState() override;
  QString companyGuid() const { return companyGuid_; }
  void setCompanyGuid(const QString& g);
  // The deck list hands every deck its repository; this one reads through the phone shell's loader.
  QObject* repository() const { return nullptr; }
  void setRepository(QObject*) {}

  Q_INVOKABLE void start();
  Q_INVOKABLE void toggleDateRules();
  Q_INVOKABLE void toggleWeek(int w);
  // A category row: its class's detail opens, or closes when it is the open one.
  Q_INVOKABLE void toggleClass(int cls);
  Q_INVOKABLE void reveal(const QString& key, int count);
  Q_INVOKABLE void showLess(const QString& key);
  // The owner's figure for a line (kept while the deck is open).
  void setOwnerFigure(const OnbRunwayItem& line, double amount);
  // The ask-amount dialog for the line under `lineKey`; a figure that reads is recorded.
  Q_INVOKABLE void askAmount(const QString& lineKey);
  // For the dialog: the sentence to show under a figure that does not read, or nothing.
  Q_INVOKABLE QString figureProblem(const QString& typed) const;

  Body body() const;
  const std::shared_ptr<const OnbRunwaySnapshot>& snapshot() const { return snapshot_; }
  QString emptyText() const;
  QString totalText() const;
  QString totalLine() const;
  QString booksEndLine() const;
  KeyedListModelBase* notIncluded() const { return notIncluded_; }
  QString incompleteText() const;
  bool dateRulesOpen() const { return dateRulesOpen_; }
  KeyedListModelBase* weeks() const { return weeks_; }
  int openWeek() const { return openWeek_.value_or(-1); }
  OnbRunwayWeekDetail weekDetail() const { return weekDetail_; }
  KeyedListModelBase* categories() const { return categories_; }
  OnbRunwayClassDetail classDetail() const { return classDetail_; }
  KeyedListModelBase* biggest() const { return biggest_; }
  // The class's amount in effect (its lines, the unnamed supplier money for suppliers, the owner's changes)
  // and the split card's total (never below 1).
  double classAmount(OnbRunwayClass c) const;
  double splitTotal() const;
  // Up to four lines with a figure above 0, the largest, by date (a larger one first on a day).
  std::vector<OnbRunwayItem> biggestLines() const;

  double amt(const OnbRunwayItem& line) const;
  bool noFigure(const OnbRunwayItem& line) const;
  double delta(const std::vector<OnbRunwayItem>& lines) const;
  int limitFor(const QString& key) const { return limits_.value(key, 5); }
  double shownTotal() const;
  double shownWeek(int w) const;

 Q_SIGNALS:
  void inputsChanged();
  void changed();

 protected:
  // The day's forecast, read once for the deck list; a figure that did not read fails the reading.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override;

 private:
  QString snapshotKey() const;
  // The views' lists made once per change, not on every read of a binding.
  void refresh();
  std::vector<OnbRunwayWeekRow> makeWeeks() const;
  OnbRunwayWeekDetail makeWeekDetail() const;
  std::vector<OnbRunwayMissingRow> makeNotIncluded() const;
  std::vector<OnbRunwayCategoryRow> makeCategories() const;
  OnbRunwayClassDetail makeClassDetail() const;
  std::vector<OnbRunwayBiggestRow> makeBiggest() const;
  KeyedListModel<OnbRunwayCategoryRow>* categories_;
  KeyedListModel<OnbRunwayBiggestRow>* biggest_;
  OnbRunwayClassDetail classDetail_;
  std::optional<OnbRunwayClass> openClass_;
  KeyedListModel<OnbRunwayWeekRow>* weeks_;
  KeyedListModel<OnbRunwayMissingRow>* notIncluded_;
  OnbRunwayWeekDetail weekDetail_;
  QString companyGuid_;
  std::shared_ptr<const OnbRunwaySnapshot> snapshot_, snapshotRead_;
  bool dateRulesOpen_ = false;
  std::optional<int> openWeek_;
  QHash<QString, double> ownerFigures_;
  QHash<QString, int> limits_;
};
