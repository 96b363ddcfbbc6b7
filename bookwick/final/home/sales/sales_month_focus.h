#pragma once
// The month sheet: one chart month's net sales, its sales and credit notes, its book adjustments and its
// leading rows by customer, item, sales ledger, place and other sales, each with its share of the month drawn
// as a bar. It reads its month itself (the dashboard read of the month alone, `currentOnly`), pages all its
// sections by one row limit and opens the drill of any figure or row while the route is current.
#include "final/home/sales/final_sales_screen.h"

// Where a share bar stands in its track, as fractions of the width: the zero line, and the bar from `from`
// across `width`. The scale spans at least 0 to 100 and every share of the section.
struct SalesShareBar {
  double zero = 0, from = 0, width = 0;
};

struct SalesMonthRow {
  QString key, kind, label, amount, exact, share;
  QString ledgerGuid;  // a customer line's ledger: what its snapshot opens, as the line's key may be another id
  bool hasShare = false, negative = false, canOpen = false, customerLink = false;
  double zero = 0, from = 0, width = 0;
  int section = 0, row = 0;
  QString heading;  // set on a section's first line: its heading ("Top 3", "Customers", "Other sales")
  QString more, note;  // the section's "View all …" (on its last line) and its note when it has no rows
  bool operator==(const SalesMonthRow&) const = default;
};

namespace sales_month {
SalesShareBar shareBar(double value, const std::vector<double>& shares);
QString tabLabel(const QString& id);
// The lines of the chosen section and of its additional sections, in order.
std::vector<SalesMonthRow> lines(const Json& reply, const QString& selected, int limit, bool loading);
// The book-adjustment row: kind "other", key "adjustment", among the additional sections.
const Json* adjustment(const Json& reply);
}  // namespace sales_month

class SalesMonthFocusState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool open READ isOpen NOTIFY frameChanged)
  Q_PROPERTY(QString label READ label NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY frameChanged)
  Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY changed)
  Q_PROPERTY(bool reading READ reading NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(QString netCompact READ netCompact NOTIFY changed)
  Q_PROPERTY(QString netExact READ netExact NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* amounts READ amountsModel CONSTANT)
  Q_PROPERTY(QString billsLine READ billsLine NOTIFY changed)
  Q_PROPERTY(QString adjustmentAmount READ adjustmentAmount NOTIFY changed)
  Q_PROPERTY(QString adjustmentExact READ adjustmentExact NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* sections READ sectionsModel CONSTANT)
  Q_PROPERTY(QString selected READ selected NOTIFY frameChanged)
  Q_PROPERTY(bool showTop READ showTop NOTIFY frameChanged)
  Q_PROPERTY(QStringList caveats READ caveats NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)

 public:
  explicit SalesMonthFocusState(QObject* parent = nullptr);
  void setServices(SalesServices services) { services_ = std::move(services); }

  // Opens the sheet for a month's selection (companyGuid, fromDate, toDate, syncRevision) read through `route`.
  void openMonth(Json selection, QString label, QString companyName, CallRoutePtr route);
  Q_INVOKABLE void close();
  Q_INVOKABLE void choose(const QString& id);
  Q_INVOKABLE void viewAll(int section);
  Q_INVOKABLE void showTopThree();
  Q_INVOKABLE void openFigure(const QString& key);
  Q_INVOKABLE void openRow(int index);
  Q_INVOKABLE void openCustomer(int index);
  void retry() override { read(); }

  bool isOpen() const { return current_; }
  int limit() const { return limit_; }
  QString label() const { return label_; }
  QString companyName() const { return companyName_; }
  QString periodText() const;
  bool hasSummary() const { return reply_.has_value(); }
  bool reading() const { return status() == Status::Loading; }
  bool failed() const { return status() == Status::Failed; }
  QString netCompact() const;
  QString netExact() const;
  KeyedListModelBase* amountsModel() const { return amounts_; }
  QString billsLine() const;
  QString adjustmentAmount() const;
  QString adjustmentExact() const;
  KeyedListModelBase* sectionsModel() const { return sections_; }
  const std::vector<SalesTab>& sectionList() const { return sections_->rows(); }
  QString selected() const { return selected_; }
  bool showTop() const { return limit_ > 3; }
  QStringList caveats() const;
  KeyedListModelBase* rowsModel() const { return rows_; }
  const std::vector<SalesMonthRow>& rowList() const { return rows_->rows(); }

 Q_SIGNALS:
  void frameChanged();
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  void statusSettled() override { build(); }

 private:
  QCoro::Task<void> read();
  void build();
  void openDrill(const QString& kind, const QString& key);

  SalesServices services_ = SalesServices::defaults();
  Json selection_ = Json::object();
  QString label_, companyName_, selected_ = QStringLiteral("customer");
  CallRoutePtr route_;
  std::optional<Json> reply_;
  bool current_ = false;
  int limit_ = 3;
  KeyedListModel<SalesMonthRow>* rows_;
  KeyedListModel<SalesAmount>* amounts_;
  KeyedListModel<SalesTab>* sections_;
};
