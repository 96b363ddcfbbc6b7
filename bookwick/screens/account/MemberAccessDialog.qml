import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora
import Velmora.Account

// The member access dialog's card: invite someone by e-mail, or change what a member may do.
Rectangle {
    id: card
    objectName: "ws-dialog-card"
    property alias dialogState: form
    MemberAccessDialogState { id: form }
    readonly property bool narrow: parent ? parent.width < 720 : false
    readonly property real s: AppTypography.scale
    width: parent ? Math.min(820, parent.width - (narrow ? 32 : 40)) : 820
    implicitHeight: body.implicitHeight + 2 * pad
    readonly property real pad: narrow ? 18 : 24
    radius: 18
    color: AppColors.surface

    ColumnLayout {
        id: body
        x: card.pad; y: card.pad
        width: card.width - 2 * card.pad
        spacing: 18
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            VText { objectName: "memberDialogTitle"; Layout.fillWidth: true; text: form.title; font.pixelSize: 19 * card.s; font.weight: Font.ExtraBold; wrapMode: Text.WordWrap }
            VText { objectName: "memberDialogMessage"; Layout.fillWidth: true; text: form.message; color: AppColors.textSecondary; font.pixelSize: 13 * card.s; wrapMode: Text.WordWrap }
        }
        // Edit mode: who is being changed; the address cannot be.
        ColumnLayout {
            objectName: "memberIdentity"
            visible: form.editMode
            Layout.fillWidth: true
            spacing: 4
            VText { objectName: "memberIdentityEmail"; Layout.fillWidth: true; text: form.email; font.bold: true; font.pixelSize: 15 * card.s; elide: Text.ElideRight }
            VText { Layout.fillWidth: true; visible: text !== ""; text: form.metaLine; color: AppColors.textSecondary; font.pixelSize: 12 * card.s; wrapMode: Text.WordWrap }
            VText { text: form.badge; color: AppColors.textSecondary; font.pixelSize: 10.5 * card.s; font.bold: true }
        }
        ColumnLayout {
            visible: !form.editMode
            Layout.fillWidth: true
            spacing: 6
            VText { text: "EMAIL"; color: AppColors.textSecondary; font.pixelSize: 11 * card.s; font.bold: true }
            TextField {
                objectName: "memberEmailField"
                Layout.fillWidth: true
                placeholderText: "name@example.com"
                font.pixelSize: 14 * card.s
                inputMethodHints: Qt.ImhEmailCharactersOnly
                onTextEdited: form.email = text
                onAccepted: form.submit()
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            VText { text: "ROLE"; color: AppColors.textSecondary; font.pixelSize: 11 * card.s; font.bold: true }
            Repeater {
                model: form.choices
                delegate: Rectangle {
                    objectName: "roleChoice"
                    Layout.fillWidth: true
                    implicitHeight: choiceColumn.implicitHeight + 20
                    radius: 12
                    readonly property bool chosen: modelData.value === form.selectedRole
                    color: chosen ? "#E8F0FC" : AppColors.surface
                    border.color: chosen ? "#1A6FD8" : AppColors.divider
                    ColumnLayout {
                        id: choiceColumn
                        x: 14; y: 10
                        width: parent.width - 28
                        spacing: 2
                        VText { Layout.fillWidth: true; text: modelData.title; font.bold: true; font.pixelSize: 14 * card.s; wrapMode: Text.WordWrap }
                        VText { Layout.fillWidth: true; text: modelData.subtitle; color: AppColors.textSecondary; font.pixelSize: 12 * card.s; wrapMode: Text.WordWrap }
                    }
                    MouseArea { anchors.fill: parent; onClicked: form.choose(modelData.value) }
                }
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 10
            layoutDirection: Qt.RightToLeft
            Button {
                objectName: "memberDialogConfirm"
                text: form.confirmLabel
                enabled: form.emailAcceptable
                font.pixelSize: 13.5 * card.s
                onClicked: form.submit()
            }
            Button { objectName: "memberDialogCancel"; text: "Cancel"; flat: true; font.pixelSize: 13.5 * card.s; onClicked: form.cancel() }
            Button {
                objectName: "memberDialogRemove"
                visible: form.showsRemoveLink
                text: "Remove from workspace"
                flat: true
                palette.buttonText: AppColors.dangerFg
                font.pixelSize: 13.5 * card.s
                onClicked: form.remove()
            }
        }
    }
}
