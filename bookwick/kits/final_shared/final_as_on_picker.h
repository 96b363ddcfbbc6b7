#pragma once
// The period picker in as-on mode: one date, chosen from the server's quick dates, as the end of a month,
// quarter, financial or calendar year (asked of the server), or typed or tapped on a Monday-first month
// grid. It works on the picker's shared draft, typed field, month, reply and load token; this object adds
// the as-on fields and says what the three pages and the footer show.
#include "kits/final_shared/final_date_selector.h"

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

class FinalAsOnPicker : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the period picker in as-on mode")

  // Header and footer
  Q_PROPERTY(QString page READ page NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString selectedText READ selectedText NOTIFY changed)
  Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
  Q_PROPERTY(QString meaning READ meaning NOTIFY changed)
  Q_PROPERTY(QString selectedDetail READ selectedDetail NOTIFY changed)
  Q_PROPERTY(QString footerMeaning READ footerMeaning NOTIFY changed)
  Q_PROPERTY(QString futureNote READ futureNote NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString loadError READ loadError NOTIFY changed)

  // Main page: rows of {objectName, label, dateText, picked, enabled, dimmed}
  Q_PROPERTY(QVariantList quickRows READ quickRows NOTIFY quickRowsChanged)
  Q_PROPERTY(QString boundNote READ boundNote NOTIFY changed)

  // Period ends: segments of {objectName, label, kind, selected}; tiles of {objectName, name, second,
  // chosen, future, enabled, dimmed}
  Q_PROPERTY(QString closingKind READ closingKind NOTIFY changed)
  Q_PROPERTY(QVariantList kindSegments READ kindSegments NOTIFY changed)
  Q_PROPERTY(QString yearText READ yearText NOTIFY changed)
  Q_PROPERTY(bool previousYearEnabled READ previousYearEnabled NOTIFY changed)
  Q_PROPERTY(bool nextYearEnabled READ nextYearEnabled NOTIFY changed)
  Q_PROPERTY(bool nextYearGrey READ nextYearGrey NOTIFY changed)
  Q_PROPERTY(QVariantList tiles READ tiles NOTIFY tilesChanged)
  Q_PROPERTY(int tileColumns READ tileColumns NOTIFY changed)
  Q_PROPERTY(QString closingNote READ closingNote NOTIFY changed)

  // Exact date: the typed date, its error and the month grid of {day (0: empty), ymd, fullDate, chosen,
  // future, enabled, dimmed}, weeks from Monday
  Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
  Q_PROPERTY(QString dateError READ dateError NOTIFY changed)
  Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
  Q_PROPERTY(bool previousMonthEnabled READ previousMonthEnabled NOTIFY changed)
  Q_PROPERTY(bool nextMonthEnabled READ nextMonthEnabled NOTIFY changed)
  Q_PROPERTY(bool nextMonthGrey READ nextMonthGrey NOTIFY changed)
  Q_PROPERTY(QStringList weekdayLetters READ weekdayLetters CONSTANT)
  Q_PROPERTY(QVariantList dayCells READ dayCells NOTIFY dayCellsChanged)

 public:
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
  QString title() const;
  QString selectedText() const;
  bool hasError() const;
  QString meaning() const;
  QString selectedDetail() const;
  QString footerMeaning() const;
  QString futureNote() const;
  bool loading() const;
  QString loadError() const;
  QVariantList quickRows() const { return quickRowsView_; }
  QString boundNote() const;

  const QString& closingKind() const { return closingKind_; }
  int closingYear() const { return closingYear_; }
  int closingMonth() const { return closingMonth_; }
  const std::optional<QString>& closingLabel() const { return closingLabel_; }
  bool exactPicked() const { return exactPicked_; }
  QVariantList kindSegments() const;
  QString yearText() const;
  bool previousYearEnabled() const { return closingYear_ > 1900; }
  bool nextYearEnabled() const { return closingYear_ < 2100; }
  bool nextYearGrey() const;
  QVariantList tiles() const { return tilesView_; }
  int tileColumns() const;
  QString closingNote() const;

  QString dateText() const;
  QString dateError() const;
  QString monthTitle() const;
  bool previousMonthEnabled() const;
  bool nextMonthEnabled() const;
  bool nextMonthGrey() const;
  QStringList weekdayLetters() const;
  QVariantList dayCells() const { return dayCellsView_; }

  // The option that carries the check mark (-1: none): one at most among options that share a date.
  int pickedIndex() const;
  // Whether the date lies after the reply's "today" (false while no reply is held).
  bool future(const QString& ymd) const;

  // The load, public so a test awaits it.
  QCoro::Task<void> load(bool select = false);

 Q_SIGNALS:
  void changed();
  void quickRowsChanged();
  void tilesChanged();
  void dayCellsChanged();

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

  QVariantList quickRowsView_;
  QVariantList tilesView_;
  QVariantList dayCellsView_;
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
