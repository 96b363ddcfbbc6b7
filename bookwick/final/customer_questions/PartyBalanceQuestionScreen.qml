pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerQuestions

// The biggest payable or receivable on a day, or the creditors in debit: the date and side, the card with
// the headline, count and basis, then the parties largest first with a search and "Show more". Drawn in the app theme.
//   companyGuid, companyName, asOnYmd, toYmd, questionId, side, api / call: as the router sends them.
Rectangle {
    id: screen
    objectName: "partyBalanceQuestionScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string asOnYmd
    property string toYmd
    property string questionId
    property string side
    property var api: undefined
    property var call: undefined
    readonly property var ctx: AppTypography.context
    // The theme's colours.
    readonly property var c: AppColors
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: c.page

    PartyBalanceQuestionScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function open() {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, asOnYmd: asOnYmd, toYmd: toYmd,
                         questionId: questionId, side: side, api: api, call: call })
    }
    Component.onCompleted: open()
    Component.onDestruction: viewState.setShown(false)
    onCompanyGuidChanged: if (viewState.shown) open()
    onAsOnYmdChanged: if (viewState.shown) open()
    onQuestionIdChanged: if (viewState.shown) open()
    onSideChanged: if (viewState.shown) open()

    component Line: StyledText {
        role: "reportBody"
        context: screen.ctx
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
    }
    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : 0
        height: inner.implicitHeight + 28
        radius: 12
        color: screen.c.card
        border.color: screen.c.border
        Column { id: inner; x: 14; y: 14; width: parent.width - 28; spacing: 6 }
    }
    component Message: Column {
        property string text
        width: parent ? parent.width : 0
        spacing: 8
        Line { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: parent.text }
        RetryAction {
            objectName: "partyBalanceRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            // The balance pages' filled button.
            readonly property var look: AppTypography.style("reportAction", screen.ctx, screen.c.card)
            font: look.font; color: look.color
            fill: screen.c.accent; radius: 8; padding: 14; minHeight: 40
            onRetried: viewState.retry()
        }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            ownLook: true
            fill: screen.c.page; lineColor: screen.c.border; accent: screen.c.accent
            backStyle: AppTypography.style("reportAction", screen.ctx, screen.c.accent, undefined, undefined, Font.Normal)
            titleStyle: AppTypography.style("reportTitle", screen.ctx, undefined, undefined, undefined, Font.Normal)
            backOutlined: true; infoName: "balanceInfo"; z: 2
            height: AppTypography.scale > 1.3 ? 132 : 64
            title: viewState.title
            titleName: "partyBalanceTitle"
            infoTip: "About these balances"
            infoActive: viewState.hasReply
            onInfo: viewState.about()
        }
        reportState: viewState
        inlineStates: true

        Flickable {
            id: body
            objectName: "partyBalanceBody"
            anchors.fill: parent
            contentHeight: column.height + 32
            clip: true
            Column {
                id: column
                width: screen.bodyWidth
                x: (screen.width - width) / 2
                y: 16
                spacing: 12
                Line { objectName: "partyBalanceCompany"; role: "reportName"; text: viewState.companyName }
                Item {
                    width: parent.width
                    height: Math.max(asOn.implicitHeight, change.implicitHeight)
                    Line {
                        id: asOn
                        objectName: "partyBalanceAsOn"
                        width: parent.width - change.width - 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: viewState.asOnLine
                    }
                    VButton {
                        id: change
                        role: VButton.Secondary
                        textStyle: AppTypography.style("reportAction", screen.ctx, screen.c.accent, undefined, undefined, Font.Normal)
                        fill: "transparent"
                        radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
                        alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: color
                        objectName: "partyBalanceChange"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Change"
                        onTapped: viewState.changeDate()
                    }
                }
                Grid {
                    objectName: "partyBalanceSides"
                    visible: viewState.sided
                    width: parent.width
                    columns: AppTypography.scale > 1.3 ? 1 : 2
                    spacing: 8
                    Repeater {
                        model: [{ value: "payable", label: "Payable" }, { value: "receivable", label: "Receivable" }]
                        delegate: VButton {
                            required property var modelData
                            role: VButton.Primary
                            textStyle: AppTypography.style("reportAction", screen.ctx, viewState.side !== modelData.value ? screen.c.accent : screen.c.card, undefined, undefined, Font.Normal)
                            fill: viewState.side !== modelData.value ? "transparent" : screen.c.accent
                            borderColor: viewState.side !== modelData.value ? screen.c.accent : "transparent"; borderWidth: 1
                            radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
                            alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: screen.c.accent
                            objectName: "party-side-" + modelData.value
                            width: AppTypography.scale > 1.3 ? column.width : (column.width - 8) / 2
                            text: modelData.label
                            onTapped: viewState.chooseSide(modelData.value)
                        }
                    }
                }
                Message {
                    objectName: "partyBalanceFailed"
                    visible: viewState.status === ScreenState.Failed
                    text: viewState.errorText
                }
                BusyIndicator {
                    objectName: "partyBalanceLoading"
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: visible
                    visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
                }
                Message {
                    objectName: "partyBalanceUnavailable"
                    visible: viewState.status === ScreenState.Loaded && !viewState.answerShown
                    text: viewState.unavailableText
                }
                Card {
                    objectName: "partyBalanceCard"
                    visible: viewState.status === ScreenState.Loaded && viewState.answerShown
                    Line { role: "reportSection"; text: viewState.heading }
                    Line { objectName: "partyBalanceLeader"; visible: text !== ""; role: "reportName"; text: viewState.leaderName }
                    StyledText {
                        objectName: "partyBalanceHeadline"
                        width: parent.width
                        role: "reportHero"; context: screen.ctx; size: QbKit.heroSize(screen.width)
                        text: viewState.headlineValue
                        wrapMode: Text.Wrap
                    }
                    QbExactAmount {
                        objectName: "partyBalanceHeadlineExact"
                        width: parent.width
                        wrap: true
                        style: AppTypography.reportExact(screen.ctx)
                        text: viewState.headlineExact
                    }
                    Line { objectName: "partyBalanceCount"; text: viewState.countLine }
                    Line { objectName: "partyBalanceBasis"; visible: text !== ""; role: "caption"; text: viewState.basis }
                    Line { objectName: "partyBalanceVerification"; visible: text !== ""; role: "caption"; text: viewState.verification }
                    Line {
                        visible: !viewState.sided
                        role: "caption"
                        text: "May include advances, returns or adjustments; not necessarily refundable."
                    }
                }
                Column {
                    objectName: "partyBalanceList"
                    visible: viewState.status === ScreenState.Loaded && viewState.answerShown
                    width: parent.width
                    spacing: 10
                    Line { objectName: "partyBalanceEmpty"; visible: !viewState.hasRows; text: viewState.emptyText }
                    Line { visible: viewState.hasRows; role: "reportSection"; text: viewState.listHeading }
                    TextField {
                        objectName: "party-balance-search"
                        visible: viewState.hasRows
                        width: parent.width
                        height: Math.max(44, contentHeight + 20)
                        leftPadding: 36
                        text: viewState.search
                        placeholderText: "Find a party"
                        placeholderTextColor: screen.c.muted
                        color: screen.c.ink
                        background: Rectangle {
                            radius: 10
                            color: screen.c.card
                            border.width: parent.activeFocus ? 2 : 1
                            border.color: parent.activeFocus ? screen.c.accent : screen.c.border
                            QbGlyph { kind: "search"; x: 10; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter }
                        }
                        font.pixelSize: 14.5 * AppTypography.scale
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        onTextEdited: viewState.searchEdited(text)
                        Accessible.name: "Find a party"
                    }
                    Line { objectName: "partyBalanceNoMatch"; visible: viewState.noMatch; text: "No matching party." }
                    Rectangle {
                        visible: viewState.hasRows && !viewState.noMatch
                        width: parent.width
                        height: rowsColumn.height
                        radius: 12
                        color: screen.c.card
                        border.color: screen.c.border
                        Column {
                            id: rowsColumn
                            width: parent.width
                            Repeater {
                                model: viewState.rows
                                delegate: Item {
                                    id: party
                                    required property int index
                                    required property string key
                                    required property string name
                                    required property string amount
                                    required property string direction
                                    objectName: "party-balance-row-" + index
                                    width: rowsColumn.width
                                    height: pair.implicitHeight + 24
                                    Rectangle { visible: party.index > 0; width: parent.width; height: 1; color: screen.c.border }
                                    // The pair's loaders make the parts' own components, which make these in this file.
                                    ViewPart {
                                        id: leadPart
                                        sourceComponent: Component {
                                            StyledText { role: "reportName"; context: screen.ctx; text: party.name; wrapMode: Text.Wrap }
                                        }
                                    }
                                    ViewPart {
                                        id: figurePart
                                        sourceComponent: Component {
                                            Row {
                                                spacing: 4
                                                FittedAmount { maxWidth: rowsColumn.width / 2; prominent: true; style: AppTypography.reportExact(screen.ctx); text: party.amount }
                                                StyledText { role: "reportBody"; context: screen.ctx; text: party.direction }
                                            }
                                        }
                                    }
                                    LedgerMovementPair {
                                        id: pair
                                        x: 14; y: 12
                                        width: parent.width - 28 - 20
                                        lead: leadPart.component
                                        figure: figurePart.component
                                    }
                                    StyledText {
                                        anchors.right: parent.right; anchors.rightMargin: 10
                                        anchors.verticalCenter: parent.verticalCenter
                                        role: "reportBody"; context: screen.ctx; text: "›"
                                    }
                                    VTapArea { Accessible.name: party.name; onTapped: viewState.openParty(party.key) }
                                }
                            }
                        }
                    }
                    VButton {
                        role: VButton.Secondary
                        textStyle: AppTypography.style("reportAction", screen.ctx, screen.c.accent, undefined, undefined, Font.Normal)
                        fill: "transparent"
                        radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
                        alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: color
                        objectName: "partyBalanceMore"
                        visible: viewState.moreShown
                        text: "Show more"
                        onTapped: viewState.showMore()
                    }
                }
            }
        }
    }
}
