/*
 * Runs the sample company picker: it reads which samples are ready, lists them as tiles, and
 * enters or leaves the sample books. Every change signal rebuilds the tile model from the
 * catalogue, the status and the opening state. The flows are coroutines that may outlive the
 * screen, so after each wait they check the picker before touching it. The opener at the end shows
 * the picker as a dialog and reports a positive answer.
 */
#include "widgets/demo/demo_company_picker.h"

#include "app_state/demo_mode.h"
#include "core/log.h"
#include "kits/base/dialog_host.h"
#include "services/api/user_messages.h"

#include <QVariantMap>

namespace demo_picker {

QString compactCount(qint64 count) {
  if (count < 1000) return QString::number(count);
  const double thousands = double(count) / 1000.0;
  // One decimal below 10000 and none from there on: 1234 gives "1.2k", 12345 gives "12k".
  return QString::number(thousands, 'f', count < 10000 ? 1 : 0) + QLatin1Char('k');
}

QString preparingText(const DemoStatus& status) {
  return QStringLiteral("Preparing sample books on the server (%1 of %2 ready). This runs once — the rest appear "
                        "shortly.")
      .arg(status.readyCount)
      .arg(status.totalCount);
}

}  // namespace demo_picker

DemoCompanyPickerState::DemoCompanyPickerState(QObject* parent)
    : ScreenState(parent),
      services_(demoViewsServices()),
      tiles_(new KeyedListModel<DemoCompanyTile>({{"guid", &DemoCompanyTile::guid},
                                                  {"segment", &DemoCompanyTile::segment},
                                                  {"name", &DemoCompanyTile::name},
                                                  {"summary", &DemoCompanyTile::summary},
                                                  {"stats", &DemoCompanyTile::stats},
                                                  {"ready", &DemoCompanyTile::ready},
                                                  {"open", &DemoCompanyTile::open},
                                                  {"opening", &DemoCompanyTile::opening},
                                                  {"tappable", &DemoCompanyTile::tappable},
                                                  {"accessibleName", &DemoCompanyTile::accessibleName}},
                                                 [](const DemoCompanyTile& t) { return t.guid; }, this)) {
  connect(&demoMode(), &DemoModePort::changed, this, &DemoCompanyPickerState::changed);
  const auto follow = [this] {
    const QList<DemoCompanyTile> shown = tiles();
    tiles_->setRows({shown.begin(), shown.end()});
  };
  // The model follows the picker's own signal, so a method that changes tile state must emit
  // changed or the rows stay old. The direct call below fills the model before any signal has
  // come.
  connect(this, &DemoCompanyPickerState::changed, this, follow);
  follow();
}

void DemoCompanyPickerState::setServices(DemoViewsServicesPtr services) {
  // Must come before the swap, because demoMode() resolves through services_; afterwards it would
  // reach the new port and leave the old one connected.
  disconnect(&demoMode(), nullptr, this, nullptr);
  services_ = std::move(services);
  connect(&demoMode(), &DemoModePort::changed, this, &DemoCompanyPickerState::changed);
  Q_EMIT changed();
}

DemoModePort& DemoCompanyPickerState::demoMode() const {
  return services_->demoMode();
}

QString DemoCompanyPickerState::intro() const {
  return QStringLiteral("Pick the kind of business you want to see. Books from ") + DemoMode::booksRangeLabel() +
         QLatin1Char('.');
}

QList<DemoCompanyTile> DemoCompanyPickerState::tiles() const {
  const std::optional<DemoCompany> open = demoMode().active();
  QList<DemoCompanyTile> out;
  for (const DemoCompany& c : demoCatalogue()) {
    const bool ready = status_.isReady(c.companyGuid);
    const bool isOpen = open && open->companyGuid == c.companyGuid;
    const bool opening = opening_ == c.companyGuid;
    QStringList stats = {c.turnoverLabel, demo_picker::compactCount(c.voucherCount) + QStringLiteral(" vouchers"),
                         QString::number(c.findingCount) + QStringLiteral(" findings")};
    if (!ready) stats << QStringLiteral("preparing…");
    // Only the tile being opened stops being tappable; taps on the other ready tiles are ignored
    // by the guard in selectFlow.
    out.append({c.companyGuid, c.segment, c.companyName, c.summary, stats, ready, isOpen, opening, ready && !opening,
                c.segment + QStringLiteral(", ") + c.companyName + (ready ? QString() : QStringLiteral(", preparing"))});
  }
  return out;
}

bool DemoCompanyPickerState::exitVisible() const {
  // A signed-in viewer gets no exit here, even with a sample open.
  return demoMode().active().has_value() && !demoMode().viewerSignedIn();
}

void DemoCompanyPickerState::setNotice(const QString& text) {
  notice_ = text;
  Q_EMIT changed();
}

void DemoCompanyPickerState::start() {
  // Marked as shown before the read starts, since refreshStatus drops its result when the screen
  // no longer counts as shown.
  setShown(true);
  launchAndLog(refreshStatus(), QStringLiteral("[DemoPicker] "));
}

void DemoCompanyPickerState::refresh() { launchAndLog(refreshStatus(), QStringLiteral("[DemoPicker] ")); }

QCoro::Task<void> DemoCompanyPickerState::refreshStatus() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // The local copy keeps both reads and the seeding on the same services, even if setServices
  // swaps them during a wait.
  const DemoViewsServicesPtr services = services_;
  auto reading = services->status();
  DemoStatus status = co_await std::move(reading);
  if (!ScreenState::stillShown(self)) co_return;
  // The first status is published before any seeding, so the tiles can show "preparing…" during
  // the wait.
  me->status_ = status;
  me->statusLoading_ = false;
  Q_EMIT me->changed();
  // Seeding is asked for only when no sample is ready; with 1 of 5 ready the flow ends here. After
  // seeding there is one more read, not a polling loop.
  if (!status.noneReady()) co_return;
  auto seeding = services->requestSeed();
  co_await std::move(seeding);
  if (!ScreenState::stillShown(self)) co_return;
  auto waiting = services->wait(kSecondRead);
  co_await std::move(waiting);
  if (!ScreenState::stillShown(self)) co_return;
  auto again = services->status();
  DemoStatus second = co_await std::move(again);
  if (!ScreenState::stillShown(self)) co_return;
  me->status_ = second;
  Q_EMIT me->changed();
}

void DemoCompanyPickerState::select(const QString& companyGuid) {
  launchAndLog(selectFlow(companyGuid), QStringLiteral("[DemoPicker] "));
}

// The guid is taken by value because the coroutine keeps using it after select, and the reference
// it was given, may be gone.
QCoro::Task<void> DemoCompanyPickerState::selectFlow(QString companyGuid) {
  // One action at a time: a second tap during opening or leaving ends here without a notice.
  if (!opening_.isEmpty() || leaving_ || selecting_) co_return;
  const DemoCompany* company = nullptr;
  for (const DemoCompany& c : demoCatalogue())
    if (c.companyGuid == companyGuid) company = &c;
  if (!company || !status_.isReady(companyGuid)) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  // The port can be destroyed while entering is awaited; the QPointer then turns null and the
  // success test below fails.
  QPointer<DemoModePort> mode(&demoMode());
  selecting_ = true;
  opening_ = companyGuid;
  notice_.clear();
  Q_EMIT changed();
  const QString name = company->companyName;
  std::exception_ptr failure;
  try {
    auto entering = mode->enter();
    co_await std::move(entering);
  } catch (...) {
    // Kept for later so that success and failure pass through the same checks on the picker before
    // anything is shown.
    failure = std::current_exception();
  }
  // Existence is checked first because the next line writes a member; whether the picker is still
  // on screen is a separate question.
  if (!self) co_return;
  me->selecting_ = false;
  if (!ScreenState::stillShown(self)) co_return;
  // Entering may finish without opening anything: only an open sample closes the picker with true.
  if (!failure && mode && mode->active()) {
    Q_EMIT me->closeWith(true);
    co_return;
  }
  // Cleared before setNotice, whose signal then updates the tile and the message together and lets
  // the user try again.
  me->opening_.clear();
  me->setNotice(failure ? UserMessages::friendly(failure, QStringLiteral("open ") + name) : demo_picker::kNotOpened);
}

void DemoCompanyPickerState::leave() { launchAndLog(leaveFlow(), QStringLiteral("[DemoPicker] ")); }

QCoro::Task<void> DemoCompanyPickerState::leaveFlow() {
  // leaving_ also blocks selectFlow. It is reset only after a failure, so a picker that is closing
  // after success takes no further action.
  if (!opening_.isEmpty() || leaving_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  QPointer<DemoModePort> mode(&demoMode());
  leaving_ = true;
  notice_.clear();
  Q_EMIT changed();
  std::exception_ptr failure;
  try {
    auto leavingMode = mode->exit();
    co_await std::move(leavingMode);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!ScreenState::stillShown(self)) co_return;
  if (!failure) {
    // Leaving also answers true, so callers cannot read true as "a sample is open".
    Q_EMIT me->closeWith(true);
    co_return;
  }
  me->leaving_ = false;
  me->setNotice(UserMessages::friendly(failure, QStringLiteral("leave the sample books")));
}

QCoro::Task<bool> showDemoCompanyPicker(DialogHost* host) {
  if (!host) co_return false;
  ModalRequest request;
  request.view = QUrl(DemoCompanyPickerState::kView);
  auto showing = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(showing);
  // A dialog closed without an answer counts as false, the same as a missing host.
  co_return answer && answer->toBool();
}

void DemoPickerOpenerState::show() {
  setShown(true);
  launchAndLog(showAndTell(), QStringLiteral("[DemoPicker] "));
}

// Drops the bool of showFlow, so that show can launch it as a task without a result.
QCoro::Task<void> DemoPickerOpenerState::showAndTell() {
  auto showing = showFlow();
  co_await std::move(showing);
}

QCoro::Task<bool> DemoPickerOpenerState::showFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto showing = showDemoCompanyPicker(dialogs());
  const bool picked = co_await std::move(showing);
  // The opener may be gone by the time the dialog closes; the signal is then skipped, but the
  // caller still gets the answer.
  if (picked && self) Q_EMIT me->picked();
  co_return picked;
}
