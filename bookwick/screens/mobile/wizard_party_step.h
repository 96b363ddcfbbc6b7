#pragma once
// The invoice's Party & billing step: the party picker and its card, the buyer's name and address, the place
// of supply, the registration type, the bill-wise reference and the ship-to fields.
#include "screens/mobile/wizard_step_state.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class WizardPartyStepState : public WizardStepState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the wizard")
  Q_PROPERTY(QString pickerLabel READ pickerLabel NOTIFY changed)
  Q_PROPERTY(QString partyText READ partyText NOTIFY changed)
  Q_PROPERTY(bool hasParty READ hasParty NOTIFY changed)
  Q_PROPERTY(bool partyBad READ partyBad NOTIFY changed)
  Q_PROPERTY(bool billWise READ billWise NOTIFY changed)
  Q_PROPERTY(QString gstinText READ gstinText NOTIFY changed)
  Q_PROPERTY(QString stateText READ stateText NOTIFY changed)
  Q_PROPERTY(QString groupText READ groupText NOTIFY changed)
  Q_PROPERTY(QString buyerName READ buyerName WRITE setBuyerName NOTIFY changed)
  Q_PROPERTY(QString buyerAddress READ buyerAddress WRITE setBuyerAddress NOTIFY changed)
  Q_PROPERTY(QString placeText READ placeText NOTIFY changed)
  Q_PROPERTY(bool placeMuted READ placeMuted NOTIFY changed)
  Q_PROPERTY(QString registrationType READ registrationType NOTIFY changed)
  Q_PROPERTY(QString billWiseLine READ billWiseLine NOTIFY changed)
  Q_PROPERTY(QStringList billTypes READ billTypes CONSTANT)
  Q_PROPERTY(QString billType READ billType NOTIFY changed)
  Q_PROPERTY(QString billName READ billName WRITE setBillName NOTIFY changed)
  Q_PROPERTY(bool billNameBad READ billNameBad NOTIFY changed)
  Q_PROPERTY(bool shipSame READ shipSame NOTIFY changed)
  Q_PROPERTY(QString consigneeName READ consigneeName WRITE setConsigneeName NOTIFY changed)
  Q_PROPERTY(QString consigneeAddress READ consigneeAddress WRITE setConsigneeAddress NOTIFY changed)
  Q_PROPERTY(QString consigneeGstin READ consigneeGstin WRITE setConsigneeGstin NOTIFY changed)

 public:
  explicit WizardPartyStepState(MobileAddVoucherWizardScreenState* wizard);

  QString pickerLabel() const;
  QString partyText() const;
  bool hasParty() const;
  bool partyBad() const;
  bool billWise() const;
  QString gstinText() const;
  QString stateText() const;
  QString groupText() const;
  QString buyerName() const;
  void setBuyerName(const QString& text);
  QString buyerAddress() const;
  void setBuyerAddress(const QString& text);
  QString placeText() const;
  bool placeMuted() const;
  QString registrationType() const;
  QString billWiseLine() const;
  QStringList billTypes() const;
  QString billType() const;
  QString billName() const;
  // Typing the name marks it edited, so a later party keeps it.
  void setBillName(const QString& text);
  bool billNameBad() const;
  bool shipSame() const;
  QString consigneeName() const;
  void setConsigneeName(const QString& text);
  QString consigneeAddress() const;
  void setConsigneeAddress(const QString& text);
  QString consigneeGstin() const;
  void setConsigneeGstin(const QString& text);

  Q_INVOKABLE void setBillType(const QString& type);
  Q_INVOKABLE void setShipSame(bool on);
  Q_INVOKABLE void pickParty();
  Q_INVOKABLE void pickPlace();
  Q_INVOKABLE void pickRegistration();
  QCoro::Task<void> pickPartyFlow();
  QCoro::Task<void> pickPlaceFlow();
  QCoro::Task<void> pickRegistrationFlow();
};
