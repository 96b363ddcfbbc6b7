#pragma once
// One ledger's vouchers over a range, read as an accountant reads a ledger account: the opening, the
// month summary (a month opens its vouchers), the running balance, the footer's totals, the period change,
// a voucher opened through the voucher door, and the exports (XML to a file, a share or the clipboard; a
// workbook to a file or a share). Every load carries a request token; a failed read shows its sentence with
// "Try again" and keeps the export disabled.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "screens/analysis/analysis_services.h"
#include "screens/analysis/ledger_exports.h"
#include "screens/analysis/ledger_figures.h"

#include <QColor>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <vector>

struct LedgerMonthRow {
  QString key;
  QString month;
  QString count;
  QString debit;
  QColor debitColor;
  QString credit;
  QColor creditColor;
  QString closing;
  QColor closingColor;
  bool tinted = false;
  bool operator==(const LedgerMonthRow&) const = default;
};

// A voucher row: its texts are worked out when the list asks for them, so opening a month of thousands of
// vouchers formats only the rows in sight.
struct LedgerVoucherRow {
  QString key;
  int position = -1;  // in the whole range's vouchers
  std::shared_ptr<const std::vector<LedgerVoucher>> vouchers;
  bool tinted = false;
  bool dark = false;  // the theme the colours are for
  const LedgerVoucher& voucher() const { return (*vouchers)[size_t(position)]; }
  bool operator==(const LedgerVoucherRow&) const = default;
};

class LedgerDetailScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY headerChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY headerChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY headerChanged)
  Q_PROPERTY(QString openingText READ openingText NOTIFY headerChanged)
  Q_PROPERTY(QColor openingColor READ openingColor NOTIFY headerChanged)
  Q_PROPERTY(QString closingText READ closingText NOTIFY headerChanged)
  Q_PROPERTY(QColor closingColor READ closingColor NOTIFY headerChanged)
  Q_PROPERTY(bool canExport READ canExport NOTIFY headerChanged)
  Q_PROPERTY(bool monthOpen READ monthOpen NOTIFY listChanged)
  Q_PROPERTY(QString monthCrumb READ monthCrumb NOTIFY listChanged)
  Q_PROPERTY(bool noTransactions READ noTransactions NOTIFY listChanged)
  Q_PROPERTY(QString footerCount READ footerCount NOTIFY listChanged)
  Q_PROPERTY(QString footerDebit READ footerDebit NOTIFY listChanged)
  Q_PROPERTY(QString footerCredit READ footerCredit NOTIFY listChanged)
  Q_PROPERTY(QString footerBalance READ footerBalance NOTIFY listChanged)
  Q_PROPERTY(QColor footerBalanceColor READ footerBalanceColor NOTIFY exportChanged)
  Q_PROPERTY(QString exportCount READ exportCount NOTIFY exportChanged)
  Q_PROPERTY(QString lastNotice READ lastNotice NOTIFY exportChanged)
  Q_PROPERTY(KeyedListModelBase* monthRows READ monthRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* voucherRows READ voucherRows CONSTANT)

 public:
  explicit LedgerDetailScreenState(QObject* parent = nullptr);
  void setServices(AnalysisServicesPtr services) { services_ = std::move(services); }

  // companyGuid, companyName, ledgerName, fromDate, toDate.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void refresh();
  void retry() override { refresh(); }
  Q_INVOKABLE void openMonth(const QString& key);
  Q_INVOKABLE void closeMonth();
  // The system back: closes an open month first (true), else leaves the page to close (false).
  Q_INVOKABLE bool back();
  Q_INVOKABLE void changePeriod();
  Q_INVOKABLE void openVoucher(int position);
  Q_INVOKABLE void copyXml();
  Q_INVOKABLE void shareXml();
  Q_INVOKABLE void saveXml();
  Q_INVOKABLE void saveExcel();
  Q_INVOKABLE void shareExcel();

  QCoro::Task<void> load();
  QCoro::Task<void> pickDateRange();
  QCoro::Task<void> copyXmlFlow();
  QCoro::Task<void> shareFlow(bool workbook);
  QCoro::Task<void> saveFlow(bool workbook);

  QString title() const { return ledgerName_; }
  QString companyName() const { return companyName_; }
  QString fromDate() const { return fromDate_; }
  QString toDate() const { return toDate_; }
  QString periodText() const;
  double openingBalance() const { return opening_; }
  QString openingText() const;
  QColor openingColor() const;
  QString closingText() const;
  QColor closingColor() const;
  bool canExport() const { return status() == Status::Loaded; }
  bool monthOpen() const { return month_.has_value(); }
  std::optional<QString> month() const { return month_; }
  QString monthCrumb() const;
  bool noTransactions() const { return vouchers_->empty(); }
  const std::vector<LedgerVoucher>& vouchers() const { return *vouchers_; }
  ledger_figures::Footer footer() const { return footer_; }
  QString footerCount() const;
  QString footerDebit() const;
  QString footerCredit() const;
  QString footerBalance() const;
  QColor footerBalanceColor() const;
  QString exportCount() const;
  QString lastNotice() const { return lastNotice_; }
  KeyedListModelBase* monthRows() const { return monthRows_; }
  KeyedListModelBase* voucherRows() const { return voucherRows_; }
  const KeyedListModel<LedgerMonthRow>& monthModel() const { return *monthRows_; }
  const KeyedListModel<LedgerVoucherRow>& voucherModel() const { return *voucherRows_; }
  LedgerExportInput exportInput() const;

 Q_SIGNALS:
  void headerChanged();
  void listChanged();
  void exportChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { Q_EMIT headerChanged(); }

 private:
  // The month summary (again only after a load or a theme change), the open month's rows and the footer.
  void refreshRows(bool months = true);
  void notify(const QString& text);
  static QColor balanceColor(double value);
  static QColor balanceColorFor(double value, bool dark);

  AnalysisServicesPtr services_;
  QString companyGuid_, companyName_, ledgerName_, fromDate_, toDate_;
  double opening_ = 0;
  std::shared_ptr<const std::vector<LedgerVoucher>> vouchers_ = std::make_shared<const std::vector<LedgerVoucher>>();
  std::optional<QString> month_;
  // What the running read found, kept for its reply check.
  double readOpening_ = 0;
  std::shared_ptr<const std::vector<LedgerVoucher>> readVouchers_;
  ledger_figures::Footer footer_;
  KeyedListModel<LedgerMonthRow>* monthRows_;
  KeyedListModel<LedgerVoucherRow>* voucherRows_;
  QString lastNotice_;
};
