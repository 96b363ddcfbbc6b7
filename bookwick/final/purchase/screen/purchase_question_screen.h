#pragma once
// The purchase question page's state: one purchase answer for a company and a period, drawn by the body its
// question takes, narrowed by supplier / ledger / item / unit and a search (a 280 ms wait on the clock),
// drilled into level by level (a new page for the overview and the suppliers), paged, with voucher proof,
// the dashboard's month, the information sheet and the CSV. Every read takes the next request number; next
// pages, vouchers and the export keep it, so any new read cancels them.
#include "core/call_route.h"
#include "core/json.h"
#include "final/purchase/screen/purchase_views.h"
#include "final/purchase/purchase_question_api.h"
#include "final/purchase/purchase_question_rules.h"
#include "final/purchase/screen/purchase_answer_views.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/voucher_door/voucher_door.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct OnbPoint;

struct PurchaseRowItem {
  QString key;
  QVariantMap view;
  bool operator==(const PurchaseRowItem&) const = default;
};

// A saved level: what a drill in place leaves behind.
struct PurchaseFrame {
  std::optional<QString> drillLabel;
  std::shared_ptr<const Json> drill;
  std::shared_ptr<const Json> answer;
  PurchaseQuestionScope scope;
  QString search;
  double offset = 0;
};

// What the question, rate and month pages reach outside themselves; each member's own body is the program's
// own, and a test derives and overrides what it substitutes.
class PurchaseQuestionServices {
 public:
  PurchaseQuestionServices() = default;
  virtual ~PurchaseQuestionServices() = default;
  PurchaseQuestionServices(const PurchaseQuestionServices&) = delete;
  PurchaseQuestionServices& operator=(const PurchaseQuestionServices&) = delete;

  virtual QCoro::Task<void> voucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                    VoucherDrilldownOptions options);
  virtual QCoro::Task<void> showExport(DialogHost* host, QString csv, QString title);
  // Pushes a page by id and completes when it closes.
  virtual QCoro::Task<QVariant> push(QString id, QVariantMap properties);
};

using PurchaseQuestionServicesPtr = std::shared_ptr<PurchaseQuestionServices>;

// The call route a page was handed: a question api's customer route, or a route itself.
CallRoutePtr purchaseCallRoute(const QVariant& call);

class PurchaseQuestionScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY levelChanged)
  Q_PROPERTY(bool wideTitle READ wideTitle NOTIFY levelChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY levelChanged)
  Q_PROPERTY(bool compares READ compares NOTIFY levelChanged)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY levelChanged)
  Q_PROPERTY(FinalDateSelection comparison READ comparison NOTIFY levelChanged)
  Q_PROPERTY(bool hasFrames READ hasFrames NOTIFY levelChanged)
  Q_PROPERTY(bool inDrill READ inDrill NOTIFY levelChanged)
  Q_PROPERTY(bool reading READ reading NOTIFY flowChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY flowChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY flowChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY flowChanged)
  Q_PROPERTY(bool openingVoucher READ openingVoucher NOTIFY flowChanged)
  Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY flowChanged)
  Q_PROPERTY(bool available READ available NOTIFY flowChanged)
  Q_PROPERTY(bool canExport READ canExport NOTIFY flowChanged)
  Q_PROPERTY(QString pagingError READ pagingError NOTIFY flowChanged)
  Q_PROPERTY(QString exportError READ exportError NOTIFY flowChanged)
  Q_PROPERTY(QString voucherError READ voucherError NOTIFY flowChanged)
  Q_PROPERTY(PurchaseReadState readCard READ readCard NOTIFY flowChanged)
  // "summary", "hero" or "" (a question whose body stands in its list).
  Q_PROPERTY(MainBlock mainBlock READ mainBlock NOTIFY answerChanged)
  Q_PROPERTY(QVariantMap hero READ hero NOTIFY answerChanged)
  Q_PROPERTY(QVariantMap summary READ summary NOTIFY answerChanged)
  Q_PROPERTY(QVariantMap breakup READ breakup NOTIFY answerChanged)
  Q_PROPERTY(QVariantMap trendView READ trendView NOTIFY answerChanged)
  Q_PROPERTY(bool listTrend READ listTrend NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* evidenceCards READ cardModel CONSTANT)
  Q_PROPERTY(bool showList READ showList NOTIFY listChanged)
  Q_PROPERTY(QVariantMap list READ list NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QVariantMap footer READ footer NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* sections READ sectionModel CONSTANT)
  Q_PROPERTY(bool showSearch READ showSearch NOTIFY choicesChanged)
  Q_PROPERTY(QString searchLabel READ searchLabel NOTIFY choicesChanged)
  Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
  Q_PROPERTY(KeyedListModelBase* controls READ controlModel CONSTANT)
  Q_PROPERTY(bool itemLanding READ itemLanding NOTIFY levelChanged)
  Q_PROPERTY(QString itemLabel READ itemLabel NOTIFY choicesChanged)
  Q_PROPERTY(bool showItemFilters READ showItemFilters NOTIFY choicesChanged)
  Q_PROPERTY(QStringList itemFilterLines READ itemFilterLines NOTIFY choicesChanged)
  // The information sheet.
  Q_PROPERTY(QString infoBasis READ infoBasis NOTIFY infoChanged)
  Q_PROPERTY(KeyedListModelBase* infoComponents READ componentModel CONSTANT)
  Q_PROPERTY(QStringList infoLines READ infoLines NOTIFY infoChanged)
  Q_PROPERTY(QStringList infoCaveats READ infoCaveats NOTIFY infoChanged)
  // The choice sheet.
  Q_PROPERTY(QString choiceKind READ choiceKind NOTIFY choiceChanged)
  Q_PROPERTY(QString choiceTitle READ choiceTitle NOTIFY choiceChanged)
  Q_PROPERTY(QString choiceSearchLabel READ choiceSearchLabel NOTIFY choiceChanged)
  Q_PROPERTY(QString choiceFirstTile READ choiceFirstTile NOTIFY choiceChanged)
  Q_PROPERTY(QString choiceEmpty READ choiceEmpty NOTIFY choiceChanged)
  Q_PROPERTY(KeyedListModelBase* choiceEntries READ choiceModel CONSTANT)
  Q_PROPERTY(bool choicesEmpty READ choicesEmpty NOTIFY choiceChanged)
  Q_PROPERTY(PurchasePalette colours READ colours CONSTANT)
  // The answers that draw their own bodies: the blocks at the hero's place and at the list's, and the
  // concentration controls (empty when not shown).
  Q_PROPERTY(KeyedListModelBase* answerHead READ answerHeadModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* answerBody READ answerBodyModel CONSTANT)
  Q_PROPERTY(QVariantMap topControls READ topControls NOTIFY choicesChanged)

 public:
  // What heads the answer: the overview's summary, the hero, or nothing (the body stands in its list).
  enum class MainBlock { None, Summary, Hero };
  Q_ENUM(MainBlock)

  explicit PurchaseQuestionScreenState(QObject* parent = nullptr);
  ~PurchaseQuestionScreenState() override;

  void setServices(PurchaseQuestionServicesPtr s) { services_ = std::move(s); }

  // listingId, wording, companyGuid, companyName, fromYmd, toYmd, supplierGuid, ledgerGuid, itemGuid, unit,
  // compareFromYmd, compareToYmd, drillJson, drillLabel, initialSearch / search, topN, call.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void close();

  Q_INVOKABLE void read();
  Q_INVOKABLE void retry() override { read(); }
  Q_INVOKABLE void more();
  // A row of the list (its position in the answer's rows), of a section, of the breakup, of the trend, a
  // metric, an evidence line, the headline or an information component.
  Q_INVOKABLE void openRow(int index);
  Q_INVOKABLE void openSectionRow(int section, int index);
  Q_INVOKABLE void openComparison(int index, bool comparison);
  Q_INVOKABLE void openBreakup(int index);
  Q_INVOKABLE void openHero();
  Q_INVOKABLE void openMetric(int index);
  Q_INVOKABLE void openEvidence(int card, int line);
  Q_INVOKABLE void openComponent(const QString& from, int index);
  Q_INVOKABLE void selectMonth(int row);  // -1 clears
  // The points of the trend's chart at `run` (OnbChart's list), made again with the trend.
  Q_INVOKABLE QObject* trendPoints(int run) const;
  Q_INVOKABLE void openMonthRow(int row);
  Q_INVOKABLE void toggleBreakup();
  // True when a level was left; false when there are no frames and the page may close.
  Q_INVOKABLE bool back();
  Q_INVOKABLE void searchChanged(const QString& text);
  Q_INVOKABLE void dateChanged(const QVariantMap& selection, bool comparison = false);
  Q_INVOKABLE void exportAnswer();
  Q_INVOKABLE void choose(const QString& kind);
  Q_INVOKABLE void setChoiceQuery(const QString& query);
  // -1: the first tile (clears); -2: closed without a pick.
  Q_INVOKABLE void pickChoice(int index);
  Q_INVOKABLE void toggleItemFilters();
  Q_INVOKABLE void changeTop(const QVariant& count, const QString& question);
  // A tap in an answer's own body: "row" (a row of the answer), "hero", "heroBills" (all the supplier's
  // bills), "difference" (the bills behind the item difference), "noItem" (a ledger without item details),
  // "voucher" (the bill's recorded voucher), "more", "selection" (the concentration's item or ledger).
  Q_INVOKABLE void answerTap(const QString& action, int index);
  Q_INVOKABLE static bool lineStacked(double width, double textScale, double minWidth);
  Q_INVOKABLE void setOffset(double y) { offset_ = y; }
  Q_INVOKABLE bool tallBar(double textScale) const { return purchase_rules::tallBar(wideTitle(), textScale); }
  Q_INVOKABLE static bool pairStacked(double width, double textScale);
  Q_INVOKABLE static bool amountLineStacked(double width, double textScale);
  Q_INVOKABLE static bool totalStacked(double textScale);
  Q_INVOKABLE static double heroSize(double width);
  // Whether 14-point text stays at 18 or less (the item landing keeps "Filters" in its row).
  Q_INVOKABLE static bool filtersInRow(double textScale) { return 14 * textScale <= 18; }
  Q_INVOKABLE void openInfo() { if (answer_) Q_EMIT infoRequested(); }
  // The page's period control asks its periods through the answer's own call when it has one.
  Q_INVOKABLE void attachPeriodControl(QObject* controlState);
  FinalDateApi* dates() const { return dates_.get(); }

  // Reads and views.
  QString title() const;
  bool wideTitle() const { return classes().wideTitle(); }
  QString companyName() const;
  bool compares() const { return classes().compares; }
  FinalDateSelection period() const;
  FinalDateSelection comparison() const;
  bool hasFrames() const { return !frames_.empty(); }
  bool inDrill() const { return drill_ != nullptr; }
  // Reading until the first reply is checked.
  bool reading() const { return status() == Status::Loading || status() == Status::Idle; }
  bool failed() const { return status() == Status::Failed; }
  bool loadingMore() const { return more_->loading(); }
  bool exporting() const { return exporting_; }
  bool openingVoucher() const { return openingVoucher_; }
  bool hasAnswer() const { return answer_ != nullptr; }
  bool available() const;
  bool canExport() const { return available() && !exporting_; }
  QString pagingError() const { return pagingError_.value_or(QString()); }
  QString exportError() const { return exportError_.value_or(QString()); }
  QString voucherError() const { return voucherError_.value_or(QString()); }
  PurchaseReadState readCard() const;
  MainBlock mainBlock() const;
  KeyedListModelBase* cardModel() const { return cards_; }
  KeyedListModelBase* sectionModel() const { return sections_; }
  KeyedListModelBase* controlModel() const { return controls_; }
  KeyedListModelBase* componentModel() const { return components_; }
  KeyedListModelBase* choiceModel() const { return choiceRows_; }
  bool choicesEmpty() const { return choiceEntries().isEmpty(); }
  QVariantMap hero() const;
  QVariantMap summary() const;
  QVariantMap breakup() const;
  QVariantMap trendView() const;
  bool listTrend() const;
  QVariantList evidenceCards() const;
  bool showList() const;
  QVariantMap list() const;
  KeyedListModelBase* rows() const { return rows_; }
  QVariantMap footer() const;
  QVariantList sections() const;
  bool showSearch() const;
  QString searchLabel() const;
  QString searchText() const { return search_; }
  QVariantList controls() const;
  bool itemLanding() const { return classes().itemSuppliersLanding; }
  QString itemLabel() const { return selectedLabel(QStringLiteral("item")); }
  bool showItemFilters() const { return showItemFilters_; }
  QStringList itemFilterLines() const;
  QString infoBasis() const;
  QVariantList infoComponents() const;
  QStringList infoLines() const;
  QStringList infoCaveats() const;
  QString choiceKind() const { return choiceKind_; }
  QString choiceTitle() const { return choiceTitle_; }
  QString choiceSearchLabel() const { return QStringLiteral("Search ") + choiceKind_ + QStringLiteral(" names"); }
  QString choiceFirstTile() const { return purchase_rules::firstTile(choiceKind_); }
  QString choiceEmpty() const { return QStringLiteral("No matching ") + choiceKind_ + QStringLiteral(" names."); }
  QVariantList choiceEntries() const;
  PurchasePalette colours() const;
  KeyedListModelBase* answerHeadModel() const { return answerHead_; }
  KeyedListModelBase* answerBodyModel() const { return answerBody_; }
  QVariantList answerHead() const;
  QVariantList answerBody() const;
  QVariantMap topControls() const;

  // For tests and the page.
  PurchaseQuestionScope scope() const;
  qint64 pageSize() const;
  const Json* answer() const { return answer_.get(); }
  std::shared_ptr<const Json> drill() const { return drill_; }
  std::optional<QString> drillLabel() const { return drillLabel_; }
  QString selectedLabel(const QString& kind) const;
  std::optional<QString> selectedValue(const QString& kind) const;
  const std::vector<PurchaseFrame>& frames() const { return frames_; }
  // The last CSV built (for the export sheet and tests).
  const QString& lastCsv() const { return lastCsv_; }
  // Opens a row map (the page's one decision between a voucher, a drill in place and a new page).
  void openMap(const Json& row);
  QCoro::Task<void> voucher(Json row);

 Q_SIGNALS:
  void levelChanged();
  void flowChanged();
  void answerChanged();
  void listChanged();
  void choicesChanged();
  void infoChanged();
  void searchTextChanged();
  void choiceChanged();
  void choiceSheetRequested();
  void infoRequested();
  // The list jumps to this offset (0: the top).
  void scrollRequested(double y);

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  void statusSettled() override {
    rebuildRows();
    notifyAll();
  }
  // The next bills: the More section, its progress and failure beside the answer's status.
  QCoro::Task<Json> fetchSection(ScreenSection* section) override;
  bool acceptSectionReply(ScreenSection* section, Json& page) override;
  void sectionSettled(ScreenSection* section) override;

 private:
  purchase_rules::Classes classes() const;
  QCoro::Task<void> readTask();
  QCoro::Task<void> exportTask();
  QCoro::Task<void> searchWait(quint64 wait);
  QCoro::Task<void> openMonth(Json row);
  void cancelSearch() { ++searchWait_; }
  void reset();
  void accept(std::shared_ptr<const Json> answer);
  void rebuildRows();
  void notifyAll();
  // The answer's groups with their row models set again first.
  void emitAnswer();
  void emitChoice();
  void refreshBlocks();
  purchase_answer_views::Context answerContext() const;
  bool topBills() const;
  bool current(quint64 number) const { return isCurrent(number); }
  purchase_rules::SelectedValue selector() const;
  Json rowAt(const char* list, int index) const;
  QVariantMap pageProperties(const Json& drill, const QString& label) const;

  PurchaseQuestionServicesPtr services_ = std::make_shared<PurchaseQuestionServices>();
  QVariant call_;
  std::shared_ptr<const PurchaseQuestionApi> api_;
  std::shared_ptr<FinalDateApi> dates_;  // none: the shared period service
  std::vector<QPointer<QObject>> controls_periods_;
  bool opened_ = false;
  QString listingId_, wording_, companyGuid_, companyName_, fromYmd_, toYmd_, inputSearch_;
  std::optional<QString> inSupplier_, inLedger_, inItem_, inUnit_, inCompareFrom_, inCompareTo_, inDrillLabel_;
  std::shared_ptr<const Json> inDrill_;
  qint64 inTopN_ = 3;

  FinalDateSelection period_;
  std::optional<FinalDateSelection> comparison_;
  std::optional<QString> supplierGuid_, ledgerGuid_, itemGuid_, unit_;
  std::shared_ptr<const Json> drill_;
  std::optional<QString> drillLabel_;
  std::shared_ptr<const Json> answer_;
  purchase_rules::Choices choices_;
  std::vector<PurchaseFrame> frames_;
  QString search_;
  bool exporting_ = false, openingVoucher_ = false, answered_ = false, showItemFilters_ = false, breakupExpanded_ = false;
  std::optional<QString> pagingError_, exportError_, voucherError_;
  quint64 searchWait_ = 0;
  ScreenSection* more_ = addSection(SectionKind::More);
  qint64 topN_ = 3;
  std::optional<QString> topQuestion_;
  std::optional<QString> selectedMonth_;
  const Json* selectedTrend_ = nullptr;  // the trend map the selection belongs to
  double offset_ = 0;
  QString choiceKind_, choiceTitle_, choiceQuery_;
  QString lastCsv_;
  // The views' maps, made once per change of the answer (QML reads each several times).
  mutable std::optional<QVariantMap> heroView_, summaryView_, breakupView_, trendMap_, listView_, footerView_;
  KeyedListModel<PurchaseRowItem>* rows_;
  KeyedListModel<PurchaseRowItem>* cards_;
  KeyedListModel<PurchaseRowItem>* sections_;
  KeyedListModel<PurchaseRowItem>* controls_;
  KeyedListModel<PurchaseRowItem>* components_;
  KeyedListModel<PurchaseRowItem>* choiceRows_;
  KeyedListModel<PurchaseRowItem>* answerHead_;
  KeyedListModel<PurchaseRowItem>* answerBody_;
  mutable std::vector<KeyedListModel<OnbPoint>*> trendPoints_;
};
