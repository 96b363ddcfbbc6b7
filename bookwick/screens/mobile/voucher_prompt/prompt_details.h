#pragma once
// The detail sheet of one category of an entry's extra details: which fields show, their labels, what
// changed, the draft left on closing, the bank type chips and the date picker's range. The categories come
// with each reading, so nothing here knows a category beyond the few keys that are worded specially.
#include "kits/base/keyed_list_model.h"
#include "screens/mobile/voucher_prompt/prompt_sheet_wait.h"
#include "services/voucher_understanding/voucher_question.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <qcoro/qcorotask.h>

class VoucherVoiceInput;
class VoucherUnderstanding;

namespace prompt_details {

// Tally's bank transaction types as the user reads them; any other choice unchanged.
QString choiceLabel(const QString& value);

// A twelve-digit e-way bill number in three fours held together; anything else unchanged.
QString ewayNo(const QString& text);
// A yyyy-mm-dd text as the details write a day ("5 Mar", the year when not `currentYear`); else unchanged.
QString showAny(const QString& text, int currentYear);
// A category counts as filled by a value that is not only the entry date kept here, or a narration's text.
bool filled(const VoucherUnderstanding& r, const VoucherDetailCategory& c);
// The short lower-case name of a field in notes ("LR no.", "cheque no.", "UTR").
QString shortName(const VoucherUnderstanding& r, const VoucherDetailCategory& c, const VoucherDetailField& f);
// The category's main field, or none.
const VoucherDetailField* mainField(const VoucherDetailCategory& c);
// The name of a passed category in "Optional details": a short question, else the main field's name.
QString itemName(const VoucherDetailCategory& c);
// The details card's button that offers the rare categories.
QString moreLabel(const VoucherUnderstanding& r, const std::vector<VoucherDetailCategory>& rare);
// The narration category's row shows the payload's narration.
QString narrationText(const VoucherUnderstanding& r);
// (label, value) of every value kept in Velmora only, dates as the details write them.
std::vector<std::pair<QString, QString>> keptOnly(const VoucherUnderstanding& r, int currentYear);
// The date offer: its sentence and its two buttons' labels, for a suggested bank date.
struct DateOffer {
  QString text, use, keep;
};
DateOffer dateOffer(const VoucherUnderstanding& r, const QString& suggested, int currentYear);
// "Added: " and the values added late, e-way numbers and dates in their display forms.
QString addedLine(const VoucherDetailCategory& c, const QMap<QString, QString>& values, int currentYear);

}  // namespace prompt_details

struct PromptDetailSheetSetup {
  VoucherDetailCategory category;
  bool addingLate = false;
  QMap<QString, QString> draft;  // unsaved typing left from the last closing
  std::optional<QString> focusField;
  QMap<QString, QString> values, sources, places;
  QDate today;
};

class PromptDetailSheetModel {
 public:
  explicit PromptDetailSheetModel(PromptDetailSheetSetup setup);

  const VoucherDetailCategory& category() const { return s_.category; }
  QString title() const;
  bool draftShown() const { return !s_.draft.isEmpty(); }

  // The fields on screen, in the category's order.
  QStringList shown() const;
  bool moreFields() const;
  void showAll();

  QString fieldLabel(const QString& key) const;
  bool multiLine(const QString& key) const;
  bool isDate(const QString& key) const;
  bool keptHere(const QString& key) const;
  bool keptAll() const;
  // The line under the title, empty when none.
  QString keptNote() const;
  bool tagged(const QString& key) const;

  QString text(const QString& key) const;
  void setText(const QString& key, const QString& text);
  std::optional<QString> date(const QString& key) const;
  void setDate(const QString& key, std::optional<QDate> day);
  QString now(const QString& key) const;

  // The chips of a choice field and whether "More types" follows them.
  QStringList chips(const QString& key) const;
  bool moreChips(const QString& key) const;
  void expand(const QString& key) { expanded_.insert(key); }
  void tapChip(const QString& key, const QString& value);

  // The date picker of a date field: help text, first and last day, and the day it starts at.
  QString pickerHelp(const QString& key) const;
  std::pair<QDate, QDate> pickerRange(const QString& key) const;
  QDate pickerStart(const QString& key) const;
  // "Same as the entry date. …" under a date that still holds the bill date it was given; empty otherwise.
  QString billDateNote(const QString& key) const;

  QMap<QString, QString> changes() const;
  bool canSave(bool dictating = false) const { return !dictating && !changes().isEmpty(); }
  // What the owner keeps as the sheet's draft after a change: empty once saved.
  QMap<QString, QString> draftNow() const { return saved_ ? QMap<QString, QString>() : changes(); }
  QMap<QString, QString> save();

 private:
  const VoucherDetailField* fieldOf(const QString& key) const;
  QString read(const QString& key) const { return s_.values.value(key).trimmed(); }

  PromptDetailSheetSetup s_;
  QMap<QString, QString> text_;
  QMap<QString, std::optional<QString>> dates_;
  std::set<QString> shown_, expanded_;
  bool saved_ = false;
};

// How a field of the details sheet is written: a text box, a day from the calendar or one of its chips.
class PromptFieldKind : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("An enum")
 public:
  enum Kind { Text, Date, Choice };
  Q_ENUM(Kind)
};

// One shown field of the sheet as QML draws it.
struct PromptDetailFieldRow {
  QString key, label;
  bool tagged = false;
  PromptFieldKind::Kind kind = PromptFieldKind::Text;
  bool number = false, multiLine = false;
  QString hint, text, day;  // day: written as the details section writes a day
  QVariantList chips;       // [{value, label, selected}]
  bool moreChips = false;
  QString note;
  bool focus = false, mic = false, listening = false;
  bool operator==(const PromptDetailFieldRow&) const = default;
};

// The sheet on screen: one model at a time, the calendar of the date field being picked, and the draft told
// to the owner after every change.
class PromptDetailSheet : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool open READ isOpen NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString blurb READ blurb NOTIFY changed)
  Q_PROPERTY(bool draftShown READ draftShown NOTIFY changed)
  Q_PROPERTY(QString keptNote READ keptNote NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* fields READ fieldModel CONSTANT)
  Q_PROPERTY(bool moreFields READ moreFields NOTIFY changed)
  Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
  Q_PROPERTY(QString calendarField READ calendarField NOTIFY calendarChanged)
  Q_PROPERTY(QString calendarHelp READ calendarHelp NOTIFY calendarChanged)
  Q_PROPERTY(QDate calendarFirst READ calendarFirst NOTIFY calendarChanged)
  Q_PROPERTY(QDate calendarLast READ calendarLast NOTIFY calendarChanged)
  Q_PROPERTY(QDate calendarStart READ calendarStart NOTIFY calendarChanged)
  Q_PROPERTY(QString voiceStatus READ voiceStatus NOTIFY voiceChanged)
  Q_PROPERTY(QString voiceMessage READ voiceMessage NOTIFY voiceChanged)
  Q_PROPERTY(bool dictating READ dictating NOTIFY voiceChanged)
  Q_PROPERTY(bool languageShown READ languageShown NOTIFY voiceChanged)
  Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY voiceChanged)

 public:
  explicit PromptDetailSheet(QObject* parent = nullptr);
  ~PromptDetailSheet() override;

  // Completes with the changed fields on Save, or none when closed any other way.
  QCoro::Task<std::optional<QMap<QString, QString>>> openSheet(PromptDetailSheetSetup setup,
                                                               std::function<void(QMap<QString, QString>)> onDraft,
                                                               VoucherVoiceInput* voice = nullptr,
                                                               std::function<void(bool)> onListening = nullptr);
  bool isOpen() const { return model_ != nullptr; }
  const PromptDetailSheetModel* model() const { return model_.get(); }

  QString title() const { return model_ ? model_->title() : QString(); }
  QString blurb() const { return model_ ? model_->category().blurb : QString(); }
  bool draftShown() const { return model_ && model_->draftShown(); }
  QString keptNote() const { return model_ ? model_->keptNote() : QString(); }
  std::vector<PromptDetailFieldRow> fields() const;
  KeyedListModelBase* fieldModel() const { return fieldModel_; }
  bool moreFields() const { return model_ && model_->moreFields(); }
  bool canSave() const { return model_ && model_->canSave(dictating()); }
  bool dictating() const { return !listening_.isEmpty(); }
  QString listeningField() const { return listening_; }
  // The line under a dictated narration field, and the voice input's message once dictation was used here.
  QString voiceStatus() const;
  QString voiceMessage() const;
  QString calendarField() const { return calendar_; }
  QString calendarHelp() const { return model_ && !calendar_.isEmpty() ? model_->pickerHelp(calendar_) : QString(); }
  QDate calendarFirst() const;
  QDate calendarLast() const;
  QDate calendarStart() const;

  Q_INVOKABLE void setText(const QString& key, const QString& text);
  Q_INVOKABLE void tapChip(const QString& key, const QString& value);
  Q_INVOKABLE void moreChipsOf(const QString& key);
  Q_INVOKABLE void showAll();
  Q_INVOKABLE void clearDate(const QString& key);
  Q_INVOKABLE void pickDate(const QString& key);
  // A day from the calendar; one outside its range or with no calendar open changes nothing.
  Q_INVOKABLE void pickCalendarDay(const QDate& day);
  Q_INVOKABLE void closeCalendar();
  Q_INVOKABLE void save();
  Q_INVOKABLE void close();
  // The mic beside a narration field: starts dictating into it, or stops the dictation running there.
  Q_INVOKABLE void mic(const QString& key);
  // The speech language of this sheet's dictation (none: the voice input's own), chosen through the
  // owner's language sheet.
  class LanguageChooser {
   public:
    virtual ~LanguageChooser() = default;
    // The chosen language id, or none.
    virtual QCoro::Task<std::optional<QString>> choose() = 0;
  };
  void setLanguageChooser(std::shared_ptr<LanguageChooser> chooser) { chooseLanguage_ = std::move(chooser); }
  std::optional<QString> locale() const { return locale_; }
  bool languageShown() const;
  QString languageLabel() const;
  Q_INVOKABLE void chooseLanguage();
  QCoro::Task<void> chooseLanguageFlow();

 Q_SIGNALS:
  void changed();
  void calendarChanged();
  void voiceChanged();

 private:
  void changedNow();
  void tell();
  void finish(std::optional<QMap<QString, QString>> result);
  void heard();
  void cancelDictation();

  std::unique_ptr<PromptDetailSheetModel> model_;
  std::function<void(QMap<QString, QString>)> onDraft_;
  std::optional<QString> focus_;
  QString calendar_;
  QPointer<VoucherVoiceInput> voice_;
  std::function<void(bool)> onListening_;
  QMetaObject::Connection heard_;
  QString listening_, voiceBase_, voiceLast_;
  bool voiceNotes_ = false;
  std::optional<QString> locale_;
  std::shared_ptr<LanguageChooser> chooseLanguage_;
  using Pending = SheetWait<std::optional<QMap<QString, QString>>>;
  std::shared_ptr<Pending> pending_;
  KeyedListModel<PromptDetailFieldRow>* fieldModel_;
  SheetWaits<std::optional<QMap<QString, QString>>> waits_;  // last: goes first
};
