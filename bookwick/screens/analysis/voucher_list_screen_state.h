#pragma once
// The vouchers of one kind of the selected company over the app-wide range: the summary with its total, a
// search by number or party, an amount filter, the range chip, each voucher's view and the list's export.
// A failed read shows its sentence with "Try again"; a reply of an older request is dropped.
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "screens/analysis/voucher_list_kind.h"
#include "screens/analysis/analysis_services.h"

#include <QColor>
#include <QFuture>
#include <QMetaObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace entity_search {
class EntitySearchTextPreparation;
}
#include <vector>

struct VoucherListRow {
  QString key;
  int index = -1;  // into the loaded rows
  QString number;  // "–" when missing
  QString party;   // "—" when empty
  QString date;
  QString amount;
  QString narration;
  bool hasNarration = false;
  bool operator==(const VoucherListRow&) const = default;
};

namespace voucher_list {
struct Voucher {
  QString guid, date, number, party, narration;
  double amount = 0;
  // Made once when read, so a keystroke or a filter formats nothing again.
  QString numberLower;
  VoucherListRow row;
  int partyId = -1;  // into a PartyIndex's names, once one is made
};
// The distinct party names of a loaded list, each voucher numbered by its name, and their prepared search
// texts once made (none until then): a keystroke then groups rows by number and prepares no name again.
struct PartyIndex {
  std::vector<QString> names;
  std::shared_ptr<entity_search::EntitySearchTextPreparation> preparation;
};
std::vector<Voucher> vouchersOf(const QList<Json>& rows);
// The same over a reply's list (a JSON array of voucher objects; anything else gives none).
std::vector<Voucher> vouchersOfArray(const Json& rows);
PartyIndex indexParties(std::vector<Voucher>& rows);
// The names' search texts prepared on a pooled thread.
QCoro::Task<std::shared_ptr<entity_search::EntitySearchTextPreparation>> preparedNames(std::vector<QString> names);
// The vouchers with their parties indexed.
struct LoadedVouchers {
  std::vector<Voucher> vouchers;
  PartyIndex parties;
};
// Reads rows as vouchersOf does, in pieces on pooled threads, and indexes them there; the rows are freed
// there too, after the read.
QCoro::Task<LoadedVouchers> vouchersOnWorkers(QList<Json> rows);
// The same, begun at once, its end a future: the screen's thread waits for none of it.
QFuture<LoadedVouchers> vouchersInBackground(std::shared_ptr<const QList<Json>> rows);
// What the first frame of a long list needs of every row: each amount in order (the total is summed in that
// order, as the shown rows' total is) and the longest number (its column's width, as noColumnWidth picks
// it); and the first `firstCount` vouchers read whole.
struct FirstSight {
  std::vector<double> amounts;
  QString longestNumber = QStringLiteral("No.");
  std::vector<Voucher> first;
};
FirstSight firstSightOf(const QList<Json>& rows, size_t firstCount);
// "₹-250.00", "₹12,34,567.50".
QString formatAmount(double amount);
// 05-Apr-2024 for 20240405; another text trimmed as it is.
QString formatDate(const QString& ymd);
// A bound typed in the filter: commas removed and trimmed; none when empty or unreadable.
std::optional<double> parseBound(const QString& text);
// A bound as the filter shows it again: whole rupees.
QString boundText(const std::optional<double>& bound);
// The shown rows' indices: the amount bounds (inclusive) in server order; with a search, the number hits
// then the parties ranked against the search (each distinct name ranked once, its rows in server order).
// With `parties` (made over these rows), the same answer without hashing a name per row.
std::vector<int> filtered(const std::vector<Voucher>& rows, const QString& search, std::optional<double> low,
                          std::optional<double> high, const PartyIndex* parties = nullptr);
// The longest number (by characters, from "No.") laid out by `width`, plus 14, held to 48..150.
double noColumnWidth(const std::vector<Voucher>& rows, const std::function<double(const QString&)>& width);
double noColumnWidthOf(const QString& longest, const std::function<double(const QString&)>& width);
// 13-pixel bold, as the number column draws it.
double numberTextWidth(const QString& text);
}  // namespace voucher_list

class VoucherListScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY kindChanged)
  Q_PROPERTY(QColor accent READ accent NOTIFY kindChanged)
  Q_PROPERTY(QString icon READ icon NOTIFY kindChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY summaryChanged)
  Q_PROPERTY(QString dateChip READ dateChip NOTIFY summaryChanged)
  Q_PROPERTY(QString totalCaption READ totalCaption NOTIFY summaryChanged)
  Q_PROPERTY(QString totalText READ totalText NOTIFY summaryChanged)
  Q_PROPERTY(QString pill READ pill NOTIFY summaryChanged)
  Q_PROPERTY(QString searchText READ searchText NOTIFY filterChanged)
  Q_PROPERTY(bool filterSet READ filterSet NOTIFY filterChanged)
  Q_PROPERTY(QString lowText READ lowText NOTIFY filterChanged)
  Q_PROPERTY(QString highText READ highText NOTIFY filterChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(bool listEmpty READ listEmpty NOTIFY filterChanged)
  Q_PROPERTY(bool searchActive READ searchActive NOTIFY filterChanged)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY filterChanged)
  Q_PROPERTY(double noColWidth READ noColWidth NOTIFY filterChanged)
  Q_PROPERTY(bool exportShown READ exportShown NOTIFY filterChanged)
  Q_PROPERTY(QString lastNotice READ lastNotice NOTIFY noticeChanged)

 public:
  explicit VoucherListScreenState(QObject* parent = nullptr);
  ~VoucherListScreenState() override;
  void setServices(AnalysisServicesPtr services) { services_ = std::move(services); }
  // Replaces the width of the number texts (a test's; the font's by default).
  void setMeasure(std::function<double(const QString&)> width) { measure_ = std::move(width); }

  // properties: "voucherKind", a kind's map (VoucherKind::toMap) or its type name.
  Q_INVOKABLE void open(const QVariantMap& properties = {});
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void setSearch(const QString& text);
  Q_INVOKABLE void clearSearch() { setSearch({}); }
  // The filter's Apply with the two fields as typed; Clear.
  Q_INVOKABLE void applyFilter(const QString& low, const QString& high);
  Q_INVOKABLE void clearFilter();
  Q_INVOKABLE void pickDateRange();
  Q_INVOKABLE void showDetails(int index);
  // "xlsx" or "pdf".
  Q_INVOKABLE void exportAs(const QString& format);
  QCoro::Task<void> exportFlow(QString format);

  QString title() const { return kind_.title; }
  QColor accent() const { return QColor::fromRgba(kind_.color); }
  QString icon() const { return kind_.icon; }
  const VoucherListKind& kind() const { return kind_; }
  QString companyName() const { return companyName_.isEmpty() ? QStringLiteral("No Company Selected") : companyName_; }
  QString dateChip() const;
  QString totalCaption() const;
  QString totalText() const { return voucher_list::formatAmount(total_); }
  double total() const { return total_; }
  QString pill() const;
  QString searchText() const { return search_; }
  bool filterSet() const { return low_ || high_; }
  QString lowText() const { return voucher_list::boundText(low_); }
  QString highText() const { return voucher_list::boundText(high_); }
  std::optional<double> low() const { return low_; }
  std::optional<double> high() const { return high_; }
  KeyedListModelBase* rows() const { return rows_; }
  const KeyedListModel<VoucherListRow>& rowModel() const { return *rows_; }
  // The whole list, also while its rows past the first are still being read (it waits for them).
  const std::vector<voucher_list::Voucher>& loaded() const {
    const_cast<VoucherListScreenState*>(this)->completeFill();
    return vouchers_;
  }
  const std::vector<int>& shownIndices() const {
    const_cast<VoucherListScreenState*>(this)->completeFill();
    return shown_;
  }
  // A long list first shows its first rows, with its total, count and number column from every row, while the
  // rest are read; false once every row is in.
  bool filling() const { return fillBatch_ != 0; }
  bool listEmpty() const { return shown_.empty(); }
  bool searchActive() const { return !search_.trimmed().isEmpty() || low_ || high_; }
  QString emptyText() const;
  double noColWidth() const { return noColWidth_; }
  bool exportShown() const { return !loading() && !vouchers_.empty(); }
  QString lastNotice() const { return lastNotice_; }
  QString fromDate() const { return from_; }
  QString toDate() const { return to_; }

 Q_SIGNALS:
  // One change of the list emits all three.
  void listChanged();
  void kindChanged();
  void summaryChanged();
  void filterChanged();
  void noticeChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  QCoro::Task<void> prepareParties();
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { Q_EMIT listChanged(); }

 private:
  void onAppDateRangeChanged();
  void redraw();
  // The first sight of a long list: its first rows shown, every row's amount and number read.
  void showFirstSight(voucher_list::FirstSight sight, size_t count);
  // The rest of the list read: every voucher in, the rows past the first shown (no frame waits for it).
  QCoro::Task<void> fillLater(quint64 batch);
  // Waits for the rest of the list now (a search, a filter, an export or a reader of the list needs it).
  void completeFill();
  void takeFill(voucher_list::LoadedVouchers whole);
  void notify(const QString& text);

  AnalysisServicesPtr services_;
  std::function<double(const QString&)> measure_;
  VoucherListKind kind_;
  QString companyGuid_, companyName_;
  QString from_, to_;
  std::vector<voucher_list::Voucher> vouchers_;
  // The vouchers the latest fetch read (off the UI thread), until its reply is accepted.
  voucher_list::LoadedVouchers fetched_;
  voucher_list::PartyIndex parties_;
  quint64 fetchedBatch_ = 0, batches_ = 0;
  // The latest fetch of a long list: its first sight, and the whole read still running on pooled threads.
  std::optional<voucher_list::FirstSight> fetchedSight_;
  size_t fetchedCount_ = 0;
  QFuture<voucher_list::LoadedVouchers> fetchedWhole_;
  // While the rows shown are the first sight's: the batch the rest belongs to (0: none), its read, and the
  // rows the model holds so far.
  quint64 fillBatch_ = 0;
  QFuture<voucher_list::LoadedVouchers> filling_;
  size_t rowsMade_ = 0;
  std::vector<int> shown_;
  double total_ = 0;
  double noColWidth_ = 56;
  QString search_;
  std::optional<double> low_, high_;
  QString lastNotice_;
  QMetaObject::Connection rangeConnection_;
  KeyedListModel<VoucherListRow>* rows_;
};
