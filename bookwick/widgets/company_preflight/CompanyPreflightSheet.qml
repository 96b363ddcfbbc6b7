pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.CompanyPreflight

// The companies Tally must load before their vouchers are written: one card each, loaded for the user,
// by hand with the steps shown, or skipped. It answers once: the outcome on "Write to Tally" or the close
// button, null when dismissed. Nothing closes it while a company is being loaded.
//   sheetState (read-only): the CompanyPreflightSheetState the caller starts before it opens.
BottomSheet {
    id: sheet
    objectName: "companyPreflightSheet"
    property alias sheetState: viewState
    property var outcome: null
    readonly property real s: AppTypography.scale
    signal answered(var outcome)

    CompanyPreflightSheetState { id: viewState }

    dismissible: !viewState.busy
    onClosed: {
        viewState.stop()
        answered(outcome)
    }

    function finish(answer) {
        if (answer === undefined || answer === null)
            return
        outcome = answer
        close()
    }

    // Its own ground, so what it shows reads against the sheet's colour.
    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Rectangle {
        id: frame
        implicitHeight: header.height + body.contentHeight + footer.height + 2
        radius: 18
        color: AppColors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: parent.radius; color: parent.color }

        Item {
            id: header
            width: parent.width
            height: Math.max(tile.height, headTexts.implicitHeight) + 36
            Rectangle {
                id: tile
                objectName: "preflightHeaderTile"
                x: 20
                y: 18
                width: 40
                height: 40
                radius: 10
                color: viewState.amberFill
                WsIcon { anchors.centerIn: parent; name: "building"; size: 20; color: viewState.amberInk }
            }
            Column {
                id: headTexts
                x: tile.x + tile.width + 14
                y: 18
                width: closeButton.x - x - 12
                spacing: 3
                VText {
                    objectName: "preflightTitle"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Open companies in Tally"
                    color: AppColors.textPrimary
                    font.pixelSize: 17 * sheet.s
                    font.weight: Font.Bold
                }
                VText {
                    objectName: "preflightSubtitle"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Tally only accepts vouchers for companies that are currently loaded."
                    color: AppColors.textSecondary
                    font.pixelSize: 12.5 * sheet.s
                }
            }
            WsInkSurface {
                id: closeButton
                objectName: "preflightClose"
                x: parent.width - width - 14
                y: 14
                width: 36
                height: 36
                radius: 18
                enabled: !viewState.busy
                opacity: enabled ? 1 : 0.4
                Accessible.name: "Cancel"
                VToolTip { text: "Cancel"; visible: closeButton.hovered }
                onClicked: sheet.finish(viewState.cancelAnswer())
                WsIcon { anchors.centerIn: parent; name: "close"; size: 18; color: AppColors.textSecondary }
            }
        }
        Rectangle { y: header.height; width: parent.width; height: 1; color: AppColors.divider }

        Flickable {
            id: body
            objectName: "preflightBody"
            y: header.height + 1
            width: parent.width
            height: Math.max(0, parent.height - header.height - footer.height - 2)
            contentHeight: list.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: body.contentHeight > body.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

            Column {
                id: list
                x: 20
                y: 16
                width: body.width - 40
                spacing: 10

                Row {
                    objectName: "preflightSummary"
                    visible: viewState.summary !== ""
                    width: parent.width
                    spacing: 8
                    WsIcon { id: summaryIcon; name: "check-circle"; size: 16; color: viewState.summaryInk }
                    VText {
                        objectName: "preflightSummaryText"
                        width: parent.width - summaryIcon.width - 8
                        wrapMode: Text.Wrap
                        text: viewState.summary
                        color: viewState.summaryInk
                        font.pixelSize: 13 * sheet.s
                        font.weight: Font.DemiBold
                    }
                }
                VText {
                    objectName: "preflightCaption"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: viewState.caption
                    color: AppColors.textBody
                    font.pixelSize: 13 * sheet.s
                }
                Repeater {
                    model: viewState.rows
                    delegate: Rectangle {
                        id: card
                        objectName: "preflightCard"
                        required property string rowKey
                        required property string name
                        required property string badge
                        required property string badgeIcon
                        required property color fill
                        required property color edge
                        required property color badgeFill
                        required property color ink
                        required property string message
                        required property bool messageItalic
                        required property bool offersActions
                        required property bool loading
                        required property bool loadEnabled
                        required property bool stepsEnabled
                        required property bool skipEnabled
                        required property string loadLabel
                        required property string stepsLabel
                        required property string stepsIcon
                        required property bool showSteps
                        required property var steps
                        width: list.width
                        height: cardColumn.implicitHeight + 28
                        radius: 12
                        color: fill
                        border.width: 1
                        border.color: card.edge

                        Column {
                            id: cardColumn
                            x: 14
                            y: 14
                            width: card.width - 28
                            spacing: 10

                            Item {
                                width: parent.width
                                height: Math.max(nameText.implicitHeight, pill.height)
                                VText {
                                    id: nameText
                                    objectName: "preflightCompanyName"
                                    width: parent.width - pill.width - 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    wrapMode: Text.Wrap
                                    text: card.name
                                    color: AppColors.textPrimary
                                    font.pixelSize: 14.5 * sheet.s
                                    font.weight: Font.Bold
                                }
                                DPill {
                                    id: pill
                                    objectName: "preflightBadge"
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    label: card.badge
                                    icon: card.badgeIcon
                                    background: card.badgeFill
                                    foreground: card.ink
                                    fontSize: 11
                                }
                            }
                            VText {
                                objectName: "preflightMessage"
                                visible: card.message !== ""
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: card.message
                                color: AppColors.textBody
                                font.pixelSize: 12 * sheet.s
                                font.italic: card.messageItalic
                            }
                            Row {
                                visible: card.offersActions
                                width: parent.width
                                spacing: 10
                                VButton {
                                    objectName: "preflightLoad"
                                    role: VButton.Primary
                                    look: DLooks.primary
                                    width: (parent.width - 10) / 2
                                    text: card.loadLabel
                                    iconName: "robot"
                                    busy: card.loading
                                    font: DLooks.fontAt(13)
                                    active: card.loadEnabled && !card.loading
                                    onTapped: viewState.runAutoLoad(card.rowKey)
                                }
                                VButton {
                                    objectName: "preflightSteps"
                                    role: VButton.Secondary
                                    look: DLooks.ghost
                                    width: (parent.width - 10) / 2
                                    text: card.stepsLabel
                                    iconName: card.stepsIcon
                                    font: DLooks.fontAt(13)
                                    opacity: card.stepsEnabled ? 1 : 0.45
                                    active: card.stepsEnabled
                                    onTapped: viewState.toggleManual(card.rowKey)
                                }
                            }
                            Rectangle {
                                objectName: "preflightStepsPanel"
                                visible: card.offersActions && card.showSteps
                                width: parent.width
                                height: visible ? stepsColumn.implicitHeight + 24 : 0
                                radius: 10
                                color: AppColors.pillBg
                                Column {
                                    id: stepsColumn
                                    x: 12
                                    y: 12
                                    width: parent.width - 24
                                    spacing: 8
                                    VText {
                                        text: "Steps in Tally Prime:"
                                        color: AppColors.textPrimary
                                        font.pixelSize: 12.5 * sheet.s
                                        font.weight: Font.Bold
                                    }
                                    Repeater {
                                        model: card.steps
                                        delegate: Row {
                                            id: step
                                            objectName: "preflightStep"
                                            required property int index
                                            required property string modelData
                                            width: stepsColumn.width
                                            spacing: 8
                                            Rectangle {
                                                width: 20 * sheet.s
                                                height: width
                                                radius: width / 2
                                                color: viewState.amberFill
                                                VText {
                                                    anchors.centerIn: parent
                                                    text: String(step.index + 1)
                                                    color: viewState.amberInk
                                                    font.pixelSize: 11 * sheet.s
                                                    font.weight: Font.Bold
                                                }
                                            }
                                            WsIcon {
                                                name: ["keyboard", "search", "unfold", "keyboard-return"][step.index] || ""
                                                size: 16 * sheet.s
                                                color: AppColors.textSecondary
                                            }
                                            VText {
                                                objectName: "preflightStepText"
                                                width: step.width - 44 * sheet.s - 16
                                                wrapMode: Text.Wrap
                                                text: step.modelData
                                                color: AppColors.textBody
                                                font.pixelSize: 12.5 * sheet.s
                                            }
                                        }
                                    }
                                    VText {
                                        objectName: "preflightAutoDetect"
                                        width: parent.width
                                        wrapMode: Text.Wrap
                                        text: "We'll auto-detect the change within 3 seconds."
                                        color: AppColors.textSecondary
                                        font.pixelSize: 11.5 * sheet.s
                                        font.italic: true
                                    }
                                }
                            }
                            WsInkSurface {
                                objectName: "preflightSkip"
                                visible: card.offersActions
                                width: skipRow.implicitWidth + 16
                                height: Math.max(30, skipRow.implicitHeight + 10)
                                radius: 8
                                enabled: card.skipEnabled
                                opacity: enabled ? 1 : 0.45
                                onClicked: viewState.skip(card.rowKey)
                                Row {
                                    id: skipRow
                                    x: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 6
                                    WsIcon { anchors.verticalCenter: parent.verticalCenter; name: "remove-circle"; size: 15; color: AppColors.textSecondary }
                                    VText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: "Skip these vouchers"
                                        color: AppColors.textSecondary
                                        font.pixelSize: 12.5 * sheet.s
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        Rectangle { y: footer.y - 1; width: parent.width; height: 1; color: AppColors.divider }
        Item {
            id: footer
            y: parent.height - height
            width: parent.width
            height: Math.max(confirm.height, status.implicitHeight) + 28
            VText {
                id: status
                objectName: "preflightFooterStatus"
                x: 20
                width: confirm.x - x - 12
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                text: viewState.footerStatus
                color: AppColors.textBody
                font.pixelSize: 13 * sheet.s
                font.weight: Font.DemiBold
            }
            Rectangle {
                id: confirm
                objectName: "preflightConfirm"
                x: parent.width - width - 20
                anchors.verticalCenter: parent.verticalCenter
                width: confirmRow.implicitWidth + 32
                height: Math.max(40, confirmRow.implicitHeight + 20)
                radius: 10
                color: viewState.confirmFill
                opacity: confirmTap.enabled ? 1 : 0.5
                Row {
                    id: confirmRow
                    anchors.centerIn: parent
                    spacing: 8
                    WsIcon { anchors.verticalCenter: parent.verticalCenter; name: "send"; size: 16; color: "white" }
                    VText {
                        objectName: "preflightConfirmLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Write to Tally"
                        color: "white"
                        font.pixelSize: 13.5 * sheet.s
                        font.weight: Font.DemiBold
                    }
                }
                WsInkSurface {
                    id: confirmTap
                    objectName: "preflightConfirmTap"
                    anchors.fill: parent
                    radius: parent.radius
                    ink: "white"
                    enabled: viewState.canConfirm
                    Accessible.name: "Write to Tally"
                    onClicked: sheet.finish(viewState.confirmAnswer())
                }
            }
        }
    }
}
