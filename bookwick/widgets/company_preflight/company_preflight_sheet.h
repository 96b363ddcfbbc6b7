#pragma once
// The sheet that asks for the companies Tally has not loaded before their vouchers are written to it: one
// card per company, loaded for the user by keystrokes, by hand with the steps shown, or skipped. Tally is
// asked again every 3 seconds, so a company opened by hand turns loaded on its own.
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "kits/preflight_door/preflight_sheet_door.h"
#include "kits/base/keyed_list_model.h"
#include "services/tally_setup/tally_company_load_bot.h"
#include "services/tally_setup/tally_company_preflight_service.h"

class DialogHost;

enum class PreflightRowState { notLoaded, loading, loaded, failed, skipped };

struct PreflightRow {
  TargetCompany target;
  PreflightRowState state = PreflightRowState::notLoaded;
  std::optional<QString> message;
  bool showSteps = false;
};


namespace company_preflight {

inline constexpr std::chrono::milliseconds kPollEvery{3000};

// Every row loaded or skipped, and something to write: an already loaded company or a loaded row.
bool canProceed(const QList<PreflightRowState>& states, bool anyAlreadyLoaded);
// "Waiting on 2 companies…" while rows wait, else "Ready.".
QString footerStatus(const QList<PreflightRowState>& states);
// "2 companies already loaded: A, B"; empty for none.
QString alreadyLoadedSummary(const QList<TargetCompany>& alreadyLoaded);
QString caption(qsizetype targets);
QString badgeText(PreflightRowState state);
QString badgeIcon(PreflightRowState state);
// The four key steps in Tally Prime for a company.
QStringList manualStepTexts(const QString& companyName);
PreflightOutcome confirmed(const QList<TargetCompany>& alreadyLoaded, const QList<PreflightRow>& rows);
PreflightOutcome cancelled();
QVariantMap toVariant(const PreflightOutcome& outcome);
PreflightOutcome fromVariant(const QVariantMap& map);

// The card's colour family by state: amber, blue, green, red, grey.
struct RowTint {
  QColor fill;
  QColor border;
  QColor badgeFill;
  QColor ink;
  bool operator==(const RowTint&) const = default;
};
RowTint tint(PreflightRowState state, bool dark);

}  // namespace company_preflight

// The sheet's 3-second beat. The program's runs on a timer; a test's beats when told.
class PreflightBeat : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual void start(std::chrono::milliseconds every) = 0;
  virtual void stop() = 0;

 Q_SIGNALS:
  void beat();
};

struct CompanyPreflightServices {
  // The re-poll's probe and the load bot's own (null: the configured Tally address, 5 seconds each).
  TallyCompanyPreflightService::Factory checkerFactory;
  TallyCompanyPreflightService::Factory botProbeFactory;
  // Null: a timer.
  std::function<PreflightBeat*(QObject* owner)> makeBeat;
};

// One card as the view draws it.
struct PreflightCardRow {
  QString rowKey;
  QString name;
  QString badge;
  QString badgeIcon;
  QColor fill;
  QColor border;
  QColor badgeFill;
  QColor ink;
  QString message;
  bool messageItalic = false;
  bool offersActions = false;
  bool loading = false;
  bool loadEnabled = false;
  bool stepsEnabled = false;
  bool skipEnabled = false;
  QString loadLabel;
  QString stepsLabel;
  QString stepsIcon;
  bool showSteps = false;
  QStringList steps;
  bool operator==(const PreflightCardRow&) const = default;
};

class CompanyPreflightSheetState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString summary READ summary NOTIFY changed)
  Q_PROPERTY(QString caption READ caption NOTIFY changed)
  Q_PROPERTY(QString footerStatus READ footerStatus NOTIFY changed)
  Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QColor summaryInk READ summaryInk NOTIFY changed)
  Q_PROPERTY(QColor confirmFill READ confirmFill NOTIFY changed)
  Q_PROPERTY(QColor amberFill READ amberFill NOTIFY changed)
  Q_PROPERTY(QColor amberInk READ amberInk NOTIFY changed)
 public:
  explicit CompanyPreflightSheetState(QObject* parent = nullptr);
  ~CompanyPreflightSheetState() override;

  void setServices(CompanyPreflightServices services) { services_ = std::move(services); }
  // Builds the rows (all waiting) and starts the re-poll; once.
  void start(QList<TargetCompany> alreadyLoaded, QList<TargetCompany> targets);
  // The sheet went: no tick, load event or check result changes it from now on.
  Q_INVOKABLE void stop();

  KeyedListModelBase* rows() const { return cards_; }
  const std::vector<PreflightCardRow>& cardRows() const { return cards_->rows(); }
  const QList<PreflightRow>& rowList() const { return rows_; }
  QString summary() const;
  QString caption() const;
  QString footerStatus() const;
  bool canProceed() const;
  bool canConfirm() const { return canProceed() && !busy_; }
  bool busy() const { return busy_; }
  bool shown() const { return shown_; }
  QColor summaryInk() const;
  QColor confirmFill() const;
  // The header's tile and the steps' number discs.
  QColor amberFill() const;
  QColor amberInk() const;

  Q_INVOKABLE void runAutoLoad(const QString& rowKey);
  Q_INVOKABLE void toggleManual(const QString& rowKey);
  Q_INVOKABLE void skip(const QString& rowKey);
  // The outcome to close with; none when it may not close that way now.
  std::optional<PreflightOutcome> confirm() const;
  std::optional<PreflightOutcome> cancel() const;
  Q_INVOKABLE QVariant confirmAnswer() const;
  Q_INVOKABLE QVariant cancelAnswer() const;

  // One beat of the re-poll (public, so a test awaits it).
  QCoro::Task<void> repoll();
  QCoro::Task<void> autoLoad(int index);

 Q_SIGNALS:
  void changed();

 private:
  int indexOf(const QString& rowKey) const;
  void refresh();

  CompanyPreflightServices services_;
  QList<TargetCompany> alreadyLoaded_;
  QList<PreflightRow> rows_;
  std::shared_ptr<TallyCompanyPreflightService> checker_;
  std::shared_ptr<TallyCompanyLoadBot> bot_;
  QPointer<PreflightBeat> beat_;
  bool busy_ = false;
  bool shown_ = false;
  bool started_ = false;
  KeyedListModel<PreflightCardRow>* cards_;
};

// Opens the sheet over the page of `host` and gives its outcome; none when it was dismissed (the caller
// treats that as a cancel) or could not be opened.
QCoro::Task<std::optional<PreflightOutcome>> showCompanyPreflightSheet(DialogHost* host,
                                                                       QList<TargetCompany> alreadyLoaded,
                                                                       QList<TargetCompany> targets,
                                                                       CompanyPreflightServices services = {});

// Sets the door that areas not linking the sheet open it through.
void registerCompanyPreflightScreens();
