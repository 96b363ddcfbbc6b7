#pragma once
// Credit notes against sales (report S6): the card comparing the latest period's credit-note rate with an
// earlier one on one scale, its worked sum from gross to net sales, and the credit-note vouchers of one period
// with their item lines and one search over both. Figures and sentences are the server's; the texts here pick
// and format, and the vouchers screen refuses a reply that does not answer its request.
#include "final/customer_analysis/customer_analysis_calls.h"
#include "kits/final_shared/final_date_api.h"
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_charts.h"
#include "kits/base/screen_ids.h"

#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "final/customer_analysis/customer_analysis_page.h"

#define VELMORA_CUSTOMER_CREDIT_NOTE_SCREEN_IDS(X) X(customerCreditNoteVouchers, "Credit Notes")
VELMORA_DECLARE_SCREEN_IDS(declareCustomerCreditNoteScreenIds, VELMORA_CUSTOMER_CREDIT_NOTE_SCREEN_IDS)

// One period's share line of S6.
struct CreditNoteShareLine {
  Q_GADGET
  QML_VALUE_TYPE(customerCreditNoteShareLine)
  Q_PROPERTY(QString word MEMBER word)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QString rateText MEMBER rateText)
  Q_PROPERTY(double position MEMBER position)
  Q_PROPERTY(double zero MEMBER zero)
 public:
  QString word;
  QString caption;
  QString rateText;
  double position = 0;
  double zero = 0;
  bool operator==(const CreditNoteShareLine&) const = default;
};

// S6's card.
struct CreditNoteSwipeView {
  Q_GADGET
  QML_VALUE_TYPE(customerCreditNoteSwipeView)
  Q_PROPERTY(QString answer MEMBER answer)
  Q_PROPERTY(bool linesReady MEMBER linesReady)
  Q_PROPERTY(CreditNoteShareLine priorLine MEMBER priorLine)
  Q_PROPERTY(CreditNoteShareLine currentLine MEMBER currentLine)
  Q_PROPERTY(QString axis MEMBER axis)
  Q_PROPERTY(QString rateNote MEMBER rateNote)
  Q_PROPERTY(QString currentRate MEMBER currentRate)
  Q_PROPERTY(QString priorRate MEMBER priorRate)
  Q_PROPERTY(QString priorNote MEMBER priorNote)
  Q_PROPERTY(QString compactNotes MEMBER compactNotes)
  Q_PROPERTY(QString compactGross MEMBER compactGross)
  Q_PROPERTY(QString exactLine MEMBER exactLine)
  Q_PROPERTY(QString currentNote MEMBER currentNote)
  Q_PROPERTY(bool openCurrent MEMBER openCurrent)
  Q_PROPERTY(bool openPrior MEMBER openPrior)
 public:
  QString answer;
  bool linesReady = false;
  CreditNoteShareLine priorLine;
  CreditNoteShareLine currentLine;
  QString axis;
  QString rateNote;
  QString currentRate;
  QString priorRate;
  QString priorNote;
  QString compactNotes;
  QString compactGross;
  QString exactLine;
  QString currentNote;
  bool openCurrent = false;
  bool openPrior = false;
  bool operator==(const CreditNoteSwipeView&) const = default;
};

// "How net Sales is worked out".
struct CreditNoteExplanation {
  Q_GADGET
  QML_VALUE_TYPE(customerCreditNoteExplanation)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(QVariantList rows MEMBER rows)
  Q_PROPERTY(bool negative MEMBER negative)
 public:
  QString title;
  QString basis;
  QVariantList rows;
  bool negative = false;
  bool operator==(const CreditNoteExplanation&) const = default;
};

namespace credit_notes {

// Two decimals and "%", "—" for none.
QString rateText(std::optional<double> rate);
// `plot.available` true and all three positions numbers.
bool linesReady(const Json& comparison);
struct TrackPaint {
  QRectF track;
  std::optional<QRectF> bar;
  std::optional<double> zeroX;
};
TrackPaint trackPaint(double position, double zero, double width, double height);
// The card's texts: {question, answer, linesReady, priorLine, currentLine, axis, rateNote, currentRate, priorRate,
// priorNote, compactNotes, compactGross, exactLine, currentNote, openCurrent, openPrior}; prior/current line
// maps {word, caption, rateText, position, zero}.
CreditNoteSwipeView swipeView(const Json& report, bool fullReport);
// The worked sum: {title, basis, rows ({label, amount, strong}), negative}.
CreditNoteExplanation explanationView(const Json& comparison);
// The "About" sheet's data: each information text kept at its first place only, the field notes appended.
Json sheetData(const Json& report);
// Its texts in the sheet's order: the remaining information texts, then the field notes.
QStringList sheetTexts(const Json& sheet);
// A recorded rate as exact money: 1,250/Nos gives ₹1,250.00/Nos; a text that does not start with a number
// is kept; a number is money.
QString rate(const Json* recorded);
// The request of the vouchers screen for a period map of `credit_note_comparison`.
Json voucherRequest(const Json& report, const Json& replySelections, const Json& period);
// The eight scope keys as asked (missing on both sides equal).
bool sameScope(const Json& request, const Json& replySelections);
// The lower-cased text a voucher row (or an item row) is searched in.
QString searchText(const Json& row);
QString itemSearchText(const Json& item);
// Every piece of the trimmed, lower-cased search (split at white space) is in the text.
bool matches(const QString& text, const QStringList& pieces);
QStringList searchPieces(const QString& search);
// The item line's view {key, name, voucherLine, quantityLine, amount, reversal, guid}.
QVariantMap itemLineView(const Json& item, bool tappable);
// The voucher tile's view {key, guid, title, amount, reversal, subtitle, items (item line views)}.
QVariantMap voucherView(const Json& row);

}  // namespace credit_notes

// The S6 card of the page.
class CreditNoteSwipeState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(CustomerAnalysisPageState* page READ page WRITE setPage NOTIFY pageSet)
  Q_PROPERTY(bool fullReport MEMBER fullReport_ NOTIFY reportChanged)
  // On the findings deck: the card heads itself "Velmora’s Analysis" with the deck position ("" for none).
  Q_PROPERTY(bool deckHeader MEMBER deckHeader_ NOTIFY lookChanged)
  Q_PROPERTY(QString position MEMBER position_ NOTIFY lookChanged)
  // S6's own period and comparison ({} without dates), changed in place through the page's period read.
  Q_PROPERTY(FinalDateSelection datesMain READ datesMain NOTIFY reportChanged)
  Q_PROPERTY(FinalDateSelection datesComparison READ datesComparison NOTIFY reportChanged)
  Q_PROPERTY(CreditNoteSwipeView view READ view NOTIFY reportChanged)
  Q_PROPERTY(CreditNoteExplanation explanation READ explanation NOTIFY reportChanged)
  // The sheet's further texts under "Read more": each information text once, then the field notes.
  Q_PROPERTY(QStringList sheetTexts READ sheetTexts NOTIFY reportChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY reportChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY reportChanged)

 public:
  explicit CreditNoteSwipeState(QObject* parent = nullptr);
  CustomerAnalysisPageState* page() const { return page_; }
  void setPage(CustomerAnalysisPageState* page);
  CreditNoteSwipeView view() const;
  CreditNoteExplanation explanation() const;
  QStringList sheetTexts() const;
  bool loading() const;
  QString errorText() const;
  Json report() const;
  FinalDateSelection datesMain() const;
  FinalDateSelection datesComparison() const;
  // How the vouchers screen is opened (the navigator; tests take it).
  static std::function<void(QString id, QVariantMap properties)>& openScreen();

  // "current" or "prior": the credit-note vouchers of that period.
  Q_INVOKABLE void openVouchers(const QString& side);
  // S6's last period request sent again (nothing when none was sent).
  Q_INVOKABLE void retry();
  // A period picked in S6's own control: a changed range reads S6 again, the same dates do nothing.
  Q_INVOKABLE void applyMain(const QVariantMap& period);
  Q_INVOKABLE void applyComparison(const QVariantMap& period);

 Q_SIGNALS:
  void pageSet();
  void reportChanged();
  void lookChanged();

 private:
  void applyDates(const QString& from, const QString& to, std::optional<std::pair<QString, QString>> compare);

  QPointer<CustomerAnalysisPageState> page_;
  QMetaObject::Connection pageLink_;
  bool fullReport_ = true;
  bool deckHeader_ = false;
  QString position_;
};

struct CreditNoteVoucherLines {
  Q_GADGET
  QML_VALUE_TYPE(customerCreditNoteVoucherLines)
  Q_PROPERTY(QString countLine MEMBER countLine)
  Q_PROPERTY(QString total MEMBER total)
  Q_PROPERTY(QString exactLine MEMBER exactLine)
  Q_PROPERTY(bool unavailable MEMBER unavailable)
  Q_PROPERTY(QString summary MEMBER summary)
  Q_PROPERTY(QString itemsEmpty MEMBER itemsEmpty)
  Q_PROPERTY(QString vouchersEmpty MEMBER vouchersEmpty)
  Q_PROPERTY(QString itemsMore MEMBER itemsMore)
  Q_PROPERTY(QString vouchersMore MEMBER vouchersMore)
 public:
  QString countLine;
  QString total;
  QString exactLine;
  bool unavailable = false;
  QString summary;
  QString itemsEmpty;
  QString vouchersEmpty;
  QString itemsMore;
  QString vouchersMore;
  bool operator==(const CreditNoteVoucherLines&) const = default;
};

// One credit-note period's vouchers.
class CreditNoteVoucherScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Body body READ body NOTIFY stateChanged)
  Q_PROPERTY(QString customerName READ customerName NOTIFY stateChanged)
  Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY stateChanged)
  // countLine, total, exactLine, summary, unavailable, itemsEmpty, vouchersEmpty, itemsMore, vouchersMore
  Q_PROPERTY(CreditNoteVoucherLines lines READ lines NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* items READ itemsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* vouchers READ vouchersModel CONSTANT)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY listChanged)
  Q_PROPERTY(bool opening READ opening NOTIFY listChanged)
  // "How this is worked out": the reply's own words.
  Q_PROPERTY(QStringList infoTexts READ infoTexts NOTIFY stateChanged)

 public:
  enum class Body { Reading, Failed, Shown };
  Q_ENUM(Body)
  struct Inputs {
    Json period = Json::object();
    Json request = Json::object();
    QString customerName;
    CustomerAnalysisReadPtr loadDrill;
    CustomerAnalysisVoucherOpeningPtr openVoucher;
    std::function<bool()> isCurrent;
  };
  explicit CreditNoteVoucherScreenState(QObject* parent = nullptr);
  ~CreditNoteVoucherScreenState() override;
  void start(Inputs inputs);
  // From the view: page (the analysis page), period and request (JSON texts), customerName.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void read();
  Q_INVOKABLE void closed();

  Body body() const;
  QString customerName() const { return in_.customerName; }
  QString periodLabel() const;
  CreditNoteVoucherLines lines() const;
  KeyedListModelBase* itemsModel() const { return itemsModel_; }
  KeyedListModelBase* vouchersModel() const { return vouchersModel_; }
  QString search() const { return search_; }
  void setSearch(const QString& text);
  bool opening() const { return opening_; }
  QStringList infoTexts() const;
  int shownVouchers() const { return shownVouchers_; }
  int shownItems() const { return shownItems_; }
  const std::optional<Json>& reply() const { return reply_; }

  Q_INVOKABLE void loadMoreVouchers();
  Q_INVOKABLE void loadMoreItems();
  // A voucher row's (or item row's) voucher, one at a time.
  Q_INVOKABLE void openVoucher(const QString& guid);
  QCoro::Task<void> open(Json row);

 Q_SIGNALS:
  void stateChanged();
  void listChanged();
  void snack(const QString& text);

 private:
  void rebuild();

  Inputs in_;
  std::optional<Json> reply_;
  bool failed_ = false;
  bool opening_ = false;
  bool closed_ = false;
  std::shared_ptr<int> token_;
  QString search_;
  int shownVouchers_ = 5, shownItems_ = 5;
  // Searched texts, made once a reply.
  std::vector<Json> rows_, itemRows_;
  std::vector<QString> rowText_, itemText_;
  std::vector<int> rowMatches_, itemMatches_;
  AnalysisRowModel* itemsModel_;
  AnalysisRowModel* vouchersModel_;
};

// The credit-note rate's track: the bar from the zero mark to the position, the zero mark inside the track.
class CreditShareTrackItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double position MEMBER position_ NOTIFY lookChanged)
  Q_PROPERTY(double zero MEMBER zero_ NOTIFY lookChanged)
  Q_PROPERTY(QColor lineColor MEMBER line_ NOTIFY lookChanged)
  Q_PROPERTY(QColor trackColor MEMBER track_ NOTIFY lookChanged)
  Q_PROPERTY(QColor zeroColor MEMBER zeroColour_ NOTIFY lookChanged)
 public:
  explicit CreditShareTrackItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void lookChanged();

 private:
  double position_ = 0, zero_ = 0;
  QColor line_, track_, zeroColour_;
};
