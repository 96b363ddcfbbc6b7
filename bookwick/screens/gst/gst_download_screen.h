#pragma once
// The desktop's GST hub ("GST Data"): boots the local GST engine and its company list, shows one of four
// pages (booting, engine down, no company, a company), keeps the shown company's facts, and runs the
// header's company actions, the picker and the download road. Replies for a company that is no longer
// selected are dropped, so one company's figures never show under another's name.
#include "gst_recon/gst_register.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "services/gst_engine/gst_engine_records.h"
#include "services/gst_engine/gst_engine_stats.h"
#include "services/gst_engine/gst_scraper_records.h"
#include "widgets/gst_dialog_calls.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace gst_engine {
class GstScraperService;
}

// What the hub calls outside itself.
struct GstHubServices {
  gst_engine::GstScraperService* client = nullptr;
  GstDialogCallsPtr dialogCalls;  // none: over `client`
  // Opens a page over the hub (the register, the books-versus-portal review).
  std::function<void(const QString& screenId, const QVariantMap& properties)> openPage;
  // A passing message at the foot of the window.
  std::function<void(const QString& text)> notice;

  // The program's engine client, the navigator and the window's messenger.
  static GstHubServices defaults();
};

// One return to pick; its code is its key.
struct GstFormTile {
  QString code;
  QString name;
  QString line;
  bool picked = false;
  bool operator==(const GstFormTile&) const = default;
};

// One financial year to pick; the year is its key.
struct GstYearChip {
  QString year;
  bool picked = false;
  bool hasFiles = false;
  bool operator==(const GstYearChip&) const = default;
};

// One company of the header's switcher; its id is its key, `selected` marks the one shown.
struct GstSwitcherRow {
  QString companyId;
  QString label;
  bool selected = false;
  bool operator==(const GstSwitcherRow&) const = default;
};

// One month of the one year picked; its period ("MMYYYY") is its key.
struct GstMonthChip {
  QString period;
  QString shortName;
  QString tooltip;
  bool pickable = false;
  bool picked = false;
  bool operator==(const GstMonthChip&) const = default;
};

// The portal sign-in chip of the hub's header: its words and colours and the tooltip.
struct GstOtpChipLook {
  Q_GADGET
  QML_VALUE_TYPE(gstOtpChipLook)
  Q_PROPERTY(bool signedIn MEMBER signedIn)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(QColor color MEMBER color)
  Q_PROPERTY(QColor fill MEMBER fill)
  Q_PROPERTY(QColor border MEMBER border)
  Q_PROPERTY(QString tooltip MEMBER tooltip)

 public:
  bool signedIn = false;
  QString text;
  QColor color, fill, border;
  QString tooltip;
  bool operator==(const GstOtpChipLook&) const = default;
};

class GstDownloadScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Page page READ page NOTIFY pageChanged)
  Q_PROPERTY(QString centeredTitle READ centeredTitle NOTIFY pageChanged)
  Q_PROPERTY(QString centeredText READ centeredText NOTIFY pageChanged)
  Q_PROPERTY(QString centeredButton READ centeredButton NOTIFY pageChanged)
  Q_PROPERTY(QString centeredIcon READ centeredIcon NOTIFY pageChanged)
  Q_PROPERTY(QColor centeredColor READ centeredColor NOTIFY pageChanged)
  Q_PROPERTY(QString centeredDetail READ centeredDetail NOTIFY pageChanged)
  // The header.
  Q_PROPERTY(bool hasCompany READ hasCompany NOTIFY headerChanged)
  Q_PROPERTY(QString companyId READ companyId NOTIFY headerChanged)
  Q_PROPERTY(QString companyGstin READ companyGstin NOTIFY headerChanged)
  Q_PROPERTY(bool showsOtpChip READ showsOtpChip NOTIFY headerChanged)
  Q_PROPERTY(GstOtpChipLook otpChip READ otpChip NOTIFY headerChanged)
  Q_PROPERTY(bool showsSwitcher READ showsSwitcher NOTIFY headerChanged)
  Q_PROPERTY(KeyedListModelBase* switcherEntries READ switcherModel CONSTANT)
  Q_PROPERTY(bool manageEnabled READ manageEnabled NOTIFY headerChanged)
  Q_PROPERTY(QString editLabel READ editLabel NOTIFY headerChanged)
  Q_PROPERTY(QString readAtText READ readAtText NOTIFY factsChanged)
  Q_PROPERTY(bool rechecking READ rechecking NOTIFY headerChanged)
  // The picker.
  Q_PROPERTY(KeyedListModelBase* formTiles READ formTilesModel CONSTANT)
  Q_PROPERTY(bool yearsLoading READ yearsLoading NOTIFY factsChanged)
  Q_PROPERTY(KeyedListModelBase* yearChips READ yearChipsModel CONSTANT)
  Q_PROPERTY(bool allYearsPicked READ allYearsPicked NOTIFY picksChanged)
  Q_PROPERTY(bool showsMonths READ showsMonths NOTIFY picksChanged)
  Q_PROPERTY(KeyedListModelBase* monthChips READ monthChipsModel CONSTANT)
  Q_PROPERTY(bool allMonthsPicked READ allMonthsPicked NOTIFY picksChanged)
  Q_PROPERTY(bool downloadEnabled READ downloadEnabled NOTIFY picksChanged)
  Q_PROPERTY(bool starting READ starting NOTIFY picksChanged)
  Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY picksChanged)
  Q_PROPERTY(QString error READ error NOTIFY picksChanged)
  // The main view's layout and what it places.
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)
  Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
  Q_PROPERTY(int unreadableFiles READ unreadableFiles NOTIFY factsChanged)
  Q_PROPERTY(bool hasMonthStats READ hasMonthStats NOTIFY factsChanged)
  Q_PROPERTY(bool hasItcYears READ hasItcYears NOTIFY factsChanged)

 public:
  // The page shown: the engine starting, the engine down, no company yet, or a company's hub.
  enum class Page { Booting, EngineDown, NoCompany, Company };
  Q_ENUM(Page)

  explicit GstDownloadScreenState(QObject* parent = nullptr);
  ~GstDownloadScreenState() override;
  void setServices(GstHubServices services);

  // ---- the flows (public so a test awaits them) ----
  QCoro::Task<void> boot();
  QCoro::Task<void> refreshForCompany(bool force = false);
  QCoro::Task<void> loadInsights(QString companyId, bool force);
  QCoro::Task<void> recheckFlow();
  QCoro::Task<void> switchCompanyFlow(QString companyId);
  QCoro::Task<void> addCompanyFlow();
  QCoro::Task<void> editCompanyFlow();
  QCoro::Task<void> deleteCompanyFlow();
  QCoro::Task<void> refreshOtpSession();
  QCoro::Task<void> openSettingsFlow();
  QCoro::Task<void> downloadFlow(bool retried = false);
  QCoro::Task<void> openProgress();
  void openRegister();

  // ---- what the view calls ----
  Q_INVOKABLE void start();
  Q_INVOKABLE void tryAgain();
  Q_INVOKABLE void addCompany();
  Q_INVOKABLE void editCompany();
  Q_INVOKABLE void deleteCompany();
  Q_INVOKABLE void switchCompany(const QString& companyId);
  Q_INVOKABLE void recheck();
  Q_INVOKABLE void openSettings();
  Q_INVOKABLE void toggleForm(const QString& code);
  Q_INVOKABLE void pickAllYears();
  Q_INVOKABLE void toggleYear(const QString& financialYear);
  Q_INVOKABLE void pickWholeYear();
  Q_INVOKABLE void toggleMonth(const QString& period);
  Q_INVOKABLE void download();
  Q_INVOKABLE void dismissError();

  // ---- the facts the panels, grid, window and tiles read ----
  const std::vector<gst_engine::GstCompany>& companies() const { return companies_; }
  std::optional<QString> selectedId() const { return selectedId_; }
  // The shown company: the selected one, else the first listed; none when the list is empty.
  const gst_engine::GstCompany* company() const;
  const std::optional<gst_engine::GstYears>& years() const { return years_; }
  const std::optional<gst_engine::GstOtpSession>& otpSession() const { return otpSession_; }
  const std::optional<gst_recon::GstRegisterSummary>& summary() const { return summary_; }
  const std::optional<gst_engine::GstSupplierRanking>& suppliers() const { return suppliers_; }
  const std::vector<gst_engine::GstMonthStat>& monthStats() const { return monthStats_; }
  const std::vector<gst_engine::GstItcYear>& itcYears() const { return itcYears_; }
  const QStringList& registerYears() const { return registerYears_; }
  const QStringList& unreadableFileList() const { return unreadableFileList_; }
  std::optional<QDateTime> readAt() const { return readAt_; }
  bool booting() const { return booting_; }
  bool engineUp() const { return engineUp_; }
  bool deleting() const { return deleting_; }
  QString engineError() const { return engineError_; }
  const QStringList& forms() const { return forms_; }
  const QStringList& pickedYears() const { return pickedYears_; }
  const QStringList& pickedMonths() const { return pickedMonths_; }
  // The request a download start sends now (forms none when all four: sent as "ALL").
  struct DownloadRequest {
    QString apiKey, companyId;
    std::optional<QStringList> financialYears, forms, periods;
  };
  DownloadRequest downloadRequest() const;
  // Sets the error box's sentence (the tiles' and band's actions use it too).
  void setError(const QString& text);
  gst_engine::GstScraperService& client() const;
  const GstHubServices& services() const { return services_; }

  // ---- properties ----
  Page page() const;
  QString centeredTitle() const;
  QString centeredText() const;
  QString centeredButton() const;
  QString centeredIcon() const;
  QColor centeredColor() const;
  QString centeredDetail() const;
  bool hasCompany() const { return company() != nullptr; }
  QString companyId() const;
  QString companyGstin() const;
  bool showsOtpChip() const;
  GstOtpChipLook otpChip() const;
  bool showsSwitcher() const { return companies_.size() > 1; }
  std::vector<GstSwitcherRow> switcherEntries() const;
  KeyedListModel<GstSwitcherRow>* switcherModel() const { return switcherModel_; }
  bool manageEnabled() const { return !starting_ && !deleting_; }
  QString editLabel() const;
  QString readAtText() const;
  bool rechecking() const { return rechecking_; }
  std::vector<GstFormTile> formTiles() const;
  KeyedListModel<GstFormTile>* formTilesModel() const { return formTilesModel_; }
  bool yearsLoading() const { return !years_ && registerYears_.isEmpty(); }
  QStringList offeredYears() const;
  std::vector<GstYearChip> yearChips() const;
  KeyedListModel<GstYearChip>* yearChipsModel() const { return yearChipsModel_; }
  bool allYearsPicked() const { return pickedYears_.isEmpty(); }
  bool showsMonths() const { return pickedYears_.size() == 1; }
  std::vector<GstMonthChip> monthChips() const;
  KeyedListModel<GstMonthChip>* monthChipsModel() const { return monthChipsModel_; }
  bool allMonthsPicked() const { return pickedMonths_.isEmpty(); }
  bool downloadEnabled() const { return !starting_ && !deleting_; }
  bool starting() const { return starting_; }
  QString summaryLine() const;
  QString error() const { return error_; }
  double layoutWidth() const { return layoutWidth_; }
  void setLayoutWidth(double width);
  bool wide() const;
  int unreadableFiles() const { return int(unreadableFiles_); }
  bool hasMonthStats() const { return !monthStats_.empty(); }
  bool hasItcYears() const { return !itcYears_.empty(); }

 Q_SIGNALS:
  // Something changed; each group below says which part, so a view redraws only that part.
  void changed();
  // The page shown and its centred texts.
  void pageChanged();
  // The header: the company, its one-time-code chip, the switcher and the menu (its read time is a fact).
  void headerChanged();
  // The picker: the returns, years and months picked, and the download button with its line.
  void picksChanged();
  // The width the view lays out at.
  void layoutChanged();
  // The company facts changed (the panels, grid, window and tiles redraw, and the years offered).
  void factsChanged();

 private:
  void clearCompanyFacts();
  void select(std::optional<QString> id);
  bool current(quint64 selection) const { return isShown() && selection == selection_; }
  void setYears(QStringList years);
  void notify();
  void notifyFacts();
  // Only the picks changed.
  void notifyPicks();
  void refreshChips();

  std::optional<GstHubServices> givenServices_;
  GstHubServices services_;
  bool booting_ = true;
  bool engineUp_ = true;
  bool starting_ = false;
  bool deleting_ = false;
  bool rechecking_ = false;
  QString error_;
  QString engineError_;
  std::vector<gst_engine::GstCompany> companies_;
  std::optional<QString> selectedId_;
  // Moves on whenever another company is selected: replies asked for under an older one are dropped.
  quint64 selection_ = 0;
  std::optional<gst_engine::GstOtpSession> otpSession_;
  std::optional<gst_engine::GstYears> years_;
  std::optional<gst_recon::GstRegisterSummary> summary_;
  std::optional<gst_engine::GstSupplierRanking> suppliers_;
  std::vector<gst_engine::GstMonthStat> monthStats_;
  std::vector<gst_engine::GstItcYear> itcYears_;
  QStringList registerYears_;
  qint64 unreadableFiles_ = 0;
  QStringList unreadableFileList_;
  std::optional<QDateTime> readAt_;
  QStringList forms_{QStringLiteral("GSTR1"), QStringLiteral("GSTR2A"), QStringLiteral("GSTR2B"),
                     QStringLiteral("GSTR3B")};
  QStringList pickedYears_;
  QStringList pickedMonths_;
  double layoutWidth_ = 0;
  bool started_ = false;
  KeyedListModel<GstFormTile>* formTilesModel_ = nullptr;
  KeyedListModel<GstYearChip>* yearChipsModel_ = nullptr;
  KeyedListModel<GstMonthChip>* monthChipsModel_ = nullptr;
  KeyedListModel<GstSwitcherRow>* switcherModel_ = nullptr;
  NotifyGroups groups_{&GstDownloadScreenState::pageChanged, &GstDownloadScreenState::headerChanged,
                       &GstDownloadScreenState::picksChanged, &GstDownloadScreenState::layoutChanged};
};
