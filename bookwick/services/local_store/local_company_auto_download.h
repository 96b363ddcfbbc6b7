#pragma once
// Named for the downloads it would run; since nothing fills copies here, it only forgets them: one
// company's (a purge) or all of them (sign-out). Never fails: each failure is noted and the next step runs.
#include "services/local_store/local_company_download_service.h"

class LocalCompanyAutoDownloader {
 public:
  static LocalCompanyAutoDownloader& instance();
  explicit LocalCompanyAutoDownloader(LocalCompanyDownloadService service = LocalCompanyDownloadService());

  QCoro::Task<void> forget(QString companyGuid);
  QCoro::Task<void> forgetAll();

 private:
  LocalCompanyDownloadService service_;
};
