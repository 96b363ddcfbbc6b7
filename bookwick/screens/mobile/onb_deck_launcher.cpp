#include "screens/mobile/onb_deck_launcher.h"

#include "core/clock.h"
#include "core/shared_outcome.h"
#include "kits/report/onb_sales_repository.h"
#include "kits/report/onb_runway_host.h"
#include "services/api/cloud_route.h"
#include "platform/preferences_store.h"
#include "kits/base/modal_await.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/onb_collections_host.h"
#include "services/deck_answers/deck_answer_set.h"

#include <QQmlEngine>
#include <nlohmann/json.hpp>
#include <exception>
#include <memory>

const QString OnbDeckLauncher::kOpenedKey = QStringLiteral("onb_deck_opened_guids");

namespace {

QStringList openedGuids() {
  const std::optional<QVariant> v = PreferencesStore::instance().value(OnbDeckLauncher::kOpenedKey);
  return v ? v->toStringList() : QStringList();
}

struct LaterDelete {
  void operator()(QObject* o) const { o->deleteLater(); }
};

void backOnThePlainCall() {
  wireOnbRunway();
  wireOnbCollections();
}

}  // namespace

QCoro::Task<bool> OnbDeckLauncher::hasOpened(QString companyGuid) {
  if (companyGuid.isEmpty()) co_return true;
  co_return openedGuids().contains(companyGuid);
}

QCoro::Task<void> OnbDeckLauncher::markOpened(QString companyGuid) {
  if (companyGuid.isEmpty()) co_return;
  QStringList guids = openedGuids();
  if (guids.contains(companyGuid)) co_return;
  guids << companyGuid;
  PreferencesStore::instance().setValue(kOpenedKey, guids);
}

bool OnbDeckLauncher::isOnTop(const QObject* context) {
  if (!context || openModalCount() > 0) return false;
  const Navigator& nav = Navigator::instance();
  const QObject* page = nav.pageHolding(context);
  return !page || page == nav.currentPage();
}

QCoro::Task<bool> OnbDeckLauncher::waitUntilOnTop(QPointer<QObject> context) {
  while (context) {
    if (isOnTop(context)) co_return true;
    auto nap = Clock::instance().sleep(kLookAgain);
    co_await std::move(nap);
  }
  co_return false;
}

QCoro::Task<void> OnbDeckLauncher::open(QPointer<QObject> context, AppCompany company) {
  const QString guid = company.companyGuid;
  if (guid.isEmpty()) co_return;
  // Seen from now on, even when the user leaves at once.
  auto mark = markOpened(guid);
  co_await std::move(mark);

  const CallRoutePtr plain = cloudRoute();
  auto set = SharedOutcome<std::shared_ptr<DeckAnswerSet>>::start(DeckAnswerSet::fetch(guid, plain));
  const CallRoutePtr answering = answeringFrom(std::move(set), plain);
  OnbHostWiring wiring = wireOnbRunway(answering);
  wireOnbCollections(answering);
  if (!context) {
    wiring.release();
    backOnThePlainCall();
    co_return;
  }

  // Goes after the page, which may still be drawing when this ends.
  std::unique_ptr<OnbSalesRepository, LaterDelete> repository(
      new OnbSalesRepository(std::make_shared<OnbRemoteDb>(guid, answering, answering)));
  QQmlEngine::setObjectOwnership(repository.get(), QQmlEngine::CppOwnership);
  const QVariantMap props{{QStringLiteral("repository"), QVariant::fromValue(static_cast<QObject*>(repository.get()))},
                          {QStringLiteral("companyGuid"), guid},
                          {QStringLiteral("companyName"), company.companyName},
                          {QStringLiteral("finishLabel"), QStringLiteral("Dashboard")}};
  std::exception_ptr failure;
  try {
    auto page = Navigator::instance().push(ScreenIds::onbDeckLaunch, props);
    co_await std::move(page);
  } catch (...) {
    failure = std::current_exception();
  }
  wiring.release();
  backOnThePlainCall();
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> OnbDeckLauncher::openIfFirstTime(QPointer<QObject> context, CurrentCompany current) {
  auto onTop = waitUntilOnTop(context);
  if (!co_await std::move(onTop)) co_return;
  const std::optional<AppCompany> company = current ? current() : std::nullopt;
  if (!company || company->companyGuid.isEmpty()) co_return;
  auto opened = hasOpened(company->companyGuid);
  if (co_await std::move(opened)) co_return;
  if (!context) co_return;
  auto show = open(context, *company);
  co_await std::move(show);
}
