/*
 * Maps raw failure text to a sentence by looking for known phrases from top to bottom. The first
 * hit returns, so a text holding two phrases gets the sentence of the earlier test, and order
 * matters when adding one.
 */
#include "services/gst/gst_failure_reason.h"

#include <QRegularExpression>

QString gstFailureReason(const QString& text) {
  const QString t = text.toLower();
  // Searches the lower-cased copy, so phrases passed in must be lower case or they can never
  // match.
  auto has = [&t](const char* part) { return t.contains(QLatin1String(part)); };
  if (has("file you are looking for is not available")) {
    return QStringLiteral("The GST portal says this file is not available. Try later, or ask GST Helpdesk.");
  }
  if (has("not applicable to you")) {
    return QStringLiteral("The GST portal says this return does not apply to this taxpayer for this period.");
  }
  if (has("is being generated")) {
    // The date is read from the text as it came: "available by" in lower case only.
    static const QRegularExpression ready(QStringLiteral(R"(available by (\d{2}/\d{2}/\d{4}))"));
    const QRegularExpressionMatch m = ready.match(text);
    QString s = QStringLiteral("The GST portal says this return is still being prepared, or has no records");
    // Without a date in the text the sentence simply ends after "no records".
    if (m.hasMatch()) s += QStringLiteral(" (it said: ready by ") + m.captured(1) + QLatin1Char(')');
    return s + QLatin1Char('.');
  }
  if (has("partial gstr-1")) {
    return QStringLiteral("The portal's file was incomplete — sales in its own summary were missing.");
  }
  // Both phrases are required, since either alone could occur in an unrelated message.
  if (has("belongs to") && has("refused")) {
    return QStringLiteral("The portal sent another taxpayer's return. It was not saved.");
  }
  if (has("json files")) return QStringLiteral("The portal's file came in several parts. It was not saved.");
  if (has("something seems to have gone wrong") || has("system failure")) {
    return QStringLiteral("The GST portal reported an error on its side. Try again later.");
  }
  if (has("file missing on disk")) return QStringLiteral("The saved file had gone from this computer.");
  if (has("http 0") || has("fetch failed") || has("evaluate failed") || has("aborted")) {
    return QStringLiteral("The portal did not answer — the connection dropped.");
  }
  // Matches any 5xx status, so "HTTP 503" lands here, while "HTTP 404" goes on to the general
  // sentence.
  static const QRegularExpression serverError(QStringLiteral(R"(http 5\d\d)"));
  if (serverError.match(t).hasMatch()) {
    return QStringLiteral("The GST portal returned a server error. Try again later.");
  }
  // Empty and unrecognised texts end here, so the caller always has something to show.
  return QStringLiteral("Could not be downloaded.");
}

QString gstFailureFormLabel(const QString& form) {
  if (form == QLatin1String("GSTR1")) return QStringLiteral("GSTR-1");
  if (form == QLatin1String("GSTR2A")) return QStringLiteral("GSTR-2A");
  if (form == QLatin1String("GSTR2B")) return QStringLiteral("GSTR-2B");
  if (form == QLatin1String("GSTR3B")) return QStringLiteral("GSTR-3B");
  return form;
}
