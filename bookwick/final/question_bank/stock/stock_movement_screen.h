#pragma once
// "Stock movement" of one item over a period, or its "Item stock summary" (the summary flag): the item
// picker when no item is asked, then the report, each line of which opens the vouchers behind it; the
// summary variant shows the closing quantity with its value at cost and the vouchers that moved it in, out
// or not at all, each opening in full. One `StockMovementApi` read per item and period; the screen hands
// that API (its call) on to every page it opens.
#include "final/question_bank/stock/stock_question_texts.h"
#include "final/question_bank/stock/stock_page_doors.h"
#include "core/call_route.h"
#include "final/question_bank/stock/stock_report_lines.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/period_screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/stock_movement_api.h"

#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

struct StockPickerRow {
  QString guid;
  QString name;
  QString unit;
  bool operator==(const StockPickerRow&) const = default;
};

namespace stock_movement {
// The movement report's lines (movement variant), its sections open as `expanded` says.
std::vector<StockReportLine> reportLines(const Json& movement, const QString& companyName, const QString& fromYmd,
                                         const QString& toYmd, const QSet<QString>& expanded);
// The item stock summary's lines; `opening` is the voucher being opened.
std::vector<StockReportLine> summaryLines(const Json& movement, const std::optional<Json>& closingValue, const QString& itemGuid,
                                          const QString& fromYmd, const QString& toYmd, const QSet<QString>& expanded,
                                          const std::optional<QString>& opening);
}  // namespace stock_movement

class StockMovementScreenState : public PeriodScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class View { Spinner, Failed, Picker, Report };
  Q_ENUM(View)

 protected:
  void takePeriod(const FinalDateSelection& selection) override;
  FinalDateApi* periodDates() const override { return dates_.get(); }

 private:
  Q_PROPERTY(View view READ view NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(bool summary READ summary NOTIFY changed)
  Q_PROPERTY(bool busy READ loading NOTIFY changed)
  Q_PROPERTY(bool reportFailed READ reportFailed NOTIFY changed)
  Q_PROPERTY(QString itemName READ itemName NOTIFY changed)
  Q_PROPERTY(FinalDateSelection selection READ selection NOTIFY changed)
  Q_PROPERTY(StockPageColours colours READ colours CONSTANT)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* pickerRows READ pickerRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)

 public:
  explicit StockMovementScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, fromYmd, toYmd, itemGuid (optional), requireGross (the summary flag) and the
  // question's call ("api", "call" or "rpc").
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyGuid, QString companyName, QString fromYmd, QString toYmd, std::optional<QString> itemGuid,
            bool summary, CallRoutePtr route);
  void setDoors(StockPageDoorsPtr doors) { doors_ = std::move(doors); }

  Q_INVOKABLE void pick(const QString& itemGuid);
  Q_INVOKABLE void backToPicker();
  // What a report line's action asks: "kind:<kind>" (empty: all), "toggle:<section>", "open:<guid>",
  // "picker", "retry".
  Q_INVOKABLE void act(const QString& action);
  QCoro::Task<void> openVouchersFlow(QString kind);
  QCoro::Task<void> openFullVoucherFlow(QString voucherGuid);
  // Loads the current item again: after a failed first load, the caller's item.
  void retry() override;

  View view() const;
  QString title() const;
  QString companyName() const { return companyName_; }
  bool summary() const { return summary_; }
  bool reportFailed() const { return status() == Status::Failed; }
  QString itemName() const;
  FinalDateSelection selection() const;
  StockPageColours colours() const;
  QString search() const { return search_; }
  void setSearch(const QString& text);
  KeyedListModelBase* pickerRows() const { return pickerRows_; }
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<StockPickerRow>& pickerList() const { return pickerRows_->rows(); }
  const std::vector<StockReportLine>& lineList() const { return lines_->rows(); }
  const std::optional<Json>& movement() const { return movement_; }
  std::optional<QString> currentItem() const { return current_; }
  QString fromYmd() const { return from_; }
  QString toYmd() const { return to_; }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return opened_; }
  QString failureText(const std::exception&) override;
  void statusSettled() override { redraw(); }

 private:
  void load(std::optional<QString> item);
  void redraw();

  QString companyGuid_, companyName_, from_, to_;
  bool summary_ = false;
  bool opened_ = false;
  bool accepted_ = false;  // a load was accepted once
  CallRoutePtr route_;
  std::shared_ptr<FinalDateApi> dates_;
  std::optional<FinalDateSelection> chosen_;
  std::optional<QString> caller_, asked_, current_;
  Json items_ = Json::array();
  std::optional<Json> movement_, closing_;
  QString search_;
  QSet<QString> expanded_;
  std::optional<QString> opening_;  // the voucher being opened
  StockPageDoorsPtr doors_ = std::make_shared<StockPageDoors>();
  KeyedListModel<StockPickerRow>* pickerRows_;
  KeyedListModel<StockReportLine>* lines_;
};
