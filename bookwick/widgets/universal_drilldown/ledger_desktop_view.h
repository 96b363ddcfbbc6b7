#pragma once
// The desktop form of one ledger statement: the masthead, balance equation, chips and search, the table
// (only the rows on screen are built) and the closing line; and the statement's PDF share, which the
// phone sheet uses too. The view only filters what the table shows; it never changes the statement.
#include "core/call_route.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "services/api/vl_company_identity.h"
#include "widgets/universal_drilldown/universal_drilldown_service.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class ShareSheet;
class VoucherDocuments;

struct LedgerChip {
  std::optional<QString> key;  // none: "All"
  QString label;
  int count = 0;
  bool operator==(const LedgerChip&) const = default;
};

namespace ledger_view {
// Positions in the statement's rows of the voucher lines (not the opening or closing line), in order.
std::vector<int> voucherPositions(const UniversalLedgerStatement& s);
// "All" with every voucher line, then each trimmed type by count (larger first), then by its text.
QList<LedgerChip> chips(const UniversalLedgerStatement& s, const std::vector<int>& vouchers);
// The voucher lines that pass the chip (exact type) and the search (trimmed, lower-cased, a substring of
// the voucher number or the narration).
std::vector<int> visible(const UniversalLedgerStatement& s, const std::vector<int>& vouchers,
                         const std::optional<QString>& chip, const QString& search);
// The searched texts of the voucher lines, lower-cased once, in the order of `vouchers`.
struct SearchTexts {
  std::vector<QString> numbers, narrations;
};
SearchTexts searchTexts(const UniversalLedgerStatement& s, const std::vector<int>& vouchers);
// The same filter over texts lower-cased before.
std::vector<int> visible(const UniversalLedgerStatement& s, const std::vector<int>& vouchers,
                         const std::optional<QString>& chip, const QString& search, const SearchTexts& lowered);
// A debit or credit cell: the amount text above 0.01, else the dash.
QString moneyCell(double x);
}  // namespace ledger_view

// The table's voucher lines as the kit's list model: a row's texts are made when the view asks for it.
class LedgerDesktopRows : public KeyedListModelBase {
 public:
  explicit LedgerDesktopRows(QObject* parent = nullptr) : KeyedListModelBase(parent) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(order_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  void reset(std::shared_ptr<const UniversalLedgerStatement> statement, std::vector<int> order);
  const std::vector<int>& order() const { return order_; }

 private:
  std::shared_ptr<const UniversalLedgerStatement> statement_;
  std::vector<int> order_;
};

// What the statement's share reaches outside itself; defaults() gives the program's (its builder, and a file
// saved on a desktop). The members' own bodies are the program's; a test derives.
class LedgerPdfServices {
 public:
  LedgerPdfServices() = default;
  virtual ~LedgerPdfServices() = default;
  LedgerPdfServices(const LedgerPdfServices&) = delete;
  LedgerPdfServices& operator=(const LedgerPdfServices&) = delete;

  // The cloud calls the letterhead and the party's address are read through; none: the shared client.
  CallRoutePtr call;
  VoucherDocuments* documents = nullptr;  // the statement's builder; null: none, so no document
  ShareSheet* share = nullptr;            // null: the platform's
  // Whether the finished file is saved where the user picks rather than shared: a desktop has no share
  // sheet.
  bool savesToFile = false;

  // The letterhead: the local company row, the company's meta read through `call` only when it has no
  // address.
  virtual QCoro::Task<std::optional<VlCompanyIdentity>> letterhead(QString companyGuid);
  // The save dialog and the write: the chosen path once written, none when cancelled; throws on a failure.
  virtual QCoro::Task<std::optional<QString>> save(QByteArray bytes, QString fileName);
  static std::shared_ptr<LedgerPdfServices> defaults();
};
using LedgerPdfServicesPtr = std::shared_ptr<LedgerPdfServices>;

namespace ledger_pdf {
inline const QString kPreparing = QStringLiteral("Preparing PDF…");
inline const QString kFailed = QStringLiteral("Could not build the statement from the synced books.");
// The party's address and pincode from the cloud's ledger master: address lines joined by ", ".
struct PartyAddress {
  QString address;
  QString pincode;
};
PartyAddress partyAddressOf(const Json& masterReply);
inline const QString kSavedPrefix = QStringLiteral("Saved · ");
// Builds the statement's PDF and hands it to the share sheet, or on the desktop saves it where the user picks
// ("Saved · " and the path). Every failure is logged ("ledger pdf failed: ...") and told through `notify`
// (when given) in words of its own cause: kFailed only when no document could be built. Nothing is thrown
// and nothing retried.
QCoro::Task<void> share(UniversalLedgerStatement statement, LedgerPdfServicesPtr services,
                        std::function<void(const QString& text, int ms)> notify);
}  // namespace ledger_pdf

class LedgerDesktopViewState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString ledgerName READ ledgerName NOTIFY headChanged)
  Q_PROPERTY(QString breadcrumb READ breadcrumb NOTIFY headChanged)
  Q_PROPERTY(QString gstin READ gstin NOTIFY headChanged)
  Q_PROPERTY(QString fyLabel READ fyLabel NOTIFY headChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY headChanged)
  Q_PROPERTY(QString openingFigure READ openingFigure NOTIFY figuresChanged)
  Q_PROPERTY(QString debitFigure READ debitFigure NOTIFY figuresChanged)
  Q_PROPERTY(QString creditFigure READ creditFigure NOTIFY figuresChanged)
  Q_PROPERTY(QString closingFigure READ closingFigure NOTIFY figuresChanged)
  Q_PROPERTY(QString disclaimer READ disclaimer NOTIFY headChanged)
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY navChanged)
  Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY navChanged)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filterChanged)
  // The chips (roles label, count); the selected one by its index, so a tap changes no chip list.
  Q_PROPERTY(KeyedListModelBase* chips READ chipModel CONSTANT)
  Q_PROPERTY(int selectedChipIndex READ selectedChipIndex NOTIFY filterChanged)
  Q_PROPERTY(bool isFiltered READ isFiltered NOTIFY filterChanged)
  Q_PROPERTY(QObject* rows READ rows CONSTANT)
  Q_PROPERTY(int visibleCount READ visibleCount NOTIFY filterChanged)
  Q_PROPERTY(bool emptyPeriod READ emptyPeriod NOTIFY emptyChanged)
  Q_PROPERTY(bool hasOpening READ hasOpening NOTIFY endsChanged)
  Q_PROPERTY(QString openingDate READ openingDate NOTIFY endsChanged)
  Q_PROPERTY(QString openingAmount READ openingAmount NOTIFY endsChanged)
  Q_PROPERTY(QString openingSide READ openingSide NOTIFY endsChanged)
  Q_PROPERTY(bool hasClosing READ hasClosing NOTIFY endsChanged)
  Q_PROPERTY(QString closingDate READ closingDate NOTIFY endsChanged)
  Q_PROPERTY(QString closingNarration READ closingNarration NOTIFY filterChanged)
  Q_PROPERTY(QString totalDebitText READ totalDebitText NOTIFY endsChanged)
  Q_PROPERTY(QString totalCreditText READ totalCreditText NOTIFY endsChanged)
  Q_PROPERTY(QString closingBalance READ closingBalance NOTIFY endsChanged)
  Q_PROPERTY(QString emptySentence READ emptySentence NOTIFY emptyChanged)
  Q_PROPERTY(QString emptyOpening READ emptyOpening NOTIFY emptyChanged)
  Q_PROPERTY(QString emptyClosing READ emptyClosing NOTIFY emptyChanged)

 public:
  explicit LedgerDesktopViewState(QObject* parent = nullptr);

  // Given by the dialog for each loaded statement: the chip is "All" again and the search empty.
  void setStatement(std::shared_ptr<const UniversalLedgerStatement> statement);
  void setNavigation(bool canGoBack, bool canGoForward);
  std::function<void()> onBack, onForward, onChangeEntity, onChangePeriod, onShare, onClose;
  std::function<void(QString)> onOpenVoucher;

  const UniversalLedgerStatement& statement() const;
  QString ledgerName() const { return statement().ledgerName; }
  QString breadcrumb() const;
  QString gstin() const { return statement().gstin.trimmed(); }
  QString fyLabel() const;
  QString periodText() const;
  QString openingFigure() const;
  QString debitFigure() const;
  QString creditFigure() const;
  QString closingFigure() const;
  QString disclaimer() const;
  bool canGoBack() const { return canGoBack_; }
  bool canGoForward() const { return canGoForward_; }
  QString search() const { return search_; }
  void setSearch(const QString& text);
  KeyedListModelBase* chipModel() const { return chipModel_; }
  const QList<LedgerChip>& chips() const { return chips_; }
  const std::optional<QString>& selectedChip() const { return selected_; }
  int selectedChipIndex() const { return selectedIndex_; }
  bool isFiltered() const;
  QObject* rows() { return &rows_; }
  const LedgerDesktopRows& rowModel() const { return rows_; }
  int visibleCount() const { return rows_.rowCount(); }
  bool emptyPeriod() const { return vouchers_.empty(); }
  bool hasOpening() const { return opening_ >= 0; }
  QString openingDate() const;
  QString openingAmount() const;
  QString openingSide() const;
  bool hasClosing() const { return closing_ >= 0; }
  QString closingDate() const;
  QString closingNarration() const;
  QString totalDebitText() const;
  QString totalCreditText() const;
  QString closingBalance() const;
  QString emptySentence() const;
  QString emptyOpening() const;
  QString emptyClosing() const;

  Q_INVOKABLE void selectChip(int index);
  Q_INVOKABLE void back();
  Q_INVOKABLE void forward();
  Q_INVOKABLE void changeEntity();
  Q_INVOKABLE void changePeriod();
  Q_INVOKABLE void openVoucherAt(int row);
  Q_INVOKABLE void share();
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void statementChanged();
  // The ledger and period above the statement.
  void headChanged();
  // The opening, debit, credit and closing figures.
  void figuresChanged();
  // The opening and closing rows and the totals.
  void endsChanged();
  // A period without entries.
  void emptyChanged();
  void navChanged();
  void filterChanged();
  void chipsChanged();

 private:
  void refilter();

  std::shared_ptr<const UniversalLedgerStatement> statement_;
  std::vector<int> vouchers_;
  // Made at the first search of a statement: the first frame does not pay for it.
  std::optional<ledger_view::SearchTexts> lowered_;
  QList<LedgerChip> chips_;
  KeyedListModel<LedgerChip>* chipModel_;
  int opening_ = -1, closing_ = -1;
  QString search_;
  std::optional<QString> selected_;
  int selectedIndex_ = 0;
  // Each voucher line's chip (0 for a blank type), made at the first chip tap of a statement.
  std::vector<int> chipOf_;
  bool canGoBack_ = false, canGoForward_ = false;
  LedgerDesktopRows rows_;
  NotifyGroups groups_{&LedgerDesktopViewState::headChanged, &LedgerDesktopViewState::figuresChanged,
                       &LedgerDesktopViewState::endsChanged, &LedgerDesktopViewState::emptyChanged};
};
