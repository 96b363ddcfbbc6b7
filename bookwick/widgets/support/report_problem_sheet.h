#pragma once
// The report-a-problem sheet: the user writes a problem, an idea or a question, optionally about the company
// open in the app, and sends it as a support ticket. An unsent report outlives the sheet as a draft for 30
// minutes, and a report sent again unchanged goes under the same request id, so the server makes one ticket.
#include "kits/base/keyed_list_model.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

struct ReportCompany {
  QString guid;
  QString name;  // may be empty
};

struct ReportReceipt {
  QString number;
  QString replyTo;
};

// What one send carries.
struct ReportRequest {
  QString kind;
  QString description;  // trimmed
  QString companyGuid;  // empty: no company goes with it
  QString requestId;
};

// What the sheet calls outside itself; each member's own body is the program's own, and a test derives.
class ReportProblemServices {
 public:
  ReportProblemServices() = default;
  virtual ~ReportProblemServices() = default;
  ReportProblemServices(const ReportProblemServices&) = delete;
  ReportProblemServices& operator=(const ReportProblemServices&) = delete;

  // Sends the ticket; fails with the cloud client's error.
  virtual QCoro::Task<ReportReceipt> sender(ReportRequest request);
  // The company the report is about, or none.
  virtual QCoro::Task<std::optional<ReportCompany>> company();
  static std::shared_ptr<ReportProblemServices> defaults();
};
using ReportProblemServicesPtr = std::shared_ptr<ReportProblemServices>;

// The draft, kept for the whole run of the app outside any sheet.
struct ReportDraft {
  QString text;
  QString kind = QStringLiteral("problem");
  std::optional<QDateTime> savedAt;
  std::optional<QString> requestId;
  std::optional<QString> fingerprint;

  static ReportDraft& current();
  // Back to the empty draft (a success, a stale draft, and tests).
  static void reset();
};

// Where the request id's random numbers come from: OpenSSL's secure source; tests install a script.
class ReportRandomSource {
 public:
  virtual ~ReportRandomSource() = default;
  // Four numbers from 0 to 65535.
  virtual std::array<quint16, 4> draw() = 0;
  static ReportRandomSource& instance();
  static void setInstance(ReportRandomSource* source);  // caller keeps ownership; nullptr restores OpenSSL's
};

class ReportProblemSheet {
 public:
  ReportProblemSheet() = delete;
  static inline const QStringList kKinds = {QStringLiteral("problem"), QStringLiteral("feature"),
                                            QStringLiteral("question")};
  static constexpr int kMinLength = 10;
  static constexpr int kMaxLength = 10000;
  static constexpr qint64 kDraftLifeSeconds = 30 * 60;

  // The current time for the draft (the installed clock's).
  static QDateTime clock();
  // A draft saved at `savedAt` is still fresh at `now` (less than 30 minutes later).
  static bool draftFresh(const std::optional<QDateTime>& savedAt, const QDateTime& now);
  // The current time in microseconds since the epoch, "-", then four random numbers in lowercase hex.
  static QString newRequestId();
  static QString requestIdOf(qint64 microsSinceEpoch, const std::array<quint16, 4>& numbers);
  static QString fingerprint(const QString& kind, const QString& trimmedText, const QString& companyGuid);
  // The thank-you text of the sent view.
  static QString thanks(const ReportReceipt& receipt);
  // The company line: "About: " + the trimmed name, or + "the company open in the app" for a blank name.
  static QString aboutLine(const ReportCompany& company);

  static QCoro::Task<ReportReceipt> defaultSender(ReportRequest request);
  static QCoro::Task<std::optional<ReportCompany>> defaultCompany();
};

// Shows the sheet over the host's page and completes when it closes.
QCoro::Task<void> showReportProblemSheet(DialogHost* host,
                                         ReportProblemServicesPtr services = ReportProblemServices::defaults());

// One kind of report the sheet offers, as its chip.
struct ReportKindChip {
  QString kind;
  QString label;
  bool operator==(const ReportKindChip&) const = default;
};

// The sheet's state: lives with the sheet, which hands it `closing()` as it goes.
class ReportProblemSheetState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("given by showReportProblemSheet")
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
  Q_PROPERTY(QString kind READ kind NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* kinds READ kindsModel CONSTANT)
  Q_PROPERTY(bool hasCompany READ hasCompany NOTIFY changed)
  Q_PROPERTY(bool companyRemoved READ companyRemoved NOTIFY changed)
  Q_PROPERTY(QString aboutText READ aboutText NOTIFY changed)
  Q_PROPERTY(bool tooShort READ tooShort NOTIFY changed)
  Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
  Q_PROPERTY(bool sending READ sending NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool sent READ sent NOTIFY changed)
  Q_PROPERTY(QString thanksText READ thanksText NOTIFY changed)
 public:
  explicit ReportProblemSheetState(ReportProblemServicesPtr services, QObject* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  QString kind() const { return kind_; }
  QList<ReportKindChip> kinds() const;
  KeyedListModelBase* kindsModel() const { return kinds_; }
  bool hasCompany() const { return company_.has_value(); }
  bool companyRemoved() const { return removed_; }
  QString aboutText() const;
  int length() const { return int(text_.trimmed().size()); }
  bool tooShort() const { return length() < ReportProblemSheet::kMinLength; }
  bool canSend() const { return !sending_ && !tooShort(); }
  bool sending() const { return sending_; }
  QString errorText() const { return error_; }
  bool sent() const { return receipt_.has_value(); }
  QString thanksText() const { return receipt_ ? ReportProblemSheet::thanks(*receipt_) : QString(); }

  static inline const QString kRemovedLine = QStringLiteral("If it is about a company, say which one in your message.");

  // The opening: the draft (reset when stale), then the company source.
  QCoro::Task<void> start();
  Q_INVOKABLE void begin();
  Q_INVOKABLE void setKind(const QString& kind);
  Q_INVOKABLE void removeCompany();
  Q_INVOKABLE void send();
  QCoro::Task<void> sendFlow();
  // The sheet goes: without a receipt the text and kind are saved as the draft.
  Q_INVOKABLE void closing();

 Q_SIGNALS:
  void changed();

 private:
  ReportProblemServicesPtr services_;
  QString text_;
  QString kind_ = QStringLiteral("problem");
  std::optional<ReportCompany> company_;
  bool removed_ = false;
  bool sending_ = false;
  QString error_;
  std::optional<ReportReceipt> receipt_;
  bool gone_ = false;
  KeyedListModel<ReportKindChip>* kinds_;
};
