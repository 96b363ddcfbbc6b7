#pragma once
// The chase deck's way to the full chase list: the opener pushes the list for the company from the start of
// the as-on date's financial year to that date, naming the company only while it is the selected one.
#include "kits/report/onb_deck_hosts.h"
#include "kits/report/onb_remote_db.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// What the chase list is opened with; none when the as-on date does not read as a date.
std::optional<QVariantMap> onbChaseListProperties(const QString& companyGuid, const QString& asOnYmd,
                                                  const std::optional<QString>& ledgerGuid);
// Opens the chase list over the current page without waiting for it.
void openOnbChaseList(QObject* context, QString companyGuid, QString asOnYmd, std::optional<QString> ledgerGuid);

// Installs the chase opener (it needs no call function of its own).
void wireOnbChase();
// The collections deck's wiring: the chase opener; the route is not used.
void wireOnbCollections(const CallRoutePtr& rpc = nullptr);
