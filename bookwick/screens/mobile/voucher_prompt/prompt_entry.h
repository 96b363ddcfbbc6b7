#pragma once
// The entry as the review stage shows it once no question is open: the card its kind takes (the bill card,
// the money card of a payment or receipt, the accounting card of a journal or contra), each a run of rows
// in one model; the date, number, reference and pick fields open their sheets and edit the answer behind
// them; the item, tax and total rows are read-only for now. Also the stop view of a reading the prompt
// cannot prepare.
#include "core/json.h"
#include "kits/base/keyed_list_model.h"

#include <QDate>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class VoucherPromptScreenState;
class VoucherUnderstanding;
struct VoucherDetailCategory;
struct VoucherDetailField;

// What an entry card's row is, which decides how it is drawn.
class PromptRowKind : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("An enum")
 public:
  // Plain: a caption over a text with a figure; Meta: the head line (type and date); Line: a label with its
  // value at the right; Pick: a pick field; Alt: the "Or did you mean" row under one; Sub: the grey line under
  // a party; Balance: a party's balance; Hero: the amount; Add: a row that adds; Detail, Ask, Buttons,
  // StripText: the details card and the before-posting strip.
  enum Kind { Plain, Meta, Eyebrow, Divider, Line, Pick, Alt, Sub, Note, Balance, Hero, Add, Detail, Ask, Buttons, StripText };
  Q_ENUM(Kind)
};

struct PromptEntryRow {
  QString key;
  QString caption;  // small grey text above, or empty
  QString text;
  QString figure;
  bool strong = false;
  bool glow = false;
  QString tone;  // "danger" (red), "muted" (grey), "warn" (the amber strip) or "accent" (a value to add)
  PromptRowKind::Kind kind = PromptRowKind::Plain;
  QString card;  // the card the row sits in
  QString sub;   // the grey line under a pick field
  // What a tap does: "date", "number", "reference", "pick" or "alt"; empty when the row is read-only.
  QString action;
  QString answerId;  // of a pick field and its alternative
  QString noun;      // of a pick field
  QString value;     // the alternative's guid
  // The linked entry of a pair the row belongs to (-1: the reading itself), and the answer prefix its edits take.
  int entry = -1;
  QString prefix;
  QString figureNote;  // a small line under the figure ("Before GST")
  // The head line: the "Usual" chip beside a type the screen chose by itself, and what a tap on the type does
  // ("ask" the type question again, "pick" among the reading's alternatives, "" nothing).
  bool usual = false;
  QString typeAction;
  // A details row's small grey note; a row of buttons ([{key, label, primary, plus, link, enabled}]); the strip's
  // text box takes numbers.
  QString note;
  QVariantList buttons;
  bool number = false;
  bool operator==(const PromptEntryRow&) const = default;
};

// An alternative to a picked master, offered beside it.
struct VoucherAlternative {
  QString guid;
  QString name;
  std::optional<QString> note;
  // At most three from the master's "alternatives", the line's "alternatives" and "choices"; never the
  // master itself.
  static std::vector<VoucherAlternative> of(const std::optional<Json>& master, const std::optional<Json>& line);
};

// How the entry is drawn: the GST rows and the ledgers card open or closed; the answer prefix and the row-key
// prefix of the voucher of a pair being built.
struct PromptEntryLook {
  bool gstOpen = false;
  bool moreOpen = false;
  QString prefix;      // "then." for the second voucher of a pair
  QString glowPrefix;  // "pair<index>."
  int entry = -1;
  QMap<QString, QString> wasNotes;  // row key to the "was" note of the last item edit
  int currentYear = 0;              // the year a last-price date leaves out
  QSet<QString> autoPicked;         // answers the screen chose by itself
};

// A ledger the entry goes to in Tally, as the ledgers card lists it.
struct PromptLedgerLine {
  std::shared_ptr<const Json> entity;  // the ledger map (held by pointer: the header stays free of the JSON library)
  QString id;  // "ledger.goods", "ledger.tax:<name>:<rate>", "ledger.roundoff"
  QString label;
};

class PromptEntry : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  // Told by group, each only when one of its values moved.
  Q_PROPERTY(bool shown READ shown NOTIFY entryChanged)
  Q_PROPERTY(bool stopShown READ stopShown NOTIFY stopChanged)
  Q_PROPERTY(QString stopReason READ stopReason NOTIFY stopChanged)
  Q_PROPERTY(QStringList stopMore READ stopMore NOTIFY stopChanged)
  Q_PROPERTY(bool tallySteps READ tallySteps NOTIFY stopChanged)
  Q_PROPERTY(QString stopFoot READ stopFoot NOTIFY stopChanged)
  Q_PROPERTY(QString readLine READ readLine NOTIFY entryChanged)
  Q_PROPERTY(QStringList notes READ notes NOTIFY entryChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QStringList cards READ cards NOTIFY entryChanged)
  Q_PROPERTY(bool draftShown READ draftShown NOTIFY reviewChanged)
  Q_PROPERTY(bool reviewShown READ reviewShown NOTIFY reviewChanged)
  Q_PROPERTY(QString reviewDetail READ reviewDetail NOTIFY reviewChanged)
  Q_PROPERTY(bool pairShown READ pairShown NOTIFY entryChanged)
  Q_PROPERTY(QString pairWhy READ pairWhyText NOTIFY entryChanged)
  Q_PROPERTY(QStringList cardHeadKeys READ cardHeadKeys NOTIFY entryChanged)
  Q_PROPERTY(QStringList cardHeadTexts READ cardHeadTexts NOTIFY entryChanged)
  Q_PROPERTY(QString notice READ notice NOTIFY entryChanged)
  Q_PROPERTY(QString error READ error NOTIFY entryChanged)
  Q_PROPERTY(bool busyShown READ busyShown NOTIFY busyChanged)
  Q_PROPERTY(QString busyText READ busyText NOTIFY busyChanged)
  Q_PROPERTY(bool busyStopShown READ busyStopShown NOTIFY busyChanged)

 public:
  explicit PromptEntry(VoucherPromptScreenState* state);

  bool shown() const;
  bool stopShown() const;
  QString stopReason() const;
  QStringList stopMore() const;
  bool tallySteps() const;
  QString stopFoot() const;
  QString readLine() const;
  QStringList notes() const;
  KeyedListModelBase* rows() const;
  QStringList cards() const;
  // A line of a kind the prompt cannot prepare, kept as a draft with what is still needed.
  bool draftShown() const;
  // The draft's gap lines: the first gap's first sentence, its rest, the other gaps.
  static QStringList draftGaps(const VoucherUnderstanding& r);
  static std::vector<PromptEntryRow> draftRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                               const QDate& today);
  QCoro::Task<void> changeDraftAmount();
  // The reading review: the fields read from the line laid out as the entry, with the kind to change.
  bool reviewShown() const;
  QString reviewDetail() const;
  static std::vector<PromptEntryRow> reviewRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                const QDate& today);
  QCoro::Task<void> changeKind();

  std::vector<PromptEntryRow> entryRows() const;
  // `numberAnswered`: the user gave the bill number; `today`: the local day the books' age is told against.
  static std::vector<PromptEntryRow> rowsOf(const VoucherUnderstanding& r, bool numberAnswered = false,
                                            const QDate& today = {});
  // The number row and the one line under it: the clash, "Next after ...", or the old-books strip.
  static std::vector<PromptEntryRow> numberRows(const VoucherUnderstanding& r, bool numberAnswered, const QDate& today);
  // The last sync in local time ("5 Mar, 3:07 pm"), or none.
  static std::optional<QString> booksAsOf(const VoucherUnderstanding& r);
  // The books were last synced on a day before `today`.
  static bool booksOld(const VoucherUnderstanding& r, const QDate& today);
  static QString oldBooksLine(const VoucherUnderstanding& r);
  static QString metaLine(const VoucherUnderstanding& r);
  // The head line goes on two lines, the type under the date: below 280 wide at text scale 1 (grown with the
  // scale), or when the date, the type, their gaps and the chip need more than `width`.
  Q_INVOKABLE static bool metaStacked(double width, double scale, double dateWidth, double typeWidth, bool chip);
  static QString role(const VoucherUnderstanding& r);
  static bool isAccounting(const VoucherUnderstanding& r);
  // "−" (U+2212) before the money of a negative amount, "+" before any other.
  static QString signedMoney(const QString& amount);
  static bool isMoney(const VoucherUnderstanding& r);
  // The party's state where it is not the company's, and "you wrote “…”" for a close match.
  static QString partySub(const VoucherUnderstanding& r);
  // The guid a pick field's answer id stands on in a reading, to tell whether an edit took.
  static QString pickedGuid(const VoucherUnderstanding& r, const QString& answerId);
  // The card rows the kind of entry takes; `answers` hides the alternatives of what was answered.
  static std::vector<PromptEntryRow> cardRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                              const QDate& today, const PromptEntryLook& look = {});
  static std::vector<PromptEntryRow> billEntry(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                               const QDate& today, const PromptEntryLook& look = {});
  static std::vector<PromptEntryRow> moneyEntry(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                const QDate& today, const PromptEntryLook& look = {});
  static std::vector<PromptEntryRow> accountingEntry(const VoucherUnderstanding& r,
                                                     const QMap<QString, QString>& answers, const QDate& today,
                                                     const PromptEntryLook& look = {});
  // The GST block of the bill card: the rate label with the tax, the open rows, the signed round off.
  static std::vector<PromptEntryRow> gstRows(const VoucherUnderstanding& r, bool open);
  // (caption, amount) per tax ledger key, or per tax name when a key has no amount of its own.
  static std::vector<std::pair<QString, QString>> taxRows(const QStringList& keys, const Json& totals);
  // The card "Ledgers it goes to in Tally", or nothing when the entry names no ledger.
  static std::vector<PromptLedgerLine> ledgerLines(const VoucherUnderstanding& r);
  static std::vector<PromptEntryRow> moreCard(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                              const PromptEntryLook& look = {});
  static std::optional<QString> ledgerGuid(const VoucherUnderstanding& r, const QString& id);
  // "then." when `current` links entries and its last one is of `r`'s kind; edits of that voucher take it.
  static QString entryAnswerPrefix(const VoucherUnderstanding& current, const VoucherUnderstanding& r);
  // The entry an edit under `prefix` is read back from.
  static VoucherUnderstanding entryAfter(const VoucherUnderstanding& r, const QString& prefix);
  // Two linked vouchers read from one line: why they are two, and each voucher's cards in turn.
  bool pairShown() const;
  static QString pairWhy(const VoucherUnderstanding& r);
  QString pairWhyText() const;
  static std::vector<PromptEntryRow> pairRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                              const QDate& today, const PromptEntryLook& look = {});
  // The heading over the first card of each voucher of a pair, in the order of cards(): its object name
  // and text, both empty for a card without one.
  QStringList cardHeadKeys() const;
  QStringList cardHeadTexts() const;
  QString notice() const;
  QString error() const;

  // A tap on a row (none while a reading runs).
  Q_INVOKABLE void tapRow(const QString& key);
  // The pill floating over the entry while a reading runs: its label with "…", and "Stop" once slow.
  bool busyShown() const;
  QString busyText() const;
  bool busyStopShown() const;
  // A reopening under way is cancelled rather than the reading stopped, so the former bills come back.
  Q_INVOKABLE void stopBusy();
  // The sheets behind the rows; each completes when the sheet and any edit are done.
  // `entry` is the linked entry of a pair the row belongs to, -1 for the reading itself.
  QCoro::Task<void> changeNumber(int entry = -1);
  QCoro::Task<void> changeReference(int entry = -1);
  QCoro::Task<void> changeDate(int entry = -1);
  // The item sheet of stock line `index` turned into answers, or the line taken out.
  QCoro::Task<void> openItem(int entry, int index);
  // The add-line sheet; words typed or said join the line and are read again.
  QCoro::Task<void> addLineFlow(int entry);
  // The line list of a bill: its caption, each line with what it is and its value, the add control.
  static std::vector<PromptEntryRow> itemRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers = {},
                                              const PromptEntryLook& look = {});
  // The GST note of a line: its rate and where it came from ("18% GST, from the item in Tally").
  static QString gstSource(const Json& line);
  // The line's rate is the one of its last bill to the party.
  static bool sameBill(const Json& line);
  // "Last price to this party: ₹120.00 per kg on bill 42, 5 Mar", or none.
  static std::optional<QString> lastToParty(const VoucherUnderstanding& r, const Json& line, int currentYear);
  // The notes under a stock row, in order, as (key suffix, text, tone).
  static std::vector<PromptEntryRow> itemNotes(const VoucherUnderstanding& r, int index, const Json& line,
                                               const PromptEntryLook& look);
  // The master's name stands in the words as whole words, any case, any run of spaces between them.
  static bool nameInWords(const QString& name, const QString& words);
  // The amount sheet of ledger line `n` and its Bill-wise question asked again.
  QCoro::Task<void> changeLineAmount(int entry, int n);
  // Asks the reading again without answer `id` for that question's options and edits a different pick.
  QCoro::Task<void> askOver(QString id, QString title, QString glowKey);
  // Takes an answer back and reads again, with an undo that puts it back.
  QCoro::Task<void> reask(QString id, QString busyLabel);
  QCoro::Task<void> openPicker(QString answerId, QString noun);
  QCoro::Task<bool> swap(QString answerId, QString noun, QString guid, QString name);
  // How the party's account takes the bill ("against 42", "New bill", ...), or none without a bill type.
  static std::optional<QString> billWiseText(const VoucherUnderstanding& r);
  // "Mehta's", "Das Traders'", or "the party's" without a name.
  static QString possessive(const std::optional<QString>& name);
  // Asks the bills of a payment or receipt again ("bill.edit"), every answer, the reading and the undo
  // put back by Stop or by a failed reading.
  QCoro::Task<void> reopenMoneyBills(int entry);
  // The money card's amount through the number sheet.
  QCoro::Task<void> changeMoneyAmount();
  // A category's one-line summary: each filled field with its word, dates as "5 Mar" (the year when not
  // `currentYear`, 0 for this year), short phrases held together by no-break spaces.
  static QString detailSummary(const VoucherUnderstanding& r, const VoucherDetailCategory& c, int currentYear = 0);
  static QString detailDay(const QString& text, int currentYear);
  // A date filled from the entry's date and kept only here counts as not given.
  static bool pendingDetail(const VoucherUnderstanding& r, const VoucherDetailCategory& c, const VoucherDetailField& f);
  // A detail category's main field through the text sheet, saved as its answer.
  QCoro::Task<void> openDetail(int entry, QString category);
  // The details card, the before-posting strip and the date offer of one voucher (prompt_details.cpp).
  std::vector<PromptEntryRow> detailRows(const VoucherUnderstanding& r, const PromptEntryLook& look) const;
  // A button of a details or strip row ("detail.add.<category>", "strip.<category>.skip", ...).
  Q_INVOKABLE void tapButton(const QString& key);
  // The strip's text box of a category saved (`rowKey` is the box's row).
  Q_INVOKABLE void saveStripText(const QString& rowKey, const QString& text);
  // One strip answer: the category's main field through `editMany`; a bank date unlike the entry's is offered.
  QCoro::Task<void> answerStrip(int entry, QString category, QString value, bool date);
  QCoro::Task<void> pickStripDate(int entry, QString category);
  QCoro::Task<void> useDateOffer();
  // A tap on the voucher type of a head line opens the type picker.
  Q_INVOKABLE void tapType(const QString& key);
  // The reading's notes fit to show (not "No date said", not "The AI reading").
  static QStringList shownNotes(const VoucherUnderstanding& r);

 Q_SIGNALS:
  void entryChanged();
  void stopChanged();
  void reviewChanged();
  void busyChanged();

 private:
  // What an item line's sheet asks of the screen: the previews of an edit and the item picker.
  class ItemAsks;
  void rebuild();
  // The party's balance block under the party whose balance the screen holds; nothing for a repeated party.
  void addBalanceRows(std::vector<PromptEntryRow>& rows, const VoucherUnderstanding& whole) const;
  struct Stop {
    QString headline;
    QStringList more;
  };
  Stop stop() const;

  VoucherPromptScreenState* state_;
  KeyedListModel<PromptEntryRow>* rows_;
  struct CardHead {
    QString key, text;
  };
  QMap<QString, CardHead> heads_;
  QVariantList toldEntry_, toldStop_, toldReview_, toldBusy_;
};
