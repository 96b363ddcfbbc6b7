#include "kits/company/company_notices.h"

#include "services/sync/company_selection.h"
#include "kits/base/message_helper.h"

// The app's one messenger: it outlives any one view, so a full sync started from a dialog that has closed
// still reports its end.
CompanyNotices& appCompanyNotices() {
  class AppNotices final : public CompanyNotices {
   public:
    void show(const QString& text, bool error) override {
      if (error)
        MessageHelper::showError(nullptr, text);
      else
        MessageHelper::showInfo(nullptr, text);
    }
  };
  static AppNotices notices;
  return notices;
}
