#pragma once
// "Sales by place": one company's sales of a period from the world down to a town. One state serves both
// designs, the full screen and the card on the sales dashboard: the geo path and its walk, the reads (a
// handed-in read of the root used once, then prepared nodes while the search is empty at 3 rows, else a
// read), the search 300 ms after the last keystroke, paging and the actions of rows and crumbs.
#include "core/call_route.h"
#include "kits/final_shared/final_date_api.h"
#include "core/json.h"
#include "core/shared_outcome.h"
#include "final/home/sales/final_sales_screen.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "kits/sales_map/final_sales_geography_map.h"

// One line of the sections of the selected tab: a section's heading, a note, a ranked row, its "View all",
// its "Show top 3", a caveat.
struct SalesPlaceLine {
  enum Type { Heading, Note, Row, More, ShowTop, Caveat };
  QString key;
  int type = Heading;
  int section = 0, row = -1;
  QString text;      // heading, note, button or caveat text
  QStringList info;  // a heading's information notes
  bool multi = false;  // a heading of a tab with more than one section
  // A row: rank, label, level and district captions, its figures, bars. The texts made from the figures
  // (share line, share, amounts, bar colours) are formed when a view asks for them, so a long list costs
  // only the rows on screen.
  int rank = 0, rows = 0;
  QString rowKey, label, levelText, districtText, ledgerGuid;
  double value = 0, sharePct = 0, bills = 0, fraction = 0;
  bool hasShare = false;
  bool canOpen = false, customerLink = false, negative = false;
  QString shareLine() const;
  QString share() const;
  QString amount() const;
  QString exact() const;
  QString barColor() const;
  QString cardBarColor() const;
  bool operator==(const SalesPlaceLine&) const = default;
};

// A crumb of the shown reply: the place shown is the last.
struct SalesPlaceCrumb {
  QString key, label;
  bool last = false;
  bool operator==(const SalesPlaceCrumb&) const = default;
};

namespace sales_places {
// Two geo paths are the same when both are lists of texts of the same length, equal in order.
bool samePath(const Json& a, const Json& b);
// The share line: "12.50% of selected place Sales · 3 vouchers" ("—" without a share, "1 voucher").
QString shareLine(const Json& row);
// "<district> district" when the row names a district other than itself and is no district.
QString districtLine(const Json& row);
// A row's level caption: `level_label`, else `level`.
QString levelText(const Json& row);
// The bar's filled fraction: |amount| over the largest, clamped to 0.015…1; 0.015 when the largest is 0.
double barFraction(double amount, double largest);
// The card's bar colour (#AARRGGBB): dark green first, pale green after, red below zero.
QString cardBarColor(int index, double amount);
// "View all 12 customers" for a section with more rows than it sent; empty otherwise.
QString viewAll(const Json& section);
// The lines of a tab's sections, as both designs draw them.
std::vector<SalesPlaceLine> lines(const Json& tab);
// The count on a pill: only the "places" tab, and only when it holds one section.
QString pillCount(const Json& tab);
}  // namespace sales_places

class FinalSalesGeographyState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool embedded READ embedded NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(bool reading READ reading NOTIFY readChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY readChanged)
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY replyChanged)
  Q_PROPERTY(bool unavailable READ unavailable NOTIFY replyChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY replyChanged)
  Q_PROPERTY(KeyedListModelBase* crumbs READ crumbsModel CONSTANT)
  Q_PROPERTY(QString nodeLabel READ nodeLabel NOTIFY replyChanged)
  Q_PROPERTY(QString nodeLevel READ nodeLevel NOTIFY replyChanged)
  Q_PROPERTY(QString amountCompact READ amountCompact NOTIFY replyChanged)
  Q_PROPERTY(QString amountExact READ amountExact NOTIFY replyChanged)
  Q_PROPERTY(QString basis READ basis NOTIFY replyChanged)
  Q_PROPERTY(QString billsLine READ billsLine NOTIFY replyChanged)
  Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY replyChanged)
  Q_PROPERTY(QString nodeReason READ nodeReason NOTIFY replyChanged)
  Q_PROPERTY(QStringList nodeCaveats READ nodeCaveats NOTIFY replyChanged)
  Q_PROPERTY(QStringList replyCaveats READ replyCaveats NOTIFY replyChanged)
  Q_PROPERTY(QStringList nodeInformation READ nodeInformation NOTIFY replyChanged)
  Q_PROPERTY(QString tab READ tab NOTIFY readChanged)
  Q_PROPERTY(QStringList tabIds READ tabIds NOTIFY tabsChanged)
  Q_PROPERTY(QStringList tabLabels READ tabLabels NOTIFY tabsChanged)
  Q_PROPERTY(KeyedListModelBase* pills READ pillsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ linesModel CONSTANT)
  Q_PROPERTY(QString search READ search NOTIFY readChanged)
  Q_PROPERTY(bool mapShown READ mapShown NOTIFY frameChanged)
  Q_PROPERTY(bool atRoot READ atRoot NOTIFY frameChanged)
  // The period bar's selection: the one last applied, else the period as "Custom range".
  Q_PROPERTY(FinalDateSelection dates READ dates NOTIFY frameChanged)
  Q_PROPERTY(FinalSalesGeographyMapState* map READ map CONSTANT)

 public:
  explicit FinalSalesGeographyState(QObject* parent = nullptr);
  ~FinalSalesGeographyState() override;
  void setServices(SalesServices services) { services_ = std::move(services); }

  // The opener's inputs: companyGuid, companyName, fromDate/toDate (dates or yyyyMMdd), call, prepared,
  // embedded, syncRevision. Given again (the card's new period) they restart at the root when they changed.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void navigate(const QVariantList& path);
  void navigate(const Json& path);
  // Back: walks one place up (true); at the root nothing happens here (false): the full screen then closes.
  Q_INVOKABLE bool back();
  Q_INVOKABLE void setSearch(const QString& text);
  Q_INVOKABLE void setTab(const QString& id);
  Q_INVOKABLE void openCrumb(int index);
  Q_INVOKABLE void openLine(int index);
  Q_INVOKABLE void openCustomer(int index);
  Q_INVOKABLE void viewAll(int section);
  Q_INVOKABLE void showTop();
  Q_INVOKABLE void toggleMap();
  // A selection from the period bar (from, to as yyyyMMdd or dates, label, key).
  Q_INVOKABLE void applyDates(const QVariantMap& selection);
  Q_INVOKABLE bool rowNarrow(double screenWidth, double textScale) const;
  void retry() override { read(); }

  // What the view sends and holds, for tests and the map.
  Json selection() const;
  const Json& path() const { return path_; }
  int limit() const { return limit_; }
  const std::optional<Json>& reply() const { return reply_; }
  bool singleCountry() const { return singleCountry_; }
  std::size_t preparedCount() const { return prepared_.size(); }
  // The node the map shows: the single country's prepared node at the root, else the shown reply.
  const Json* displayReply() const;

  bool embedded() const { return embedded_; }
  QString companyName() const { return companyName_; }
  bool reading() const { return status() == Status::Idle || status() == Status::Loading; }
  bool failed() const { return status() == Status::Failed; }
  bool hasReply() const { return reply_.has_value(); }
  bool unavailable() const;
  QString unavailableText() const;
  KeyedListModelBase* crumbsModel() const { return crumbs_; }
  const std::vector<SalesPlaceCrumb>& crumbList() const { return crumbs_->rows(); }
  QString nodeLabel() const;
  QString nodeLevel() const;
  QString amountCompact() const;
  QString amountExact() const;
  QString basis() const;
  QString billsLine() const;
  QString summaryLine() const;
  QString nodeReason() const;
  QStringList nodeCaveats() const;
  QStringList replyCaveats() const;
  QStringList nodeInformation() const;
  QString tab() const { return tab_; }
  QStringList tabIds() const;
  QStringList tabLabels() const;
  KeyedListModelBase* pillsModel() const { return pills_; }
  KeyedListModelBase* linesModel() const { return lines_; }
  const std::vector<SalesPlaceLine>& lineList() const { return lines_->rows(); }
  const std::vector<SalesTab>& pillList() const { return pills_->rows(); }
  QString search() const { return search_; }
  bool mapShown() const { return mapShown_; }
  bool atRoot() const { return path_.empty(); }
  FinalDateSelection dates() const;
  FinalSalesGeographyMapState* map() const { return map_; }

 Q_SIGNALS:
  void frameChanged();
  void readChanged();
  void replyChanged();
  // The tabs' ids or labels changed (not on a keystroke or a page).
  void tabsChanged();
  // The full screen's list goes back to its top.
  void scrollToTop();

 protected:
  // The place in view: a node the last reply prepared, the read handed in with the page, else the cloud's.
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  void statusSettled() override;

 private:
  void read();
  QCoro::Task<void> debounced(quint64 generation);
  void show(Json reply);
  const Json* preparedNode(const Json& path) const;
  bool matchesScope(const Json& reply) const;
  const Json& shownTab() const;
  void build();
  void restart();
  void notify();
  void buildSearching();

  SalesServices services_ = SalesServices::defaults();
  QString companyGuid_, companyName_, from_, to_, syncRevision_;
  CallRoutePtr route_;
  bool embedded_ = false, opened_ = false;
  std::optional<SalesPreparedGeography> given_, preparedRead_;
  QVariantMap dates_;
  Json path_ = Json::array();
  std::optional<Json> reply_;
  QString tab_ = QStringLiteral("places"), search_;
  int limit_ = 3;
  quint64 debounce_ = 0;
  // What the read under way asked: the place, the rows' limit and the search.
  Json askedPath_ = Json::array();
  int askedLimit_ = 3;
  QString askedQuery_;
  // The map is handed a new scene only when what it shows changed (a keystroke or a page leaves it).
  quint64 shownVersion_ = 0, mapVersion_ = 0;
  bool singleCountry_ = false, mapShown_ = true;
  std::vector<Json> prepared_;
  KeyedListModel<SalesTab>* pills_;
  KeyedListModel<SalesPlaceLine>* lines_;
  KeyedListModel<SalesPlaceCrumb>* crumbs_;
  FinalSalesGeographyMapState* map_;
};
