#include "gst_failure_views.h"

#include <QRegularExpression>
#include <QVariantList>

QString gstFailureReason(const QString& text) {
  const QString t = text.toLower();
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
    if (m.hasMatch()) s += QStringLiteral(" (it said: ready by ") + m.captured(1) + QLatin1Char(')');
    return s + QLatin1Char('.');
  }
  if (has("partial gstr-1")) {
    return QStringLiteral("The portal's file was incomplete — sales in its own summary were missing.");
  }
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
  static const QRegularExpression serverError(QStringLiteral(R"(http 5\d\d)"));
  if (serverError.match(t).hasMatch()) {
    return QStringLiteral("The GST portal returned a server error. Try again later.");
  }
  return QStringLiteral("Could not be downloaded.");
}

QString gstFailureFormLabel(const QString& form) {
  if (form == QLatin1String("GSTR1")) return QStringLiteral("GSTR-1");
  if (form == QLatin1String("GSTR2A")) return QStringLiteral("GSTR-2A");
  if (form == QLatin1String("GSTR2B")) return QStringLiteral("GSTR-2B");
  if (form == QLatin1String("GSTR3B")) return QStringLiteral("GSTR-3B");
  return form;
}

QString gstFailedCellTooltip(const QString& reason) {
  QString s = QStringLiteral("Failed. ") + gstFailureReason(reason);
  if (!reason.isEmpty()) s += QStringLiteral("\n\n") + reason;
  return s;
}

GstFailureSummaryTexts gstFailureSummary(qint64 failed, const std::vector<gst_engine::GstFailure>& failures,
                                         qint64 files, qint64 nothing) {
  GstFailureSummaryTexts out;
  out.headline = QString::number(failed) + (failed == 1 ? QStringLiteral(" return") : QStringLiteral(" returns")) +
                 QStringLiteral(" could not be downloaded");
  out.nextStep = QString::number(files) + (files == 1 ? QStringLiteral(" file was") : QStringLiteral(" files were")) +
                 QStringLiteral(" saved");
  if (nothing >= 1) {
    out.nextStep += QStringLiteral(" · ") + QString::number(nothing) +
                    (nothing == 1 ? QStringLiteral(" period") : QStringLiteral(" periods")) +
                    QStringLiteral(" had nothing filed");
  }
  out.nextStep += QStringLiteral(". Download again to retry these — finished months are skipped.");
  out.rows.reserve(failures.size());
  for (const auto& f : failures) {
    out.rows.push_back({f.month + QLatin1Char(' ') + f.fy + QStringLiteral(" · ") + gstFailureFormLabel(f.form),
                        gstFailureReason(f.reason), f.reason});
  }
  const auto shown = static_cast<qint64>(failures.size());
  if (shown < failed) {
    out.showing = QStringLiteral("Showing ") + QString::number(shown) + QStringLiteral(" of ") +
                  QString::number(failed) + QLatin1Char('.');
  }
  return out;
}

QVariantMap GstFailureSummaryTexts::toVariant() const {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(rows.size()));
  for (const auto& r : rows) {
    list.append(QVariantMap{{QStringLiteral("where"), r.where},
                            {QStringLiteral("sentence"), r.sentence},
                            {QStringLiteral("raw"), r.raw}});
  }
  return {{QStringLiteral("headline"), headline},
          {QStringLiteral("nextStep"), nextStep},
          {QStringLiteral("rows"), list},
          {QStringLiteral("showing"), showing}};
}
