#pragma once
// The logo stored for a company, as Base64 text in the preferences store. Nothing in the program writes
// it; values stored by earlier versions are read.
#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class CompanyLogoService {
 public:
  CompanyLogoService() = delete;
  static QString keyFor(const QString& companyGuid) { return QStringLiteral("company_logo_") + companyGuid; }
  // The image bytes; none when missing, empty or not Base64.
  static QCoro::Task<std::optional<QByteArray>> loadLogo(QString companyGuid);
};
