#pragma once
// "Stock summary": every stock item's closing quantity and closing value over a period, searched by name,
// a chosen number of rows at a time, each item unfolding to its opening, inward and outward quantities and
// opening the item's own stock summary. One read of `StockSummaryApi` per period; the rows are made once
// per reply and per search or row choice, drawn in the app theme.
#include "final/question_bank/stock/stock_question_texts.h"
#include "final/question_bank/stock/stock_page_doors.h"
#include "core/call_route.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/period_screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/stock_movement_api.h"
#include "kits/qb/stock_summary_api.h"

#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct StockSummaryRow {
  QString guid;
  QString name;
  QString quantity;      // stockSummaryQuantity of the closing quantity
  QString unit;
  QString valueText;     // the value, or "—"
  QString valueNote;     // "Stock changed", "Cost needs checking" or empty
  bool stockChanged = false;
  bool unfolded = false;
  QString foldTip;       // "Show movements for Bolt"
  QString panelTitle;    // "Stock movement · Quantity (NOS)"
  QString opening, inward, outward;
  QString reasonLine;    // when the quantities cannot all be established
  // The row's place in the list shown, its key in the list model: a search or a new reply rewrites the rows
  // in view in place (only the roles that changed), rather than destroying their items and making new ones.
  int slot = 0;
  bool operator==(const StockSummaryRow&) const = default;
};

struct StockSummaryChip {
  QString key;  // "stock-summary-rows-10", "stock-summary-rows-all"
  QString label;
  qint64 count = 0;  // 0 for "All"
  bool selected = false;
  bool operator==(const StockSummaryChip&) const = default;
};

namespace stock_summary {
// Sorted by lower-cased name (code unit by code unit, a prefix first), then by GUID case-sensitively.
void sortItems(std::vector<Json>& items);
// One row's texts from the item and its closing value.
StockSummaryRow row(const Json& item, bool unfolded);
// The value text: compact for none, zero or at least one rupee in size, else the exact rupees and paise.
QString valueText(const Json& closingValue);
// The reply's `information` as one text.
QString informationText(const Json& information);
}  // namespace stock_summary

class StockSummaryScreenState : public PeriodScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection selection READ selection NOTIFY inputsChanged)
  Q_PROPERTY(StockPageColours colours READ colours CONSTANT)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY rowsChanged)
  Q_PROPERTY(QString countLine READ countLine NOTIFY rowsChanged)
  Q_PROPERTY(bool columnTitleShown READ columnTitleShown NOTIFY rowsChanged)
  Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY rowsChanged)
  Q_PROPERTY(bool loadMoreShown READ loadMoreShown NOTIFY rowsChanged)
  Q_PROPERTY(bool hasInformation READ hasInformation NOTIFY rowsChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* chips READ chips CONSTANT)

 public:
  explicit StockSummaryScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, fromYmd, toYmd and the question's call ("api", "call" or "rpc").
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyGuid, QString companyName, QString fromYmd, QString toYmd, CallRoutePtr route);
  void setDoors(StockPageDoorsPtr doors) { doors_ = std::move(doors); }

  Q_INVOKABLE void chooseRows(int count);  // 0: "All"
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void toggle(const QString& guid);
  Q_INVOKABLE void openItem(const QString& guid);
  QCoro::Task<void> openItemFlow(QString guid);
  Q_INVOKABLE void about();

  QString companyName() const { return companyName_; }
  FinalDateSelection selection() const;
  StockPageColours colours() const;
  QString search() const { return search_; }
  void setSearch(const QString& text);
  QString countLine() const { return countLine_; }
  bool columnTitleShown() const { return shownCount_ > 0; }
  QString emptyLine() const;
  bool loadMoreShown() const { return loadMore_; }
  bool hasInformation() const;
  KeyedListModelBase* rows() const { return rows_; }
  KeyedListModelBase* chips() const { return chips_; }
  const std::vector<StockSummaryRow>& rowList() const { return rows_->rows(); }
  const std::vector<StockSummaryChip>& chipList() const { return chips_->rows(); }
  QString informationText() const;
  const FinalDateSelection& period() const { return period_; }

 Q_SIGNALS:
  void inputsChanged();
  void rowsChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return opened_; }
  QString failureText(const std::exception&) override { return QStringLiteral("Stock summary could not be loaded."); }
  void statusSettled() override;

 protected:
  void takePeriod(const FinalDateSelection& selection) override;
  FinalDateApi* periodDates() const override { return dates_.get(); }

 private:
  void redraw();

  QString companyGuid_, companyName_;
  FinalDateSelection period_;
  std::optional<FinalDateSelection> chosen_;
  CallRoutePtr route_;
  std::shared_ptr<FinalDateApi> dates_;
  bool opened_ = false;
  std::optional<Json> reply_;
  std::vector<Json> items_;
  // Read once per reply: each item's row (folded) and its lower-cased name.
  std::vector<StockSummaryRow> itemRows_;
  std::vector<QString> lowerNames_;
  QString search_;
  std::optional<qint64> rowLimit_ = 10;
  qint64 rowsWanted_ = 10;
  QSet<QString> unfolded_;
  qint64 shownCount_ = 0;
  QString countLine_;
  bool loadMore_ = false;
  StockPageDoorsPtr doors_ = std::make_shared<StockPageDoors>();
  KeyedListModel<StockSummaryRow>* rows_;
  KeyedListModel<StockSummaryChip>* chips_;
};
