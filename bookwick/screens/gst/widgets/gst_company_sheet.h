#pragma once
// The GST company sheet: add a company to the local GST engine, or change how an existing one signs in to
// the portal (stored username and password, or a one-time code through the portal's API access). The
// password lives only in its field: sent once in portal mode, never in OTP mode, emptied when the sheet
// closes.
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "services/gst_engine/gst_engine_records.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantList>
#include <optional>

class DialogHost;
class PreferencesStore;
namespace gst_engine {
class GstScraperService;
}

// The GSP and ASP the one-time-code set-up note asks the user to pick on the portal: a setting of ours
// (preferences "gst.setup_gsp" and "gst.setup_asp"), with neutral words when it is not set.
struct GstSetupNoteValues {
  QString gsp;
  QString asp;
  static GstSetupNoteValues read(const PreferencesStore& prefs);
};

// What the save sends, or the sentence that stops it (nothing sent).
struct GstCompanySave {
  std::optional<QString> refusal;
  QString authMode, companyId, gstin, username, password;
  bool keepSaved = false;
};
// The four checks in order, then the request. `existing` absent: a company being added.
GstCompanySave gstCompanySave(const std::optional<gst_engine::GstCompany>& existing, const QString& mode,
                              const QString& name, const QString& gstin, const QString& username,
                              const QString& password);

class GstCompanySheetState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
  Q_PROPERTY(QString gstin READ gstin WRITE setGstin NOTIFY fieldsChanged)
  Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY fieldsChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
  Q_PROPERTY(AuthMode mode READ mode NOTIFY modeChanged)
  Q_PROPERTY(bool otp READ otp NOTIFY modeChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY modeChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY saveChanged)
  Q_PROPERTY(bool passwordShown READ passwordShown NOTIFY fieldsChanged)
  Q_PROPERTY(QString error READ error NOTIFY saveChanged)
  Q_PROPERTY(QString title READ title NOTIFY modeChanged)
  Q_PROPERTY(QString nameHint READ nameHint NOTIFY modeChanged)
  Q_PROPERTY(QString namePlaceholder READ namePlaceholder CONSTANT)
  Q_PROPERTY(QString gstinLabel READ gstinLabel NOTIFY modeChanged)
  Q_PROPERTY(QString userHelp READ userHelp NOTIFY modeChanged)
  Q_PROPERTY(QString passwordHint READ passwordHint NOTIFY modeChanged)
  Q_PROPERTY(QString setupGsp READ setupGsp NOTIFY modeChanged)
  Q_PROPERTY(QString setupAsp READ setupAsp NOTIFY modeChanged)
 public:
  // How the company signs in to the portal: with its user name and password, or by a one-time code.
  enum class AuthMode { Portal, Otp };
  Q_ENUM(AuthMode)

  explicit GstCompanySheetState(QObject* parent = nullptr);
  ~GstCompanySheetState() override;

  void setClient(gst_engine::GstScraperService* client) { client_ = client; }
  // Before it opens: the company being edited (none: adding), and the set-up note's values.
  void setExisting(std::optional<gst_engine::GstCompany> existing);
  void setSetupNote(GstSetupNoteValues values);

  QString name() const { return name_; }
  void setName(const QString& v);
  QString gstin() const { return gstin_; }
  void setGstin(const QString& v);
  QString username() const { return username_; }
  void setUsername(const QString& v);
  QString password() const { return password_; }
  void setPassword(const QString& v);
  AuthMode mode() const { return mode_; }
  bool otp() const { return mode_ == AuthMode::Otp; }
  bool editing() const { return existing_.has_value(); }
  bool saving() const { return saving_; }
  bool passwordShown() const { return passwordShown_; }
  QString error() const { return error_; }
  QString title() const;
  QString nameHint() const;
  QString namePlaceholder() const { return QStringLiteral("e.g. ACME TRADERS"); }
  QString gstinLabel() const;
  QString userHelp() const;
  QString passwordHint() const;
  QString setupGsp() const { return setup_.gsp; }
  QString setupAsp() const { return setup_.asp; }

  Q_INVOKABLE void dismissed();
  // A mode card's tap; ignored while saving.
  Q_INVOKABLE void chooseMode(AuthMode mode);
  Q_INVOKABLE void togglePassword();
  Q_INVOKABLE void save();
  Q_INVOKABLE void cancelSheet();

  QCoro::Task<void> saveFlow();

 Q_SIGNALS:
  void changed();
  // What was typed and how it is shown.
  void fieldsChanged();
  // The sign-in mode and the texts that follow it.
  void modeChanged();
  // Saving and its error.
  void saveChanged();
  // The sheet closes with the saved company's name.
  void finished(const QString& name);

 private:
  bool keepUser() const;
  bool keepPass() const;
  gst_engine::GstScraperService& client() const;
  void clearPassword();

  gst_engine::GstScraperService* client_ = nullptr;
  std::optional<gst_engine::GstCompany> existing_;
  GstSetupNoteValues setup_;
  QString name_, gstin_, username_, password_;
  AuthMode mode_ = AuthMode::Portal;
  bool saving_ = false;
  bool passwordShown_ = false;
  QString error_;
  NotifyGroups groups_{&GstCompanySheetState::fieldsChanged, &GstCompanySheetState::modeChanged,
                       &GstCompanySheetState::saveChanged};
};

// Opens the sheet over the caller's page (for an edit, with `existing`); the saved company's name, or
// nothing when it was cancelled or dismissed.
QCoro::Task<std::optional<QString>> showGstCompanySheet(DialogHost* host,
                                                        std::optional<gst_engine::GstCompany> existing = std::nullopt,
                                                        gst_engine::GstScraperService* client = nullptr);
