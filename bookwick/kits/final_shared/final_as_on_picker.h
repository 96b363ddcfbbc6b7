#pragma once
// The period picker in as-on mode: one date, chosen from the server's quick dates, as the end of a month,
// quarter, financial or calendar year (asked of the server), or typed or tapped on a Monday-first month
// grid. It works on the picker's shared draft, typed field, month, reply and load token; this object adds
// the as-on fields and says what the three pages and the footer show.
#include "kits/final_shared/final_date_selector.h"
#include "kits/base/notify_groups.h"

#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

namespace final_as_on {

// 1 Apr 2026.
QString dmy(const QString& ymd);
// "FY 2025-26" for the financial year ending in 2026.
QString fy(int year);
// The last day of the period end of that kind ("month", "quarter", "fy", "cy") as yyyyMMdd.
QString closingEnd(const QString& kind, int year, int month);
// "March 2026 month end", "Jan–Mar 2026 quarter end", "FY 2025-26 year end", "Calendar year 2025 end".
QString closingName(const QString& kind, int year, int month);

}  // namespace final_as_on

// The rows of the as-on pages; `rowName` is the object name, `choosable` whether a tap chooses it.
struct AsOnQuickRow {
  QString rowName, label, dateText;
  bool picked = false, choosable = false, dimmed = false;
  bool operator==(const AsOnQuickRow&) const = default;
};
struct AsOnKindSegment {
  QString rowName, label, kind;
  bool selected = false;
  bool operator==(const AsOnKindSegment&) const = default;
};
struct AsOnTileRow {
  QString rowName, name, second;
  bool chosen = false, future = false, choosable = false, dimmed = false;
  bool operator==(const AsOnTileRow&) const = default;
};
// A day of the month grid; day 0 is an empty cell.
struct AsOnDayCell {
  int day = 0;
  QString ymd, fullDate;
  bool chosen = false, future = false, choosable = false, dimmed = false;
  bool operator==(const AsOnDayCell&) const = default;
};

class FinalAsOnPicker : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the period picker in as-on mode")

  // Header and footer
  Q_PROPERTY(Page page READ pageKind NOTIFY frameChanged)
  // The page's name, for the object names of its view.
  Q_PROPERTY(QString pageName READ page NOTIFY frameChanged)
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString selectedText READ selectedText NOTIFY frameChanged)
  Q_PROPERTY(bool hasError READ hasError NOTIFY frameChanged)
  Q_PROPERTY(QString meaning READ meaning NOTIFY frameChanged)
  Q_PROPERTY(QString selectedDetail READ selectedDetail NOTIFY frameChanged)
  Q_PROPERTY(QString footerMeaning READ footerMeaning NOTIFY frameChanged)
  Q_PROPERTY(QString futureNote READ futureNote NOTIFY frameChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY frameChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY frameChanged)

  // Main page
  Q_PROPERTY(KeyedListModelBase* quickRows READ quickRows CONSTANT)
  Q_PROPERTY(QString boundNote READ boundNote NOTIFY mainPageChanged)

  // Period ends
  Q_PROPERTY(QString closingKind READ closingKind NOTIFY closingPageChanged)
  Q_PROPERTY(KeyedListModelBase* kindSegments READ kindSegments CONSTANT)
  Q_PROPERTY(QString yearText READ yearText NOTIFY closingPageChanged)
  Q_PROPERTY(bool previousYearEnabled READ previousYearEnabled NOTIFY closingPageChanged)
  Q_PROPERTY(bool nextYearEnabled READ nextYearEnabled NOTIFY closingPageChanged)
  Q_PROPERTY(bool nextYearGrey READ nextYearGrey NOTIFY closingPageChanged)
  Q_PROPERTY(KeyedListModelBase* tiles READ tiles CONSTANT)
  Q_PROPERTY(int tileColumns READ tileColumns NOTIFY closingPageChanged)
  Q_PROPERTY(QString closingNote READ closingNote NOTIFY closingPageChanged)

  // Exact date: the typed date, its error and the month grid, weeks from Monday
  Q_PROPERTY(QString dateText READ dateText NOTIFY exactPageChanged)
  Q_PROPERTY(QString dateError READ dateError NOTIFY exactPageChanged)
  Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY exactPageChanged)
  Q_PROPERTY(bool previousMonthEnabled READ previousMonthEnabled NOTIFY exactPageChanged)
  Q_PROPERTY(bool nextMonthEnabled READ nextMonthEnabled NOTIFY exactPageChanged)
  Q_PROPERTY(bool nextMonthGrey READ nextMonthGrey NOTIFY exactPageChanged)
  Q_PROPERTY(QStringList weekdayLetters READ weekdayLetters CONSTANT)
  Q_PROPERTY(KeyedListModelBase* dayCells READ dayCells CONSTANT)

 public:
  // The page shown: the quick dates, the period ends, the exact date.
  enum class Page { AsOnMainPage, ClosingPage, AsOnExactPage };
  Q_ENUM(Page)

  explicit FinalAsOnPicker(FinalDatePickerState* picker);

  // The picker opened: the as-on dates load once, without a period end.
  void start();

  // Main page
  Q_INVOKABLE void openClosing();
  Q_INVOKABLE void openExact();
  Q_INVOKABLE void tapQuick(int index);
  Q_INVOKABLE void retry();
  // The system back gesture: true when the picker should close (only on the main page).
  Q_INVOKABLE bool systemBack();
  Q_INVOKABLE void back();

  // Period ends
  Q_INVOKABLE void chooseKind(const QString& kind);
  Q_INVOKABLE void previousYear();
  Q_INVOKABLE void nextYear();
  Q_INVOKABLE void tapTile(int index);

  // Exact date
  Q_INVOKABLE void typeDate(const QString& text);
  Q_INVOKABLE void openCalendar();
  Q_INVOKABLE void previousMonth();
  Q_INVOKABLE void nextMonth();
  Q_INVOKABLE void tapDay(const QString& ymd);

  QString page() const;
  Page pageKind() const;
  QString title() const;
  QString selectedText() const;
  bool hasError() const;
  QString meaning() const;
  QString selectedDetail() const;
  QString footerMeaning() const;
  QString futureNote() const;
  bool loading() const;
  QString loadError() const;
  KeyedListModelBase* quickRows() const { return quickRows_; }
  const std::vector<AsOnQuickRow>& quickRowList() const { return quickRows_->rows(); }
  QString boundNote() const;

  const QString& closingKind() const { return closingKind_; }
  int closingYear() const { return closingYear_; }
  int closingMonth() const { return closingMonth_; }
  const std::optional<QString>& closingLabel() const { return closingLabel_; }
  bool exactPicked() const { return exactPicked_; }
  KeyedListModelBase* kindSegments() const { return kindSegments_; }
  const std::vector<AsOnKindSegment>& kindSegmentList() const { return kindSegments_->rows(); }
  QString yearText() const;
  bool previousYearEnabled() const { return closingYear_ > 1900; }
  bool nextYearEnabled() const { return closingYear_ < 2100; }
  bool nextYearGrey() const;
  KeyedListModelBase* tiles() const { return tiles_; }
  const std::vector<AsOnTileRow>& tileList() const { return tiles_->rows(); }
  int tileColumns() const;
  QString closingNote() const;

  QString dateText() const;
  QString dateError() const;
  QString monthTitle() const;
  bool previousMonthEnabled() const;
  bool nextMonthEnabled() const;
  bool nextMonthGrey() const;
  QStringList weekdayLetters() const;
  KeyedListModelBase* dayCells() const { return dayCells_; }
  const std::vector<AsOnDayCell>& dayCellList() const { return dayCells_->rows(); }

  // The option that carries the check mark (-1: none): one at most among options that share a date.
  int pickedIndex() const;
  // Whether the date lies after the reply's "today" (false while no reply is held).
  bool future(const QString& ymd) const;

  // The load, public so a test awaits it.
  QCoro::Task<void> load(bool select = false);

 Q_SIGNALS:
  // After every redraw (for C++); the view hears only of its groups that changed.
  void changed();
  void frameChanged();
  void mainPageChanged();
  void closingPageChanged();
  void exactPageChanged();

 private:
  struct Ask {
    QString kind;
    int year = 0;
    int month = 0;
  };
  QCoro::Task<void> loadAsked(bool select, Ask ask);
  std::vector<FinalDateSelection> options() const;
  void refresh();

  FinalDatePickerState* picker_;
  QString closingKind_ = QStringLiteral("month");
  int closingYear_ = 0;
  int closingMonth_ = 0;
  std::optional<QString> closingLabel_;
  bool exactPicked_ = false;
  // The period end asked for last, so Retry asks for it again.
  Ask lastAsk_;

  NotifyGroups groups_;
  KeyedListModel<AsOnQuickRow>* quickRows_;
  KeyedListModel<AsOnKindSegment>* kindSegments_;
  KeyedListModel<AsOnTileRow>* tiles_;
  KeyedListModel<AsOnDayCell>* dayCells_;
};

// Opens the picker in as-on mode on the date given (yyyyMMdd or typed) and gives the chosen date as
// yyyyMMdd, or none when the user dismisses it. A date that does not read, or lies outside 1900 to 2100,
// throws InvalidArgumentError "Choose a valid as on date." and opens nothing.
struct FinalAsOnOptions {
  FinalDateApi* api = nullptr;  // null: FinalDateApi::instance()
  std::optional<QString> earliestYmd;
  std::optional<QString> latestYmd;
  QString title = QStringLiteral("Choose balance date");
};
// The inputs the as-on picker opens with (the argument check of showFinalAsOnDateSelector included).
FinalDatePickerInputs finalAsOnInputs(const QString& date, const FinalAsOnOptions& options);
QCoro::Task<std::optional<QString>> showFinalAsOnDateSelector(DialogHost* host, QString date,
                                                              FinalAsOnOptions options = {});
