#pragma once
// What the register and the cross-check share: the inputs the registration screen opens them with, the
// year in view with its chip, the read of that year's register (a late reply for another year dropped),
// the body that shows, and the download-this-year action that hands the page back to the registration.
#include "core/call_route.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "screens/gst/phone/gst_phone_screens.h"
#include "services/gst/gst_phone_register_data.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

// One line of the pages' short lists (pills, chips, status boxes, facts, the comparison table): what each
// field holds is the list's own; lists are keyed by `key`, which the maker sets.
struct GstPhoneLine {
  QString key, label, value, detail, more;
  int tone = 4;  // BvpTone; neutral
  bool flag = false;
  bool heading = false;
};
// A list model over lines, roles named after the fields ("lineKey" for the key).
class GstPhoneLineModel : public KeyedListModel<GstPhoneLine> {
 public:
  explicit GstPhoneLineModel(QObject* parent = nullptr);
  // From QVariantMaps of the same keys (a missing one takes the default); keys are the positions.
  void setMaps(const QVariantList& maps);
};

class GstPhoneReportPageState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of the phone GST report pages")
  Q_PROPERTY(QString fy READ fy NOTIFY yearChanged)
  Q_PROPERTY(QString rangeLabel READ rangeLabel NOTIFY yearChanged)
  Q_PROPERTY(bool yearOpenable READ yearOpenable NOTIFY yearChanged)
  Q_PROPERTY(QString gstinLine READ gstinLine NOTIFY yearChanged)
  Q_PROPERTY(Body body READ body NOTIFY bodyChanged)
  Q_PROPERTY(QString refusal READ refusal NOTIFY bodyChanged)
  Q_PROPERTY(QString infoTitle READ infoTitle CONSTANT)
  Q_PROPERTY(QString infoDescription READ infoDescription CONSTANT)

 public:
  enum class Body { Loading, NotDownloaded, Refused, Shown };
  Q_ENUM(Body)
  // Hands the year and the page that asked back to whoever opened it (the registration screen).
  using Download = std::function<void(const QString& fy, QObject* page)>;

  explicit GstPhoneReportPageState(QObject* parent = nullptr);

  // What the registration screen opens it with; `downloadHost` answers downloadYear(fy, page).
  Q_INVOKABLE void open(const QString& companyGuid, const QString& recipientGstin, const QString& fy,
                        const QStringList& years, QObject* downloadHost);
  void setRoute(CallRoutePtr route) { route_ = std::move(route); }
  void setDownload(Download download) { download_ = std::move(download); }
  void setOpener(GstPhoneOpenerPtr opener) { opener_ = std::move(opener); }

  QString fy() const { return fy_; }
  QString rangeLabel() const;
  bool yearOpenable() const { return years_.size() >= 2; }
  QString gstinLine() const { return QStringLiteral("GSTIN ") + recipientGstin_; }
  Body body() const;
  QString refusal() const { return register_ ? register_->message : QString(); }
  const std::optional<GstPhoneRegister>& phoneRegister() const { return register_; }
  virtual QString infoTitle() const { return {}; }
  virtual QString infoDescription() const { return {}; }

  Q_INVOKABLE void start();
  Q_INVOKABLE void stop();
  Q_INVOKABLE void reloadRegister();
  Q_INVOKABLE void pickYear();
  Q_INVOKABLE void showInfo();
  Q_INVOKABLE void download(QObject* page);
  // A new year from the chip: the same year does nothing.
  void chooseYear(const QString& fy);
  QCoro::Task<void> load();

 Q_SIGNALS:
  void yearChanged();
  void bodyChanged();

 public:
  // Through the opener a test gives, else the navigator.
  QCoro::Task<QVariant> openPage(QString id, QVariantMap properties);

 protected:
  // The register taken: the page works out its own figures (a year's on a worker) before the body shows them.
  virtual QCoro::Task<void> registerTaken() { co_return; }
  // The year's register, read and taken (a failed read is a refusal to show, not a failed page); a reply
  // for a year no longer in view, or after the page closed, is dropped.
  QCoro::Task<Json> fetch() override;
  void statusSettled() override { Q_EMIT bodyChanged(); }

  QString companyGuid_, recipientGstin_;

 private:
  QString fy_;
  QStringList years_;
  std::optional<GstPhoneRegister> register_;
  CallRoutePtr route_;
  Download download_;
  GstPhoneOpenerPtr opener_;
  QPointer<QObject> downloadHost_;
};
