// The stand-in's portal side: sign-in by picture code or one-time code, downloads month by month on a timer,
// and the read-outs of what was downloaded.
#include "gst_recon/gst_portal_collapse.h"
#include "standins/gst_engine/gst_engine_standin.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace gst_engine_standin {

namespace {

// This list is both the default set of forms for a download and the filter on what counts as a
// return. A form missing here is refused by startDownload and its files are passed over by docsOf.
// The register's filesByForm is also built by walking it.
const QStringList kForms{QStringLiteral("GSTR1"), QStringLiteral("GSTR2A"), QStringLiteral("GSTR2B"), QStringLiteral("GSTR3B")};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Rounds to two decimals, halves away from zero. It is meant for finished sums: three amounts of
// 0.004 add to 0.012 and give 0.01, while rounding each one first would give 0.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// A period is two month digits followed by the year, so "042024" becomes "Apr 2024". A text whose
// first two characters are not a number from 1 to 12, such as "132024", comes back unchanged,
// which also keeps the array index in range.
QString monthLabel(const QString& period) {
  const int m = period.left(2).toInt();
  return m >= 1 && m <= 12 ? QStringLiteral("%1 %2").arg(QLatin1String(kMonthNames[m - 1]), period.mid(2)) : period;
}

// A list of texts from a body key that holds a list; "ALL", absent or empty gives none.
QStringList listOf(const Json& body, const char* key) {
  QStringList out;
  if (const Json* a = json::array(body, key))
    for (const Json& v : *a) out << json::textForm(v);
  return out;
}

// Seven-segment digits, drawn without fonts so the picture needs no window system.
QByteArray captchaPng(const QString& code, quint32 noiseSeed) {
  // Each digit takes a 36-pixel cell, with 24 pixels over for the margins: six digits give a
  // picture 240 wide. The last digit then starts at x = 14 + 5 * 36 = 194 and ends at 214, inside
  // the edge.
  QImage img(36 * int(code.size()) + 24, 60, QImage::Format_RGB32);
  img.fill(QColor(0xF3, 0xF4, 0xF6));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // A generator with its own seed drives both the stray lines and the vertical shift of the
  // digits, so the noise does not draw on the global generator that makes the codes.
  QRandomGenerator noise(noiseSeed);
  p.setPen(QPen(QColor(0x9C, 0xA3, 0xAF), 1));
  for (int i = 0; i < 8; ++i)
    p.drawLine(noise.bounded(img.width()), noise.bounded(60), noise.bounded(img.width()), noise.bounded(60));
  // Bit k of an entry switches on line k of seg below, so the order of the bits and the order of
  // the lines belong together: change one and the digits come out wrong.
  static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  p.setPen(QPen(QColor(0x1A, 0x1A, 0x2E), 4, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < code.size(); ++i) {
    // The code must consist of decimal digits only. digitValue gives -1 for any other character,
    // and that would index before the start of the table.
    const int s = kSegments[code[i].digitValue() % 10];
    const int x = 14 + i * 36, y = 10 + int(noise.bounded(6));
    const QPoint a(x, y), b(x + 20, y), c(x + 20, y + 18), d(x + 20, y + 36), e(x, y + 36), f(x, y + 18);
    const QLine seg[7] = {{a, b}, {b, c}, {c, d}, {e, d}, {f, e}, {a, f}, {f, c}};
    for (int k = 0; k < 7; ++k)
      if (s >> k & 1) p.drawLine(seg[k]);
  }
  // The painter has to let go of the image before it is saved, so that all drawing is finished
  // when the PNG is encoded.
  p.end();
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return png;
}


}  // namespace

// The books are made on first use and kept, so every later caller reads the same documents and
// years. A change to the seed, size or end period in config_ after that first call has no effect.
// A size name that is not recognised falls back to Small.
const PortalBooks& GstEngineStandin::portal() {
  if (!portal_) {
    const auto size = sample_books::sizeFromName(config_.booksSize.toStdString()).value_or(sample_books::Size::Small);
    portal_ = makePortalBooks(config_.booksUpTo.isEmpty()
                                  ? sample_books::generate(config_.seed, size)
                                  : sample_books::generateUpTo(config_.seed, size, config_.booksUpTo.toStdString()),
                              config_.seed);
  }
  return *portal_;
}

// Both readers go through value(), which returns a default session for an unknown id instead of
// adding one. The result is empty once the code has been used, because submitCaptcha and verifyOtp
// clear it.
QString GstEngineStandin::captchaCode(const QString& id) const { return sessions_.value(id).captcha; }
QString GstEngineStandin::otpCode(const QString& id) const { return sessions_.value(id).otp; }

// Finds the company a request is about, looking at the query first and then at the JSON body. On
// failure it has already sent the answer, 400 for no id and 404 for an unknown one, so a caller
// that gets null must return without sending anything more.
const GstEngineStandin::Company* GstEngineStandin::companyOf(const RecordedRequest& request,
                                                             const std::shared_ptr<Responder>& out) {
  QString id = request.query("companyId").value_or(QString());
  if (id.isEmpty()) id = json::textOf(request.json(), "companyId");
  if (id.isEmpty()) {
    send(out, 400, engineError(QStringLiteral("companyId is required")));
    return nullptr;
  }
  const Company* c = company(id);
  if (!c) send(out, 404, engineError(QStringLiteral("No company named %1").arg(id)));
  return c;
}

// Makes a fresh six-digit code, stores it as the one submitCaptcha will accept, and returns its
// picture as a data URL. Each call overwrites the earlier code, so only the latest picture can be
// answered.
QString GstEngineStandin::newCaptcha(const QString& id) {
  QString code;
  for (int i = 0; i < 6; ++i) code += QChar(u'0' + QRandomGenerator::global()->bounded(10));
  sessions_[id].captcha = code;
  // The picture is for a person; a run without one (a test driving the program) reads the code here.
  log(QStringLiteral("[picture code for %1: %2]").arg(id, code));
  return QStringLiteral("data:image/png;base64,") +
         QString::fromLatin1(captchaPng(code, QRandomGenerator::global()->generate()).toBase64());
}

// ---- sign-in -------------------------------------------------------------------------------------------

void GstEngineStandin::refreshCaptcha(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Company* c = companyOf(r, out);
  if (!c) return;
  if (c->authMode == u"otp")
    return send(out, 400, engineError(QStringLiteral("This company signs in with a one-time code, not a picture code.")));
  // The present sign-in state is reported beside the new picture and is not changed by asking for
  // one.
  const bool signedIn = sessions_.value(c->id).portalSignedIn;
  send(out, 200, Json{{"ok", true}, {"dataUrl", json::toStd(newCaptcha(c->id))}, {"alreadyLoggedIn", signedIn}});
}

void GstEngineStandin::submitCaptcha(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Company* c = companyOf(r, out);
  if (!c) return;
  Session& s = sessions_[c->id];
  const QString typed = json::textOf(r.json(), "captcha").trimmed();
  // The empty check matters because a used code is cleared: without it, an empty answer would
  // match the empty stored code and sign the company in.
  if (s.captcha.isEmpty() || typed != s.captcha) {
    // A wrong code spends the picture: the portal shows a new one.
    if (captchaRefusedAsAnswer_) {
      newCaptcha(c->id);
      return send(out, 200, Json{{"ok", true}, {"loggedIn", false}});
    }
    Json reply = engineError(QStringLiteral("The code was read incorrectly. Type the code in the new picture."));
    reply["dataUrl"] = json::toStd(newCaptcha(c->id));
    return send(out, 200, reply);
  }
  // A code works once. Clearing it means the same text sent again is refused.
  s.captcha.clear();
  s.portalSignedIn = true;
  log(QStringLiteral("[%1 signed in to the portal]").arg(c->id));
  send(out, 200, Json{{"ok", true}, {"loggedIn", true}});
}

void GstEngineStandin::credentials(const RecordedRequest&, const std::shared_ptr<Responder>& out) {
  // The environment counts only when both variables are set, and it then wins over the file. With
  // just one of them set, the file's hint is used.
  const bool fromEnv = qEnvironmentVariableIsSet("GSP_API_KEY") && qEnvironmentVariableIsSet("GSP_API_SECRET");
  QString hint;
  QFile f(config_.credPath);
  if (!fromEnv && !config_.credPath.isEmpty() && f.open(QIODevice::ReadOnly)) {
    // A credential file that does not parse is treated like one that is absent: the hint stays
    // empty and the reply says configured is false.
    try {
      hint = json::textOf(json::parse(f.readAll()), "hint");
    } catch (const std::exception&) {
    }
  }
  const QString key = fromEnv ? qEnvironmentVariable("GSP_API_KEY") : apiKey_;
  if (fromEnv) hint = QStringLiteral("…") + key.right(4);
  send(out, 200, Json{{"ok", true}, {"configured", fromEnv || !hint.isEmpty()}, {"hint", json::toStd(hint)},
                      {"source", fromEnv ? "env" : (hint.isEmpty() ? "" : "file")}});
}

void GstEngineStandin::saveCredentials(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Json body = r.json();
  const QString key = json::textOf(body, "apiKey").trimmed(), secret = json::textOf(body, "apiSecret").trimmed();
  if (key.isEmpty() || secret.isEmpty())
    return send(out, 400, engineError(QStringLiteral("Both the key and the secret are required.")));
  apiKey_ = key;
  apiSecret_ = secret;
  // The hint shows the last four characters of the key, in the same form credentials builds for a
  // key from the environment, so a screen can show either in the same way.
  const QString hint = QStringLiteral("…") + key.right(4);
  // Only the hint reaches the file: the key and secret stay in memory.
  if (!config_.credPath.isEmpty()) {
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failure on the way
    // leaves the earlier credential file as it was.
    QSaveFile f(config_.credPath);
    if (!openPrivate(f) ||
        f.write(QByteArray::fromStdString(Json{{"configured", true}, {"hint", json::toStd(hint)}}.dump())) < 0 || !f.commit())
      return send(out, 500, engineError(QStringLiteral("Could not save the credential file: %1").arg(f.errorString())));
  }
  log(QStringLiteral("[portal-provider key saved, %1]").arg(hint));
  send(out, 200, Json{{"ok", true}, {"configured", true}, {"hint", json::toStd(hint)}, {"source", "file"}});
}

void GstEngineStandin::requestOtp(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Company* c = companyOf(r, out);
  if (!c) return;
  if (c->authMode != u"otp")
    return send(out, 400, engineError(QStringLiteral("This company signs in with its portal password and a picture code.")));
  const bool fromEnv = qEnvironmentVariableIsSet("GSP_API_KEY") && qEnvironmentVariableIsSet("GSP_API_SECRET");
  if (!fromEnv && apiKey_.isEmpty()) {
    // The file holds a hint and no key, so after a restart it can exist while apiKey_ is empty.
    // That case gets its own message, asking for the key again, instead of the one for a key that
    // was never set up.
    QFile f(config_.credPath);
    if (!config_.credPath.isEmpty() && f.exists())
      return send(out, 200, engineError(QStringLiteral("The stored key could not be read back. Enter it again.")));
    return send(out, 200, engineError(QStringLiteral("GSP API key not configured")));
  }
  Session& s = sessions_[c->id];
  // The number runs from 0 to 999999 and is padded with zeros to six places, so 4217 becomes
  // "004217". verifyOtp compares texts, so the leading zeros have to be typed too.
  s.otp = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
  // Asking for a new code ends a sign-in that is still active. Downloads need the new code to be
  // verified first.
  s.otpActive = false;
  log(QStringLiteral("[one-time code for %1: %2]").arg(c->id, s.otp));
  send(out, 200, Json{{"ok", true}, {"gstin", json::toStd(c->gstin)}});
}

void GstEngineStandin::verifyOtp(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Company* c = companyOf(r, out);
  if (!c) return;
  Session& s = sessions_[c->id];
  if (s.otp.isEmpty()) return send(out, 200, engineError(QStringLiteral("No code has been requested for this company.")));
  // A wrong entry leaves the stored code in place, so the same code can be tried again. This
  // differs from the picture code, which is replaced after a wrong answer.
  if (json::textOf(r.json(), "otp").trimmed() != s.otp)
    return send(out, 200, engineError(QStringLiteral("Enter the code that was sent to the registered mobile.")));
  s.otp.clear();
  s.otpActive = true;
  // The lifetime runs from the moment the code is verified, not from when it was requested.
  s.otpExpiresAt = nowMs() + otpLifetimeMs_;
  send(out, 200, Json{{"ok", true}, {"active", true}, {"expiresAt", s.otpExpiresAt}});
}

void GstEngineStandin::otpSession(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Company* c = companyOf(r, out);
  if (!c) return;
  // Works on a copy, so asking about a company with no session adds none. A sign-in that has run
  // out is reported with active false but still with its expiresAt; expiresAt is null when there
  // is no sign-in.
  const Session s = sessions_.value(c->id);
  const bool active = s.otpActive && nowMs() < s.otpExpiresAt;
  Json reply{{"ok", true}, {"active", active}};
  reply["expiresAt"] = s.otpActive ? Json(s.otpExpiresAt) : Json(nullptr);
  send(out, 200, reply);
}

// ---- downloads -----------------------------------------------------------------------------------------

// Whether a downloaded return reads as JSON.
static bool gstStandinReturnReads(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  try {
    (void)json::parse(f.readAll());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Form GSTR2B and period 042024 give GSTR2B_042024.json in the year's folder. Other methods rely
// on this layout: years counts the files in each year's folder, and docsOf reads the form from the
// text before the first underscore.
QString GstEngineStandin::returnFile(const QString& id, const Task& t) const {
  return QDir(companyDir(id)).filePath(QStringLiteral("%1/%2_%3.json").arg(t.fy, t.form, t.period));
}

void GstEngineStandin::years(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Company* c = companyOf(r, out);
  if (!c) return;
  Json fys = Json::array(), downloaded = Json::object();
  for (const QString& fy : portal().financialYears) {
    fys.push_back(json::toStd(fy));
    // Counts the files lying directly in the year's folder, whatever they contain. A year with no
    // folder yet gives an empty list and so 0.
    const int n = int(QDir(QDir(companyDir(c->id)).filePath(fy)).entryList(QDir::Files).size());
    downloaded[json::toStd(fy)] = n;
  }
  send(out, 200, Json{{"ok", true}, {"financialYears", fys}, {"downloaded", downloaded}});
}

// Checks in order: no download running, signed in, known forms and years. It then lists one task
// for each month and form asked for and leaves the fetching to step, on a timer. Needing a sign-in
// is answered with status 200, started false and a flag saying which kind is needed.
void GstEngineStandin::startDownload(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Company* c = companyOf(r, out);
  if (!c) return;
  const QString id = c->id;
  const Json body = r.json();
  // This check comes before the sign-in checks, so a second start during a run neither replaces
  // the picture code nor touches the session.
  if (downloads_.value(id).running)
    return send(out, 409, engineError(QStringLiteral("A download is already running for this company.")));
  Session& s = sessions_[id];
  if (c->authMode == u"otp") {
    // The moment of expiry itself counts as expired, which agrees with the strict "less than" in
    // otpSession. The flag is worked out before otpActive is cleared, because the reason text
    // depends on it.
    const bool expired = s.otpActive && nowMs() >= s.otpExpiresAt;
    if (!s.otpActive || expired) {
      s.otpActive = false;
      return send(out, 200, Json{{"ok", true}, {"started", false}, {"needsOtp", true},
                                 {"reason", expired ? "This sign-in has expired. Ask for a new code."
                                                    : "This company signs in with a one-time code. Ask for a code first."}});
    }
  } else if (!s.portalSignedIn) {
    if (c->username.isEmpty() || !c->hasPassword)
      return send(out, 200, engineError(QStringLiteral("Log in to the GST portal first. Save the company's portal username and password.")));
    const QString solver = json::textOf(body, "apiKey").trimmed();
    // Any non-empty solver key signs the company in at once, with no picture shown. Without a key
    // the reply carries a new picture, and the client starts the download again after
    // submitCaptcha has accepted the code.
    if (!solver.isEmpty()) {
      captchaSolverKey_ = solver;
      s.portalSignedIn = true;
      log(QStringLiteral("[%1 signed in to the portal; the picture code was read automatically]").arg(id));
    } else {
      return send(out, 200, Json{{"ok", true}, {"started", false}, {"needsCaptcha", true},
                                 {"dataUrl", json::toStd(newCaptcha(id))}, {"reason", "captcha"}});
    }
  }

  QStringList fys = listOf(body, "financialYears"), forms = listOf(body, "forms"), periods = listOf(body, "periods");
  // The scope is taken before the defaults are filled in, so it records what was asked. An empty
  // list in it means no limit was given, not that nothing was chosen.
  Json scope{{"financialYears", Json::array()}, {"forms", Json::array()}, {"periods", Json::array()}};
  for (const QString& f : fys) scope["financialYears"].push_back(json::toStd(f));
  for (const QString& f : forms) scope["forms"].push_back(json::toStd(f));
  for (const QString& p : periods) scope["periods"].push_back(json::toStd(p));
  if (fys.isEmpty()) fys = portal().financialYears;
  if (forms.isEmpty()) forms = kForms;
  // Unknown forms are refused before any trouble is planted for the company, so a mistyped request
  // does not use up the one-time set below.
  for (const QString& f : forms)
    if (!kForms.contains(f)) return send(out, 400, engineError(QStringLiteral("Unknown form %1").arg(f)));

  // Plants its troubles once per company, on the first start that gets this far. With April to
  // June 2024 in scope, the GSTR1 of 062024 will be "building" and the GSTR2B of 052024 will fail.
  // With a single month in scope there is only the building one. step removes each as it meets it,
  // so a later download gets the return.
  if (config_.troubles && !troubled_.contains(id)) {
    troubled_.insert(id);
    QStringList scoped;
    for (const QString& fy : fys)
      for (const QString& period : periodsOf(fy))
        if (periods.isEmpty() || periods.contains(period)) scoped << period;
    DownloadPlan& plan = plans_[id];
    if (!scoped.isEmpty()) plan.building.insert(scoped.last());
    if (scoped.size() > 1) plan.failures.insert(scoped[1] + QStringLiteral("/GSTR2B"), QStringLiteral("HTTP 503 Service Unavailable"));
  }
  Download d;
  d.scope = scope;
  // The run number goes up with each start, and stopDownloads raises it too. A timer left over
  // from an earlier run then carries an old number, and step ignores it.
  d.run = downloads_.value(id).run + 1;
  for (const QString& fy : fys) {
    if (!portal().financialYears.contains(fy)) return send(out, 400, engineError(QStringLiteral("Unknown financial year %1").arg(fy)));
    for (const QString& period : periodsOf(fy)) {
      // An empty period list means every month of the chosen years.
      if (!periods.isEmpty() && !periods.contains(period)) continue;
      for (const QString& form : forms) {
        // A return already on disk stays in the list as "skipped", so the progress reply still
        // shows its month, but it is left out of total. With 12 tasks of which 3 are skipped,
        // total is 9.
        Task t{fy, period, form, QStringLiteral("pending"), {}};
        // A file that does not read is no download: the month is fetched again.
        if (QFile::exists(returnFile(id, t)) && gstStandinReturnReads(returnFile(id, t))) t.status = QStringLiteral("skipped");
        d.total += t.status == u"pending" ? 1 : 0;
        d.tasks.append(t);
      }
    }
  }
  if (d.total == 0) {
    // Only the state is set here, so the task list and counts of an earlier run remain in the
    // progress reply.
    downloads_[id].state = QStringLiteral("done");
    return send(out, 200, Json{{"ok", true}, {"started", false}, {"upToDate", true}});
  }
  d.running = true;
  d.state = QStringLiteral("running");
  downloads_[id] = d;
  log(QStringLiteral("[download started for %1: %2 returns]").arg(id).arg(d.total));
  QPointer<GstEngineStandin> self(this);
  // The first step waits for the timer, so this request is answered before anything is fetched.
  // The id and run are copied into the callback, since it outlives this call.
  QTimer::singleShot(config_.stepMs, this, [self, id, run = d.run] {
    if (self) self->step(id, run);
  });
  send(out, 200, Json{{"ok", true}, {"started", true}, {"total", d.total}});
}

// Builds one return from the sample books and saves it in the company's folder, setting status to
// "done" or "nothing". False means the file could not be saved. A return with nothing in it is
// still written, so the next start finds the file and skips it.
bool GstEngineStandin::writeReturn(const QString& id, const Task& t, QString* status) {
  const PortalBooks& pb = portal();
  const Company* c = company(id);
  Json content;
  QByteArray bytes;
  if (t.form == u"GSTR2A" || t.form == u"GSTR2B") {
    // The last two characters of the form, "2A" or "2B", are the text each document carries as its
    // source, so this picks the documents belonging to this return.
    const QString source = t.form.right(2);
    Json docs = Json::array();
    for (const Json& d : pb.docs)
      if (json::textOf(d, "source") == source && json::textOf(d, "returnPeriod") == t.period) docs.push_back(d);
    content = Json{{"form", json::toStd(t.form)}, {"period", json::toStd(t.period)},
                   {"gstin", json::toStd(c && !c->gstin.isEmpty() ? c->gstin : pb.companyGstin)}, {"docs", docs}};
    *status = docs.empty() ? QStringLiteral("nothing") : QStringLiteral("done");
  } else {
    const Json* found = nullptr;
    // The pointer refers into the stored books and avoids copying the return before it goes into
    // content. That works because the books are kept for later calls and are not changed here.
    if (t.form == u"GSTR1" && pb.gstr1.contains(t.period)) found = &*pb.gstr1.constFind(t.period);
    if (t.form == u"GSTR3B" && pb.gstr3b.contains(t.period)) found = &*pb.gstr3b.constFind(t.period);
    content = Json{{"form", json::toStd(t.form)}, {"period", json::toStd(t.period)}, {"filed", found != nullptr}};
    if (found) content["return"] = *found;
    *status = found ? QStringLiteral("done") : QStringLiteral("nothing");
  }
  bytes = QByteArray::fromStdString(content.dump());
  // The planted broken file comes down broken the first time only, so a second download mends it.
  if (t.form == pb.unreadableForm && t.period == pb.unreadablePeriod && !brokenServed_.contains(id)) {
    brokenServed_.insert(id);
    // Half of the text has lost its closing brace and cannot parse. That is what makes the check
    // in startDownload put the month back to pending on the next start.
    bytes = bytes.left(bytes.size() / 2);
  }
  const QString path = returnFile(id, t);
  QSaveFile f(path);
  if (!openPrivate(f) || f.write(bytes) < 0 || !f.commit()) return false;
  // Marks the documents in memory as out of date. The next docsOf call reads the folder again and
  // drops the cached filter results and row texts with the old set.
  docs_[id].loaded = false;
  return true;
}

// Handles at most one return per call and then sets the timer for the next. A planned interruption
// is looked at first, then the next pending task. The chain ends when no timer is set: on a
// finish, on a stall, or when the run number no longer matches.
void GstEngineStandin::step(const QString& id, quint64 run) {
  auto it = downloads_.find(id);
  if (it == downloads_.end() || it->run != run || !it->running) return;
  Download& d = *it;
  DownloadPlan& plan = plans_[id];
  auto finish = [&](const QString& state, const QString& error = {}) {
    d.running = false;
    d.state = state;
    d.error = error;
    log(QStringLiteral("[download for %1 ended: %2%3]").arg(id, state, error.isEmpty() ? QString() : QStringLiteral(", ") + error));
  };
  // The three planned interruptions count returns attempted in this run, so a value of 2 acts when
  // step is called after the second one. Each is set back to -1 as it acts, which is why the next
  // download is not interrupted again. When two are due together, the stall comes first, then the
  // lost session, then the engine error.
  if (plan.stallAfter >= 0 && d.fetchedThisRun >= plan.stallAfter) {
    plan.stallAfter = -1;
    // No timer is set and running stays true, so a new start is refused with 409 until
    // stopDownloads ends this run.
    d.stalled = true;
    log(QStringLiteral("[download for %1 stalled]").arg(id));
    return;  // nothing more happens until it is stopped
  }
  if (plan.sessionLostAfter >= 0 && d.fetchedThisRun >= plan.sessionLostAfter) {
    plan.sessionLostAfter = -1;
    // Both kinds of sign-in are cleared, so this works for either sort of company and the next
    // start asks for a code again.
    sessions_[id].portalSignedIn = false;
    sessions_[id].otpActive = false;
    return finish(QStringLiteral("session_lost"), QStringLiteral("The portal session ended. Log in again."));
  }
  if (plan.engineErrorAfter >= 0 && d.fetchedThisRun >= plan.engineErrorAfter) {
    plan.engineErrorAfter = -1;
    return finish(QStringLiteral("error"), plan.engineError);
  }
  Task* task = nullptr;
  for (Task& t : d.tasks)
    if (t.status == u"pending") {
      task = &t;
      break;
    }
  // The run ends one tick after its last return. In between, the progress reply can show 100
  // percent with running still true.
  if (!task) return finish(QStringLiteral("done"));
  const QString key = task->period + QLatin1Char('/') + task->form;
  // done counts attempts, whatever their outcome, including failed and building ones. That is how
  // it reaches total and the percentage reaches 100.
  ++d.done;
  ++d.fetchedThisRun;
  if (plan.failures.contains(key)) {
    task->status = QStringLiteral("failed");
    // take() removes the planned failure as it reads it. No file was written, so the next start
    // lists this return as pending and it can succeed.
    task->reason = plan.failures.take(key);
    ++d.failed;
  } else if (task->form == u"GSTR1" && plan.building.contains(task->period)) {
    plan.building.remove(task->period);
    // The reason gives the 15th of the following month: 042024 is read as 1 April 2024, one month
    // on is 1 May, and 14 days more is 15/05/2024.
    task->status = QStringLiteral("building");
    task->reason = QStringLiteral("Return is being generated, will be available by %1")
                       .arg(QDate::fromString(task->period, QStringLiteral("MMyyyy")).addMonths(1).addDays(14).toString(QStringLiteral("dd/MM/yyyy")));
    ++d.building;
  } else {
    QString status;
    if (!writeReturn(id, *task, &status)) {
      task->status = QStringLiteral("failed");
      task->reason = QStringLiteral("file missing on disk");
      ++d.failed;
    } else {
      task->status = status;
      if (status == u"nothing") ++d.nothing;
      // Every file written is counted, including one with nothing in it, so such a return raises
      // both nothing and files.
      ++d.files;
    }
  }
  QPointer<GstEngineStandin> self(this);
  QTimer::singleShot(config_.stepMs, this, [self, id, run] {
    if (self) self->step(id, run);
  });
}

// A return's state in the words the engine's progress reply uses.
static QString engineStatus(const QString& status) {
  if (status == u"done" || status == u"skipped") return QStringLiteral("downloaded");
  if (status == u"building") return QStringLiteral("generation_requested");
  if (status == u"nothing") return QStringLiteral("no_download_offered");
  return status;  // pending, failed
}

// Groups the flat task list by month in order of first appearance, with one status per form in
// each month. Reasons are listed only for forms that have one, and failed returns are repeated in
// a list of their own.
Json GstEngineStandin::progressJson(const Download& d) const {
  Json failures = Json::array(), months = Json::array();
  QMap<QString, int> monthIndex;
  for (const Task& t : d.tasks) {
    if (t.status == u"failed")
      failures.push_back(Json{{"fy", json::toStd(t.fy)}, {"month", json::toStd(monthLabel(t.period))},
                              {"form", json::toStd(t.form)}, {"reason", json::toStd(t.reason)}});
    const QString key = t.fy + t.period;
    if (!monthIndex.contains(key)) {
      // The position is stored rather than a pointer, because adding a month can move the earlier
      // ones in memory.
      monthIndex.insert(key, int(months.size()));
      months.push_back(Json{{"fy", json::toStd(t.fy)}, {"month", json::toStd(monthLabel(t.period))}, {"period", json::toStd(t.period)},
                            {"forms", Json::object()}, {"reasons", Json::object()}});
    }
    Json& m = months[size_t(monthIndex.value(key))];
    m["forms"][json::toStd(t.form)] = json::toStd(engineStatus(t.status));
    if (!t.reason.isEmpty()) m["reasons"][json::toStd(t.form)] = json::toStd(t.reason);
  }
  return Json{{"ok", true},
              {"running", d.running},
              {"state", json::toStd(d.state)},
              {"percent", d.total == 0 ? 100 : d.done * 100 / d.total},
              {"total", d.total},
              {"done", d.done},
              {"building", d.building},
              {"nothing", d.nothing},
              {"files", d.files},
              {"error", json::toStd(d.error)},
              {"failed", d.failed},
              {"failures", failures},
              {"months", months},
              {"scope", d.scope},
              {"activity", std::string(d.stalled ? "Waiting for the portal" : (d.running ? "Downloading" : ""))}};
}

void GstEngineStandin::progress(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Company* c = companyOf(r, out);
  if (!c) return;
  send(out, 200, progressJson(downloads_.value(c->id)));
}

// Stops the running downloads of all companies; no company is read from the request. Files already
// written stay, so a later start skips the readable ones and fetches the rest.
void GstEngineStandin::stopDownloads(const RecordedRequest&, const std::shared_ptr<Responder>& out) {
  int stopped = 0;
  for (auto it = downloads_.begin(); it != downloads_.end(); ++it)
    if (it->running) {
      it->running = false;
      it->state = QStringLiteral("stopped");
      ++it->run;  // a step already queued finds another run and does nothing
      ++stopped;
      log(QStringLiteral("[download for %1 stopped]").arg(it.key()));
    }
  send(out, 200, Json{{"ok", true}, {"stopped", stopped}});
}

// ---- what was downloaded -------------------------------------------------------------------------------

void GstEngineStandin::loadDocuments(const QString& id, std::vector<Json> docs) {
  Docs& d = docs_[id];
  d = Docs{};
  d.docs = std::move(docs);
  d.ptrs.reserve(d.docs.size());
  // docs, ptrs and dumped run in step: position i is the same document in all three. The register
  // relies on this when it turns matched positions into rows.
  for (const Json& doc : d.docs) d.ptrs.push_back(gst_recon::GstDoc::make(doc));
  for (const Json& doc : d.docs) d.dumped.push_back(doc.dump());
  d.filesByForm.insert(QStringLiteral("GSTR2B"), 1);
  d.totalFiles = 1;
  d.loaded = true;
  // This has to come after docs and ptrs are filled, since it works out the unfiltered result from
  // them.
  primeRegister(d);
  preloaded_.insert(id);
}

// Returns the company's documents, reading the folder only when they are not loaded or a refresh
// is asked for. Starting from an empty Docs also discards the cached filters, row texts and year
// list, which would otherwise hold positions from the old set.
GstEngineStandin::Docs& GstEngineStandin::docsOf(const QString& id, bool refresh) {
  Docs& d = docs_[id];
  if (preloaded_.contains(id) || (d.loaded && !refresh)) return d;
  d = Docs{};
  d.loaded = true;
  const QString root = companyDir(id);
  QStringList files;
  for (QDirIterator it(root, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    files << it.next();
  // A directory walk gives files in no fixed order. Sorting keeps the documents, and so the
  // register's pages, in the same order from one read to the next.
  files.sort();
  for (const QString& path : files) {
    const QString name = QFileInfo(path).fileName();
    const QString form = name.section(QLatin1Char('_'), 0, 0);
    if (!kForms.contains(form)) continue;
    ++d.totalFiles;
    d.filesByForm[form] += 1;
    // GSTR1 and GSTR3B files are counted but not opened, because only the 2A and 2B returns carry
    // the documents of the register.
    if (form != u"GSTR2A" && form != u"GSTR2B") continue;
    QFile f(path);
    Json content;
    try {
      if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("unopened");
      content = json::parse(f.readAll());
    } catch (const std::exception&) {
      // A file that cannot be opened or parsed is listed by its path within the company's folder,
      // and reading goes on with the next. It has already been counted in totalFiles and
      // filesByForm.
      d.unreadable << QDir(root).relativeFilePath(path);
      continue;
    }
    if (const Json* docs = json::array(content, "docs"))
      for (const Json& doc : *docs) {
        d.docs.push_back(doc);
        d.ptrs.push_back(gst_recon::GstDoc::make(doc));
      }
  }
  return d;
}

namespace {

struct Filter {
  QString fy, source, docType, itc, search, supplier;
  // A document has to pass every test that is switched on. "ALL" switches off the first four, and
  // an empty text switches off supplier and search.
  bool keep(const Json& d) const {
    if (fy != u"ALL" && json::textOf(d, "financialYear") != fy) return false;
    if (source != u"ALL" && json::textOf(d, "source") != source) return false;
    if (docType != u"ALL" && json::textOf(d, "docType") != docType) return false;
    if (itc != u"ALL") {
      // Whatever is not exactly "No" counts as available, a missing value included. The filter
      // side has its own rule: Y, Yes or "available" ask for the available ones, and any other
      // word asks for the blocked ones.
      const bool available = json::textOf(d, "itcAvailable") != u"No";
      if ((itc == u"Y" || itc == u"Yes" || itc.compare(u"available", Qt::CaseInsensitive) == 0) != available) return false;
    }
    // The supplier number must match in full, ignoring case, while the search below accepts a part
    // of any of its four fields.
    if (!supplier.isEmpty() && json::textOf(d, "supplierGstin").compare(supplier, Qt::CaseInsensitive) != 0) return false;
    if (!search.isEmpty()) {
      bool hit = false;
      for (const char* k : {"docNo", "supplierName", "supplierGstin", "portCode"})
        hit = hit || json::textOf(d, k).contains(search, Qt::CaseInsensitive);
      if (!hit) return false;
    }
    return true;
  }
};

Filter filterOf(const RecordedRequest& r) {
  auto q = [&](const char* k, const char* dflt) {
    const QString v = r.query(k).value_or(QString()).trimmed();
    return v.isEmpty() ? QString::fromLatin1(dflt) : v;
  };
  // The values are placed by position, so this order has to follow the order of the members in
  // Filter. A blank parameter counts as one not given.
  return {q("fy", "ALL"), q("source", "ALL"), q("docType", "ALL"), q("itc", "ALL"), q("search", ""), q("supplier", "")};
}

double num(const Json& d, const char* k) { return json::number(d, k).value_or(0.0); }

bool superseded(const Json& d) { return d.value("isSuperseded", false) == true; }

}  // namespace

namespace {

// The positions of the documents that pass, and the summary of the filtered register: with both returns
// chosen, over one copy of each document (the copies removed are counted apart).
std::pair<std::vector<int>, Json> filtered(const std::vector<Json>& docs, const std::vector<gst_recon::GstDocPtr>& ptrs,
                                           const Filter& f) {
  // matched keeps every row that passes, while the summary leaves out copies and superseded
  // documents. If three rows match, one is removed as a copy and one is superseded, the page has
  // three rows and the total counts one.
  std::vector<int> matched;
  std::vector<gst_recon::GstDocPtr> passing;
  for (size_t i = 0; i < docs.size(); ++i)
    if (f.keep(docs[i])) {
      matched.push_back(int(i));
      passing.push_back(ptrs[i]);
    }
  Json summary = Json::object();
  std::vector<gst_recon::GstDocPtr> totalled;
  if (f.source == u"ALL") {
    // Copies are looked for among the documents that passed the filter, not in the whole register,
    // so the removed count belongs to this view.
    auto collapsed = gst_recon::collapsePortalDuplicates(passing);
    totalled = std::move(collapsed.kept);
    summary["collapsedDuplicates"] = collapsed.removed;
    summary["collapsedDuplicatesTotal"] = Json{{"totalTax", round2(collapsed.removedTax)}, {"taxableValue", round2(collapsed.removedTaxable)}};
  } else {
    totalled = std::move(passing);
  }
  // The slots are, in order, taxable value, IGST, CGST, SGST, cess, total tax and invoice value.
  // The sums stay unrounded until they go into the summary.
  double t[7] = {0, 0, 0, 0, 0, 0, 0};
  int count = 0, amend = 0, rc = 0, sup = 0, blocked = 0, not3b = 0;
  double supTax = 0;
  QSet<QString> suppliers;
  for (const auto& kept : totalled) {
    const gst_recon::GstDoc& d = *kept;
    // Superseded documents are counted with their tax and then left out of everything below,
    // including the count of distinct suppliers.
    if (d.isSuperseded()) {
      ++sup;
      supTax += d.totalTax();
      continue;
    }
    ++count;
    t[0] += d.taxableValue(), t[1] += d.igst(), t[2] += d.cgst(), t[3] += d.sgst(), t[4] += d.cess(), t[5] += d.totalTax(), t[6] += d.invoiceValue();
    amend += d.isAmendment() ? 1 : 0;
    rc += d.reverseCharge() ? 1 : 0;
    blocked += d.itcAvailable() == u"No" ? 1 : 0;
    not3b += d.supplierFiledGstr3B() == u"Not filed" ? 1 : 0;
    if (!d.supplierGstin().isEmpty()) suppliers.insert(d.supplierGstin());
  }
  summary["total"] = Json{{"count", count}, {"taxableValue", round2(t[0])}, {"igst", round2(t[1])}, {"cgst", round2(t[2])},
                          {"sgst", round2(t[3])}, {"cess", round2(t[4])}, {"totalTax", round2(t[5])}, {"invoiceValue", round2(t[6])}};
  summary["suppliers"] = suppliers.size();
  summary["itcBlocked"] = blocked;
  summary["supplier3BNotFiled"] = not3b;
  summary["amendments"] = amend;
  summary["reverseCharge"] = rc;
  summary["superseded"] = sup;
  summary["supersededTotal"] = Json{{"totalTax", round2(supTax)}};
  return {std::move(matched), std::move(summary)};
}

// The separator keeps neighbouring fields apart: a search for "a" with no supplier and a supplier
// "a" with no search would otherwise share a key. Letter case is kept, so "abc" and "ABC" are
// stored as two entries even though the search treats them alike.
QString keyOf(const Filter& f) { return QStringList{f.fy, f.source, f.docType, f.itc, f.search, f.supplier}.join(QChar(0x1f)); }

}  // namespace

// Works out the register with no filters ahead of time. The values must equal what filterOf gives
// for a request without parameters, or the stored result would not be found under its key.
void GstEngineStandin::primeRegister(Docs& d) {
  const Filter everything{QStringLiteral("ALL"), QStringLiteral("ALL"), QStringLiteral("ALL"), QStringLiteral("ALL"), {}, {}};
  d.filtered.insert(keyOf(everything), filtered(d.docs, d.ptrs, everything));
}

// Answers one page of the register with its summary and diagnostics. Filter results, the year list
// and row texts are each made once and kept in the company's Docs, so turning a page with the same
// filter does no filtering again.
void GstEngineStandin::reg(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Company* c = companyOf(r, out);
  if (!c) return;
  Docs& all = docsOf(c->id, r.query("refresh").value_or(QString()) == u"1");
  const Filter f = filterOf(r);
  bool okOffset = true, okLimit = true;
  const qint64 offset = r.query("offset").value_or(QStringLiteral("0")).toLongLong(&okOffset);
  const qint64 limit = r.query("limit").value_or(QStringLiteral("150")).toLongLong(&okLimit);
  // A value that does not read as a whole number is refused instead of being taken as 0. A limit
  // of 0 is allowed and gives an empty page with the full summary.
  if (!okOffset || !okLimit || offset < 0 || limit < 0 || limit > 5000)
    return send(out, 400, engineError(QStringLiteral("offset and limit must be whole numbers (limit at most 5000)")));

  const QString key = keyOf(f);
  auto cached = all.filtered.find(key);
  if (cached == all.filtered.end()) cached = all.filtered.insert(key, filtered(all.docs, all.ptrs, f));
  const std::vector<int>& matched = cached->first;
  Json olderSummary;
  if (!reportsCollapse_) {
    // The two keys are removed from a copy. The cached summary stays whole and still serves if the
    // switch is turned on later.
    olderSummary = cached->second;
    olderSummary.erase("collapsedDuplicates");
    olderSummary.erase("collapsedDuplicatesTotal");
  }
  const Json& summary = reportsCollapse_ ? cached->second : olderSummary;
  // Null means the list has not been made for this set of documents yet. It covers all documents
  // rather than the filtered ones, so choosing one year does not take the others off the list.
  if (all.financialYears.is_null()) {
    QSet<QString> fys;
    for (const auto& d : all.ptrs) fys.insert(d->financialYear());
    QStringList fyList(fys.begin(), fys.end());
    fyList.removeAll(QString());
    fyList.sort();
    all.financialYears = Json::array();
    for (const QString& fy : fyList) all.financialYears.push_back(json::toStd(fy));
  }
  // docsOf does not fill the row texts, so they are made here on first need. Sets from
  // loadDocuments arrive with them, and the equal sizes skip this step.
  if (all.dumped.size() != all.docs.size()) {
    all.dumped.clear();
    all.dumped.reserve(all.docs.size());
    for (const Json& d : all.docs) all.dumped.push_back(d.dump());
  }
  // The page's documents go in as text made once: a page is spliced, not built and written again.
  std::string rows = "[";
  // With 200 matches, offset 150 and limit 150, positions 150 to 199 are sent. The size is tested
  // first, so an offset past the end gives an empty list without working out offset + limit, which
  // could overflow for a very large offset.
  for (qint64 i = offset; i < qint64(matched.size()) && i < offset + limit; ++i) {
    if (rows.size() > 1) rows += ',';
    rows += all.dumped[size_t(matched[size_t(i)])];
  }
  rows += ']';
  const Json& fyJson = all.financialYears;
  Json filesByForm = Json::object();
  for (const QString& form : kForms)
    if (all.filesByForm.contains(form)) filesByForm[json::toStd(form)] = all.filesByForm.value(form);
  Json unreadable = Json::array();
  for (const QString& u : all.unreadable) unreadable.push_back(json::toStd(u));
  Json others = Json::array();
  // Lists the other companies whose folder exists, which does not mean that it holds any returns.
  for (const Company& other : companies_)
    if (other.id != c->id && QDir(companyDir(other.id)).exists()) others.push_back(json::toStd(other.id));
  const QString recipient = c->gstin.isEmpty() ? portal().companyGstin : c->gstin;
  // The company's own number is listed only when there are documents. The extra ones are added
  // regardless, and more than one entry sets mixedRecipientGstins.
  Json recipients = all.docs.empty() ? Json::array() : Json::array({json::toStd(recipient)});
  for (const QString& g : extraRecipients_) recipients.push_back(json::toStd(g));
  Json unparsed = Json::array();
  for (const auto& [section, records] : unparsedSections_)
    unparsed.push_back({{"section", json::toStd(section)}, {"records", records}});
  const Json diagnostics{{"recipientGstins", recipients},
                         {"mixedRecipientGstins", recipients.size() > 1},
                         {"recordsWithUnknownRecipient", unknownRecipientRecords_},
                         {"unparsedSections", unparsed},
                         {"unreadableFiles", all.unreadable.size()},
                         {"unreadableFileList", unreadable},
                         {"filesByForm", filesByForm},
                         {"totalJsonFiles", all.totalFiles},
                         {"companiesWithData", others}};
  Json reply{{"ok", true}, {"rows", Json::array()}, {"financialYears", fyJson}, {"totalRecords", all.docs.size()},
             {"matched", matched.size()}, {"offset", offset}, {"limit", limit}, {"summary", summary},
             {"diagnostics", diagnostics}};
  if (out.get() == stripOk_) reply.erase("ok");
  std::string body = reply.dump();
  // Quotes inside JSON texts are escaped, so this pattern can match only a real key and not
  // something typed into a document. The reply must keep its empty "rows" list: without it find
  // would fail and replace would throw.
  static const std::string kEmptyRows = "\"rows\":[]";
  // "rows" is the first key after "ok": its empty list is the first one in the text.
  body.replace(body.find(kEmptyRows), kEmptyRows.size(), "\"rows\":" + rows);
  out->reply(200, "application/json; charset=utf-8", QByteArray::fromStdString(body));
}

// Writes all of the company's documents, with no filter and with copies and superseded ones
// included, so its total can be higher than the count in the register's summary.
void GstEngineStandin::exportRegister(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Company* c = companyOf(r, out);
  if (!c) return;
  const Docs& all = docsOf(c->id);
  // The export lies inside the company's folder, but docsOf looks only for .json files and so does
  // not take it for a return.
  const QString folder = QDir(companyDir(c->id)).filePath(QStringLiteral("exports"));
  QSaveFile f(QDir(folder).filePath(QStringLiteral("purchase_register.csv")));
  if (!openPrivate(f)) return send(out, 500, engineError(QStringLiteral("Could not write the export: %1").arg(f.errorString())));
  // Every text is quoted and inner quotes are doubled, so commas and line breaks stay within their
  // cell: A "B" Co is written as "A ""B"" Co". The text is taken by value because replace changes
  // it.
  auto cell = [](QString v) {
    return QLatin1Char('"') + v.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
  };
  f.write("Source,Period,Supplier GSTIN,Supplier,Type,Number,Date,Taxable,IGST,CGST,SGST,Cess,Tax,ITC available\r\n");
  int total = 0;
  for (const Json& d : all.docs) {
    QStringList line;
    // The order of the keys in these two loops and the cell after them has to follow the header
    // line, since nothing else ties a value to its column.
    for (const char* k : {"source", "returnPeriod", "supplierGstin", "supplierName", "docType", "docNo", "docDate"})
      line << cell(json::textOf(d, k));
    for (const char* k : {"taxableValue", "igst", "cgst", "sgst", "cess", "totalTax"})
      line << QString::number(num(d, k), 'f', 2);
    line << cell(json::textOf(d, "itcAvailable"));
    f.write(line.join(QLatin1Char(',')).toUtf8() + "\r\n");
    ++total;
  }
  // Results of the single writes are not looked at, because QSaveFile remembers a write error and
  // commit then returns false, leaving an earlier export in place.
  if (!f.commit()) return send(out, 500, engineError(QStringLiteral("Could not write the export: %1").arg(f.errorString())));
  send(out, 200, Json{{"ok", true}, {"folder", json::toStd(QDir::toNativeSeparators(folder))}, {"file", "purchase_register.csv"}, {"total", total}});
}

}  // namespace gst_engine_standin
