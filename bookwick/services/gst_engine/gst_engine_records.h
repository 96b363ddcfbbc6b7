#pragma once
// The engine's replies about companies, the portal's picture code and a download's progress, each read
// once from one JSON object and fixed after. A reply that breaks a rule fails to read (FormatError), so a
// screen never meets a half-read record.
#include "core/json.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace gst_engine {

struct GstCompany {
  QString id;  // the name the user typed; every engine call for the company names it
  QString gstin;
  QString authMode = QStringLiteral("portal");
  bool configured = true;  // false only when the engine says no portal sign-in is saved
  bool hasUsername = false;
  bool hasPassword = false;

  static GstCompany fromJson(const Json& j);
  bool usesOtp() const { return authMode == QLatin1String("otp"); }
  QString label() const;
};

struct GstCaptcha {
  std::optional<QString> dataUrl;
  bool alreadyLoggedIn = false;

  static GstCaptcha fromJson(const Json& j);
  // The picture's bytes: the Base64 after the data URL's first comma.
  std::optional<QByteArray> bytes() const;
};

struct GstFailure {
  QString fy, month, form, reason;
  static GstFailure fromJson(const Json& j);
};

struct GstMonth {
  QString fy;
  QString month;  // the label shown for the month
  QMap<QString, QString> forms;    // form name to its status
  QMap<QString, QString> reasons;  // form name to the engine's message for a failed form
  static GstMonth fromJson(const Json& j);
};

struct GstProgress {
  bool running = false;
  QString state;  // "done", "error" and "session_lost" are acted on
  qint64 percent = 0, total = 0, done = 0, building = 0, nothing = 0, files = 0;
  QString error;
  qint64 failed = 0;  // may exceed failures.size()
  std::vector<GstFailure> failures;
  std::vector<GstMonth> months;
  QStringList financialYears, forms, periods;  // the scope asked for

  static GstProgress fromJson(const Json& j);
  bool sessionLost() const { return state == QLatin1String("session_lost"); }
  QString scopeLabel() const;
};

// "042024" gives "Apr 2024"; anything else comes back unchanged.
QString gstPeriodLabel(const QString& period);
// Up to three periods by name in year order, else "<n> months".
QString gstPeriodsLabel(const QStringList& periods);

}  // namespace gst_engine
