#pragma once
// Small date pieces of the older report screens: the financial-year-to-date or custom range of the metric
// and outstanding detail screens, the date-range picker of the ledger detail and voucher lists, and the
// "as on" picker with its button text.
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/final_shared/final_date_selector.h"
#include "models/date_range_filter.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>
#include <utility>

class DialogHost;

// The pickers these open: the range one a FinalDatePickerOpener (the program's showFinalDateSelector), the
// as-on one this, whose own body is the program's showFinalAsOnDateSelector; a test derives.
class AuditAsOnOpener {
 public:
  AuditAsOnOpener() = default;
  virtual ~AuditAsOnOpener() = default;
  AuditAsOnOpener(const AuditAsOnOpener&) = delete;
  AuditAsOnOpener& operator=(const AuditAsOnOpener&) = delete;

  virtual QCoro::Task<std::optional<QString>> open(DialogHost* host, QString asOn, FinalAsOnOptions options);
};
using AuditAsOnOpenerPtr = std::shared_ptr<AuditAsOnOpener>;

// The shared period picker on the range as a custom period, no bounds; the chosen days at 00:00 local
// time, or none when it was dismissed.
QCoro::Task<std::optional<std::pair<QDateTime, QDateTime>>> showAuditDateRangeDialog(DialogHost* host, QDateTime start,
                                                                                    QDateTime end,
                                                                                    FinalDatePickerOpenerPtr open = nullptr);

// The as-on picker on the day (dashes dropped), from the earliest day given to "21000101"; the chosen
// day as yyyyMMdd, or none. A day the picker cannot read fails with "Choose a valid as on date.".
QCoro::Task<std::optional<QString>> chooseAuditAsOnDate(DialogHost* host, QString asOn, FinalDateApi* api = nullptr,
                                                        std::optional<QString> earliest = std::nullopt,
                                                        AuditAsOnOpenerPtr open = nullptr);

// "As on 31 March 2026 · Change" for 20260331 or 2026-03-31.
QString auditAsOnLabel(const QString& asOn);

// The button's text for QML.
class AuditDates : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  Q_INVOKABLE QString asOnLabel(const QString& asOn) const { return auditAsOnLabel(asOn); }
};
