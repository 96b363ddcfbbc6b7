#pragma once
// The phone GST home screen, which lists a company's GST registrations, and the form that adds or changes
// one; with the pieces the registration pages share: a registration's display name, the GSTIN check line
// and the removal question.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "services/gst/gst_phone_bvp.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

void registerGstPhoneScreens();

// The trimmed label; else the GSTIN's state + " registration"; else "GST registration".
QString gstPhoneRegistrationName(const GstPhoneRegistration& registration);

struct GstPhoneGstinCheck {
  bool wrong = false;
  bool valid = false;
  QString line;
};
// On the text trimmed and in capitals; none for an empty text.
std::optional<GstPhoneGstinCheck> gstPhoneGstinCheck(const QString& text);
// The company's Tally GSTIN to offer on the add form, or "" (changing, none, already registered, typed).
QString gstPhoneFormOffer(bool changing, const QString& companyGstin, const QStringList& existing, const QString& typed);
// "Remove <GSTIN>?": yes only for the remove action.
QCoro::Task<bool> gstPhoneConfirmRemove(DialogHost* dialogs, QString gstin);

QVariantMap gstPhoneRegistrationMap(const GstPhoneRegistration& registration);
GstPhoneRegistration gstPhoneRegistrationFromMap(const QVariantMap& map);

// How a page opens another and waits for its result; a page given none pushes through the navigator.
class GstPhoneOpener {
 public:
  virtual ~GstPhoneOpener() = default;
  virtual QCoro::Task<QVariant> open(QString id, QVariantMap properties) = 0;
};

using GstPhoneOpenerPtr = std::shared_ptr<GstPhoneOpener>;

struct GstPhoneRegistrationRow {
  QString gstin;
  QString name;
  QString subtitle;
  QString key;
};

class GstPhoneHomeScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY pageChanged)
  Q_PROPERTY(QString companyName READ companyName WRITE setCompanyName NOTIFY pageChanged)
  Q_PROPERTY(QString companyGstin READ companyGstin WRITE setCompanyGstin NOTIFY pageChanged)
  Q_PROPERTY(bool hasCompany READ hasCompany NOTIFY pageChanged)
  Q_PROPERTY(QString title READ title NOTIFY pageChanged)
  Q_PROPERTY(QString band READ band NOTIFY listChanged)
  Q_PROPERTY(bool spinner READ spinner NOTIFY listChanged)
  Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* registrations READ registrationsModel CONSTANT)

 public:
  explicit GstPhoneHomeScreenState(QObject* parent = nullptr);

  QString companyGuid() const { return companyGuid_; }
  void setCompanyGuid(const QString& v);
  QString companyName() const { return companyName_; }
  void setCompanyName(const QString& v);
  QString companyGstin() const { return companyGstin_; }
  void setCompanyGstin(const QString& v);
  bool hasCompany() const { return !companyGuid_.isEmpty(); }
  QString title() const;
  QString band() const { return band_; }
  bool spinner() const { return hasCompany() && !list_ && band_.isEmpty(); }
  bool showEmpty() const { return list_ && list_->isEmpty(); }
  KeyedListModelBase* registrationsModel() { return &model_; }
  const QList<GstPhoneRegistration>& registrations() const { return list_ ? *list_ : empty_; }

  // A test's, before start.
  void setDeps(GstPhoneDepsPtr deps) { deps_ = std::move(deps); }
  const GstPhoneDepsPtr& deps();
  void setOpener(GstPhoneOpenerPtr opener) { opener_ = std::move(opener); }

  Q_INVOKABLE void start();
  Q_INVOKABLE void openRow(int row);
  Q_INVOKABLE void moreRow(int row);
  Q_INVOKABLE void add();

  QCoro::Task<void> load();
  QCoro::Task<void> more(GstPhoneRegistration registration);
  QCoro::Task<void> edit(std::optional<GstPhoneRegistration> registration);
  QCoro::Task<void> remove(GstPhoneRegistration registration);

 Q_SIGNALS:
  void pageChanged();
  void listChanged();

 private:
  QCoro::Task<QVariant> openPage(QString id, QVariantMap properties);
  QCoro::Task<void> openRegistration(QVariantMap properties);
  QVariantMap pageProperties() const;
  void setList(QList<GstPhoneRegistration> list);

  QString companyGuid_, companyName_, companyGstin_;
  GstPhoneDepsPtr deps_;
  GstPhoneOpenerPtr opener_;
  std::optional<QList<GstPhoneRegistration>> list_;
  QList<GstPhoneRegistration> empty_;
  QString band_;
  quint64 readsStarted_ = 0, readsShown_ = 0;
  KeyedListModel<GstPhoneRegistrationRow> model_;
};

class GstPhoneRegistrationFormState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY formChanged)
  Q_PROPERTY(QString companyName READ companyName WRITE setCompanyName NOTIFY formChanged)
  Q_PROPERTY(QString companyGstin READ companyGstin WRITE setCompanyGstin NOTIFY formChanged)
  Q_PROPERTY(QStringList existing READ existing WRITE setExisting NOTIFY formChanged)
  Q_PROPERTY(bool changing READ changing NOTIFY formChanged)
  Q_PROPERTY(QString title READ title NOTIFY formChanged)
  Q_PROPERTY(QString forLine READ forLine NOTIFY formChanged)
  Q_PROPERTY(QString gstin READ gstin WRITE setGstin NOTIFY textChanged)
  Q_PROPERTY(QString user READ user WRITE setUser NOTIFY textChanged)
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY textChanged)
  Q_PROPERTY(QString checkLine READ checkLine NOTIFY textChanged)
  Q_PROPERTY(CheckTone checkTone READ checkTone NOTIFY textChanged)
  Q_PROPERTY(QString offer READ offer NOTIFY textChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(QString band READ band NOTIFY busyChanged)

 public:
  enum class CheckTone { None, Pending, Wrong, Valid };
  Q_ENUM(CheckTone)

  explicit GstPhoneRegistrationFormState(QObject* parent = nullptr);

  QString companyGuid() const { return companyGuid_; }
  void setCompanyGuid(const QString& v);
  QString companyName() const { return companyName_; }
  void setCompanyName(const QString& v);
  QString companyGstin() const { return companyGstin_; }
  void setCompanyGstin(const QString& v);
  QStringList existing() const { return existing_; }
  void setExisting(const QStringList& v);
  bool changing() const { return registration_.has_value(); }
  QString title() const;
  QString forLine() const;
  QString gstin() const { return gstin_; }
  void setGstin(const QString& v);
  QString user() const { return user_; }
  void setUser(const QString& v);
  QString label() const { return label_; }
  void setLabel(const QString& v);
  QString checkLine() const;
  CheckTone checkTone() const;
  QString offer() const;
  bool busy() const { return busy_; }
  QString band() const { return band_; }

  // What the home screen opens it with: the registration to change (an empty map to add) and its deps.
  Q_INVOKABLE void open(const QVariant& registration, const QVariant& deps);
  void setRegistration(std::optional<GstPhoneRegistration> registration);
  void setDeps(GstPhoneDepsPtr deps) { deps_ = std::move(deps); }

  Q_INVOKABLE void useOffer();
  Q_INVOKABLE void save();
  Q_INVOKABLE void removeRegistration();
  QCoro::Task<void> saveNow();
  QCoro::Task<void> removeNow();

 Q_SIGNALS:
  void formChanged();
  void textChanged();
  void busyChanged();
  // Saved or removed: the page closes with yes.
  void closeRequested(bool done);

 private:
  const GstPhoneDepsPtr& deps();
  void setBusy(bool busy, QString band);

  QString companyGuid_, companyName_, companyGstin_;
  QStringList existing_;
  std::optional<GstPhoneRegistration> registration_;
  QString gstin_, user_, label_;
  bool busy_ = false;
  QString band_;
  GstPhoneDepsPtr deps_;
};
