#pragma once
// The company switcher in the desktop top bar: it names the selected company, and a press opens the
// company picker; a company picked there becomes the selected company everywhere (the settings store, the
// app database and AppState). The face and the decisions are here; CompanySwitcherChip.qml draws them on
// the shared chip face.
#include "app_state/app_state.h"
#include "models/data_model.h"
#include "kits/base/screen_state.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// What the chip calls outside itself; each member's own body is the program's own, and a test derives.
class CompanySwitcherServices {
 public:
  CompanySwitcherServices() = default;
  virtual ~CompanySwitcherServices() = default;
  CompanySwitcherServices(const CompanySwitcherServices&) = delete;
  CompanySwitcherServices& operator=(const CompanySwitcherServices&) = delete;

  // Opens the picker over the host's page; the company tapped, or none.
  virtual QCoro::Task<std::optional<Company>> pick(DialogHost* host, QList<Company> companies,
                                                   std::optional<Company> current);
  // Makes a company the selected one in the settings store, the app database and AppState.
  virtual QCoro::Task<void> select(QString companyGuid);
};
using CompanySwitcherServicesPtr = std::shared_ptr<CompanySwitcherServices>;

namespace company_switcher {

struct ChipFace {
  QString icon;
  QString label;
  bool muted = false;
  bool operator==(const ChipFace&) const = default;
};
ChipFace face(const std::optional<AppCompany>& selected);
// A press opens the picker only with a selected company and a company list to pick from.
bool pressOpens(const std::optional<AppCompany>& selected, qsizetype companyCount);
// The company to select once the picker closed: none when it was dismissed or the company selected at the
// press was picked again.
std::optional<QString> guidToSelect(const std::optional<Company>& picked, const std::optional<AppCompany>& atPress);
// The picker's records for the app's company list.
QList<Company> pickerCompanies(const QList<AppCompany>& companies);
Company pickerCompany(const AppCompany& company);

}  // namespace company_switcher

class CompanySwitcherChipState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString icon READ icon NOTIFY faceChanged)
  Q_PROPERTY(QString label READ label NOTIFY faceChanged)
  Q_PROPERTY(bool muted READ muted NOTIFY faceChanged)
 public:
  explicit CompanySwitcherChipState(QObject* parent = nullptr);

  void setServices(CompanySwitcherServicesPtr services) { services_ = std::move(services); }
  QString icon() const { return face_.icon; }
  QString label() const { return face_.label; }
  bool muted() const { return face_.muted; }

  // Brings the brightness up to date, then follows the selected company and the company list.
  Q_INVOKABLE void start();
  Q_INVOKABLE void press();
  // The press as a flow a test can await: opens the picker when it may and hands on what was picked.
  QCoro::Task<void> pressFlow();
  void onPicked(const std::optional<Company>& picked, const std::optional<AppCompany>& atPress);

 Q_SIGNALS:
  void faceChanged();

 private:
  void refresh();

  CompanySwitcherServicesPtr services_ = std::make_shared<CompanySwitcherServices>();
  company_switcher::ChipFace face_;
  bool picking_ = false;
};
