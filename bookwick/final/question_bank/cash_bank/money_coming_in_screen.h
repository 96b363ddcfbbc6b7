#pragma once
// "Money coming in": what customers are expected to pay in a coming period, counted from today. This is
// the screen's read: one "bank.expected_receipts.v1" for a period key (or "custom" to a day), checked
// against the company and period asked; the rows each section lists, and the period picker's rule.
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"
#include "final/question_bank/cash_bank/cash_bank_record_rows.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <memory>
#include <QHash>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class DialogHost;
struct FinalDatePickerInputs;

inline const QString kExpectedReceiptsQuestion = QStringLiteral("bank.expected_receipts.v1");

namespace money_coming_in {
// Throws FormatError "Money coming in scope mismatch" unless the reply answers the company and period.
void validate(const Json& reply, const QString& companyGuid, const QString& periodKey, const std::optional<QString>& toDate);

// "Mon 5 Aug" for eight digits, else "—"; "5 Aug 2024" for a yyyyMMdd day.
QString day(const QString& ymd);
QString shortDay(const QString& ymd);
// The one line under a party's name: how its date was found and when it last paid, by section.
QString cue(const QString& sectionKey, const Json& party, const Json& totals);
// A part's share of the proportion bar: the amount in paise, held between 1 and 2^40.
qint64 barWeight(double amount);
enum class Tone { Ink, Muted, Danger };
struct BarPart {
  QString label;
  QString amount;  // compact
  qint64 weight = 0;
  Tone tone = Tone::Ink;
};
// The parts above half a paisa, in their fixed order; none: no bar and no legend.
std::vector<BarPart> barParts(const Json& totals, const QString& nextLabel);
// Name, cue and amounts one under another: large text or a narrow screen.
bool stacked(double textScale, double width);
}  // namespace money_coming_in

// What the screen reaches outside itself: the follow-up list and the period picker (a test derives).
class MoneyComingInServices {
 public:
  MoneyComingInServices() = default;
  virtual ~MoneyComingInServices() = default;
  MoneyComingInServices(const MoneyComingInServices&) = delete;
  MoneyComingInServices& operator=(const MoneyComingInServices&) = delete;

  // The follow-up list's inputs: companyGuid, companyName, fromYmd, asOnYmd, call, periodApi, ledgerGuid.
  virtual void openChaseList(QVariantMap params);
  virtual QCoro::Task<std::optional<FinalDateSelection>> pickPeriod(DialogHost* host, FinalDatePickerInputs inputs);
};

using MoneyComingInServicesPtr = std::shared_ptr<MoneyComingInServices>;

// The main page's texts, made once per answer: the window, the summary card with its sentence in runs, and the bar's total weight.
struct MoneyComingInPage {
  Q_GADGET
  QML_VALUE_TYPE(moneyComingInPage)
  Q_PROPERTY(QString window MEMBER window)
  Q_PROPERTY(QString windowDays MEMBER windowDays)
  Q_PROPERTY(QString company MEMBER company)
  Q_PROPERTY(QString should MEMBER should)
  Q_PROPERTY(QString hero MEMBER hero)
  Q_PROPERTY(QString heroExact MEMBER heroExact)
  Q_PROPERTY(QString customers MEMBER customers)
  Q_PROPERTY(QString tie MEMBER tie)
  Q_PROPERTY(QString advances MEMBER advances)
  Q_PROPERTY(QString booksEnd MEMBER booksEnd)
  Q_PROPERTY(QString sayDue MEMBER sayDue)
  Q_PROPERTY(QString sayNext MEMBER sayNext)
  Q_PROPERTY(QString sayOverdue MEMBER sayOverdue)
  Q_PROPERTY(QString sayNew MEMBER sayNew)
  Q_PROPERTY(double barTotal MEMBER barTotal)
 public:
  QString window;
  QString windowDays;
  QString company;
  QString should;
  QString hero;
  QString heroExact;
  QString customers;
  QString tie;
  QString advances;
  QString booksEnd;
  QString sayDue;
  QString sayNext;
  QString sayOverdue;
  QString sayNew;
  double barTotal = 0;
  bool operator==(const MoneyComingInPage&) const = default;
};
// The set-apart list page: its section's title and amount, and every party of it.
struct MoneyComingInApartPage {
  Q_GADGET
  QML_VALUE_TYPE(moneyComingInApartPage)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString hero MEMBER hero)
  Q_PROPERTY(QString exact MEMBER exact)
 public:
  QString title;
  QString hero;
  QString exact;
  // Every party of the section, drawn through the state's apartPageRows.
  QVariantList rows;
  bool operator==(const MoneyComingInApartPage&) const = default;
};

class MoneyComingInScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString periodKey READ periodKey NOTIFY frameChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY frameChanged)
  Q_PROPERTY(QString snack READ snack NOTIFY snackChanged)
  // The whole page as plain records, made once per answer and per "Load more".
  Q_PROPERTY(MoneyComingInPage page READ page NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* sections READ sectionsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* bar READ barModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* apart READ apartModel CONSTANT)
  // The set-apart list page: its key ("" while on the main page) and its record.
  Q_PROPERTY(QString apartKey READ apartKey NOTIFY frameChanged)
  Q_PROPERTY(MoneyComingInApartPage apartPage READ apartPage NOTIFY frameChanged)
  // The set-apart page's parties, read as modelData.
  Q_PROPERTY(KeyedListModelBase* apartPageRows READ apartPageRowsModel CONSTANT)
  Q_PROPERTY(bool infoOpen READ infoOpen NOTIFY infoChanged)
  Q_PROPERTY(QString infoText READ infoText CONSTANT)

 public:
  explicit MoneyComingInScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, call, endYmd (the opener's end day, later than today). Another company reads.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyGuid, QString companyName, CallRoutePtr route, std::optional<QString> toDate = std::nullopt);

  // The picker's choice: the same period does nothing; one that does not start on the reply's `as_on`
  // only shows the snack bar; else the matching option's key (or "custom" to its last day) is read.
  Q_INVOKABLE void pickPeriod(const QVariantMap& period);
  void pick(const FinalDateSelection& picked);
  // How many rows a section lists: 5 at first, 10 more per "Load more".
  Q_INVOKABLE int shownRows(const QString& section) const { return shown_.value(section, 5); }
  Q_INVOKABLE void loadMore(const QString& section);
  Q_INVOKABLE void close();

  void setServices(MoneyComingInServicesPtr services) { services_ = std::move(services); }
  // The window card's "Change": the picker over the answer's quick choices, from as_on.
  Q_INVOKABLE void changePeriod();
  QCoro::Task<void> changePeriodFlow();
  // The follow-up list, on one customer or (empty) on all.
  Q_INVOKABLE void openCustomer(const QString& ledgerGuid);
  Q_INVOKABLE void openApartList(const QString& key);
  // The navigator's back: the set-apart page goes back to the main page first.
  Q_INVOKABLE bool takeBack();
  Q_INVOKABLE void info();
  Q_INVOKABLE void closeInfo();

  // The section of a key, the first match; a key the answer lacks reads as an empty section (amount 0).
  Json section(const QString& key) const;
  // The same, where the answer holds it.
  const Json& sectionAt(const QString& key) const;
  // "Due by <day>" and "Due after <day>" for "next" and "later", else the section's own label.
  QString label(const QString& key) const;
  QString labelOf(const Json& section) const;
  // The set-apart sections worth a row ("Not counted above"), in their fixed order.
  Q_INVOKABLE QStringList apartKeys() const;
  // The closing sentence that adds the sections up to the total owed.
  Q_INVOKABLE QString tieLine() const;

  QString periodKey() const { return periodKey_; }
  const std::optional<QString>& toDate() const { return toDate_; }
  bool failed() const { return status() == Status::Failed; }
  const std::optional<Json>& reply() const { return reply_; }
  const QHash<QString, int>& shownPerSection() const { return shown_; }
  QString snack() const { return snack_; }
  MoneyComingInPage page() const;
  QVariantList sectionCards() const;
  QVariantList bar() const;
  QVariantList apartRows() const;
  QString apartKey() const { return apartKey_; }
  MoneyComingInApartPage apartPage() const;
  KeyedListModelBase* sectionsModel() const { return sections_; }
  // A counted section's rows shown, as their own list: "Load more" adds rows, the rows shown stay.
  Q_INVOKABLE KeyedListModelBase* rowsOf(const QString& section) const { return rows_.value(section); }
  KeyedListModelBase* barModel() const { return bar_; }
  KeyedListModelBase* apartModel() const { return apart_; }
  KeyedListModelBase* apartPageRowsModel() const { return apartPageRows_; }
  bool infoOpen() const { return infoOpen_; }
  QString infoText() const;
  // One party as its row: key, name, cue, danger, compact, exact, guid.
  QVariantMap partyRow(const QString& sectionKey, const Json& party) const;
  Json request() const;

  static inline const QString kStartToday = QStringLiteral("This answer counts from today. Choose dates that start today.");
  static inline const QString kDatesNotOffered = QStringLiteral("These dates could not be offered. Please retry.");

 Q_SIGNALS:
  void frameChanged();
  void snackChanged();
  void infoChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  bool canFetch() const override { return opened_; }
  void statusSettled() override { changed(); }

 private:
  QString companyGuid_, companyName_;
  CallRoutePtr route_;
  bool opened_ = false;
  QString periodKey_ = QStringLiteral("next_7");
  std::optional<QString> toDate_;
  std::optional<Json> reply_;
  mutable std::map<QString, Json> missing_;
  QHash<QString, int> shown_;
  QString snack_;
  QString apartKey_;
  bool infoOpen_ = false;
  bool periodApi_ = false;
  MoneyComingInServicesPtr services_ = std::make_shared<MoneyComingInServices>();
  CashBankRecordModel* sections_;
  QHash<QString, CashBankRecordModel*> rows_;
  CashBankRecordModel* bar_;
  CashBankRecordModel* apart_;
  KeyedListModel<QVariantMap>* apartPageRows_;
  void notice(const QString& text);
  // Every change of the page: the lists' rows, then the one signal.
  void changed();
};
