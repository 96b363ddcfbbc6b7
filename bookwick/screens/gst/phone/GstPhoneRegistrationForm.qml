import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.OnboardingKit
import Velmora.GstPhone

// Adding or changing a GST registration: the GSTIN (fixed when changing) with its check line and the offer
// of the GSTIN Tally holds, the portal user name, a name for it, the note that no password is kept, and
// Save; a change can also remove it. The page closes with yes after a save or a removal.
Item {
    id: screen
    objectName: "gstPhoneRegistrationForm"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string companyGstin
    property var registration: ({})
    property var existing: []
    property var deps
    readonly property real s: AppTypography.scale

    GstPhoneRegistrationFormState {
        id: viewState
        companyGuid: screen.companyGuid
        companyName: screen.companyName
        companyGstin: screen.companyGstin
        existing: screen.existing
        onCloseRequested: (done) => Navigator.pop(done)
    }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    Component.onCompleted: viewState.open(screen.registration, screen.deps)
    Component.onDestruction: viewState.setShown(false)

    GstPhonePage {
        anchors.fill: parent
        title: viewState.title

        VText {
            objectName: "gst-form-company"
            visible: text !== ""
            width: parent.width
            text: viewState.forLine
            color: AppColors.textSecondary
            font.pixelSize: 14 * screen.s
            wrapMode: Text.Wrap
        }
        Item { visible: viewState.forLine !== ""; width: 1; height: 14 }
        Rectangle {
            objectName: "gst-form-offer"
            visible: viewState.offer !== ""
            width: parent.width
            height: offerRow.implicitHeight + 24
            radius: 12
            color: AppColors.infoBg
            Row {
                id: offerRow
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 10
                WsIcon { name: "bolt"; size: 20 * screen.s; color: AppColors.infoFg }
                Column {
                    width: offerRow.width - 30 * screen.s - useButton.width - 20
                    VText {
                        width: parent.width
                        text: "Tally has this company's GSTIN"
                        color: AppColors.infoFg
                        font.pixelSize: 12.5 * screen.s
                        wrapMode: Text.Wrap
                    }
                    VText {
                        width: parent.width
                        text: viewState.offer
                        color: AppColors.textPrimary
                        font.pixelSize: 14 * screen.s
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                    }
                }
                Item {
                    id: useButton
                    objectName: "gst-form-use-tally"
                    width: useText.implicitWidth + 20
                    height: Math.max(40, useText.implicitHeight + 16)
                    anchors.verticalCenter: parent.verticalCenter
                    VText {
                        id: useText
                        anchors.centerIn: parent
                        text: "Use it"
                        color: AppColors.infoFg
                        font.pixelSize: 14 * screen.s
                        font.weight: Font.Bold
                        font.underline: true
                    }
                    VTapArea { radius: 8; onTapped: viewState.useOffer() }
                }
            }
        }
        Item { visible: viewState.offer !== ""; width: 1; height: 14 }
        MobField {
            id: gstinField
            fieldName: "gst-form-gstin"
            label: "GSTIN"
            icon: "shield"
            hint: "15 characters, e.g. 24AAACP1234A1Z5"
            hintFits: true
            enabled: !viewState.changing
            text: viewState.gstin
            onChanged: function (t) { viewState.gstin = t }
        }
        Row {
            objectName: "gst-form-gstin-check"
            visible: viewState.checkLine !== ""
            topPadding: 6
            spacing: 6
            readonly property color tone: viewState.checkTone === GstPhoneRegistrationFormState.Valid ? AppColors.successFg
                                          : viewState.checkTone === GstPhoneRegistrationFormState.Wrong ? AppColors.warningFg
                                          : AppColors.textSecondary
            WsIcon {
                name: viewState.checkTone === GstPhoneRegistrationFormState.Valid ? "check-circle"
                      : viewState.checkTone === GstPhoneRegistrationFormState.Wrong ? "error" : "more"
                size: 16 * screen.s
                color: parent.tone
            }
            VText {
                objectName: "gst-form-gstin-check-text"
                text: viewState.checkLine
                color: parent.tone
                font.pixelSize: 12.5 * screen.s
                font.weight: viewState.checkTone === GstPhoneRegistrationFormState.Pending ? Font.Normal : Font.DemiBold
            }
        }
        Item { width: 1; height: 14 }
        MobField {
            fieldName: "gst-form-user"
            label: "GST portal username"
            icon: "person"
            hint: "The username on gst.gov.in"
            text: viewState.user
            onChanged: function (t) { viewState.user = t }
        }
        Item { width: 1; height: 14 }
        MobField {
            fieldName: "gst-form-label"
            label: "Name for this registration (optional)"
            icon: "book"
            hint: "e.g. Head office"
            text: viewState.label
            onChanged: function (t) { viewState.label = t }
        }
        Item { width: 1; height: 16 }
        Rectangle {
            objectName: "gst-form-no-password"
            width: parent.width
            height: noteRow.implicitHeight + 24
            radius: 12
            color: "transparent"
            border.color: AppColors.divider
            Row {
                id: noteRow
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 10
                WsIcon { name: "lock"; size: 18 * screen.s; color: AppColors.textSecondary }
                VText {
                    width: noteRow.width - 28 * screen.s
                    text: "No password is stored. Each download asks for the one-time code sent to the client’s phone."
                    color: AppColors.textSecondary
                    font.pixelSize: 12.5 * screen.s
                    wrapMode: Text.Wrap
                }
            }
        }
        Item { visible: viewState.band !== ""; width: 1; height: 14 }
        GstPhoneBand {
            objectName: "gst-form-band"
            visible: viewState.band !== ""
            text: viewState.band
        }
        Item { visible: viewState.changing; width: 1; height: 16 }
        VButton {
            role: VButton.Secondary
            look: OnbLooks.phoneOutline
            objectName: "gst-form-remove"
            visible: viewState.changing
            width: parent.width
            text: "Remove this registration"
            iconName: "delete"
            active: !viewState.busy
            onTapped: viewState.removeRegistration()
        }

        footer: [
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                objectName: "gst-form-save"
                width: parent ? parent.width : 0
                text: "Save"
                busy: viewState.busy
                onTapped: viewState.save()
            }
        ]
    }
}
