#include "screens/mobile/onb_collections_host.h"

#include "app_state/app_state.h"
#include "core/log.h"
#include "kits/report/onb_period.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"

std::optional<QVariantMap> onbChaseListProperties(const QString& companyGuid, const QString& asOnYmd,
                                                  const std::optional<QString>& ledgerGuid) {
  const std::optional<QDate> asOn = onbParseTypedDate(asOnYmd);
  if (!asOn) return std::nullopt;
  const std::optional<AppCompany>& selected = AppState::selectedCompany();
  const QString name = selected && selected->companyGuid == companyGuid ? selected->companyName : QString();
  const OnbPeriod fy = OnbPeriod::build(OnbPeriodKind::thisFy, *asOn);
  QVariantMap props{{QStringLiteral("companyGuid"), companyGuid},
                    {QStringLiteral("companyName"), name},
                    {QStringLiteral("fromDate"), fy.from},
                    {QStringLiteral("asOn"), fy.to},
                    {QStringLiteral("stuck"), false},
                    {QStringLiteral("preview"), false},
                    {QStringLiteral("pencil"), false},
                    {QStringLiteral("fromCustomer"), false}};
  if (ledgerGuid) props.insert(QStringLiteral("ledgerGuid"), *ledgerGuid);
  return props;
}

void openOnbChaseList(QObject*, QString companyGuid, QString asOnYmd, std::optional<QString> ledgerGuid) {
  const std::optional<QVariantMap> props = onbChaseListProperties(companyGuid, asOnYmd, ledgerGuid);
  if (!props) {
    vlog::print(QStringLiteral("[DECKS] chase list not opened: unreadable as-on date"));
    return;
  }
  Navigator::instance().open(ScreenIds::chaseList, *props);
}

void wireOnbChase() { OnbChaseHost::slot().setPlain(&openOnbChaseList); }

void wireOnbCollections(const CallRoutePtr&) { wireOnbChase(); }
