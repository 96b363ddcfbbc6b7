import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Shell

// The only screen when the app database cannot be read; the way on is a confirmed reset.
// Its page is light in either theme, so every colour on it is the light theme's.
Rectangle {
    id: page
    objectName: "dbCorruptScreen"
    color: AppColors.backgroundFor(false)
    property alias screenState: viewState
    readonly property color warning: "#EF4444"
    // White reads at 3.8:1 on the warning colour; the filled buttons take the deeper error red.
    readonly property color warningFill: AppColors.error
    readonly property color ink: AppColors.textPrimaryFor(false)
    readonly property color mutedInk: AppColors.textSecondaryFor(false)

    DbCorruptScreenState { id: viewState }
    Component.onCompleted: viewState.start()

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, body.implicitHeight + 96)
        clip: true

        Column {
            id: body
            width: Math.min(page.width - 64, 420)
            x: (page.width - width) / 2
            y: Math.max(48, (parent.height - implicitHeight) / 2)
            spacing: 0

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 72; height: 72; radius: 36
                color: Qt.rgba(0.937, 0.267, 0.267, 0.12)
                VText { anchors.centerIn: parent; text: "!"; color: page.warning; font.pixelSize: 34; font.bold: true }
            }
            Item { width: 1; height: 20 }
            VText {
                objectName: "dbCorruptTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Local data is unreadable"
                font.pixelSize: 17 * AppTypography.scale
                font.bold: true
                color: page.ink
            }
            Item { width: 1; height: 8 }
            VText {
                objectName: "dbCorruptText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.45
                text: "Velmora couldn't open its local database. This usually means the file was corrupted by a forced shutdown or disk issue. Resetting will erase local data only — your Tally company data is unaffected and can be re-synced."
                font.pixelSize: 13 * AppTypography.scale
                color: page.mutedInk
            }
            Item { width: 1; height: 24 }
            Button {
                id: resetButton
                objectName: "resetLocalDataButton"
                anchors.horizontalCenter: parent.horizontalCenter
                height: Math.max(44, implicitContentHeight + 16)
                leftPadding: 22
                rightPadding: 22
                enabled: !viewState.resetting && !viewState.confirming
                text: viewState.resetting ? "Resetting…" : "Reset local data  →"
                onClicked: viewState.requestReset()
                Keys.onReturnPressed: if (enabled) clicked()
                Keys.onEnterPressed: if (enabled) clicked()
                contentItem: VText {
                    text: resetButton.text
                    color: "white"
                    font.pixelSize: 14 * AppTypography.scale
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle { radius: 10; color: page.warningFill; opacity: resetButton.enabled ? 1 : 0.7; VFocusRing { control: resetButton } }
            }

            // The confirmation: nothing is deleted before the user says so here.
            Column {
                objectName: "resetConfirmation"
                visible: viewState.confirming
                width: parent.width
                topPadding: 20
                spacing: 12
                VText {
                    objectName: "resetConfirmText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Erase the local database on this computer? Your Tally company data is not touched."
                    font.pixelSize: 13 * AppTypography.scale
                    color: page.ink
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12
                    Button {
                        id: cancelButton
                        objectName: "resetCancelButton"
                        text: "Cancel"
                        leftPadding: 18; rightPadding: 18; topPadding: 10; bottomPadding: 10
                        onClicked: viewState.cancelReset()
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        contentItem: VText { text: cancelButton.text; color: page.ink; font.pixelSize: 13 * AppTypography.scale; font.weight: Font.DemiBold; horizontalAlignment: Text.AlignHCenter }
                        background: Rectangle { radius: 10; color: AppColors.surfaceFor(false); border.color: AppColors.lineFor(false); VFocusRing { control: cancelButton } }
                    }
                    Button {
                        id: confirmButton
                        objectName: "resetConfirmButton"
                        text: "Erase and restart"
                        leftPadding: 18; rightPadding: 18; topPadding: 10; bottomPadding: 10
                        onClicked: viewState.confirmReset()
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        contentItem: VText { text: confirmButton.text; color: "white"; font.pixelSize: 13 * AppTypography.scale; font.weight: Font.DemiBold; horizontalAlignment: Text.AlignHCenter }
                        background: Rectangle { radius: 10; color: page.warningFill; VFocusRing { control: confirmButton } }
                    }
                }
            }
        }
    }
}
