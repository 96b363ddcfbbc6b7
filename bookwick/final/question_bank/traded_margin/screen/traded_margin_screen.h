#pragma once
// "Traded-item margin": one stock item's gross profit over a period, on one page that shows one view at a
// time: the item picker, the overview, the sales and cost working, the bills with their margins, one bill,
// and the month-by-month trend. Every figure is the reply's; a voucher opens only after the margin service
// admits it for the answer still shown. The screen hands its call to every page it opens.
#include "core/call_route.h"
#include "final/question_bank/traded_margin/screen/margin_lines.h"
#include "final/question_bank/traded_margin/screen/margin_page_doors.h"
#include "final/question_bank/traded_margin/traded_margin_api.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/voucher_door/voucher_door.h"

#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

struct MarginPickerRow {
  QString guid;
  QString name;
  QString unit;
  bool operator==(const MarginPickerRow&) const = default;
};

struct TradedMarginOpen {
  QString companyGuid, companyName, fromYmd, toYmd;
  std::optional<QString> itemGuid;
  bool trend = false;
  bool yearToDate = false;
  CallRoutePtr rpc;  // none: the cloud client
};

namespace traded_margin_views {
// The views' lines for an answer; pure, so the texts are tested as tables.
struct Inputs {
  const Json* answer = nullptr;
  QString companyName, fromYmd, toYmd;
  bool trendScreen = false;   // the screen was opened for the trend
  bool showPercent = false;   // the trend's series
  bool opening = false;       // a voucher is being admitted
  int billLimit = 5;
  const Json* bill = nullptr;
  QSet<QString> toggled;      // sections the user flipped from their first state
};
std::vector<MarginLine> overview(const Inputs& in);
std::vector<MarginLine> working(const Inputs& in);
std::vector<MarginLine> bills(const Inputs& in);
std::vector<MarginLine> billWorking(const Inputs& in);
std::vector<MarginLine> trend(const Inputs& in);
}  // namespace traded_margin_views

class TradedMarginScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Page { Spinner, Failed, Picker, Answer };
  Q_ENUM(Page)
  enum class View { Overview, Working, Bills, Bill, Trend };
  Q_ENUM(View)

 private:
  Q_PROPERTY(Page page READ page NOTIFY changed)
  Q_PROPERTY(View view READ view NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(FinalDateSelection selection READ selection NOTIFY changed)
  Q_PROPERTY(bool showsPeriod READ showsPeriod NOTIFY changed)
  Q_PROPERTY(bool noItems READ noItems NOTIFY changed)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* pickerRows READ pickerRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)
  Q_PROPERTY(KeyedListModelBase* chartColumns READ chartColumns CONSTANT)

 public:
  explicit TradedMarginScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, fromYmd, toYmd, itemGuid (optional), trend, yearToDate (or the router's
  // ownPeriod) and the question's call ("api", "call" or "rpc").
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(TradedMarginOpen o);
  void setDoors(MarginPageDoorsPtr doors) { doors_ = std::move(doors); }

  Q_INVOKABLE void pick(const QString& itemGuid);
  Q_INVOKABLE void applyPeriod(const QVariantMap& selection);
  Q_INVOKABLE void attachPeriodControl(QObject* control);
  // What a line asks: "show:working", "show:bills", "bill:<n>", "more", "toggle:<id>", "voucher:<guid>",
  // "trendDoor", "month:<n>", "series:percent", "series:money".
  Q_INVOKABLE void act(const QString& action);
  // The back step: true when it changed the view (the page stays), false when the page should leave.
  Q_INVOKABLE bool stepBack();
  void retry() override;
  QCoro::Task<void> openVoucher(QString voucherGuid);

  Page page() const;
  View view() const;
  QString title() const;
  QString companyName() const { return companyName_; }
  FinalDateSelection selection() const;
  bool showsPeriod() const;
  bool noItems() const { return items_.empty(); }
  QString search() const { return search_; }
  void setSearch(const QString& text);
  KeyedListModelBase* pickerRows() const { return pickerRows_; }
  KeyedListModelBase* lines() const { return lines_; }
  // The months of the chart the view shows (none without one).
  KeyedListModelBase* chartColumns() const { return chartColumns_; }
  const std::vector<MarginPickerRow>& pickerList() const { return pickerRows_->rows(); }
  const std::vector<MarginLine>& lineList() const { return lines_->rows(); }
  const std::optional<Json>& answer() const { return answer_; }
  QString fromYmd() const { return from_; }
  QString toYmd() const { return to_; }
  bool yearToDate() const { return ytd_; }
  bool opening() const { return opening_; }
  int billLimit() const { return billLimit_; }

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
  void show(View view);
  void redraw();
  bool trendAnswer() const;
  QCoro::Task<void> pushPage(QVariantMap properties);

  QString companyGuid_, companyName_, from_, to_;
  bool trend_ = false, ytd_ = false, opened_ = false;
  CallRoutePtr route_;
  std::shared_ptr<FinalDateApi> dates_;
  std::optional<FinalDateSelection> selection_;
  std::optional<QString> itemGuid_;
  Json items_ = Json::array();
  std::optional<Json> answer_;
  std::optional<Json> bill_;
  View view_ = View::Overview;
  QString search_;
  QSet<QString> toggled_;
  bool showPercent_ = false;
  bool opening_ = false;
  quint64 serial_ = 0;
  int billLimit_ = 5;
  MarginPageDoorsPtr doors_ = std::make_shared<MarginPageDoors>();
  KeyedListModel<MarginPickerRow>* pickerRows_;
  KeyedListModel<MarginLine>* lines_;
  KeyedListModel<ChartColumn>* chartColumns_;
};
