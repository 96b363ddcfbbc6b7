import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// The notice before a voucher with e-way details is queued: it does not make the e-way bill. "Queue for
// Tally" answers true; "Back", Escape or a tap outside answer false.
Popup {
    id: notice
    objectName: "wizardEwayNotice"
    property bool confirmed: false
    readonly property real s: AppTypography.scale
    signal answered(bool queue)

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width - 32, 440) : 360
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round(Math.max(16, (parent.height - height) / 2)) : 0
    padding: 20
    onClosed: answered(notice.confirmed)
    onOpened: queueButton.takeFocus()

    background: Rectangle {
        radius: 16
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.divider
    }

    contentItem: Column {
        spacing: 14
        Row {
            width: parent.width
            spacing: 10
            VText {
                id: mark
                text: "ⓘ"
                font.pixelSize: 22 * notice.s
                color: AppColors.warningFg
            }
            VText {
                objectName: "wizardEwayNotice-title"
                width: parent.width - mark.width - 10
                anchors.verticalCenter: mark.verticalCenter
                wrapMode: Text.Wrap
                text: "This does not generate the e-way bill"
                font.pixelSize: 17 * notice.s
                font.bold: true
                color: AppColors.textPrimary
            }
        }
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: "The e-way details are written onto the voucher in Tally. The bill itself is still generated from the Windows app — F5: e-Way Bill → Send for e-Way Bill — or on the government portal."
            font.pixelSize: 14 * notice.s
            lineHeight: 1.3
            color: AppColors.textBody
        }
        Rectangle {
            width: parent.width
            height: small.implicitHeight + 20
            radius: 10
            color: AppColors.pillBg
            VText {
                id: small
                x: 10
                y: 10
                width: parent.width - 20
                wrapMode: Text.Wrap
                text: "Tally only lists an invoice as pending for e-way when every item carries an HSN and a GST rate. An item missing either keeps the whole voucher out of that list."
                font.pixelSize: 12 * notice.s
                lineHeight: 1.3
                color: AppColors.textSecondary
            }
        }
        Row {
            width: parent.width
            spacing: 10
            VButton {
                id: backButton
                role: VButton.Secondary
                look: MobileLooks.outline
                objectName: "wizardEwayBack"
                width: (parent.width - 10) / 3
                text: "Back"
                onTapped: notice.close()
            }
            VButton {
                id: queueButton
                objectName: "wizardEwayQueue"
                role: VButton.Primary
                look: MobileLooks.inkFilled
                width: parent.width - backButton.width - 10
                text: "Queue for Tally"
                onTapped: {
                    notice.confirmed = true
                    notice.close()
                }
            }
        }
    }
}
