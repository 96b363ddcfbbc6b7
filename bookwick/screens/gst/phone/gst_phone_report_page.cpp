/*
 * Keeps the year in view for a GST report page, reads that year's register and decides which body
 * the page shows. open() stores the inputs, then start(), reloadRegister() and chooseYear() all go
 * through load() to fetch(), which stores the register and lets the derived page compute its
 * figures. Downloads and year choices are handed back to the registration screen through
 * downloadHost_. The line model here turns loosely named maps into uniform rows for the pages'
 * short lists.
 */
#include "screens/gst/phone/gst_phone_report_page.h"

#include "core/async.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "screens/gst/phone/bvp_phone_kit.h"
#include "core/errors.h"
#include "core/log.h"
#include "services/api/user_messages.h"

#include <QUrl>

namespace {
const QString kReportLog = QStringLiteral("[GST] ");
}

GstPhoneLineModel::GstPhoneLineModel(QObject* parent)
    : KeyedListModel<GstPhoneLine>({{"lineKey", &GstPhoneLine::key},
                                    {"label", &GstPhoneLine::label},
                                    {"value", &GstPhoneLine::value},
                                    {"detail", &GstPhoneLine::detail},
                                    {"more", &GstPhoneLine::more},
                                    {"tone", &GstPhoneLine::tone},
                                    {"flag", &GstPhoneLine::flag},
                                    {"heading", &GstPhoneLine::heading}},
                                   [](const GstPhoneLine& l) { return l.key; }, parent) {}

void GstPhoneLineModel::setMaps(const QVariantList& maps) {
  std::vector<GstPhoneLine> lines;
  lines.reserve(size_t(maps.size()));
  int i = 0;
  for (const QVariant& v : maps) {
    const QVariantMap m = v.toMap();
    // The lists' own names for the same places: a status box's count and tax, a comparison's two sides and
    // difference, a pill's purple.
    auto first = [&m](std::initializer_list<const char*> names) {
      // The first name present wins even if its value is empty; later names are tried only when
      // earlier ones are missing.
      for (const char* n : names)
        if (const auto it = m.find(QLatin1String(n)); it != m.end()) return *it;
      return QVariant();
    };
    GstPhoneLine l;
    // The position keeps keys distinct when maps share a status: two "open" boxes become "0|open"
    // and "1|open". It also means a line that moves gets a new key.
    l.key = QString::number(i++) + QLatin1Char('|') + first({"key", "status"}).toString();
    l.label = m.value(QStringLiteral("label")).toString();
    l.value = first({"value", "count", "a2"}).toString();
    l.detail = first({"detail", "tax", "b2"}).toString();
    l.more = first({"more", "difference"}).toString();
    l.tone = m.value(QStringLiteral("tone"), 4).toInt();
    l.flag = first({"flag", "purple", "differs"}).toBool();
    l.heading = m.value(QStringLiteral("heading")).toBool();
    lines.push_back(std::move(l));
  }
  setRows(std::move(lines));
}

GstPhoneReportPageState::GstPhoneReportPageState(QObject* parent) : ScreenState(parent) { setLogPrefix(kReportLog); }

void GstPhoneReportPageState::open(const QString& companyGuid, const QString& recipientGstin, const QString& fy,
                                   const QStringList& years, QObject* downloadHost) {
  companyGuid_ = companyGuid;
  recipientGstin_ = recipientGstin;
  fy_ = fy;
  years_ = bvpPhoneYearsOffered(fy, years);
  downloadHost_ = downloadHost;
  // Sent last, because fy, rangeLabel, yearOpenable and gstinLine are all read again on this one
  // signal.
  Q_EMIT yearChanged();
}

QString GstPhoneReportPageState::rangeLabel() const { return gstFyRangeLabel(fy_); }

GstPhoneReportPageState::Body GstPhoneReportPageState::body() const {
  // Loading comes first because register_ may still hold the previous year's register while the
  // new one is read.
  if (status() == Status::Idle || status() == Status::Loading) return Body::Loading;
  // Tested before usable(), so that a year not downloaded gets its own body instead of the general
  // refusal.
  if (register_ && register_->notLoaded) return Body::NotDownloaded;
  if (!register_ || !register_->usable()) return Body::Refused;
  return Body::Shown;
}

void GstPhoneReportPageState::start() {
  setShown(true);
  launchAndLog(load(), kReportLog);
}

void GstPhoneReportPageState::stop() { setShown(false); }

void GstPhoneReportPageState::reloadRegister() { launchAndLog(load(), kReportLog); }

QCoro::Task<void> GstPhoneReportPageState::load() { co_await reload(); }

QCoro::Task<Json> GstPhoneReportPageState::fetch() {
  QPointer<GstPhoneReportPageState> self(this);
  // Taken before the await, to tell this read from a later one when the answer arrives.
  const quint64 read = currentRequest();
  GstPhoneRegister taken;
  try {
    taken = co_await gstFetchPhoneRegister(companyGuid_, fy_, recipientGstin_, route_);
  } catch (const std::exception& e) {
    // The detail goes to the log; the page says it plainly.
    vlog::print(kReportLog + QStringLiteral("register read broke: ") + ::errorText(e));
    QString reason = UserMessages::friendly(&e);
    while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
    taken = GstPhoneRegister::failed(gstPhoneRegisterFetchFailed(reason));
  }
  // If the year is changed twice quickly, the first reply finds a newer request current and leaves
  // register_ alone.
  if (!self || !self->isCurrent(read)) co_return Json();
  self->register_ = std::move(taken);
  // Awaited inside the read, so the page's figures are ready before the read settles and
  // bodyChanged is sent.
  co_await self->registerTaken();
  co_return Json();
}

void GstPhoneReportPageState::chooseYear(const QString& fy) {
  if (fy.isEmpty() || fy == fy_) return;
  // Set before load(), since fetch() reads the year from fy_.
  fy_ = fy;
  Q_EMIT yearChanged();
  // The registration opens its reports on the year last chosen, not back on its own each time.
  if (downloadHost_) QMetaObject::invokeMethod(downloadHost_, "reportYearChosen", Q_ARG(QString, fy_));
  launchAndLog(load(), kReportLog);
}

void GstPhoneReportPageState::pickYear() {
  if (!yearOpenable()) return;
  QPointer<GstPhoneReportPageState> self(this);
  // Everything is passed as a parameter, not captured: parameters are copied into the coroutine's
  // frame, while captures live in the lambda object, which is gone once the first wait suspends.
  launchAndLog([](QPointer<GstPhoneReportPageState> self, DialogHost* host, QString fy,
                  QStringList years) -> QCoro::Task<void> {
    const auto picked = co_await showBvpPhoneChoice(host, fy, bvpPhoneYearChoices(years), QStringLiteral("Financial year"));
    // Nothing happens if the sheet was dismissed or the page closed while it was open.
    if (picked && ScreenState::stillShown(QPointer<ScreenState>(self.data()))) self->chooseYear(*picked);
  }(self, dialogs(), fy_, years_),
               kReportLog);
}

void GstPhoneReportPageState::showInfo() {
  DialogHost* host = dialogs();
  if (!host) return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/GstPhone/BvpPhoneInfoSheet.qml"));
  request.properties = {{QStringLiteral("title"), infoTitle()}, {QStringLiteral("description"), infoDescription()}};
  launchAndLog([](DialogHost* host, ModalRequest request) -> QCoro::Task<void> {
    co_await host->open(std::move(request));
  }(host, std::move(request)),
               kReportLog);
}

void GstPhoneReportPageState::download(QObject* page) {
  // A callback set through setDownload() takes the place of the host call; the two are not both
  // made.
  if (download_) {
    download_(fy_, page);
    return;
  }
  if (downloadHost_)
    QMetaObject::invokeMethod(downloadHost_, "downloadYear", Q_ARG(QString, fy_), Q_ARG(QObject*, page));
}

QCoro::Task<QVariant> GstPhoneReportPageState::openPage(QString id, QVariantMap properties) {
  if (const GstPhoneOpenerPtr opener = opener_) co_return co_await opener->open(std::move(id), std::move(properties));
  co_return co_await Navigator::instance().push(std::move(id), std::move(properties));
}
