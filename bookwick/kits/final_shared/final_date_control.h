#pragma once
// The period button of report screens: the screen's period with "Change", and the one-tap shortcuts
// "This FY", "Last FY" and "More periods". The screen owns the period; the button hands a new one back and
// only moves its highlight when a pick keeps the same dates.
#include "kits/final_shared/final_date_api.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct FinalDatePickerInputs;

// A chip of a one-line strip of periods (or pairs of periods); `chipName` is its object name.
struct FinalStripChip {
  QString chipName, label;
  bool picked = false;
};

// A row of the picker's framed lists; `rowName` is its object name, `choosable` whether a tap acts, `chevron`
// whether it opens a page of its own.
// The grid's chips are the same rows: `value` is the unit or year basis a chip stands for.
struct FinalChoiceRow {
  QString rowName, label, detail;
  bool selected = false, choosable = true, chevron = false;
  QString value;
  bool operator==(const FinalChoiceRow&) const = default;
};
template <typename Row>
class KeyedListModel;
// The picker's list model over choice rows (roles named as the fields), keyed by rowName.
KeyedListModel<FinalChoiceRow>* finalChoiceRowModel(QObject* parent);

// What the period controls open the picker with, and how: the program's own opens the period picker through
// the control's dialog host; a test derives.
class FinalDatePickerOpener {
 public:
  FinalDatePickerOpener() = default;
  virtual ~FinalDatePickerOpener() = default;
  FinalDatePickerOpener(const FinalDatePickerOpener&) = delete;
  FinalDatePickerOpener& operator=(const FinalDatePickerOpener&) = delete;

  virtual QCoro::Task<std::optional<FinalDateSelection>> open(DialogHost* host, FinalDatePickerInputs inputs);
  static std::shared_ptr<FinalDatePickerOpener> defaults();
};
using FinalDatePickerOpenerPtr = std::shared_ptr<FinalDatePickerOpener>;

// A period as QML passes it: fromYmd, toYmd, label, key, description, includesFuture.
QVariantMap finalSelectionToMap(const FinalDateSelection& s);
FinalDateSelection finalSelectionFromMap(const QVariantMap& map);
// A period as a control's input takes it from QML: the period value, or a map of one (pages not yet on the
// value). No period (an empty map, or a value not chosen) reads as none.
std::optional<FinalDateSelection> finalSelectionFromValue(const QVariant& value);
// A control's `selection` as QML gives it: the period value, or a map of one.
FinalDateSelection finalSelectionFromInput(const QVariant& value);

// The button is narrow under 280 px inside, or when 14 px text would draw larger than 19.
bool finalDateControlNarrow(double insideWidth, double textScale);

class FinalDateControlState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  // Set by the screen.
  Q_PROPERTY(QVariant selection READ selectionPeriod WRITE setSelectionPeriod NOTIFY selectionChanged)
  Q_PROPERTY(QString earliestYmd READ earliestYmd WRITE setEarliestYmd NOTIFY changed)
  Q_PROPERTY(QString latestYmd READ latestYmd WRITE setLatestYmd NOTIFY changed)
  // Set by the view.
  Q_PROPERTY(double insideWidth READ insideWidth WRITE setInsideWidth NOTIFY changed)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY changed)
  // Shown.
  Q_PROPERTY(bool narrow READ narrow NOTIFY changed)
  Q_PROPERTY(QString fromText READ fromText NOTIFY selectionChanged)
  Q_PROPERTY(QString toText READ toText NOTIFY selectionChanged)
  Q_PROPERTY(QString rangeText READ rangeText NOTIFY selectionChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(QString currentKey READ currentKey NOTIFY changed)
  Q_PROPERTY(bool thisFySelected READ thisFySelected NOTIFY changed)
  Q_PROPERTY(bool lastFySelected READ lastFySelected NOTIFY changed)
  Q_PROPERTY(bool moreSelected READ moreSelected NOTIFY changed)

 public:
  explicit FinalDateControlState(QObject* parent = nullptr);

  // The screen's period. New dates or a new key forget the remembered key of a same-dates pick.
  void setSelection(const FinalDateSelection& selection);
  const FinalDateSelection& selection() const { return selection_; }
  QVariant selectionPeriod() const { return QVariant::fromValue(selection_); }
  void setSelectionPeriod(const QVariant& v) { setSelection(finalSelectionFromInput(v)); }
  // Called with a period whose dates differ from the selection's (the signal periodChosen goes too).
  void setOnChanged(std::function<void(const FinalDateSelection&)> onChanged) { onChanged_ = std::move(onChanged); }
  // None: the shared FinalDateApi.
  void setApi(FinalDateApi* api) { api_ = api; }
  void setOpener(FinalDatePickerOpenerPtr opener) { opener_ = std::move(opener); }
  QString earliestYmd() const { return earliestYmd_; }
  void setEarliestYmd(const QString& ymd);
  QString latestYmd() const { return latestYmd_; }
  void setLatestYmd(const QString& ymd);
  double insideWidth() const { return insideWidth_; }
  void setInsideWidth(double w);
  double textScale() const { return textScale_; }
  void setTextScale(double s);

  bool narrow() const { return finalDateControlNarrow(insideWidth_, textScale_); }
  QString fromText() const;
  QString toText() const;
  QString rangeText() const;
  // A shortcut's read of the quick periods is the base's read: busy while it runs, its refusal the failure's
  // sentence.
  bool busy() const { return status() == Status::Loading; }
  QString message() const { return errorText(); }
  QString currentKey() const { return pickedKey_ ? *pickedKey_ : selection_.key; }
  // A shortcut reads as selected for its own key, and for a period that came from elsewhere (the screen's
  // default, the sheet) under a key of no quick period when the dates are the shortcut's.
  bool thisFySelected() const { return showsPreset(QStringLiteral("fy")); }
  bool lastFySelected() const { return showsPreset(QStringLiteral("lastfy")); }
  bool moreSelected() const;

  // "Change" and the "More periods" shortcut: the picker with the current period.
  Q_INVOKABLE void change();
  Q_INVOKABLE void morePeriods();
  // "This FY" ("fy") or "Last FY" ("lastfy").
  Q_INVOKABLE void shortcut(const QString& key);
  QCoro::Task<void> pickFlow(bool openMorePeriods);
  QCoro::Task<void> shortcutFlow(QString key);
  // A period from the picker or a shortcut.
  void apply(const FinalDateSelection& period);

 Q_SIGNALS:
  void changed();
  void selectionChanged();
  void periodChosen(const QVariantMap& period);

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override;

 private:
  FinalDateApi& api() const { return FinalDateApi::orShared(api_); }
  bool showsPreset(const QString& key) const;
  // The quick periods, read once (the day's shared request), so a period of another key can be matched.
  QCoro::Task<void> loadPresets();

  FinalDateSelection selection_;
  std::function<void(const FinalDateSelection&)> onChanged_;
  FinalDateApi* api_ = nullptr;
  FinalDatePickerOpenerPtr opener_;
  QString earliestYmd_;
  QString latestYmd_;
  double insideWidth_ = 0;
  double textScale_ = 1;
  // The shortcut being read, and the period it found (applied once the read settles).
  QString shortcutKey_;
  std::optional<FinalDateSelection> shortcutFound_;
  std::vector<FinalDateSelection> shortcutPeriods_;
  std::optional<QString> pickedKey_;
  std::vector<FinalDateSelection> presets_;
  bool presetsAsked_ = false;
};
