#pragma once
// One read of the purchase register the server builds from a registration's downloaded returns, for one
// financial year. It never fails outward: a refusal, a lost call, a reply of the wrong shape and a year with
// no register yet each come back as a register with the sentence to show in place of figures.
#include "core/call_route.h"
#include "gst_recon/gst_portal_doc.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <vector>

struct GstPhoneRegister {
  bool loaded = false;
  bool notLoaded = false;
  QString registerBuiltAt;
  std::vector<gst_recon::GstDocPtr> documents;
  QString message;  // empty exactly when the register can be shown

  bool usable() const { return message.isEmpty(); }
  static GstPhoneRegister failed(QString message);
  static const GstPhoneRegister& notARegister();
  static inline const QString kNotARegister =
      QStringLiteral("The server answered, but not with a register. Nothing is shown rather than a guess.");
};

// The reply of getGstPortalRegister (the envelope's data) for the year asked.
GstPhoneRegister gstPhoneRegisterOf(const Json& data, const QString& financialYear);
// The sentence of a read that failed outright.
QString gstPhoneRegisterFetchFailed(const QString& failureText);

// Through `route` (the long cloud route when none is given), which waits up to 180 s.
QCoro::Task<GstPhoneRegister> gstFetchPhoneRegister(QString companyGuid, QString financialYear, QString recipientGstin,
                                                    CallRoutePtr route = nullptr);
