#include "gst_hub_header.h"

#include "core/errors.h"
#include "gst_roles.h"
#include "kits/base/app_colors.h"
#include "services/gst_engine/gst_engine_sentences.h"

GstEngineDownPage gstEngineDownPage(const QString& engineError) {
  GstEngineDownPage page;
  page.detail = engineError.trimmed();
  page.title = page.detail.toLower().contains(QLatin1String("port")) ? QStringLiteral("Another program is in the way of GST")
                                                                      : QStringLiteral("GST component did not start");
  page.text = page.detail.isEmpty()
                  ? QStringLiteral("The GST component did not respond. Try again \u2014 if it keeps failing, close and "
                                   "reopen the app.")
                  : gst_engine::gstEngineStartSentence(page.detail);
  return page;
}

GstOtpChip gstOtpChipFor(bool signedIn, std::optional<qint64> m, bool dark) {
  GstOtpChip chip;
  chip.signedIn = signedIn;
  if (!signedIn) {
    chip.text = QStringLiteral("Not signed in");
    chip.color = gstRoleColor(GstRole::MutedText, dark);
    chip.tooltip = QStringLiteral("This company signs in with a one-time code. Press Download and enter the code.");
    return chip;
  }
  if (!m)
    chip.text = QStringLiteral("Signed in");
  else if (*m < 60)
    chip.text = QStringLiteral("Signed in \u00B7 %1m left").arg(*m);
  else
    chip.text = QStringLiteral("Signed in \u00B7 %1h %2m left").arg(*m / 60).arg(*m % 60);
  chip.color = !m || *m > 30 ? AppColors::gstProgress() : AppColors::gstWaiting();
  chip.tooltip = QStringLiteral("This company signs in with a one-time code. You will be asked again when it expires.");
  return chip;
}

GstOtpChip gstOtpChip(const std::optional<gst_engine::GstOtpSession>& session, bool dark) {
  const bool signedIn = session && session->active;
  return gstOtpChipFor(signedIn, signedIn ? session->minutesLeft() : std::nullopt, dark);
}

QString gstHubClock(const QDateTime& local) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDate d = local.date();
  const QTime t = local.time();
  return QStringLiteral("%1 %2 %3, %4:%5")
      .arg(d.day())
      .arg(QString::fromLatin1(months[d.month() - 1]))
      .arg(d.year(), 4, 10, QLatin1Char('0'))
      .arg(t.hour(), 2, 10, QLatin1Char('0'))
      .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

std::optional<QString> gstIdIn(const std::vector<gst_engine::GstCompany>& companies, const QString& name) {
  const QString wanted = name.trimmed().toLower();
  for (const auto& c : companies)
    if (c.id.toLower() == wanted) return c.id;
  return std::nullopt;
}

bool gstLooksLikeEngineDown(const std::exception_ptr& failure) {
  if (!failure) return false;
  try {
    std::rethrow_exception(failure);
  } catch (const TransportError& e) {
    return e.kind() == TransportError::Kind::ConnectionRefused || e.kind() == TransportError::Kind::ConnectionReset;
  } catch (...) {
  }
  return false;
}
