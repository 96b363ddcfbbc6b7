#include "screens/shell/ai_ask_home_door.h"

#include "app_state/app_date_range.h"
#include "app_state/app_state.h"
#include "app_state/demo_mode.h"
#include "kits/base/navigator.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/message_helper.h"

namespace {

// A GUID or a name that is not there at all, as opposed to one that is empty.
std::optional<QString> given(const QString& v) { return v.isNull() ? std::nullopt : std::optional<QString>(v); }

}  // namespace

QString aiAskNoCompanyNotice() { return QStringLiteral("Select a company first"); }

std::optional<AiAskScreenOpening> aiAskHomeOpeningNow() {
  std::optional<AiAskCompanyRef> selected, demo;
  if (const auto& s = AppState::selectedCompany()) selected = AiAskCompanyRef{given(s->companyGuid), given(s->companyName)};
  if (const auto d = DemoMode::active()) demo = AiAskCompanyRef{given(d->companyGuid), given(d->companyName)};
  const DateRange range = AppDateRange::value();
  return aiAskScreenForHome(demo, selected, range.start, range.end);
}

void openAiAskFromHome(QObject* context) {
  const auto opening = aiAskHomeOpeningNow();
  if (!opening) {
    MessageHelper::show(context, MessageHelper::Kind::Info, aiAskNoCompanyNotice(), kAiAskNoCompanyNoticeFor);
    return;
  }
  Navigator::instance().open(ScreenIds::assistant, opening->properties());
}
