pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Company

// Companies that were not connected to this workspace, each with why; where the refusal names the other
// workspace's owner, a button copies their e-mail. "Got it", a tap outside and the back key close it.
//   dialogState (read-only): the CompanyClaimedDialogState the caller fills before it opens.
Popup {
    id: popup
    objectName: "companyClaimedDialog"
    property alias dialogState: viewState
    readonly property real s: AppTypography.scale
    readonly property real sideMargin: parent && parent.width >= 600 ? 40 : 16
    signal answered()

    CompanyClaimedDialogState { id: viewState }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 0
    background: null
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    onClosed: answered()

    // Made with the popup (not deferred), so its parts may have ids.
    contentItem: popup.bodyItem
    readonly property Item bodyItem: Rectangle {
        id: card
        objectName: "companyClaimedCard"
        readonly property real roomHeight: popup.parent ? popup.parent.height - 48 : 800
        readonly property real fixedHeight: 22 + header.height + 16 + 14 + footer.height + 18
        implicitWidth: Math.max(0, Math.min(460, (popup.parent ? popup.parent.width : 500) - 2 * popup.sideMargin))
        implicitHeight: Math.min(roomHeight, fixedHeight + rowsColumn.height)
        radius: 18
        color: AppColors.raisedSurface
        border.width: 1
        border.color: AppColors.raisedBorder
        clip: true

        Item {
            id: header
            x: 22
            y: 22
            width: card.width - 44
            height: Math.max(44, texts.implicitHeight)
            Rectangle {
                id: tile
                width: 44
                height: 44
                radius: 13
                color: AppColors.warningBg
                WsIcon {
                    anchors.centerIn: parent
                    name: "lock"
                    size: 21
                    color: AppColors.warningFg
                }
            }
            Column {
                id: texts
                x: 58
                width: parent.width - 58
                spacing: 4
                anchors.verticalCenter: parent.verticalCenter
                VText {
                    objectName: "companyClaimedHeading"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: viewState.heading
                    font.pixelSize: 16 * popup.s
                    font.weight: Font.Bold
                }
                VText {
                    objectName: "companyClaimedLine"
                    visible: viewState.line !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: viewState.line
                    color: AppColors.textSecondary
                    font.pixelSize: 12 * popup.s
                }
            }
        }
        Flickable {
            id: scroller
            objectName: "companyClaimedScroll"
            x: 22
            y: header.y + header.height + 16
            width: card.width - 44
            height: Math.max(0, footer.y - 14 - y)
            contentHeight: rowsColumn.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: rowsColumn
                width: scroller.width
                spacing: 10
                Repeater {
                    model: viewState.rows
                    delegate: Rectangle {
                        id: claim
                        objectName: "companyClaimRow"
                        required property int index
                        required property string name
                        required property string sentence
                        required property string ownerEmail
                        width: rowsColumn.width
                        height: claimColumn.height + 24
                        radius: 12
                        color: AppColors.warningBg
                        border.width: 1
                        border.color: AppColors.warning
                        Column {
                            id: claimColumn
                            x: 14
                            y: 12
                            width: parent.width - 28
                            spacing: 6
                            VText {
                                objectName: "companyClaimName"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: claim.name
                                font.pixelSize: 14 * popup.s
                                font.weight: Font.Bold
                            }
                            VText {
                                objectName: "companyClaimSentence"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: claim.sentence
                                color: AppColors.textBody
                                font.pixelSize: 12.5 * popup.s
                            }
                            WsInkSurface {
                                objectName: "companyClaimCopy"
                                visible: claim.ownerEmail !== ""
                                width: copyRow.width + 16
                                height: Math.max(30, copyText.implicitHeight + 10)
                                radius: 8
                                ink: AppColors.warningInk
                                onClicked: viewState.copyOwnerEmail(claim.index)
                                Row {
                                    id: copyRow
                                    x: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 6
                                    WsIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: "copy"
                                        size: 14
                                        color: AppColors.warningInk
                                    }
                                    VText {
                                        id: copyText
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: "Copy owner’s email"
                                        color: AppColors.warningInk
                                        font.pixelSize: 12.5 * popup.s
                                        font.weight: Font.DemiBold
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        Item {
            id: footer
            x: 22
            width: card.width - 44
            height: Math.max(gotIt.height, snack.implicitHeight)
            y: card.height - 18 - height
            VText {
                id: snack
                objectName: "companyClaimedSnack"
                width: Math.max(0, gotIt.x - 12)
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                text: viewState.snackText
                color: AppColors.successFg
                font.pixelSize: 12.5 * popup.s
                font.weight: Font.DemiBold
            }
            WsInkSurface {
                id: gotIt
                objectName: "companyClaimedGotIt"
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                width: gotItText.implicitWidth + 28
                height: Math.max(38, gotItText.implicitHeight + 16)
                radius: 10
                ink: WsPaint.accentInk
                onClicked: popup.close()
                VText {
                    id: gotItText
                    anchors.centerIn: parent
                    text: "Got it"
                    color: WsPaint.accentInk
                    font.pixelSize: 14 * popup.s
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
