#pragma once
// The income answer page's state, one class for both flavours: the headline of a period (and a second
// period where the question compares), supporting totals and paged evidence rows drilled into step by step.
// Every read carries a token; a step back, a new read and closing advance it, so late replies are dropped.
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/qb/income_question_api.h"
#include "kits/voucher_door/voucher_door.h"

#include <QColor>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace income_screen {
// Every run of exactly eight digits standing between word boundaries read as a yyyyMMdd date.
QString replaceDates(const QString& text);

// What differs between the two flavours, read from one table.
struct Flavour {
  QString noun, scopeLabelKey, allHeadsLabel;
  bool answerScopeLabel = false, heroCreditDebit = false, showLedgerGroup = false;
  bool incomeBars = false;  // the bars drawn in the income family whatever the row's sign
};
const Flavour& flavour(bool salesIncome);
// The credits-and-debits pair goes one under the other when the width is under 300 or 14-point text
// scales past 16.
bool pairStacked(double width, double textScale);
}  // namespace income_screen

struct IncomeRow {
  QString key, label, rank, groupPath, voucherLine, date, amount, credit, debit;
  QString mainAmount, compareAmount, compareNote, extras;
  bool tappable = false, comparison = false;
  double bar = -1;  // none below 0
  QString barColor;
  bool operator==(const IncomeRow&) const = default;
};

// The headline against the comparison period; `shown` where the answer carries one.
struct IncomeComparisonView {
  Q_GADGET
  QML_VALUE_TYPE(incomeComparisonView)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString mainCompact MEMBER mainCompact)
  Q_PROPERTY(QString mainExact MEMBER mainExact)
  Q_PROPERTY(QString compareCompact MEMBER compareCompact)
  Q_PROPERTY(QString compareExact MEMBER compareExact)
  Q_PROPERTY(QString changeLabel MEMBER changeLabel)
  Q_PROPERTY(QString change MEMBER change)
  Q_PROPERTY(QString deltaNote MEMBER deltaNote)
 public:
  bool shown = false;
  QString mainCompact;
  QString mainExact;
  QString compareCompact;
  QString compareExact;
  QString changeLabel;
  QString change;
  QString deltaNote;
  bool operator==(const IncomeComparisonView&) const = default;
};
// The cards above the rows: the reading and failed texts, then, once an answer is in, its headline.
struct IncomeCardView {
  Q_GADGET
  QML_VALUE_TYPE(incomeCardView)
  Q_PROPERTY(QString loadingText MEMBER loadingText)
  Q_PROPERTY(QString failedTitle MEMBER failedTitle)
  Q_PROPERTY(QString failedText MEMBER failedText)
  Q_PROPERTY(QString wording MEMBER wording)
  Q_PROPERTY(QString unavailableText MEMBER unavailableText)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(bool needsComparison MEMBER needsComparison)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString heroLabel MEMBER heroLabel)
  Q_PROPERTY(QString heroExact MEMBER heroExact)
  Q_PROPERTY(QString heroCompact MEMBER heroCompact)
  Q_PROPERTY(QString selectedHeads MEMBER selectedHeads)
  Q_PROPERTY(QString creditLabel MEMBER creditLabel)
  Q_PROPERTY(QString debitLabel MEMBER debitLabel)
  Q_PROPERTY(QString credit MEMBER credit)
  Q_PROPERTY(QString debit MEMBER debit)
  Q_PROPERTY(QString stateMessage MEMBER stateMessage)
  Q_PROPERTY(QString counts MEMBER counts)
  Q_PROPERTY(IncomeComparisonView comparison MEMBER comparison)
 public:
  QString loadingText;
  QString failedTitle;
  QString failedText;
  QString wording;
  QString unavailableText;
  QString basis;
  bool needsComparison = false;
  QString heading;
  QString heroLabel;
  QString heroExact;
  QString heroCompact;
  QString selectedHeads;
  QString creditLabel;
  QString debitLabel;
  QString credit;
  QString debit;
  QString stateMessage;
  QString counts;
  IncomeComparisonView comparison;
  bool operator==(const IncomeCardView&) const = default;
};
// The evidence list's head and foot.
struct IncomeListView {
  Q_GADGET
  QML_VALUE_TYPE(incomeListView)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString count MEMBER count)
  Q_PROPERTY(QString empty MEMBER empty)
  Q_PROPERTY(bool hasMore MEMBER hasMore)
  Q_PROPERTY(QString totalLabel MEMBER totalLabel)
  Q_PROPERTY(QString total MEMBER total)
 public:
  QString title;
  QString count;
  QString empty;
  bool hasMore = false;
  QString totalLabel;
  QString total;
  bool operator==(const IncomeListView&) const = default;
};
// The light theme's colours the page draws in.
struct IncomePageColours {
  Q_GADGET
  QML_VALUE_TYPE(incomePageColours)
  Q_PROPERTY(QColor page MEMBER page)
  Q_PROPERTY(QColor card MEMBER card)
  Q_PROPERTY(QColor border MEMBER border)
  Q_PROPERTY(QColor ink MEMBER ink)
  Q_PROPERTY(QColor muted MEMBER muted)
  Q_PROPERTY(QColor accent MEMBER accent)
  Q_PROPERTY(QColor track MEMBER track)
 public:
  QColor page;
  QColor card;
  QColor border;
  QColor ink;
  QColor muted;
  QColor accent;
  QColor track;
  bool operator==(const IncomePageColours&) const = default;
};

// One drill step: what was shown before it.
struct IncomeFrame {
  QString heading;
  std::shared_ptr<const Json> drill;
  std::optional<Json> reply;
  std::vector<IncomeRow> rows;  // the rows as shown, so a step back rebuilds none
  IncomeQuestionScope scope;
  double offset = 0;
};

class IncomeQuestionScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString noun READ noun NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(bool compares READ compares NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection comparison READ comparison NOTIFY frameChanged)
  Q_PROPERTY(bool reading READ reading NOTIFY flowChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY flowChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY flowChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY flowChanged)
  Q_PROPERTY(bool available READ available NOTIFY flowChanged)
  Q_PROPERTY(bool canExport READ canExport NOTIFY flowChanged)
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY flowChanged)
  Q_PROPERTY(bool inDrill READ inDrill NOTIFY frameChanged)
  Q_PROPERTY(int depth READ depth NOTIFY frameChanged)
  Q_PROPERTY(QString moreNote READ moreNote NOTIFY flowChanged)
  Q_PROPERTY(QString exportNote READ exportNote NOTIFY flowChanged)
  Q_PROPERTY(IncomeCardView card READ card NOTIFY answerChanged)
  // Supporting totals and the scope sheet's lines: one map a row, read as modelData.
  Q_PROPERTY(KeyedListModelBase* totals READ totalsModel CONSTANT)
  Q_PROPERTY(bool scopeAllowed READ scopeAllowed NOTIFY answerChanged)
  Q_PROPERTY(QString scopeLabel READ scopeLabel NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* scopeLines READ scopeLinesModel CONSTANT)
  Q_PROPERTY(QString scopeTitle READ scopeTitle NOTIFY answerChanged)
  Q_PROPERTY(QStringList infoLines READ infoLines NOTIFY answerChanged)
  Q_PROPERTY(IncomeListView list READ list NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  // The recorded TDS lines under the headline (label, amount), read as modelData.
  Q_PROPERTY(KeyedListModelBase* tds READ tdsModel CONSTANT)
  // The light theme's colours: the page draws light whatever the app theme.
  Q_PROPERTY(IncomePageColours colours READ colours CONSTANT)

 public:
  explicit IncomeQuestionScreenState(QObject* parent = nullptr);
  ~IncomeQuestionScreenState() override;

  // What the page reaches outside itself (a test derives): the voucher view, the export sheet, the period picker.
  class Services {
   public:
    Services() = default;
    virtual ~Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    virtual QCoro::Task<void> voucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options);
    virtual QCoro::Task<void> showExport(DialogHost* host, QString csv, QString subject);
    // The period picker ("Choose dates" on an answer that needs a comparison).
    virtual QCoro::Task<std::optional<FinalDateSelection>> pickPeriod(DialogHost* host, FinalDatePickerInputs inputs);
  };
  using ServicesPtr = std::shared_ptr<Services>;
  void setServices(ServicesPtr s) { services_ = std::move(s); }
  // The page's list offset, read before a drill and restored after a step back.
  void setOffsetReader(std::function<double()> read, std::function<void(double)> jump) {
    readOffset_ = std::move(read);
    jumpOffset_ = std::move(jump);
  }

  // companyGuid, companyName, fromYmd, toYmd, listingId, wording, call, salesIncome.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(std::shared_ptr<const IncomeQuestionApi> api, bool salesIncome, QString listingId, QString wording,
            QString companyGuid, QString companyName, QString fromYmd, QString toYmd);

  Q_INVOKABLE void read();
  Q_INVOKABLE void retry() override { read(); }
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void exportAll();
  Q_INVOKABLE void openRow(int index);
  // A comparison row's main (false) or compare (true) entries.
  Q_INVOKABLE void openComparison(int index, bool compare);
  Q_INVOKABLE void openTotal(int index);
  // True when a step was taken; false when the stack is empty and the page may close.
  Q_INVOKABLE bool back();
  Q_INVOKABLE void chooseMain(const QVariantMap& period);
  Q_INVOKABLE void chooseComparison(const QVariantMap& period);
  void chooseMain(const FinalDateSelection& period);
  void chooseComparison(const FinalDateSelection& period);
  // "Choose dates": the picker for the comparison period, kept clear of the main one; a pick reads again.
  Q_INVOKABLE void chooseDates();
  // The page's period control (FinalDateControlState or FinalComparisonDateControlState) asks its periods
  // through the answer's own call.
  Q_INVOKABLE void attachPeriodControl(QObject* controlState);
  // An empty guid for all heads.
  Q_INVOKABLE void chooseScope(const QString& guid, const QString& label);
  Q_INVOKABLE void close();
  // The list's offset as the page reports it.
  Q_INVOKABLE void setOffset(double y) { offset_ = y; }
  Q_INVOKABLE double takeRestoreOffset();
  Q_INVOKABLE bool pairStacked(double width, double textScale) const { return income_screen::pairStacked(width, textScale); }

  QString title() const;
  QString noun() const { return f_->noun; }
  QString companyName() const;
  bool compares() const;
  FinalDateSelection period() const { return period_; }
  // None (not chosen) without a comparison.
  FinalDateSelection comparison() const { return compare_.value_or(FinalDateSelection::none()); }
  // Reading until the first reply is checked.
  bool reading() const { return status() == Status::Loading || status() == Status::Idle; }
  bool failed() const { return status() == Status::Failed; }
  bool loadingMore() const { return more_->loading(); }
  bool exporting() const { return exporting_; }
  bool hasReply() const { return reply_.has_value(); }
  bool available() const;
  bool canExport() const { return available() && !exporting_; }
  bool inDrill() const { return drill_ != nullptr; }
  int depth() const { return int(stack_.size()); }
  QString moreNote() const { return moreNote_; }
  QString exportNote() const { return exportNote_; }
  IncomeCardView card() const;
  QVariantList totals() const;
  bool scopeAllowed() const { return !choices_.empty() && !drill_; }
  QString scopeLabel() const;
  QVariantList scopeLines() const;
  QString scopeTitle() const;
  QStringList infoLines() const;
  IncomeListView list() const;
  KeyedListModelBase* rows() const { return rows_; }
  KeyedListModelBase* totalsModel() const { return totals_; }
  KeyedListModelBase* scopeLinesModel() const { return scopeLines_; }
  KeyedListModelBase* tdsModel() const { return tds_; }
  QVariantList tdsLines() const;
  IncomePageColours colours() const;
  const std::vector<IncomeRow>& rowList() const { return rows_->rows(); }
  IncomeQuestionScope scope() const;
  QString drillHeading() const { return heading_; }
  const std::optional<Json>& reply() const { return reply_; }
  const std::optional<QString>& chosenGuid() const { return chosenGuid_; }
  // The period service: made over the API's call when it has one; none (the shared one) otherwise.
  FinalDateApi* dates() const { return dates_.get(); }

 Q_SIGNALS:
  void frameChanged();
  void flowChanged();
  void answerChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  void statusSettled() override { notify(); }
  // The next entries: the More section; a page that no longer agrees with the one shown fails it alone.
  QCoro::Task<Json> fetchSection(ScreenSection* section) override;
  bool acceptSectionReply(ScreenSection* section, Json& page) override;
  void sectionSettled(ScreenSection* section) override;

 private:
  QCoro::Task<void> readTask();
  QCoro::Task<void> exportTask();
  QCoro::Task<void> chooseDatesTask();
  void applyDates(QObject* control);
  void openDrill(const Json& drill, const QString& heading);
  void resetSelection();
  void rebuildRows();
  // Every group's signal, the totals and scope lines set again first.
  void notify();
  std::vector<IncomeRow> rowsOf(const Json& rows, qsizetype from) const;
  QString lower() const { return f_->noun.toLower(); }

  ServicesPtr services_ = std::make_shared<Services>();
  std::function<double()> readOffset_;
  std::function<void(double)> jumpOffset_;
  std::shared_ptr<const IncomeQuestionApi> api_;
  std::shared_ptr<FinalDateApi> dates_;
  std::vector<QPointer<QObject>> controls_;
  const income_screen::Flavour* f_;
  bool opened_ = false;
  QString listingId_, wording_, companyGuid_, companyName_, fromYmd_, toYmd_;
  FinalDateSelection period_;
  std::optional<FinalDateSelection> compare_;
  std::optional<QString> chosenGuid_, chosenLabel_;
  std::shared_ptr<const Json> drill_;
  QString heading_;
  std::optional<Json> reply_;
  std::vector<QVariantMap> choices_;
  std::vector<IncomeFrame> stack_;
  bool exporting_ = false;
  QString moreNote_, exportNote_;
  ScreenSection* more_ = addSection(SectionKind::More);
  double offset_ = 0;
  std::optional<double> restore_;
  KeyedListModel<IncomeRow>* rows_;
  KeyedListModel<QVariantMap>* totals_;
  KeyedListModel<QVariantMap>* scopeLines_;
  KeyedListModel<QVariantMap>* tds_;
};
