/*
 * Exposes the wizard draft's party and billing values to QML as properties split over four change
 * signals, one for each part of the page, so that a binding need only listen to its own group. The
 * values are read through the wizard and not held here; the one member is the object that drives
 * the signals. Changes come in through property writes, invokable setters or the pick methods.
 */
#pragma once
// The invoice's Party & billing step: the party picker and its card, the buyer's name and address, the place
// of supply, the registration type, the bill-wise reference and the ship-to fields.
#include "kits/base/notify_groups.h"
#include "screens/mobile/wizard_step_state.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

// A property belongs to the group of the card that shows it, not of the data behind it. billWise
// and billWiseLine both depend on the chosen party, yet the first announces partyChanged and the
// second referenceChanged, so a new property needs the signal of the card it sits on.
class WizardPartyStepState : public WizardStepState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the wizard")
  Q_PROPERTY(QString pickerLabel READ pickerLabel NOTIFY partyChanged)
  Q_PROPERTY(QString partyText READ partyText NOTIFY partyChanged)
  Q_PROPERTY(bool hasParty READ hasParty NOTIFY partyChanged)
  Q_PROPERTY(bool partyBad READ partyBad NOTIFY partyChanged)
  Q_PROPERTY(bool billWise READ billWise NOTIFY partyChanged)
  Q_PROPERTY(QString gstinText READ gstinText NOTIFY partyChanged)
  Q_PROPERTY(QString stateText READ stateText NOTIFY partyChanged)
  Q_PROPERTY(QString groupText READ groupText NOTIFY partyChanged)
  Q_PROPERTY(QString buyerName READ buyerName WRITE setBuyerName NOTIFY billingChanged)
  Q_PROPERTY(QString buyerAddress READ buyerAddress WRITE setBuyerAddress NOTIFY billingChanged)
  Q_PROPERTY(QString placeText READ placeText NOTIFY billingChanged)
  Q_PROPERTY(bool placeMuted READ placeMuted NOTIFY billingChanged)
  Q_PROPERTY(QString registrationType READ registrationType NOTIFY billingChanged)
  Q_PROPERTY(QString billWiseLine READ billWiseLine NOTIFY referenceChanged)
  Q_PROPERTY(QStringList billTypes READ billTypes CONSTANT)
  Q_PROPERTY(QString billType READ billType NOTIFY referenceChanged)
  Q_PROPERTY(QString billName READ billName WRITE setBillName NOTIFY referenceChanged)
  Q_PROPERTY(bool billNameBad READ billNameBad NOTIFY referenceChanged)
  Q_PROPERTY(bool shipSame READ shipSame NOTIFY shipChanged)
  Q_PROPERTY(QString consigneeName READ consigneeName WRITE setConsigneeName NOTIFY shipChanged)
  Q_PROPERTY(QString consigneeAddress READ consigneeAddress WRITE setConsigneeAddress NOTIFY shipChanged)
  Q_PROPERTY(QString consigneeGstin READ consigneeGstin WRITE setConsigneeGstin NOTIFY shipChanged)

 public:
  // The wizard supplies the draft behind the getters, so they need it to be there.
  explicit WizardPartyStepState(MobileAddVoucherWizardScreenState* wizard);

  QString pickerLabel() const;
  QString partyText() const;
  bool hasParty() const;
  bool partyBad() const;
  // False both for a ledger that is not bill-wise and when no party is chosen.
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

  // The billType property has no write accessor, so QML has to call this; assigning to the
  // property does not work.
  Q_INVOKABLE void setBillType(const QString& type);
  // Called from QML in the same way, as shipSame is read-only too.
  Q_INVOKABLE void setShipSame(bool on);
  Q_INVOKABLE void pickParty();
  Q_INVOKABLE void pickPlace();
  Q_INVOKABLE void pickRegistration();
  // The flows are tasks of their own, so a caller in C++ can await the end of a pick, while the
  // invokable methods above start them without waiting.
  QCoro::Task<void> pickPartyFlow();
  QCoro::Task<void> pickPlaceFlow();
  QCoro::Task<void> pickRegistrationFlow();

 Q_SIGNALS:
  // The picker and the party card.
  void partyChanged();
  // The buyer's fields, the place of supply and the registration type.
  void billingChanged();
  // The bill-wise reference card.
  void referenceChanged();
  // The ship-to card.
  void shipChanged();

 private:
  // Held by value, so the signal grouping lasts as long as the step itself.
  NotifyGroups groups_;
};
