#pragma once
// The item snapshot page: its reads (StockSnapshotReads) and what the view shows of them: the frame (first
// read, first failure, snapshot with a thin bar or a banner), the heading, the movement card with its switch and
// production lists, the production card of the materials and usage pages, and the entries sheet of one month.
#include "final/stock_snapshot/stock_snapshot_reads.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class DialogHost;
struct FinalDateSelection;
struct FinalDatePickerInputs;

// What the page opens outside itself; each member's own body is the program's own, a test derives and overrides.
class StockSnapshotServices {
 public:
  StockSnapshotServices() = default;
  virtual ~StockSnapshotServices() = default;
  StockSnapshotServices(const StockSnapshotServices&) = delete;
  StockSnapshotServices& operator=(const StockSnapshotServices&) = delete;

  // The as-on picker: current day, earliest day; the picked day or none.
  virtual QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost* host, QString current, std::optional<QString> earliest);
  // The rate period picker; the picked period or none.
  virtual QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost* host, FinalDatePickerInputs inputs);
  // Opens one voucher.
  virtual void openVoucher(QString companyGuid, QString companyName, QString voucherGuid);
};

using StockSnapshotServicesPtr = std::shared_ptr<StockSnapshotServices>;

// The light report palette the item snapshot is drawn in, whatever the app theme.
struct StockSnapshotPalette {
  Q_GADGET
  QML_VALUE_TYPE(stockSnapshotPalette)
  Q_PROPERTY(QColor page MEMBER page)
  Q_PROPERTY(QColor card MEMBER card)
  Q_PROPERTY(QColor border MEMBER border)
  Q_PROPERTY(QColor ink MEMBER ink)
  Q_PROPERTY(QColor muted MEMBER muted)
  Q_PROPERTY(QColor accent MEMBER accent)
  Q_PROPERTY(QColor fill MEMBER fill)
  Q_PROPERTY(QColor soft MEMBER soft)
  Q_PROPERTY(QColor title MEMBER title)
  Q_PROPERTY(QColor shadow MEMBER shadow)
  Q_PROPERTY(QColor warnTint MEMBER warnTint)
 public:
  QColor page;
  QColor card;
  QColor border;
  QColor ink;
  QColor muted;
  QColor accent;
  QColor fill;
  QColor soft;
  QColor title;
  QColor shadow;
  QColor warnTint;
  bool operator==(const StockSnapshotPalette&) const = default;
};

// The head card: the company, the item and its kind, its role note and the as-on date; empty before a snapshot.
struct StockSnapshotHead {
  Q_GADGET
  QML_VALUE_TYPE(stockSnapshotHead)
  Q_PROPERTY(QString companyName MEMBER companyName)
  Q_PROPERTY(QString itemName MEMBER itemName)
  Q_PROPERTY(QString kind MEMBER kind)
  Q_PROPERTY(QString roleNote MEMBER roleNote)
  Q_PROPERTY(QString date MEMBER date)
  Q_PROPERTY(QString dateLabel MEMBER dateLabel)
  Q_PROPERTY(QString footer MEMBER footer)
 public:
  QString companyName;
  QString itemName;
  QString kind;
  QString roleNote;
  QString date;
  QString dateLabel;
  QString footer;
  bool operator==(const StockSnapshotHead&) const = default;
};

// The stock in hand card (StockCardTexts for the view).
struct StockSnapshotStockCard {
  Q_GADGET
  QML_VALUE_TYPE(stockSnapshotStockCard)
  Q_PROPERTY(QString booksThrough MEMBER booksThrough)
  Q_PROPERTY(QString quantity MEMBER quantity)
  Q_PROPERTY(QString unit MEMBER unit)
  Q_PROPERTY(QString value MEMBER value)
  Q_PROPERTY(QString valueExact MEMBER valueExact)
  Q_PROPERTY(QString averageCost MEMBER averageCost)
  Q_PROPERTY(QStringList notes MEMBER notes)
 public:
  QString booksThrough;
  QString quantity;
  QString unit;
  QString value;
  QString valueExact;
  QString averageCost;
  QStringList notes;
  bool operator==(const StockSnapshotStockCard&) const = default;
};

// One month's movement entries: the title and the entries (maps of key, title, subtitle, voucherGuid).
struct StockEntriesSheet {
  Q_GADGET
  QML_VALUE_TYPE(stockEntriesSheet)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QVariantList entries MEMBER entries)
 public:
  QString title;
  QVariantList entries;
  bool operator==(const StockEntriesSheet&) const = default;
};

// A rate line's bills: the title, notes and rows (maps of key, title, subtitle, units, amount, voucherGuid).
struct StockBillSheet {
  Q_GADGET
  QML_VALUE_TYPE(stockBillSheet)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QStringList notes MEMBER notes)
  Q_PROPERTY(QVariantList rows MEMBER rows)
 public:
  QString title;
  QStringList notes;
  QVariantList rows;
  bool operator==(const StockBillSheet&) const = default;
};

// One production list of the month (materials or usage): its note, its entries (maps of key, title,
// voucherGuid and legs) and the closing note; empty while the list is closed.
struct StockProductionEntries {
  Q_GADGET
  QML_VALUE_TYPE(stockProductionEntries)
  Q_PROPERTY(QString note MEMBER note)
  Q_PROPERTY(QVariantList entries MEMBER entries)
  Q_PROPERTY(QString closingNote MEMBER closingNote)
 public:
  QString note;
  QVariantList entries;
  QString closingNote;
  bool operator==(const StockProductionEntries&) const = default;
};

// The averages' period: its button text, whether it has both dates (the picker works), its notes.
struct StockRatesPeriod {
  Q_GADGET
  QML_VALUE_TYPE(stockRatesPeriod)
  Q_PROPERTY(QString button MEMBER button)
  Q_PROPERTY(bool dated MEMBER dated)
  Q_PROPERTY(QStringList notes MEMBER notes)
 public:
  QString button;
  bool dated = false;
  QStringList notes;
  bool operator==(const StockRatesPeriod&) const = default;
};

// A finished good's last 30 days: the range, its rate lines and the production note.
struct StockRatesFinished {
  Q_GADGET
  QML_VALUE_TYPE(stockRatesFinished)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString range MEMBER range)
  Q_PROPERTY(QVariantList lines MEMBER lines)
  Q_PROPERTY(QString note MEMBER note)
 public:
  QString title;
  QString range;
  QVariantList lines;
  QString note;
  bool operator==(const StockRatesFinished&) const = default;
};

// The rates card: the tab, its rate lines (maps of key, label, value, basis, last, tappable), the averages'
// period (`hasPeriod`), a finished good's last 30 days (`hasFinished`) and the note.
struct StockRatesCard {
  Q_GADGET
  QML_VALUE_TYPE(stockRatesCard)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(bool buying MEMBER buying)
  Q_PROPERTY(bool averages MEMBER averages)
  Q_PROPERTY(QVariantList lines MEMBER lines)
  Q_PROPERTY(bool hasPeriod MEMBER hasPeriod)
  Q_PROPERTY(StockRatesPeriod period MEMBER period)
  Q_PROPERTY(bool hasFinished MEMBER hasFinished)
  Q_PROPERTY(StockRatesFinished finished MEMBER finished)
  Q_PROPERTY(QString info MEMBER info)
  Q_PROPERTY(bool infoOpen MEMBER infoOpen)
 public:
  QString title;
  bool buying = false;
  bool averages = false;
  QVariantList lines;
  bool hasPeriod = false;
  StockRatesPeriod period;
  bool hasFinished = false;
  StockRatesFinished finished;
  QString info;
  bool infoOpen = false;
  bool operator==(const StockRatesCard&) const = default;
};

// More godowns: whether the button shows, works, and the page size it asks for.
struct StockGodownsPaging {
  Q_GADGET
  QML_VALUE_TYPE(stockGodownsPaging)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(bool enabled MEMBER enabled)
  Q_PROPERTY(qint64 size MEMBER size)
 public:
  bool shown = false;
  bool enabled = false;
  qint64 size = 0;
  bool operator==(const StockGodownsPaging&) const = default;
};

// The open godown's next batches: whether the button shows and the offset it asks for.
struct StockBatchesNext {
  Q_GADGET
  QML_VALUE_TYPE(stockBatchesNext)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(qint64 offset MEMBER offset)
 public:
  bool shown = false;
  qint64 offset = 0;
  bool operator==(const StockBatchesNext&) const = default;
};

// The open godown's batches: waiting for them, their rows (maps of key, name, quantity, note), none found,
// the next page.
struct StockBatchesPanel {
  Q_GADGET
  QML_VALUE_TYPE(stockBatchesPanel)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(bool loading MEMBER loading)
  Q_PROPERTY(QVariantList rows MEMBER rows)
  Q_PROPERTY(bool empty MEMBER empty)
  Q_PROPERTY(StockBatchesNext next MEMBER next)
  Q_PROPERTY(QString note MEMBER note)
 public:
  bool shown = false;
  bool loading = false;
  QVariantList rows;
  bool empty = false;
  StockBatchesNext next;
  QString note;
  bool operator==(const StockBatchesPanel&) const = default;
};

// The godowns and batches card: the godowns (maps of key, guid, name, detail, known, open, tappable), the
// notes, more godowns and the open godown's batches.
struct StockGodownsCard {
  Q_GADGET
  QML_VALUE_TYPE(stockGodownsCard)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString right MEMBER right)
  Q_PROPERTY(QVariantList rows MEMBER rows)
  Q_PROPERTY(QStringList notes MEMBER notes)
  Q_PROPERTY(StockGodownsPaging loadMore MEMBER loadMore)
  Q_PROPERTY(StockBatchesPanel panel MEMBER panel)
 public:
  QString title;
  QString right;
  QVariantList rows;
  QStringList notes;
  StockGodownsPaging loadMore;
  StockBatchesPanel panel;
  bool operator==(const StockGodownsCard&) const = default;
};

// The production card of one side: its rows (maps of type, key, label, value, basis, voucherGuid, listKey,
// more), the other side's switch and the stock movement's.
struct StockProductionCard {
  Q_GADGET
  QML_VALUE_TYPE(stockProductionCard)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString note MEMBER note)
  Q_PROPERTY(QVariantList rows MEMBER rows)
  Q_PROPERTY(QString switchLabel MEMBER switchLabel)
  Q_PROPERTY(QString movementLabel MEMBER movementLabel)
 public:
  QString title;
  QString note;
  QVariantList rows;
  QString switchLabel;
  QString movementLabel;
  bool operator==(const StockProductionCard&) const = default;
};

// The selected month's flow from opening to closing: its lines are maps of key, name, icon, color, glyph,
// ground, fill, figure, figureColor.
struct StockMovementFlow {
  Q_GADGET
  QML_VALUE_TYPE(stockMovementFlow)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString chip MEMBER chip)
  Q_PROPERTY(QString partialNote MEMBER partialNote)
  Q_PROPERTY(QString opening MEMBER opening)
  Q_PROPERTY(QString closing MEMBER closing)
  Q_PROPERTY(QVariantList lines MEMBER lines)
 public:
  QString title;
  QString chip;
  QString partialNote;
  QString opening;
  QString closing;
  QVariantList lines;
  bool operator==(const StockMovementFlow&) const = default;
};

// The monthly movement card's graph: its months three at a time (columns of bars), the legend, the window's
// buttons, the selected month's strip and flow (`hasFlow`), the production toggles; empty without a snapshot.
struct StockMovementView {
  Q_GADGET
  QML_VALUE_TYPE(stockMovementView)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString unitCaption MEMBER unitCaption)
  Q_PROPERTY(QString range MEMBER range)
  Q_PROPERTY(QVariantList legend MEMBER legend)
  Q_PROPERTY(QVariantList columns MEMBER columns)
  Q_PROPERTY(bool negative MEMBER negative)
  Q_PROPERTY(QColor selectedGround MEMBER selectedGround)
  Q_PROPERTY(QColor selectedInk MEMBER selectedInk)
  Q_PROPERTY(bool hasSelection MEMBER hasSelection)
  Q_PROPERTY(bool showWindow MEMBER showWindow)
  Q_PROPERTY(QString windowRange MEMBER windowRange)
  Q_PROPERTY(bool earlierEnabled MEMBER earlierEnabled)
  Q_PROPERTY(bool laterEnabled MEMBER laterEnabled)
  Q_PROPERTY(QString earlierMonth MEMBER earlierMonth)
  Q_PROPERTY(QString laterMonth MEMBER laterMonth)
  Q_PROPERTY(QVariantList toggles MEMBER toggles)
  Q_PROPERTY(QString stripMonth MEMBER stripMonth)
  Q_PROPERTY(QVariantList strip MEMBER strip)
  Q_PROPERTY(bool hasFlow MEMBER hasFlow)
  Q_PROPERTY(StockMovementFlow flow MEMBER flow)
  Q_PROPERTY(QString selectedMonth MEMBER selectedMonth)
  Q_PROPERTY(QString note MEMBER note)
 public:
  QString heading;
  QString unitCaption;
  QString range;
  QVariantList legend;
  QVariantList columns;
  bool negative = false;
  QColor selectedGround;
  QColor selectedInk;
  bool hasSelection = false;
  bool showWindow = false;
  QString windowRange;
  bool earlierEnabled = false;
  bool laterEnabled = false;
  QString earlierMonth;
  QString laterMonth;
  QVariantList toggles;
  QString stripMonth;
  QVariantList strip;
  bool hasFlow = false;
  StockMovementFlow flow;
  QString selectedMonth;
  QString note;
  bool operator==(const StockMovementView&) const = default;
};

// The table of every month, apart from the graph so the graph's bindings never carry every month.
struct StockMovementTable {
  Q_GADGET
  QML_VALUE_TYPE(stockMovementTable)
  Q_PROPERTY(QVariantList tableHeader MEMBER tableHeader)
  Q_PROPERTY(QVariantList tableRows MEMBER tableRows)
  Q_PROPERTY(QString tableFooter MEMBER tableFooter)
  Q_PROPERTY(QVariantList toggles MEMBER toggles)
 public:
  QVariantList tableHeader;
  QVariantList tableRows;
  QString tableFooter;
  QVariantList toggles;
  bool operator==(const StockMovementTable&) const = default;
};

class StockSnapshotScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Body body READ body NOTIFY frameChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY frameChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY frameChanged)
  Q_PROPERTY(QString asOnShown READ asOnShown NOTIFY frameChanged)
  Q_PROPERTY(QString focusKey READ focusKey NOTIFY frameChanged)
  Q_PROPERTY(StockMovementView movement READ movement NOTIFY contentChanged)
  // The table view's header, rows and footer apart: the graph's bindings never carry every month.
  Q_PROPERTY(StockMovementTable movementTable READ movementTable NOTIFY contentChanged)
  Q_PROPERTY(bool movementShown READ movementShown NOTIFY contentChanged)
  Q_PROPERTY(bool productionShown READ productionShown NOTIFY contentChanged)
  Q_PROPERTY(bool detailView READ detailView NOTIFY contentChanged)
  Q_PROPERTY(bool materialsOpen READ materialsOpen NOTIFY contentChanged)
  Q_PROPERTY(bool usageOpen READ usageOpen NOTIFY contentChanged)
  Q_PROPERTY(StockProductionEntries materials READ materials NOTIFY contentChanged)
  Q_PROPERTY(StockProductionEntries usageList READ usageList NOTIFY contentChanged)
  Q_PROPERTY(StockEntriesSheet entries READ entries NOTIFY entriesChanged)
  Q_PROPERTY(bool entriesOpen READ entriesOpen NOTIFY entriesChanged)
  Q_PROPERTY(StockSnapshotPalette colors READ colors CONSTANT)
  // The cards of the page, each notified alone so a re-read that leaves a card as it was rebuilds nothing of it.
  Q_PROPERTY(QStringList blocks READ blocks NOTIFY blocksChanged)
  Q_PROPERTY(StockSnapshotHead head READ head NOTIFY headChanged)
  Q_PROPERTY(StockSnapshotStockCard stockCard READ stockCard NOTIFY stockCardChanged)
  Q_PROPERTY(StockRatesCard ratesCard READ ratesCard NOTIFY ratesCardChanged)
  Q_PROPERTY(StockGodownsCard godownsCard READ godownsCard NOTIFY godownsCardChanged)
  Q_PROPERTY(StockProductionCard productionCard READ productionCard NOTIFY productionCardChanged)
  Q_PROPERTY(QString footer READ footer NOTIFY headChanged)
  Q_PROPERTY(QString batchSearch READ batchSearch NOTIFY godownsCardChanged)
  Q_PROPERTY(bool ratesInfoOpen READ ratesInfoOpen NOTIFY ratesCardChanged)
  // The page's failure sentences: the server's for a date the books cannot answer, else the fixed ones.
  Q_PROPERTY(QString firstFailureText READ firstFailureText NOTIFY frameChanged)
  Q_PROPERTY(QString bannerText READ bannerText NOTIFY frameChanged)
  Q_PROPERTY(StockBillSheet bills READ bills NOTIFY billsChanged)
  Q_PROPERTY(bool billsOpen READ billsOpen NOTIFY billsChanged)

 public:
  enum class Body { Loading, FirstFailed, Snapshot };
  Q_ENUM(Body)
  // What a row of the production card is: a figure line, a rule, a list's "Show more", a label or a note.
  enum ProductionRow { LineRow, RuleRow, MoreRow, LabelRow, NoteRow };
  Q_ENUM(ProductionRow)

  explicit StockSnapshotScreenState(QObject* parent = nullptr);
  ~StockSnapshotScreenState() override;

  void setServices(StockSnapshotServicesPtr services) { services_ = std::move(services); }
  // The page's inputs; the first call starts the first read, later ones start afresh only for another company,
  // item, as-on date or reader.
  void setInputs(QString companyGuid, QString itemGuid, std::optional<QString> asOnDate, QString focus = {},
                 std::optional<StockSnapshotApi> api = std::nullopt);
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void close();
  Q_INVOKABLE void retry() override;

  // The view's choices.
  Q_INVOKABLE void selectMonth(const QString& month);
  Q_INVOKABLE void chooseView(int index);
  Q_INVOKABLE void toggleMaterials();
  Q_INVOKABLE void toggleUsage();
  Q_INVOKABLE void showMovementToo();
  Q_INVOKABLE void openEntries(const QString& month);
  Q_INVOKABLE void closeEntries();
  Q_INVOKABLE void openVoucher(const QString& voucherGuid);
  // The rates card: its tab (0 "Last bill", 1 "Period average"), the rate period, the note, a line's bills.
  Q_INVOKABLE void chooseRateTab(int index);
  Q_INVOKABLE void chooseRatePeriod();
  Q_INVOKABLE void toggleRatesInfo();
  Q_INVOKABLE void openBills(const QString& block, bool last);
  Q_INVOKABLE void closeBills();
  // The godowns card: open or close a godown, search its batches, the next batches, more godowns.
  Q_INVOKABLE void tapGodown(const QString& guid);
  Q_INVOKABLE void searchBatches(const QString& text);
  Q_INVOKABLE void nextBatches();
  Q_INVOKABLE void loadMoreGodowns();
  // The production card: 50 more rows of a list, the other side, the movement under it.
  Q_INVOKABLE void showMoreProduction(const QString& listKey);
  Q_INVOKABLE void switchProductionSide();
  // The stock card's hero size, from the wider text's width at 20 points and the tile's inner width.
  Q_INVOKABLE static double heroSize(double widthAt20, double inner);
  Q_INVOKABLE void chooseAsOn();
  // The information sheet of the snapshot shown: its role note, its rates' note and how the figures are read.
  Q_INVOKABLE void openInformation();
  // The sheet's paragraphs; none before the first snapshot.
  QStringList informationParagraphs() const;

  Body body() const;
  bool busy() const { return reads_->busy(); }
  bool failed() const { return reads_->failed(); }
  QString asOnShown() const { return reads_->asOnShown(); }
  QString focusKey() const { return reads_->page().focus; }
  StockMovementView movement() const { return movement_; }
  StockMovementTable movementTable() const { return movementTable_; }
  bool movementShown() const;
  bool productionShown() const;
  bool detailView() const { return detailView_; }
  bool materialsOpen() const { return materialsOpen_; }
  bool usageOpen() const { return usageOpen_; }
  StockProductionEntries materials() const;
  StockProductionEntries usageList() const;
  StockEntriesSheet entries() const { return entries_; }
  // The light report palette the page is drawn in.
  static StockSnapshotPalette colors();
  bool entriesOpen() const { return entriesOpen_; }

  StockSnapshotReads& reads() { return *reads_; }

  QStringList blocks() const { return blocks_; }
  StockSnapshotHead head() const { return head_; }
  StockSnapshotStockCard stockCard() const { return stockCard_; }
  StockRatesCard ratesCard() const { return ratesCard_; }
  StockGodownsCard godownsCard() const { return godownsCard_; }
  StockProductionCard productionCard() const { return productionCard_; }
  QString footer() const { return footer_; }
  QString batchSearch() const { return batchSearch_; }
  bool ratesInfoOpen() const { return ratesInfoOpen_; }
  QString firstFailureText() const;
  QString bannerText() const;
  StockBillSheet bills() const { return bills_; }
  bool billsOpen() const { return billsOpen_; }
  bool averagesTab() const { return averages_; }
  bool usageSide() const { return usageMode_; }
  const QString& openGodown() const { return openGodown_; }
  // How many cards were built anew since the page was made (the bench's count).
  int cardsRebuilt() const { return cardsRebuilt_; }

 Q_SIGNALS:
  void frameChanged();
  void contentChanged();
  void entriesChanged();
  void blocksChanged();
  void headChanged();
  void stockCardChanged();
  void ratesCardChanged();
  void godownsCardChanged();
  void productionCardChanged();
  void billsChanged();

 private:
  void changed();
  void rebuild();
  void rebuildCards();
  void resetChoices(const QString& focus);

  StockSnapshotServicesPtr services_ = std::make_shared<StockSnapshotServices>();
  std::unique_ptr<StockSnapshotReads> reads_;
  std::optional<QString> shownMonth_;
  bool hadData_ = false;
  bool detailView_ = false, materialsOpen_ = false, usageOpen_ = false, movementToo_ = false;
  bool entriesOpen_ = false;
  StockMovementView movement_;
  StockMovementTable movementTable_;
  StockEntriesSheet entries_;

  // The view's own choices: they live while the page shows one item and start afresh for another.
  bool averages_ = false, usageMode_ = false, ratesInfoOpen_ = false, billsOpen_ = false;
  QString openGodown_, batchSearch_;
  std::map<QString, int> shownRows_;
  QStringList blocks_;
  StockSnapshotHead head_;
  StockSnapshotStockCard stockCard_;
  StockRatesCard ratesCard_;
  StockGodownsCard godownsCard_;
  StockProductionCard productionCard_;
  StockBillSheet bills_;
  QString footer_;
  int cardsRebuilt_ = 0;
};
