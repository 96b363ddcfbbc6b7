#pragma once
// The prompt's sheets: the number sheet (the bill total) with its check, keep and close; the text sheet;
// the date sheet with its quick days, day chips and calendar; and the master picker of a pick field. One
// sheet is open at a time; opening one closes the one before with nothing. The text, date and picker
// sheets are awaited: each completes with what the sheet closed with, or none (so too when the screen goes
// first).
#include "kits/base/keyed_list_model.h"
#include "screens/mobile/voucher_prompt/prompt_details.h"
#include "screens/mobile/voucher_prompt/prompt_item_sheet.h"
#include "screens/mobile/voucher_prompt/prompt_question.h"
#include "screens/mobile/voucher_prompt/prompt_sheet_wait.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class VoucherPromptScreenState;
class VoucherVoiceInput;
class PromptTimer;

// A quick row ("Today", "Yesterday") or a day chip of the date sheet.
struct PromptDayRow {
  QString key;      // "sheet.date.Today" or "sheet.day.<yyyy-MM-dd>"
  QString label;    // "Today" / "Yesterday", or the short weekday of a chip
  QString day;      // the day of the month
  QString sub;      // "28 Dec · Monday" on a quick row
  QString dayText;  // yyyy-MM-dd
  bool chip = false;
  bool suggested = false;
  bool operator==(const PromptDayRow&) const = default;
};

// What the picker sheet is opened with: the noun and master kind, the master now in the entry, the close
// names offered, and the groups a search result must belong to or comes first from.
struct PromptPickerSetup {
  QString noun;
  QString kind;  // "stockItem", "ledger" or "voucherType"
  std::optional<QString> currentName, currentSub;
  std::vector<PromptFoundRow> alternatives;
  std::optional<QStringList> only;
  std::optional<QString> preferGroup;
};
struct VoucherPromptMatches;

// The post check: the entry summed up in plain words before it is queued. Closes with "post", "add",
// "number", or none (Back, or dismissed).
struct PromptPostCheck {
  QString title;
  QString role;
  std::optional<QString> who, via, reference, warn, amount;
  bool canChangeNumber = false;
  std::vector<std::pair<QString, QStringList>> sections;  // a pair's two numbered sections
  QStringList confirmationLines;
  QStringList balance;
  bool balanceEndsWithSource = false;
  QStringList attached;
  QStringList worthKeys, worthTitles;  // open detail categories
  bool worthOneWithoutField = false;   // exactly one, and it has no main field
  QString typedLine;
  QString date;
  QString postLabel = QStringLiteral("Add to queue");
};

// The post check as the sheet shows it; sections: [{head, lines}].
struct PromptPostView {
  Q_GADGET
  QML_VALUE_TYPE(promptPostView)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString role MEMBER role)
  Q_PROPERTY(QString who MEMBER who)
  Q_PROPERTY(QString via MEMBER via)
  Q_PROPERTY(QString reference MEMBER reference)
  Q_PROPERTY(bool changeShown MEMBER changeShown)
  Q_PROPERTY(QString warn MEMBER warn)
  Q_PROPERTY(bool warnChevron MEMBER warnChevron)
  Q_PROPERTY(QVariantList sections MEMBER sections)
  Q_PROPERTY(QStringList lines MEMBER lines)
  Q_PROPERTY(QStringList balance MEMBER balance)
  Q_PROPERTY(bool balanceLastMuted MEMBER balanceLastMuted)
  Q_PROPERTY(bool balanceFirstStrong MEMBER balanceFirstStrong)
  Q_PROPERTY(QStringList attached MEMBER attached)
  Q_PROPERTY(QString worth MEMBER worth)
  Q_PROPERTY(QString typedLine MEMBER typedLine)
  Q_PROPERTY(QString date MEMBER date)
  Q_PROPERTY(QString amount MEMBER amount)
  Q_PROPERTY(QString postLabel MEMBER postLabel)

 public:
  QString title;
  QString role;
  QString who;
  QString via;
  QString reference;
  bool changeShown = false;
  QString warn;
  bool warnChevron = false;
  QVariantList sections;
  QStringList lines;
  QStringList balance;
  bool balanceLastMuted = false;
  bool balanceFirstStrong = false;
  QStringList attached;
  QString worth;
  QString typedLine;
  QString date;
  QString amount;
  QString postLabel;
  bool operator==(const PromptPostView&) const = default;
};

// One label and text of the balance info sheet.
struct PromptInfoPair {
  QString key;
  QString label;
  QString text;
  bool operator==(const PromptInfoPair&) const = default;
};

class PromptSheets : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool numberOpen READ numberOpen NOTIFY changed)
  Q_PROPERTY(QString numberTitle READ numberTitle NOTIFY changed)
  Q_PROPERTY(QString numberText READ numberText WRITE setNumberText NOTIFY changed)
  Q_PROPERTY(QString numberNote READ numberNote NOTIFY changed)
  Q_PROPERTY(QString numberError READ numberError NOTIFY changed)
  Q_PROPERTY(bool numberCanUse READ numberCanUse NOTIFY changed)
  Q_PROPERTY(QString numberUseLabel READ numberUseLabel NOTIFY changed)
  Q_PROPERTY(QString keepLabel READ keepLabel NOTIFY changed)
  Q_PROPERTY(QString numberSuffix READ numberSuffix NOTIFY changed)
  Q_PROPERTY(QString numberWords READ numberWords NOTIFY changed)
  Q_PROPERTY(bool textOpen READ textOpen NOTIFY textChanged)
  Q_PROPERTY(QString textTitle READ textTitle NOTIFY textChanged)
  Q_PROPERTY(QString textNote READ textNote NOTIFY textChanged)
  Q_PROPERTY(QString textHint READ textHint NOTIFY textChanged)
  Q_PROPERTY(QString textValue READ textValue WRITE setTextValue NOTIFY textChanged)
  Q_PROPERTY(QString textButton READ textButton NOTIFY textChanged)
  Q_PROPERTY(bool textCanUse READ textCanUse NOTIFY textChanged)
  Q_PROPERTY(bool textMicShown READ textMicShown NOTIFY textChanged)
  Q_PROPERTY(bool textListening READ textListening NOTIFY textChanged)
  Q_PROPERTY(bool dateOpen READ dateOpen NOTIFY dateChanged)
  Q_PROPERTY(QString dateTitle READ dateTitle NOTIFY dateChanged)
  Q_PROPERTY(KeyedListModelBase* days READ days CONSTANT)
  Q_PROPERTY(bool calendarOpen READ calendarOpen NOTIFY dateChanged)
  Q_PROPERTY(QDate calendarFirst READ calendarFirst NOTIFY dateChanged)
  Q_PROPERTY(QDate calendarLast READ calendarLast NOTIFY dateChanged)
  Q_PROPERTY(QDate calendarStart READ calendarStart NOTIFY dateChanged)
  Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerChanged)
  Q_PROPERTY(QString pickerTitle READ pickerTitle NOTIFY pickerChanged)
  Q_PROPERTY(QString pickerQuery READ pickerQuery WRITE setPickerQuery NOTIFY pickerChanged)
  Q_PROPERTY(QString pickerEmpty READ pickerEmpty NOTIFY pickerChanged)
  Q_PROPERTY(KeyedListModelBase* pickerRows READ pickerRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* pickerAlts READ pickerAlts CONSTANT)
  Q_PROPERTY(QString pickerCurrent READ pickerCurrent NOTIFY pickerChanged)
  Q_PROPERTY(QString pickerCurrentSub READ pickerCurrentSub NOTIFY pickerChanged)
  Q_PROPERTY(bool pickerSearchShown READ pickerSearchShown NOTIFY pickerChanged)
  Q_PROPERTY(bool pickerSearchFocus READ pickerSearchFocus NOTIFY pickerChanged)
  Q_PROPERTY(QString pickerHint READ pickerHint NOTIFY pickerChanged)
  Q_PROPERTY(QString pickerLooking READ pickerLooking NOTIFY pickerChanged)
  Q_PROPERTY(QString pickerFailed READ pickerFailed NOTIFY pickerChanged)
  Q_PROPERTY(bool choiceOpen READ choiceOpen NOTIFY pickerChanged)
  Q_PROPERTY(QString choiceTitle READ choiceTitle NOTIFY pickerChanged)
  Q_PROPERTY(QString choiceCurrent READ choiceCurrent NOTIFY pickerChanged)
  Q_PROPERTY(KeyedListModelBase* choiceRows READ choiceRows CONSTANT)
  Q_PROPERTY(PromptItemSheet* item READ item CONSTANT)
  Q_PROPERTY(PromptDetailSheet* detail READ detail CONSTANT)
  Q_PROPERTY(bool postOpen READ postOpen NOTIFY postChanged)
  Q_PROPERTY(bool postArmed READ postArmed NOTIFY postChanged)
  Q_PROPERTY(PromptPostView post READ postView NOTIFY postChanged)
  Q_PROPERTY(bool balanceInfoOpen READ balanceInfoOpen NOTIFY postChanged)
  Q_PROPERTY(KeyedListModelBase* balanceInfo READ balanceInfoModel CONSTANT)

 public:
  explicit PromptSheets(VoucherPromptScreenState* state);
  ~PromptSheets() override;

  // ---- the number sheet of the bill total ----
  bool numberOpen() const { return open_; }
  QString numberTitle() const { return open_ ? numberTitle_ : QString(); }
  QString numberText() const { return text_; }
  void setNumberText(const QString& text);
  QString numberNote() const;
  QString numberError() const { return error_; }
  bool numberCanUse() const;
  QString numberUseLabel() const { return checking_ ? QStringLiteral("Checking total…") : QStringLiteral("Use this"); }
  QString keepLabel() const { return keepLabel_; }

  // "1200.50" reads "1200.5", "12.00" reads "12", ".00" reads ""; a text without a point stays as it is.
  static QString trimZeros(const std::optional<QString>& value);
  static QString capital(const QString& text);

  Q_INVOKABLE void openBillTotal();
  // The number sheet in rupees on `value` (trimmed of zeros); completes with the typed number, or none.
  QCoro::Task<std::optional<QString>> openNumber(QString title, QString value, QString suffix = {});
  // The typed number with its commas removed, when it reads as a number above 0; else none.
  static std::optional<QString> numberValue(const QString& text);
  // The value as money and in words ("₹1,00,000.00 · Indian Rupee One Lakh Only"), or empty without a value.
  static QString wordsOf(const QString& text);
  QString numberSuffix() const { return open_ ? numberSuffix_ : QString(); }
  QString numberWords() const { return open_ && numberAwaited_ ? wordsOf(text_) : QString(); }
  Q_INVOKABLE void useNumber();
  Q_INVOKABLE void keepNumber();
  Q_INVOKABLE void closeNumber();

  // ---- the text sheet ----
  // Completes with the trimmed text, or none when closed. With a voice input the sheet shows a
  // microphone; `onVoice` hears true when dictation starts and false when the microphone stops it.
  QCoro::Task<std::optional<QString>> openText(QString hint, QString initial, QString title, QString note = {},
                                               VoucherVoiceInput* voice = nullptr,
                                               std::function<void(bool)> onVoice = {});
  // The sheet for a new line of the bill, on the screen's voice input: "Add an item", or "Add a service or
  // charge" when every line is a ledger line; completes with the words typed or said, or none.
  QCoro::Task<std::optional<QString>> openAddLine(bool servicesOnly);
  // The item sheet of one stock line.
  PromptItemSheet* item() const { return item_; }
  // The detail sheet of one category of extra details.
  PromptDetailSheet* detail() const { return detail_; }
  bool textOpen() const { return textOpen_; }
  QString textTitle() const { return textOpen_ ? textTitle_ : QString(); }
  QString textNote() const { return textOpen_ ? textNote_ : QString(); }
  QString textHint() const { return textOpen_ ? textHint_ : QString(); }
  QString textValue() const { return textValue_; }
  void setTextValue(const QString& text);
  QString textButton() const { return textButton_; }
  bool textCanUse() const { return textOpen_ && !textValue_.trimmed().isEmpty(); }
  bool textMicShown() const { return textOpen_ && textVoice_ != nullptr; }
  bool textListening() const;
  Q_INVOKABLE void useText();
  Q_INVOKABLE void closeText();
  Q_INVOKABLE void textMic();

  // ---- the date sheet ----
  // Completes with the chosen day (yyyy-MM-dd), or none when closed.
  QCoro::Task<std::optional<QString>> openDate(std::optional<QString> suggest,
                                               QString title = QStringLiteral("Entry date"));
  struct CalendarRange {
    QDate start, first, last;
  };
  // The calendar's first, last and starting day for a suggested day (or none) against `today`.
  static CalendarRange calendarRange(const std::optional<QString>& suggest, const QDate& today);
  // The quick rows and the seven chips of the date sheet.
  static std::vector<PromptDayRow> dayRows(const std::optional<QString>& suggest, const QDate& today);
  bool dateOpen() const { return dateOpen_; }
  QString dateTitle() const { return dateOpen_ ? dateTitle_ : QString(); }
  KeyedListModelBase* days() const;
  bool calendarOpen() const { return dateOpen_ && calendarOpen_; }
  QDate calendarFirst() const { return range_.first; }
  QDate calendarLast() const { return range_.last; }
  QDate calendarStart() const { return range_.start; }
  Q_INVOKABLE void pickDay(const QString& dayText);
  Q_INVOKABLE void anotherDate();
  // A day from the calendar: closes the sheet with it when the sheet is still open and the day is in range.
  Q_INVOKABLE void pickCalendarDay(const QDate& day);
  Q_INVOKABLE void closeCalendar();
  Q_INVOKABLE void closeDate();

  // ---- the master picker of a pick field ----
  struct Picked {
    QString guid, name;
  };
  // `kindName` is a master kind ("ledger", "voucherType", ...); `first` the names offered before typing.
  QCoro::Task<std::optional<Picked>> openPicker(QString noun, QString kindName, std::vector<PromptFoundRow> first);
  QCoro::Task<std::optional<Picked>> openPicker(PromptPickerSetup setup);
  // The results of a search: the settled choice first, never the current name, only the allowed groups,
  // the preferred group first (each part in the resolver's order), at most eight, with their group words.
  static std::vector<PromptFoundRow> pickerResults(const VoucherPromptMatches& m, const PromptPickerSetup& setup);
  // "Sundry Debtors" reads "Customer" and "Sundry Creditors" "Supplier".
  static QString groupWords(QString text);
  // "Search parties", "Search banks and cash", "Search items".
  static QString searchHint(const QString& noun);
  KeyedListModelBase* pickerAlts() const;
  QString pickerCurrent() const { return pickerOpen_ ? picker_.currentName.value_or(QString()) : QString(); }
  QString pickerCurrentSub() const;
  bool pickerSearchShown() const { return pickerOpen_ && picker_.kind != QLatin1String("voucherType"); }
  bool pickerSearchFocus() const { return pickerSearchShown() && picker_.alternatives.empty(); }
  QString pickerHint() const { return pickerOpen_ ? searchHint(picker_.noun) : QString(); }
  QString pickerLooking() const;
  QString pickerFailed() const;
  bool pickerSearching() const { return pickerSearching_; }
  // The current row: the sheet closes with no pick.
  Q_INVOKABLE void pickCurrent();
  bool pickerOpen() const { return pickerOpen_; }
  QString pickerTitle() const { return pickerOpen_ ? QStringLiteral("Choose the ") + pickerNoun_ : QString(); }
  QString pickerQuery() const { return pickerQuery_; }
  void setPickerQuery(const QString& text);
  QString pickerEmpty() const;
  KeyedListModelBase* pickerRows() const;
  std::vector<PromptFoundRow> pickerFound() const { return pickerFound_; }
  Q_INVOKABLE void pickMaster(const QString& guid);
  Q_INVOKABLE void closePicker();

  // ---- the post check ----
  // Its buttons but Back work only 180 ms after it opens.
  QCoro::Task<std::optional<QString>> openPostCheck(PromptPostCheck check);
  bool postOpen() const { return postOpen_; }
  bool postArmed() const { return postOpen_ && postArmed_; }
  const PromptPostCheck& postCheck() const { return post_; }
  PromptPostView postView() const;
  // "post", "add" and "number" while armed; "back" (or any other) closes with none at once.
  Q_INVOKABLE void postAction(const QString& action);

  // ---- the balance info sheet: label and text pairs with a Close button ----
  QCoro::Task<void> openBalanceInfo(std::vector<std::pair<QString, QString>> pairs);
  bool balanceInfoOpen() const { return infoOpen_; }
  std::vector<PromptInfoPair> balanceInfo() const;
  KeyedListModelBase* balanceInfoModel() const;
  Q_INVOKABLE void closeBalanceInfo();

  // ---- a sheet of a few choices (value in `guid`, label in `name`), the current one checked ----
  QCoro::Task<std::optional<QString>> openChoice(QString title, std::vector<PromptFoundRow> choices, QString current);
  bool choiceOpen() const { return choiceOpen_; }
  QString choiceTitle() const { return choiceOpen_ ? choiceTitle_ : QString(); }
  QString choiceCurrent() const { return choiceCurrent_; }
  KeyedListModelBase* choiceRows() const;
  Q_INVOKABLE void choose(const QString& value);
  Q_INVOKABLE void closeChoice();

 Q_SIGNALS:
  void changed();
  void textChanged();
  void dateChanged();
  void pickerChanged();
  void postChanged();

 private:
  struct Answer {
    std::optional<QString> value;
    std::optional<QString> name;
  };
  using Pending = SheetWait<Answer>;
  // Closes whatever sheet is open with nothing and starts a new wait.
  std::shared_ptr<Pending> begin();
  void finish(std::optional<QString> value, std::optional<QString> name = std::nullopt);
  void searchPicker();

  VoucherPromptScreenState* state_;
  bool open_ = false;
  bool checking_ = false;
  QString text_, error_, keepLabel_;
  QString numberTitle_, numberSuffix_;
  bool numberAwaited_ = false;

  std::shared_ptr<Pending> pending_;

  bool textOpen_ = false;
  QString textTitle_, textNote_, textHint_, textValue_;
  QString textButton_ = QStringLiteral("Use this");
  VoucherVoiceInput* textVoice_ = nullptr;
  QMetaObject::Connection textHeard_;
  // The words heard so far replace the field's text; the mic follows the voice input's state.
  void textHeard();
  std::function<void(bool)> onTextVoice_;

  bool dateOpen_ = false;
  bool calendarOpen_ = false;
  QString dateTitle_;
  CalendarRange range_;
  KeyedListModel<PromptDayRow>* days_;

  bool pickerOpen_ = false;
  QString pickerNoun_, pickerKind_, pickerQuery_;
  std::vector<PromptFoundRow> pickerFirst_, pickerFound_;
  KeyedListModel<PromptFoundRow>* pickerModel_;
  KeyedListModel<PromptFoundRow>* pickerAltModel_;
  PromptPickerSetup picker_;
  std::unique_ptr<PromptTimer> pickerTimer_;
  int pickerSeq_ = 0;
  bool pickerSearching_ = false, pickerFailed_ = false;

  bool choiceOpen_ = false;
  QString choiceTitle_, choiceCurrent_;
  KeyedListModel<PromptFoundRow>* choiceModel_;
  PromptItemSheet* item_;
  PromptDetailSheet* detail_;

  bool postOpen_ = false, postArmed_ = false;
  PromptPostCheck post_;
  std::unique_ptr<PromptTimer> armTimer_;
  bool infoOpen_ = false;
  KeyedListModel<PromptInfoPair>* info_;
  SheetWaits<Answer> waits_;  // last: goes first
};
