pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.CompanyFetch

// The companies new on this PC after a fetch from Tally: pick one and run its full sync. It answers once:
// the GUID chosen when "Full Sync" is pressed; "Cancel", a tap outside and the back action answer "".
//   dialogState (read-only): the NewCompaniesDialogState the caller fills before it opens.
Popup {
    id: popup
    objectName: "newCompaniesDialog"
    property alias dialogState: viewState
    property string chosen: ""
    readonly property real s: AppTypography.scale
    signal answered(string companyGuid)

    NewCompaniesDialogState { id: viewState }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 0
    background: null
    onClosed: answered(chosen)

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: WsDialog {
        icon: "add-company"
        title: viewState.title
        message: "Pick one and run a full sync from Tally."
        maxWidth: 460
        titleName: "newCompaniesTitle"
        messageName: "newCompaniesMessage"

        Column {
            id: list
            spacing: 8
            Repeater {
                model: viewState.rows
                delegate: WsInkSurface {
                    id: choice
                    objectName: "newCompanyRow"
                    required property string rowKey
                    required property string name
                    required property string address
                    required property bool chosen
                    width: list.width
                    height: Math.max(44, texts.implicitHeight + 22)
                    radius: 12
                    color: chosen ? WsPaint.softFill : AppColors.surface
                    border.width: 1
                    border.color: chosen ? WsPaint.accent : AppColors.divider
                    ink: WsPaint.accentInk
                    onClicked: viewState.choose(choice.rowKey)
                    Rectangle {
                        objectName: "newCompanyMark"
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        radius: 9
                        color: "transparent"
                        border.width: choice.chosen ? 2 : 1.5
                        border.color: choice.chosen ? WsPaint.accent : AppColors.textSecondary
                        Rectangle {
                            visible: choice.chosen
                            anchors.centerIn: parent
                            width: 9
                            height: 9
                            radius: 4.5
                            color: WsPaint.accent
                        }
                    }
                    Column {
                        id: texts
                        x: 44
                        anchors.verticalCenter: parent.verticalCenter
                        width: choice.width - x - 14
                        spacing: 2
                        VText {
                            objectName: "newCompanyName"
                            width: parent.width
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            text: choice.name
                            color: AppColors.textPrimary
                            font.pixelSize: 13.5 * popup.s
                            font.weight: Font.Bold
                        }
                        VText {
                            objectName: "newCompanyAddress"
                            visible: choice.address !== ""
                            width: parent.width
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            text: choice.address
                            // On the chosen row's tint the secondary grey falls short of 4.5:1.
                            color: choice.chosen ? AppColors.textBody : AppColors.textSecondary
                            font.pixelSize: 11.5 * popup.s
                        }
                    }
                }
            }
        }

        actions: WsDialogActions {
            confirmLabel: "Full Sync"
            confirmIcon: "refresh"
            confirmName: "newCompaniesFullSync"
            cancelName: "newCompaniesCancel"
            confirmActive: viewState.canSync
            onConfirmed: { popup.chosen = viewState.chosenGuid; popup.close() }
            onCancelled: popup.close()
        }
    }
}
