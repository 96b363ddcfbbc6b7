#pragma once
// The phone's client of a company's GST registrations and of the return downloads the server runs for them.
// It keeps no state: every operation is one cloud call (a start or a code whose reply was lost reads the
// status once more). Writes and actions never fail outward: they end in success or one sentence for the
// user. Reads pass their failures to the screen.
#include "core/call_route.h"
#include "core/json.h"
#include "services/gst/gst_phone_download_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct GstPhoneRegistration {
  QString recipientGstin;
  QString gstUsername;
  QString label;

  bool operator==(const GstPhoneRegistration&) const = default;
};

struct GstPhoneDownloadStatus {
  bool available = false;
  QString unavailableReason;
  std::optional<GstPhoneJob> job;
  QStringList heldMonths;
  std::optional<bool> serverDownloaded;  // none when the reply carries no boolean

  static GstPhoneDownloadStatus fromReply(const Json& data);
};

struct GstPhoneResult {
  std::optional<GstPhoneJob> job;
  QString error;  // empty when the server accepted the action
  bool ok() const { return error.isEmpty(); }
};

class GstPhoneService {
 public:
  // A fresh key per tap, so the server can tell a resent start or code from a second one.
  using KeyMaker = std::function<QString()>;

  // `post` takes the path as the call's name and the body as its parameters, giving the reply envelope's
  // data map or throwing the cloud client's failure. None: named calls ("/v1/rpc/<name>") through the cloud
  // route, other paths through the post route, of the client installed at each call.
  explicit GstPhoneService(CallRoutePtr post = nullptr, KeyMaker keys = {});

  QCoro::Task<QList<GstPhoneRegistration>> registrations(QString companyGuid) const;
  // Empty when saved, else the sentence to show.
  QCoro::Task<QString> saveRegistration(QString companyGuid, GstPhoneRegistration registration) const;
  QCoro::Task<QString> deleteRegistration(QString companyGuid, QString recipientGstin) const;
  QCoro::Task<GstPhoneDownloadStatus> status(QString companyGuid, QString recipientGstin) const;
  QCoro::Task<GstPhoneResult> start(QString companyGuid, GstPhoneRegistration registration,
                                    QStringList financialYears, QStringList periods) const;
  // The code is sent once and not kept. `recipientGstin` lets a lost reply be checked against the status.
  QCoro::Task<GstPhoneResult> submitOtp(QString companyGuid, QString jobId, QString code,
                                        QString recipientGstin = {}) const;
  QCoro::Task<GstPhoneResult> cancel(QString companyGuid, QString jobId) const;

  static inline const QString kSaveFailed = QStringLiteral("The registration could not be saved. Nothing was changed.");
  static inline const QString kDeleteFailed =
      QStringLiteral("The registration could not be removed. Nothing was changed.");
  static inline const QString kStartFailed = QStringLiteral("The download could not be started. Nothing was changed.");
  static inline const QString kCodeFailed = QStringLiteral("The code could not be sent. Nothing was changed.");
  static inline const QString kCancelFailed =
      QStringLiteral("The download could not be cancelled. Nothing was changed.");

 private:
  QCoro::Task<GstPhoneResult> act(QString path, Json body, QString fallback, QString companyGuid,
                                  QString recipientGstin, std::function<bool(const GstPhoneJob&)> tookEffect) const;

  CallRoutePtr post_;
  KeyMaker keys_;
};

// When the data map itself holds a map under "data", that inner map; else the map.
const Json& gstPhoneOpen(const Json& data);
// The registrations of a list reply; throws FormatError when "registrations" is there and not a list.
QList<GstPhoneRegistration> gstPhoneRegistrationsOf(const Json& data);
// The sentence of a failed write: the cloud's non-blank message as sent, else the fallback.
QString gstPhoneWhy(const std::exception_ptr& failure, const QString& fallback);
