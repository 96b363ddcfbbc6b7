pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Loading

// What a screen shows in place of its body while its reply is on the way: a spinner with the waiting line,
// the slow line after a while, and perhaps one short message in a card. Takes `label`, `topic`,
// `companyGuid`, `fromDate`, `toDate` (texts or null), `prepared` (a set handed on from an earlier reply, or
// null) and `compact` (tighter outer spacing, inside other content).
Item {
    id: panel
    objectName: "loadingMessagePanel"
    property string label
    property string topic
    property var companyGuid: null
    property var fromDate: null
    property var toDate: null
    property var prepared: null
    property bool compact: false
    readonly property alias panelState: viewState

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 2 * viewState.outerPadding

    LoadingMessagePanelState {
        id: viewState
        label: panel.label
        topic: panel.topic
        companyGuid: panel.companyGuid
        fromDate: panel.fromDate
        toDate: panel.toDate
        prepared: panel.prepared
        compact: panel.compact
        place: LoadingPanelPlace { item: panel }
    }

    FontMetrics {
        id: captionMetrics
        font: waitText.font
    }

    Column {
        id: column
        x: viewState.outerPadding
        y: viewState.outerPadding
        width: Math.max(0, panel.width - 2 * viewState.outerPadding)

        // One live region for assistive technology; its parts stay silent.
        Item {
            id: waitingRow
            objectName: "loadingWaitingRow"
            width: parent.width
            readonly property real lineHeight: captionMetrics.height * waitText.lineHeight
            implicitHeight: Math.max(spinner.visible ? spinner.height : 0, waitText.implicitHeight)
            height: implicitHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: viewState.liveLabel

            LoadingSpinner {
                id: spinner
                objectName: "loadingSpinner"
                visible: viewState.spinnerShown
                y: Math.max(0, (waitingRow.lineHeight - height) / 2)
                Accessible.ignored: true
            }
            VText {
                id: waitText
                objectName: "loadingLabel"
                readonly property var style: AppTypography.caption(AppTypography.context)
                x: spinner.visible ? spinner.width + 12 : 0
                y: spinner.visible ? Math.max(0, (spinner.height - waitingRow.lineHeight) / 2) : 0
                width: Math.max(0, parent.width - x)
                text: viewState.label
                font: style.font
                color: style.color
                lineHeight: style.lineHeight
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
        }

        VText {
            objectName: "loadingSlowLine"
            readonly property var style: AppTypography.caption(AppTypography.context)
            visible: viewState.slow
            width: parent.width
            topPadding: 6
            text: viewState.slowLine
            font: style.font
            color: style.color
            lineHeight: style.lineHeight
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }

        Item {
            visible: viewState.messageShown
            width: 1
            height: 18
        }

        Rectangle {
            id: card
            objectName: "loadingMessageCard"
            visible: viewState.messageShown
            width: parent.width
            height: cardColumn.implicitHeight + 32
            color: AppColors.card
            border.width: 1
            border.color: AppColors.border
            radius: 16

            Column {
                id: cardColumn
                x: 16
                y: 16
                width: Math.max(0, card.width - 32)

                VText {
                    objectName: "loadingMessageTitle"
                    readonly property var style: AppTypography.labelStrong(AppTypography.context)
                    width: parent.width
                    text: viewState.messageTitle
                    font: style.font
                    color: style.color
                    lineHeight: style.lineHeight
                    wrapMode: Text.Wrap
                }
                VText {
                    objectName: "loadingMessageBody"
                    readonly property var style: AppTypography.rowName(AppTypography.context)
                    width: parent.width
                    topPadding: 12
                    text: viewState.messageBody
                    font: style.font
                    color: style.color
                    lineHeight: style.lineHeight
                    wrapMode: Text.Wrap
                }
                VText {
                    objectName: "loadingMessageMoney"
                    readonly property var style: AppTypography.metric(AppTypography.context)
                    visible: text !== ""
                    width: parent.width
                    topPadding: 6
                    text: viewState.moneyText
                    font: style.font
                    color: style.color
                    lineHeight: style.lineHeight
                    wrapMode: Text.Wrap
                }
                Repeater {
                    // Three caption lines at most, each shown only when it has text.
                    model: [{ name: "loadingMessagePeriod", text: viewState.periodText },
                            { name: "loadingMessageBasis", text: viewState.basisText },
                            { name: "loadingMessageInstruction", text: viewState.instructionText }]
                    delegate: VText {
                        required property var modelData
                        readonly property var style: AppTypography.caption(AppTypography.context)
                        objectName: modelData.name
                        visible: text !== ""
                        width: cardColumn.width
                        topPadding: 6
                        text: modelData.text
                        font: style.font
                        color: style.color
                        lineHeight: style.lineHeight
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    Component.onCompleted: viewState.begin()
}
