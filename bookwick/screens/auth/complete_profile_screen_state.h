#pragma once
// The complete-profile screen: asks for exactly the profile fields that are missing, saves all three, and
// closes with true once saved; going back (or "Use another account") closes it with false, and the
// caller then signs out.
#include "kits/base/screen_state.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// What the screen calls outside itself; each member's own body is the program's own, and a test derives and
// overrides what it substitutes.
class CompleteProfileServices {
 public:
  CompleteProfileServices() = default;
  virtual ~CompleteProfileServices() = default;
  CompleteProfileServices(const CompleteProfileServices&) = delete;
  CompleteProfileServices& operator=(const CompleteProfileServices&) = delete;

  // Null when saved, else the sentence for the user.
  virtual QCoro::Task<std::optional<QString>> save(QString fullName, QString phone, QString companyName);
  // Closes the page with its answer (the navigator's pop).
  virtual void close(bool answer);
};

using CompleteProfileServicesPtr = std::shared_ptr<CompleteProfileServices>;

class CompleteProfileScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString signedInAs READ signedInAs NOTIFY changed)
  Q_PROPERTY(bool askName READ askName NOTIFY changed)
  Q_PROPERTY(bool askCompany READ askCompany NOTIFY changed)
  Q_PROPERTY(bool askPhone READ askPhone NOTIFY changed)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString company READ company WRITE setCompany NOTIFY changed)
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
  Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
  Q_PROPERTY(QString companyError READ companyError NOTIFY changed)
  Q_PROPERTY(QString phoneError READ phoneError NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)

 public:
  explicit CompleteProfileScreenState(QObject* parent = nullptr);
  void setServices(CompleteProfileServicesPtr services) { services_ = std::move(services); }

  // `missing`: "fullName", "companyName", "phone".
  Q_INVOKABLE void start(const QString& email, const QString& method, const QStringList& missing,
                         const QString& initialName, const QString& initialPhone, const QString& initialCompany);
  // "Continue" and the mobile field's submit key.
  Q_INVOKABLE void submit();
  // Back, the system back gesture and "Use another account": nothing while a save runs.
  Q_INVOKABLE void cancel();
  QCoro::Task<void> continueFlow();

  QString signedInAs() const;
  bool askName() const { return missing_.contains(QStringLiteral("fullName")); }
  bool askCompany() const { return missing_.contains(QStringLiteral("companyName")); }
  bool askPhone() const { return missing_.contains(QStringLiteral("phone")); }
  QString name() const { return name_; }
  void setName(const QString& v) { set(name_, v); }
  QString company() const { return company_; }
  void setCompany(const QString& v) { set(company_, v); }
  QString phone() const { return phone_; }
  void setPhone(const QString& v) { set(phone_, v); }
  QString nameError() const { return nameError_; }
  QString companyError() const { return companyError_; }
  QString phoneError() const { return phoneError_; }
  bool saving() const { return saving_; }
  QString error() const { return error_; }

 Q_SIGNALS:
  void changed();

 private:
  void set(QString& field, const QString& value);
  bool validate();
  void close(bool answer);
  CompleteProfileServicesPtr services_ = std::make_shared<CompleteProfileServices>();
  QString email_;
  QString method_;
  QStringList missing_;
  QString name_, company_, phone_;
  QString nameError_, companyError_, phoneError_;
  bool saving_ = false;
  bool closed_ = false;
  QString error_;
};
