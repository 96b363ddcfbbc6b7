#pragma once
// The engine's small replies that no screen gives logic of its own: a one-time-code session, the answer
// to a download request, the years a company can download, the suppliers at risk, a deletion and the
// provider key's state. Each is read once from its reply object and checked then (FormatError).
#include "core/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace gst_engine {

struct GstOtpSession {
  bool active = false;
  std::optional<QDateTime> expiresAt;

  static GstOtpSession fromJson(const Json& j);
  // Whole minutes until expiry on the installed clock, cut towards zero, never below 0; none unless
  // active with a known expiry.
  std::optional<qint64> minutesLeft() const;
};

struct GstStartResult {
  bool started = false;
  bool needsCaptcha = false;
  QString dataUrl;
  QString reason;
  bool needsOtp = false;
  bool upToDate = false;

  static GstStartResult fromJson(const Json& j);
  // The picture: the Base64 after the data URL's first comma (all of it without one); none when empty.
  std::optional<QByteArray> captchaBytes() const;
};

struct GstYears {
  QStringList financialYears;
  QMap<QString, qint64> downloaded;  // files per financial year

  static GstYears fromJson(const Json& j);
  qint64 filesFor(const QString& financialYear) const { return downloaded.value(financialYear, 0); }
};

// A thin view over one supplier of the ranking; its whole-number keys are checked when made.
class GstSupplier {
 public:
  explicit GstSupplier(Json map);

  double taxAtRisk() const;
  double totalTax() const;
  qint64 itcBlocked() const;
  qint64 gstr3bNotFiled() const;
  QString gstin() const;
  QString name() const;
  // The name, or the GSTIN when the name is blank.
  QString label() const;

 private:
  std::shared_ptr<const Json> map_;
};

struct GstSupplierRanking {
  std::vector<GstSupplier> suppliers;
  qint64 totalSuppliers = 0;
  qint64 riskySuppliers = 0;
  double totalTaxAtRisk = 0;
  qint64 suppliersNotYetDue = 0;
  double totalTaxNotYetDue = 0;

  static GstSupplierRanking fromJson(const Json& j);
};

struct GstCompanyDeletion {
  qint64 files = 0;
  static GstCompanyDeletion fromJson(const Json& j);
};

struct GstApiKeyStatus {
  bool configured = false;
  QString hint;    // the key's last characters, for display
  QString source;  // "env" when the engine took the key from its environment

  static GstApiKeyStatus fromJson(const Json& j);
};

}  // namespace gst_engine
