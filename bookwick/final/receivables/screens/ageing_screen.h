#pragma once
// The debtors ageing screen's state: one state for every level (the bands, a band's debtors, one debtor's
// bands, his bills in a band, the On Account customers, the debtor list). Each level is one read of
// "getFinalReceivablesAgeing", checked whole when it arrives; the level's content is built here as one list
// of items the view draws. A band or a debtor opened from the company level is a new screen pushed with its
// own selection; a band on a screen fixed on one debtor opens in place, and back returns to his bands.
#include "core/call_route.h"
#include "core/json.h"
#include "final/receivables/ageing_reply.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTimer>
#include <QPointer>
#include <algorithm>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct UniversalVoucherRequest;
struct VoucherDrilldownOptions;

// One line of the screen's list.
struct AgeingItem {
  QString key{};  // the view key: tests find the line by it
  int kind = 0;
  QString title{}, subtitle{}, value{}, detail{};
  double fraction = 0;  // a band's bar, 0 to 1
  bool accent = false;  // the band's bar in the income colour; a hero figure's exact line
  bool tappable = false;
  bool strong = false;
  QString target{}, band{};  // what a tap opens: a band key, a ledger GUID (with his band), a voucher GUID
  // A bill's due-date journey (JSON text; empty: none) with what its link shows.
  QString journey{}, party{}, asOn{}, amount{};
  // A column-table line's band cells in view: maps of text, band, entries (a tap opens them) and tip.
  QVariantList cells{};
  // Text buttons under a bill or On Account row: maps of key, text, action ("tally", "entries") and row (its
  // place in the reply's bill rows).
  QVariantList links{};
  QString colour{};  // the pencil card's band colour: "#rrggbb", or "muted"
  // A column-table row's geometry: from its top to the first line of its band amounts, and its height in the
  // first column and in every band column, so each debtor's amounts line up with his compact closing.
  double amountsTop = 0, rowHeight = 0;
  bool operator==(const AgeingItem&) const = default;
};


// What the page reaches outside itself; each member's own body is the program's own, a test derives and overrides.
class AgeingServices {
 public:
  AgeingServices() = default;
  virtual ~AgeingServices() = default;
  AgeingServices(const AgeingServices&) = delete;
  AgeingServices& operator=(const AgeingServices&) = delete;

  // Pushes a screen by id with its properties.
  virtual void push(QString id, QVariantMap properties);
  // Leaves this screen (the navigator's pop).
  virtual void pop();
  // The voucher door.
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options);
  // The as-on chooser: a yyyyMMdd day, or none.
  virtual QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost* host, QString date, FinalDateApi* api);
};

using AgeingServicesPtr = std::shared_ptr<AgeingServices>;

class AgeingState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString backLabel READ backTooltip NOTIFY frameChanged)
  Q_PROPERTY(bool bandBack READ bandBack NOTIFY frameChanged)
  Q_PROPERTY(bool infoShown READ infoShown NOTIFY frameChanged)
  Q_PROPERTY(bool openingVoucher READ openingVoucher NOTIFY frameChanged)
  Q_PROPERTY(int view READ view NOTIFY frameChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY frameChanged)
  Q_PROPERTY(QVariant route READ route NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* items READ items CONSTANT)
  // The debtor tables' name filter; it lasts while the date, the matching and the age basis stay.
  Q_PROPERTY(QString debtorSearch READ debtorSearch WRITE setDebtorSearch NOTIFY frameChanged)
  Q_PROPERTY(bool fullRupees READ fullRupees NOTIFY tableChanged)
  // Full page, the receivables home's pencil card, or the plain embedded card.
  Q_PROPERTY(int design READ design NOTIFY frameChanged)
  // Names the selection the list shows: a new one starts the list at its top.
  Q_PROPERTY(QString listKey READ listKey NOTIFY frameChanged)
  // The column table's layout: the first column, one band column, and the band strip's whole width.
  Q_PROPERTY(double firstColumnWidth READ firstColumnWidth NOTIFY tableChanged)
  Q_PROPERTY(double bandWidth READ bandWidth NOTIFY tableChanged)
  Q_PROPERTY(double bandStripWidth READ bandStripWidth NOTIFY tableChanged)

 public:
  enum Kind { Line, Caption, Period, Chips, Hero, Apart, Note, Controls, Heading, Band, Empty, Toggle, Tie,
              Debtor, Bill, More, Search, Section, Recon, Units, BandNav, Matrix };
  Q_ENUM(Kind)
  enum View { Bands, Columns, Rows };
  Q_ENUM(View)
  enum Design { FullPage, PencilCard, PlainCard };
  Q_ENUM(Design)

  explicit AgeingState(QObject* parent = nullptr);
  ~AgeingState() override;
  void setServices(AgeingServicesPtr services) { services_ = std::move(services); }

  // The screen's parameters as a page gets them (the names the hosts use, and the Question Bank's:
  // debtorsOnly, debtorRows, endFromServer, band); starts the first read unless deferLoad.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(const QVariantMap& properties, CallRoutePtr rpc);
  // The host built the page again with new inputs: a changed scope resets the dates and the band, a new
  // reload epoch or dashboard figure reads again with the user's own, and while the host says wait nothing
  // is read.
  Q_INVOKABLE void update(const QVariantMap& properties);

  Q_INVOKABLE void load();
  // "Try again": a new read of the same selection.
  void retry() override { load(); }
  // The back control, Escape and the system back: true when the screen took it (a band closed in place).
  Q_INVOKABLE bool takeBack();
  Q_INVOKABLE void openBand(const QString& band);
  Q_INVOKABLE void openDebtor(const QString& ledgerGuid, const QString& band);
  Q_INVOKABLE void openVoucher(const QString& voucherGuid);
  // A row's sheet: "tally" (why Tally may read differently) or "entries" (what makes up On Account), for the
  // bill row at `billRow` of the reply; an entry picked there opens its voucher.
  Q_INVOKABLE void openSheet(const QString& action, int billRow);
  QCoro::Task<void> sheet(QString action, int billRow);
  QCoro::Task<void> voucher(QString voucherGuid);
  Q_INVOKABLE void tap(int row);
  Q_INVOKABLE void chooseView(int view);
  Q_INVOKABLE void chooseMethod();
  Q_INVOKABLE void chooseBasis();
  Q_INVOKABLE void choosePeriod();
  QCoro::Task<void> pickMethod();
  QCoro::Task<void> pickBasis();
  QCoro::Task<void> pickPeriod();
  Q_INVOKABLE void toggleReconcile();
  Q_INVOKABLE void toggleOthers();
  Q_INVOKABLE void toggleSettled();
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void showInfo();
  // The "About ageing" text of the held reply.
  QString infoText() const;

  QString title() const;
  QString backTooltip() const;
  bool bandBack() const { return selectedBand_.has_value(); }
  bool infoShown() const { return reply_.has_value(); }
  bool openingVoucher() const { return openingVoucher_; }
  int view() const { return rows_ ? Rows : columns_ ? Columns : Bands; }
  double textScale() const { return textScale_; }
  // The screen's call route, for the journey links it places.
  QVariant route() const { return QVariant::fromValue(rpc_); }
  void setTextScale(double s);
  QString debtorSearch() const { return search_; }
  void setDebtorSearch(const QString& s);
  bool fullRupees() const { return fullRupees_; }
  QString listKey() const {
    return QStringLiteral("ageing-") + selectedBand_.value_or(QStringLiteral("null")) + u'-' + method_ + u'-' + clock_ + u'-' +
           fromDate_ + u'-' + toDate_;
  }
  int design() const { return fromDashboard_ && embedded_ ? PencilCard : embedded_ ? PlainCard : FullPage; }
  // The column table: the unit, a shift of the bands in view, the width it has, a tap on a band cell.
  Q_INVOKABLE void changeMoney(bool full);
  Q_INVOKABLE void shift(int step);
  Q_INVOKABLE void setTableWidth(double width);
  // The band strip scrolled (the user's swipe or a requested move): the first band in view follows it.
  Q_INVOKABLE void setBandScroll(double offset);
  double firstColumnWidth() const { return firstWidth_; }
  double bandWidth() const { return bandWidth_; }
  double bandStripWidth() const { return bandWidth_ * double(bandCount_); }
  double bandArea() const { return bandArea_; }
  Q_INVOKABLE void tapCell(int row, const QString& band);
  // A table cell's band and exact amount, for its tooltip and its accessible name.
  Q_INVOKABLE QString cellTip(int row, const QString& band) const;
  int firstBand() const { return firstBand_; }
  int bandsInView() const { return bandsInView_; }
  KeyedListModelBase* items() const { return items_; }
  const std::vector<AgeingItem>& itemList() const { return items_->rows(); }

  // For tests and hosts.
  const ageing_reply::AgeingSelection& selection() const { return selection_; }
  std::optional<QString> selectedBand() const { return selectedBand_; }
  int reads() const { return reads_; }
  const std::optional<Json>& held() const { return reply_; }
  // The column table's lines of the held reply are made for both units (after the reply's first frame).
  bool tablePrepared() const { return tablePrepared_; }

 Q_SIGNALS:
  void frameChanged();
  // The column table's unit and layout.
  void tableChanged();
  // The view moves the band strip to `offset` (over 180 ms when animated).
  void scrollRequested(double offset, bool animated);

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return !companyGuid_.isEmpty(); }
  QString failureText(const std::exception& error) override;
  void statusSettled() override;

 private:
  ageing_reply::AgeingSelection current() const;
  FinalDateApi& dateApi();
  void rebuild();
  void summary(std::vector<AgeingItem>& out) const;
  void pencilSummary(std::vector<AgeingItem>& out) const;
  void debtorFrame(std::vector<AgeingItem>& out) const;
  void bandDebtors(std::vector<AgeingItem>& out) const;
  void bills(std::vector<AgeingItem>& out) const;
  void onAccount(std::vector<AgeingItem>& out) const;
  AgeingItem onAccountRow(const Json& row, int index) const;
  QVariantMap tallyNote(const Json& row, int index) const;
  void debtorDetails(std::vector<AgeingItem>& out) const;
  void columnView(std::vector<AgeingItem>& out);
  void columnRowsOf(const Json& answer, const Json& totals, const QString& query, std::vector<const Json*>& rows,
                    std::vector<const Json*>& otherRows) const;
  struct TextWidths;
  void layOutColumns(const std::vector<const Json*>& rows, const Json& totals, const std::vector<QString>& bands,
                     const QString& query, const QFontMetricsF& metrics, TextWidths& widths, bool showTotals, bool laidOut);
  void otherLedgerLines(std::vector<AgeingItem>& out, const std::vector<const Json*>& otherRows, const QString& query);
  void schedulePrepare();
  void prepareTable();
  // After the frame that shows a new reply is out; each pass is about a frame's work.
  static constexpr int kPrepareDelayMs = 50;
  double advance(const QFontMetricsF& metrics, const QString& text);
  std::vector<QString> columnBands() const;
  QVariantMap cell(const Json& m, const QString& band, bool total) const;
  QVariantMap cell(const Json& m, const QString& band, const QString& text, bool total, const std::string* key = nullptr) const;
  mutable QHash<QString, const Json*> tipRows_;  // the held reply's rows by ledger, for the tips asked
  void debtorSection(std::vector<AgeingItem>& out, const Json& row, const Json& bands) const;
  QString viewKey() const { return toDate_ + u'-' + method_ + u'-' + clock_; }
  QVariantMap pushed() const;
  bool largeText() const { return textScale_ > 1.4; }

  AgeingServicesPtr services_ = std::make_shared<AgeingServices>();
  CallRoutePtr rpc_;
  // The host's date service, else one over the screen's route; handed on to the screens it pushes.
  std::shared_ptr<FinalDateApi> dates_;
  // What the scope of the last inputs was, to tell what a host's new inputs change.
  struct Inputs {
    QString company, from, to;
    std::optional<QString> ledger;
    bool needsToday = false, deferLoad = false;
    qint64 reloadToken = 0;
    std::optional<Json> net;
  } inputs_;
  static Inputs inputsOf(const QVariantMap& p);
  bool pendingReset_ = false, datePicked_ = false, embedded_ = false;
  QString companyGuid_, companyName_, fromDate_, toDate_, screenToDate_, customer_, backLabel_;
  std::optional<QString> ledgerGuid_, initialBand_, selectedBand_;
  std::optional<std::vector<std::int64_t>> edges_;
  std::optional<Json> netReceivable_;
  QString search_, searchKey_;
  QHash<QString, double> measured_;  // cell and name widths of the held reply
  // The column table's debtor lines of the held reply, built once for each search, unit, text size and
  // column width: a switch of view, a band shift or a scroll shows them again without making 1,000s of cells.
  // One for each unit, so switching back shows the table held.
  struct ColumnRows {
    QString key, widestKey;
    double widest = 0;
    std::vector<QString> texts;  // the cell texts of the widest pass, row by row and band by band
    std::vector<AgeingItem> lines;
  } columnRows_[2];
  bool columnsChecked_ = false, tablePrepared_ = false;
  QTimer prepareTimer_;
  int preparePass_ = 0;  // 0: the unit shown, 1: the other
  QString measuredKey_;
  bool fullRupees_ = false, othersOpen_ = false;
  int firstBand_ = 0, bandsInView_ = 1, bandCount_ = 0;
  double tableWidth_ = 0;
  double firstWidth_ = 224, bandWidth_ = 1, bandArea_ = 1, bandOffset_ = 0, bandPosition_ = 0;
  bool restorePending_ = false, oneBand_ = false, stripShown_ = false;
  double scrollExtent() const { return std::max(0.0, bandWidth_ * double(bandCount_) - bandArea_); }
  double clampScroll(double x) const { return std::clamp(x, 0.0, scrollExtent()); }
  QString method_ = QStringLiteral("fifo_adjusted"), clock_ = QStringLiteral("due_date");
  bool columns_ = false, rows_ = false, needsToday_ = false, popAtInitialBand_ = false, fromDashboard_ = false;
  bool openingVoucher_ = false, reconcileOpen_ = false, settledOpen_ = false;
  int billsShown_ = 5;
  int reads_ = 0;
  double textScale_ = 1.0;
  ageing_reply::AgeingSelection selection_;  // what the read under way asked for
  std::optional<Json> reply_;
  KeyedListModel<AgeingItem>* items_;
};
