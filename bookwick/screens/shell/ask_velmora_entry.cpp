/*
 * Opens the assistant's screen for the company the app is on, or tells the user to pick one.
 * `openAiAskFromHome` gets the screen's properties from `propertiesNow` and takes an empty map to
 * mean that there is no company.
 */
#include "ask_velmora_entry.h"

#include "app_state/app_date_range.h"
#include "app_state/app_state.h"
#include "app_state/demo_mode.h"
#include "kits/base/navigator.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/message_helper.h"

namespace ask_velmora_entry {

QString noCompanyNotice() { return QStringLiteral("Select a company first"); }

QVariantMap propertiesNow() {
  QString guid;
  QString name;
  // A selected company with an empty guid counts as none, so the sample company is tried next.
  if (const auto& selected = AppState::selectedCompany(); selected && !selected->companyGuid.isEmpty()) {
    guid = selected->companyGuid;
    name = selected->companyName;
  } else if (const auto sample = DemoMode::active()) {
    guid = sample->companyGuid;
    name = sample->companyName;
  }
  // Catches a sample without a guid as well as no company at all.
  if (guid.isEmpty()) return {};
  const DateRange range = AppDateRange::value();
  return {{QStringLiteral("companyGuid"), guid},
          {QStringLiteral("companyName"), name},
          {QStringLiteral("fromDate"), range.start.toString(Qt::ISODate)},
          {QStringLiteral("toDate"), range.end.toString(Qt::ISODate)}};
}

void openAiAskFromHome(QObject* context) {
  const QVariantMap properties = propertiesNow();
  if (properties.isEmpty()) {
    MessageHelper::show(context, MessageHelper::Kind::Info, noCompanyNotice(), kNoCompanyNoticeFor);
    return;
  }
  Navigator::instance().open(ScreenIds::assistant, properties);
}

}  // namespace ask_velmora_entry
