#pragma once
// Which companies the running Tally has loaded, and which of a list of targets are among them. One small
// request of its own, bounded by the time-out; every way the probe fails is classified, never thrown.
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class TallyTransport;

struct TargetCompany {
  QString guid;
  QString name;
  // Two targets are the same company when their GUIDs are.
  bool operator==(const TargetCompany& o) const { return guid == o.guid; }
};

struct TallyLoadedCompany {
  QString name;
  QString guid;  // empty when Tally gave none
  bool operator==(const TallyLoadedCompany&) const = default;
};

enum class TallyProbeFailure { none, unreachable, timedOut, notTally, badReply };
// "TallyProbeFailure.<name>"
QString toString(TallyProbeFailure failure);

struct PreflightResult {
  bool tallyReachable = false;
  TallyProbeFailure failure = TallyProbeFailure::none;
  QList<TargetCompany> loaded;
  QList<TargetCompany> missing;
  QStringList loadedNames;
  QList<TallyLoadedCompany> loadedCompanies;
  bool allLoaded() const { return tallyReachable && missing.isEmpty(); }
};

// Whether the company Tally writes into under a name is the one meant (by its GUID).
struct WriteTargetCheck {
  enum class Verdict { same, other, unknown };
  Verdict verdict = Verdict::unknown;
  // Why not, as the queue row keeps it; empty when the same.
  QString reason;
};

// What one probe reply gave: the companies, or why it could not be read.
struct TallyProbeReading {
  TallyProbeFailure failure = TallyProbeFailure::none;
  QList<TallyLoadedCompany> companies;
};

class TallyCompanyPreflightService {
 public:
  // Makes the probe a caller uses for a Tally address (callers' tests install their own).
  using Factory = std::function<std::unique_ptr<TallyCompanyPreflightService>(const QString& tallyUrl)>;

  static constexpr std::chrono::milliseconds kDefaultTimeout{5000};
  // The most of a reply a probe reads: a company list is far smaller, and a program that floods the
  // port must not fill memory.
  static constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;

  // A null transport posts over the network.
  explicit TallyCompanyPreflightService(QString tallyUrl, std::chrono::milliseconds timeout = kDefaultTimeout,
                                        std::shared_ptr<TallyTransport> transport = {});
  virtual ~TallyCompanyPreflightService() = default;

  const QString& tallyUrl() const { return tallyUrl_; }
  std::chrono::milliseconds timeout() const { return timeout_; }

  // Virtual so that callers' tests can stand in a Tally that fails in ways a real one cannot.
  virtual QCoro::Task<PreflightResult> check(QList<TargetCompany> targets);

  // Tally writes into the open company that bears the name a request gives: before a write, the company
  // Tally holds under the target's name must be the target, by its GUID. `other` when no company of that
  // name is open, when one of another GUID (or none) bears it; `unknown` when Tally could not be asked.
  QCoro::Task<WriteTargetCheck> checkWriteTarget(TargetCompany target);
  // The same judged on a probe's reading.
  static WriteTargetCheck judgeWriteTarget(const TallyProbeReading& reading, const TargetCompany& target);

  // The probe's request body.
  static QString requestText();
  // Reads a reply: its status and body decide between notTally, badReply and the company list.
  static TallyProbeReading readReply(int status, const QByteArray& body);

 private:
  QCoro::Task<TallyProbeReading> fetchLoadedCompanies();

  QString tallyUrl_;
  std::chrono::milliseconds timeout_;
  std::shared_ptr<TallyTransport> transport_;
};
