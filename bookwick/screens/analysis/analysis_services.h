#pragma once
// What the older analysis screens call outside themselves: the cloud route of their reads, the selected
// company and its changes, the screen-view hook, the clipboard, the share sheet and the app's temporary
// folder, the save dialog, the range picker and the voucher door. The program's are `defaults()`; a test
// gives its own.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/final_shared/final_date_api.h"
#include "screens/analysis/ledger_exports.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class DialogHost;
class ShareSheet;
class TextNotifier;

struct AnalysisServices {
  CallRoutePtr route;  // none: the cloud client
  std::function<QCoro::Task<std::optional<Json>>()> selectedCompany;
  TextNotifier* companyChanges = nullptr;
  std::function<void(QString name)> screenView;
  std::function<void(QString text)> copyText;
  ShareSheet* shareSheet = nullptr;  // none: the system's
  QString tempFolder;                // where shared files go, each share in a new folder under it
  // The save dialog; an empty title is "Save " and the file name.
  std::function<QCoro::Task<std::optional<QString>>(QByteArray bytes, QString fileName, QString title)> saveBytes;
  std::function<QCoro::Task<std::optional<std::pair<QDateTime, QDateTime>>>(DialogHost*, QDateTime, QDateTime)> pickRange;
  std::function<QCoro::Task<void>(QPointer<QObject> context, UniversalVoucherRequest request, std::function<bool()> canPresent)>
      openVoucher;
  std::function<QByteArray(const LedgerExportInput&)> buildWorkbook;
  // The shared period picker, opened on a period; none when dismissed.
  std::function<QCoro::Task<std::optional<FinalDateSelection>>(DialogHost*, FinalDateSelection)> pickPeriod;
  // When a sample company is open: writes its local row and gives its name; none otherwise.
  std::function<QCoro::Task<std::optional<QString>>()> writeSampleRow;
  // Opens another page by id with its properties (the navigator's open).
  std::function<void(QString id, QVariantMap properties)> openScreen;

  static AnalysisServices defaults();
};

// The app's temporary folder for shares; folders in it older than a day are removed at start-up.
QString analysisShareFolder();
void removeOldShareFolders(const QString& root, const QDateTime& now);
